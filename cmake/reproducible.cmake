# Two builds of the same sources give the same bytes, wherever and whenever
# they run: no build paths in the objects, no link time in the PE headers,
# and one fixed time for every file the packages hold.

# The version header, included by the companion and by the resource scripts.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/vantrelle_version.h @ONLY)
add_library(vantrelle_version INTERFACE)
target_include_directories(vantrelle_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Source and build paths reach objects through __FILE__ and debug sections.
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
if(WIN32)
  # GNU ld writes the link time into the PE header unless told not to.
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# The time stamped on packaged files: SOURCE_DATE_EPOCH when the caller sets
# it, else the time of the last commit, so that every build of one commit
# agrees. A tree with neither (an unpacked source archive) stamps the build time.
set(VANTRELLE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(VANTRELLE_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE VANTRELLE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
    if(NOT git_status EQUAL 0)
      set(VANTRELLE_SOURCE_DATE_EPOCH "")
    endif()
  endif()
endif()
