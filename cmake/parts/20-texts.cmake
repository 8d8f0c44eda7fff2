# The editions' text tables, label tables and character numberings, built from
# the wording in data/texts by tools/textgen/textgen.py.
set(ORBA_TEXT_DATA ${CMAKE_SOURCE_DIR}/data/texts)
file(GLOB_RECURSE ORBA_TEXT_SOURCES CONFIGURE_DEPENDS
     ${ORBA_TEXT_DATA}/*.txt ${ORBA_TEXT_DATA}/*.tsv)
set(ORBA_TEXTGEN ${CMAKE_SOURCE_DIR}/tools/textgen/textgen.py)

foreach(ed B J V)
  string(TOLOWER ${ed} low)
  set(cpp ${ORBA_GEN_DIR}/ui_texts_${low}.cpp)
  set(cs ${ORBA_GEN_DIR}/charset_${low}.txt)
  add_custom_command(
    OUTPUT ${cpp} ${cs}
    COMMAND ${Python3_EXECUTABLE} ${ORBA_TEXTGEN} table --edition ${ed}
            --data ${ORBA_TEXT_DATA} --cpp ${cpp} --charset ${cs}
    DEPENDS ${ORBA_TEXTGEN} ${ORBA_TEXT_SOURCES}
    COMMENT "Text table of edition ${ed}"
    VERBATIM)
  list(APPEND ORBA_GENERATED_SOURCES ${cpp})
  set(ORBA_CHARSET_${ed} ${cs})
endforeach()

# The table of text ids for people: data/texts/TEXT_IDS.md.
add_custom_target(text_ids_doc
  COMMAND ${Python3_EXECUTABLE} ${ORBA_TEXTGEN} doc --data ${ORBA_TEXT_DATA}
          --out ${ORBA_TEXT_DATA}/TEXT_IDS.md
  VERBATIM)

# A page of every text per edition and language, drawn with the editions'
# fonts: cmake --build build --target text_galleries  (PNG files in
# build/galleries).
add_executable(text_gallery tools/textgen/text_gallery.cpp)
target_link_libraries(text_gallery PRIVATE orba_image_display)
add_custom_target(text_galleries
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/galleries
  COMMAND text_gallery ${CMAKE_BINARY_DIR}/galleries
  VERBATIM)
