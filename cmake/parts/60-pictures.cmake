# Picture files: the OBM converter, the page renderer and the help pages,
# guide pictures and user manual rendered from data/pages into
# build/KEORBA/HELP/HelpEnUs and one folder per translated language.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

add_library(orba_obm_writer STATIC ${CMAKE_SOURCE_DIR}/tools/obm/obm_writer.cpp)
target_include_directories(orba_obm_writer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orba_obm_writer PUBLIC orba_png)

add_executable(obm_convert ${CMAKE_SOURCE_DIR}/tools/obm/obm_convert.cpp)
target_link_libraries(obm_convert PRIVATE orba_obm_writer)

# The renderer measures each test page's declared numbers on the test's own
# signal: it links the firmware for its presets, acquisition and simulator.
set(ORBA_PAGE_RENDER_SOURCES canvas catalogue diagram figures layout_check number_check numbers page page_render
    scope_sketch signal_measure source text wiring_check)
list(TRANSFORM ORBA_PAGE_RENDER_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/tools/pages/)
list(TRANSFORM ORBA_PAGE_RENDER_SOURCES APPEND .cpp)
add_executable(page_render ${ORBA_PAGE_RENDER_SOURCES})
target_link_libraries(page_render PRIVATE orba_obm_writer orba_firmware PkgConfig::FREETYPE)

# English from the sources; every other language from the same sources and
# its catalogues data/pages/i18n/LANG/*.po, into HelpXx beside HelpEnUs. One
# command per language, so that the languages render in parallel.
set(ORBA_HELP_LANGUAGES bg de fr hu ru sk)
# A text without translation, or a catalogue entry whose English text is gone,
# fails the build: every language ships complete. Off only while an English
# change waits for its translations (the pages then show English there).
option(ORBA_PAGES_STRICT "Fail the build on untranslated or obsolete page texts" ON)
set(ORBA_HELP_DIR ${CMAKE_BINARY_DIR}/KEORBA/HELP)
file(GLOB_RECURSE ORBA_PAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/pages/*.page)
list(SORT ORBA_PAGE_SOURCES)
if(ORBA_PAGE_SOURCES)
set(ORBA_PAGES_TARGETS)
foreach(lang en ${ORBA_HELP_LANGUAGES})
  if(lang STREQUAL "en")
    set(folder HelpEnUs)
    set(lang_args)
    set(catalogues)
  else()
    string(SUBSTRING ${lang} 0 1 first)
    string(SUBSTRING ${lang} 1 -1 rest)
    string(TOUPPER ${first} first)
    set(folder Help${first}${rest})
    set(lang_args --lang ${lang})
    if(ORBA_PAGES_STRICT)
      list(APPEND lang_args --strict)
    endif()
    file(GLOB catalogues CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/pages/i18n/${lang}/*.po)
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/generated/pages-${lang}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORBA_HELP_DIR}/${folder}
    COMMAND page_render ${lang_args} --out ${ORBA_HELP_DIR}/${folder} ${ORBA_PAGE_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS page_render ${ORBA_PAGE_SOURCES} ${catalogues}
    COMMENT "Rendering help pages and guide pictures into ${folder}"
    VERBATIM)
  add_custom_target(orba_help_pages_${lang} DEPENDS ${stamp})
  list(APPEND ORBA_PAGES_TARGETS orba_help_pages_${lang})
  # Previews for review: cmake --build build --target page_previews (English)
  # or page_previews_de, ... into build/page_previews[/LANG]
  if(lang STREQUAL "en")
    set(preview_target page_previews)
    set(preview_dir ${CMAKE_BINARY_DIR}/page_previews)
  else()
    set(preview_target page_previews_${lang})
    set(preview_dir ${CMAKE_BINARY_DIR}/page_previews/${lang})
  endif()
  add_custom_target(${preview_target}
    COMMAND page_render ${lang_args} --out ${preview_dir}/obm --png ${preview_dir} ${ORBA_PAGE_SOURCES}
    DEPENDS page_render ${ORBA_PAGE_SOURCES} ${catalogues}
    VERBATIM)
endforeach()
# Each stamp belongs to its language's target alone, so that no two targets
# render the same folder at once.
add_custom_target(orba_help_pages ALL)
add_dependencies(orba_help_pages ${ORBA_PAGES_TARGETS})
# The Japan and Vietnam editions show the English pages only.
list(APPEND ORBA_DATA_TARGETS_B orba_help_pages)
list(APPEND ORBA_DATA_TARGETS_J orba_help_pages_en)
list(APPEND ORBA_DATA_TARGETS_V orba_help_pages_en)

# Brings every catalogue up to date with the English sources:
# cmake --build build --target page_catalogues
set(extract_commands)
foreach(lang ${ORBA_HELP_LANGUAGES})
  list(APPEND extract_commands COMMAND page_render --extract ${lang} ${ORBA_PAGE_SOURCES})
endforeach()
add_custom_target(page_catalogues ${extract_commands} DEPENDS page_render VERBATIM)
endif()

# The unit tests read the built pages: build them first. The test targets
# are defined after the parts, hence the deferred call.
function(orba_pictures_before_tests)
  if(TARGET unit_tests AND TARGET orba_help_pages)
    add_dependencies(unit_tests orba_help_pages)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orba_pictures_before_tests)

# The default screen of every test of the test library on one sheet, for
# review: cmake --build build --target contact_sheet
add_executable(contact_sheet_tool ${CMAKE_SOURCE_DIR}/tools/contactsheet/contact_sheet.cpp)
target_link_libraries(contact_sheet_tool PRIVATE orba_png)
add_custom_target(contact_sheet
  COMMAND contact_sheet_tool $<TARGET_FILE:Orba_Demo_0102B> ${CMAKE_BINARY_DIR}/KEORBA/HELP
          ${CMAKE_BINARY_DIR}/contact_sheet
  DEPENDS contact_sheet_tool Orba_Demo_0102B orba_help_pages
  VERBATIM)
