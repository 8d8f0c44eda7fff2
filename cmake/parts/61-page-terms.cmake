# The help pages call the instrument's controls by the screen's own words: in
# every page build, tools/pages/check_terms.py compares each translated page
# text that names an interface item (data/pages/interface_terms.tsv) with the
# wording of the Basic edition's text table, and fails with the catalogue's
# file:line, the pages and the language. The same run holds the pages' own
# technical terms to one name per thing (data/pages/page_terms.tsv).
if(ORBA_PAGE_SOURCES)
  set(ORBA_PAGE_TERMS ${CMAKE_SOURCE_DIR}/tools/pages/check_terms.py)
  set(ORBA_PAGE_TERMS_STAMPS)
  foreach(lang ${ORBA_HELP_LANGUAGES})
    file(GLOB catalogues CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/pages/i18n/${lang}/*.po)
    set(stamp ${CMAKE_BINARY_DIR}/generated/page-terms-${lang}.stamp)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${Python3_EXECUTABLE} ${ORBA_PAGE_TERMS} --lang ${lang} ${catalogues}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${ORBA_PAGE_TERMS} ${ORBA_TEXTGEN} ${CMAKE_SOURCE_DIR}/data/pages/interface_terms.tsv
              ${CMAKE_SOURCE_DIR}/data/pages/page_terms.tsv
              ${ORBA_TEXT_SOURCES} ${catalogues}
      COMMENT "Checking the interface words and terms of the ${lang} help pages"
      VERBATIM)
    list(APPEND ORBA_PAGE_TERMS_STAMPS ${stamp})
  endforeach()
  add_custom_target(orba_page_terms ALL DEPENDS ${ORBA_PAGE_TERMS_STAMPS})
  add_dependencies(orba_help_pages orba_page_terms)
endif()
