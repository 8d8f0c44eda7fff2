# The built-in vector images: drawings under data/images turned into C++
# tables by tools/imagegen.
file(GLOB ORBA_IMAGE_DRAWINGS CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/data/images/*.img
     ${CMAKE_SOURCE_DIR}/data/images/palette.txt
     ${CMAKE_SOURCE_DIR}/data/images/images.list)
add_custom_command(
  OUTPUT ${ORBA_GEN_DIR}/vector_images.cpp
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/imagegen/imagegen.py
          --data ${CMAKE_SOURCE_DIR}/data/images --out ${ORBA_GEN_DIR}/vector_images.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/imagegen/imagegen.py ${ORBA_IMAGE_DRAWINGS}
  COMMENT "Generating the vector images"
  VERBATIM)
list(APPEND ORBA_GENERATED_SOURCES ${ORBA_GEN_DIR}/vector_images.cpp)
