# Picture files: the OBM converter, the page renderer and the help pages,
# guide pictures and user manual rendered from data/pages into
# build/KEORBA/HELP/HelpEnUs.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

add_library(orba_obm_writer STATIC ${CMAKE_SOURCE_DIR}/tools/obm/obm_writer.cpp)
target_include_directories(orba_obm_writer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orba_obm_writer PUBLIC orba_png)

add_executable(obm_convert ${CMAKE_SOURCE_DIR}/tools/obm/obm_convert.cpp)
target_link_libraries(obm_convert PRIVATE orba_obm_writer)

add_executable(page_render ${CMAKE_SOURCE_DIR}/tools/pages/page_render.cpp)
target_link_libraries(page_render PRIVATE orba_obm_writer PkgConfig::FREETYPE)

set(ORBA_HELP_EN_DIR ${CMAKE_BINARY_DIR}/KEORBA/HELP/HelpEnUs)
file(GLOB_RECURSE ORBA_PAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/pages/*.page)
list(SORT ORBA_PAGE_SOURCES)
set(ORBA_PAGES_STAMP ${CMAKE_BINARY_DIR}/generated/pages.stamp)
if(ORBA_PAGE_SOURCES)
add_custom_command(
  OUTPUT ${ORBA_PAGES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORBA_HELP_EN_DIR}
  COMMAND page_render --out ${ORBA_HELP_EN_DIR} ${ORBA_PAGE_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${ORBA_PAGES_STAMP}
  DEPENDS page_render ${ORBA_PAGE_SOURCES}
  COMMENT "Rendering help pages and guide pictures"
  VERBATIM)
add_custom_target(orba_help_pages ALL DEPENDS ${ORBA_PAGES_STAMP})
list(APPEND ORBA_DATA_TARGETS orba_help_pages)
endif()

# Previews for review: cmake --build build --target page_previews
add_custom_target(page_previews
  COMMAND page_render --out ${CMAKE_BINARY_DIR}/page_previews/obm
          --png ${CMAKE_BINARY_DIR}/page_previews ${ORBA_PAGE_SOURCES}
  DEPENDS page_render ${ORBA_PAGE_SOURCES}
  VERBATIM)

# The unit tests read the built pages: build them first. The test targets
# are defined after the parts, hence the deferred call.
function(orba_pictures_before_tests)
  if(TARGET unit_tests AND TARGET orba_help_pages)
    add_dependencies(unit_tests orba_help_pages)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orba_pictures_before_tests)
