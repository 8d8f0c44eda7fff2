# Character decoder tables and the built-in fonts.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# ---------------------------------------------------------------- decoders
set(ORBA_DECODER_TABLES ${ORBA_GEN_DIR}/decoder_tables.cpp)
add_custom_command(
  OUTPUT ${ORBA_DECODER_TABLES}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/decoders/gen_decoder_tables.py
          ${ORBA_DECODER_TABLES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/decoders/gen_decoder_tables.py
  COMMENT "Generating the character decoder tables"
  VERBATIM)
list(APPEND ORBA_GENERATED_SOURCES ${ORBA_DECODER_TABLES})
