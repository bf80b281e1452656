# The release packages, made by CPack (scripts/package.sh runs it):
#  - Windows trees: vantrelle-<version>-win32.zip (win64 in the 64-bit tree)
#    with the program, the companion, the Chinese guide and the license;
#  - the native tree: a Debian package of the companion, vantrelle-text.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(CPACK_PACKAGE_VENDOR "The Vantrelle developers")
# The project has no public address yet, so the package names none.
set(CPACK_PACKAGE_CONTACT "The Vantrelle developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# Package contents are stamped with one time (cmake/cpack_options.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake)
set(CPACK_VANTRELLE_SOURCE_DATE_EPOCH "${VANTRELLE_SOURCE_DATE_EPOCH}")

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME vantrelle-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME vantrelle-${PROJECT_VERSION}-win32)
  endif()

  # Texts for Windows users: CR LF line ends; the guide in GBK (Notepad on any
  # Chinese Windows opens it right) and in UTF-8 with a byte order mark.
  set(texts ${PROJECT_BINARY_DIR}/release-texts)
  set(guide_source ${PROJECT_SOURCE_DIR}/docs/guide-zh.txt)
  set(write_text ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/write_text.py --version ${PROJECT_VERSION}
    --package ${CPACK_PACKAGE_FILE_NAME})
  set(guide_gbk "${texts}/使用说明.txt")
  set(guide_utf8 "${texts}/使用说明-UTF-8.txt")
  # The companion's manual as text (cli/CMakeLists.txt), which its --help names.
  set(manual_text ${texts}/${VANTRELLE_MANUAL_TEXT_NAME})
  add_custom_command(
    OUTPUT ${guide_gbk} ${guide_utf8} ${texts}/LICENSE.txt ${manual_text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${texts}
    COMMAND ${write_text} --encoding gbk ${guide_source} ${guide_gbk}
    COMMAND ${write_text} --encoding utf-8-sig ${guide_source} ${guide_utf8}
    COMMAND ${write_text} --encoding ascii ${PROJECT_SOURCE_DIR}/LICENSE ${texts}/LICENSE.txt
    COMMAND ${write_text} --encoding utf-8-sig ${VANTRELLE_MANUAL_TEXT} ${manual_text}
    DEPENDS ${guide_source} ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/write_text.py
            ${VANTRELLE_MANUAL_TEXT} vantrelle-text-manual
    COMMENT "Writing the guide, the license and the companion's manual for Windows"
    VERBATIM)
  add_custom_target(release-texts ALL DEPENDS ${guide_gbk} ${guide_utf8} ${texts}/LICENSE.txt ${manual_text})
  install(FILES ${guide_gbk} DESTINATION . COMPONENT guide)
  install(FILES ${guide_utf8} DESTINATION . COMPONENT guide-utf8)
  install(FILES ${texts}/LICENSE.txt DESTINATION . COMPONENT license)
  install(FILES ${manual_text} DESTINATION . COMPONENT companion-manual)

  # The offline page, when a build of it is at hand: its output folder, one
  # component per file (see below why).
  set(VANTRELLE_WEB_DIR "" CACHE PATH "Built offline page to ship in the zip as web/ (empty: none)")
  if(VANTRELLE_WEB_DIR)
    file(GLOB_RECURSE web_files RELATIVE ${VANTRELLE_WEB_DIR} ${VANTRELLE_WEB_DIR}/*)
    list(SORT web_files)
    foreach(file IN LISTS web_files)
      get_filename_component(subdir ${file} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${file}" component)
      install(FILES ${VANTRELLE_WEB_DIR}/${file} DESTINATION web/${subdir} COMPONENT web_${component})
    endforeach()
  endif()

  set(CPACK_GENERATOR ZIP)
  # cpack adds the files of one staging folder in the order the file system
  # lists them, which differs from one machine to the next; components are
  # added in the order of their names. So each file is a component of its
  # own, and the zip is one archive of them all.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  # Unpacked, the zip makes one folder rather than spilling files.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/vantrelle-text RENAME copyright)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME vantrelle-text)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Martian script, Traditional characters and nickname decoration
 vantrelle-text converts Chinese text to Martian script (huoxingwen) or to
 Traditional characters, and frames nicknames in one of twenty symbol styles,
 as QQ users like them. It is a filter: it reads files or standard input in
 UTF-8 or GBK and writes the result as it reads, in little memory.
 .
 It is the companion of Vantrelle, a small Windows utility.")
endif()

include(CPack)
