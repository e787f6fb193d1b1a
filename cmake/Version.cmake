# The release version, YZ_VERSION, for --version and the packages.
# The newest vX.Y.Z tag of the history when there is one, else the project's
# version (a source tarball has no history).
set(YZ_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --abbrev=0 --match "v[0-9]*.[0-9]*.[0-9]*"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE yz_tag ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE yz_rc)
  if(yz_rc EQUAL 0 AND yz_tag MATCHES "^v([0-9]+\\.[0-9]+\\.[0-9]+)$")
    set(YZ_VERSION ${CMAKE_MATCH_1})
  endif()
endif()
set(YZ_VERSION ${YZ_VERSION} CACHE INTERNAL "the release version")

