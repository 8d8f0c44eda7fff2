# Character decoder tables and the built-in fonts.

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

# ---------------------------------------------------------------- fonts
pkg_check_modules(FREETYPE IMPORTED_TARGET freetype2)
if(NOT FREETYPE_FOUND)
  message(FATAL_ERROR "FreeType not found: install the Debian package libfreetype-dev "
                      "(scripts/setup-deps.sh installs everything the build needs)")
endif()

# The outline fonts the bitmap fonts are rendered from.
function(orba_find_font var file dir package)
  find_file(${var} ${file} PATHS ${dir} /usr/share/fonts/truetype NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "Font file ${file} not found in ${dir}: install the Debian "
                        "package ${package} (scripts/setup-deps.sh)")
  endif()
endfunction()
orba_find_font(ORBA_FONT_SANS DejaVuSans.ttf /usr/share/fonts/truetype/dejavu fonts-dejavu-core)
orba_find_font(ORBA_FONT_SANS_BOLD DejaVuSans-Bold.ttf /usr/share/fonts/truetype/dejavu
               fonts-dejavu-core)
orba_find_font(ORBA_FONT_GOTHIC VL-Gothic-Regular.ttf /usr/share/fonts/truetype/vlgothic
               fonts-vlgothic)

add_executable(orba_fontgen tools/fontgen/fontgen.cpp)
target_link_libraries(orba_fontgen PRIVATE PkgConfig::FREETYPE)

# Each edition's character numbering comes from its text table (written by
# the text generator), so the fonts hold exactly the characters the texts use.
set(ORBA_FONT_CHARSET_ARGS "")
set(ORBA_FONT_CHARSETS "")
foreach(ed B J V)
  if(NOT DEFINED ORBA_CHARSET_${ed})
    message(FATAL_ERROR "no character numbering for edition ${ed}: the text tables come first")
  endif()
  set(cs ${ORBA_CHARSET_${ed}})
  list(APPEND ORBA_FONT_CHARSET_ARGS --charset ${ed}=${cs})
  list(APPEND ORBA_FONT_CHARSETS ${cs})
endforeach()

set(ORBA_FONT_ARGS
    --fonts ${CMAKE_SOURCE_DIR}/data/fonts/fonts.txt
    --face sans=${ORBA_FONT_SANS} --face sans-bold=${ORBA_FONT_SANS_BOLD}
    --face gothic=${ORBA_FONT_GOTHIC} ${ORBA_FONT_CHARSET_ARGS})
set(ORBA_FONTS_CPP ${ORBA_GEN_DIR}/fonts.cpp)
add_custom_command(
  OUTPUT ${ORBA_FONTS_CPP}
  COMMAND orba_fontgen ${ORBA_FONT_ARGS} --out ${ORBA_FONTS_CPP}
  DEPENDS orba_fontgen ${CMAKE_SOURCE_DIR}/data/fonts/fonts.txt ${ORBA_FONT_CHARSETS}
          ${ORBA_FONT_SANS} ${ORBA_FONT_SANS_BOLD} ${ORBA_FONT_GOTHIC}
  COMMENT "Rendering the bitmap fonts"
  VERBATIM)
list(APPEND ORBA_GENERATED_SOURCES ${ORBA_FONTS_CPP})

# Metrics and fit of every font: cmake --build build --target font_report
add_custom_target(font_report
  COMMAND orba_fontgen ${ORBA_FONT_ARGS} --report
  VERBATIM)

# Specimens of every font through the firmware's renderer:
#   cmake --build build --target font_specimens   (PNG files in build/specimens)
add_executable(font_specimen tools/fontgen/specimen.cpp)
target_link_libraries(font_specimen PRIVATE orba_image_display)
add_custom_target(font_specimens
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/specimens
  COMMAND font_specimen ${CMAKE_BINARY_DIR}/specimens ${ORBA_FONT_CHARSET_ARGS}
  VERBATIM)
