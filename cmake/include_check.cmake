# The include check (scripts/check-includes, QV_INCLUDE_CHECK): the Release configuration
# that scripts/run builds, the same units in the same unity batches with the same flags and no
# precompiled headers, but only the compiler's front end runs on each unit and the links are
# skipped. A file that leaves out an include it needs fails here as it would fail a user's
# Release build, at about a third of that build's cost; the compiler cache keeps each checked
# unit, so an unchanged one is not checked again.
option(QV_INCLUDE_CHECK "Only check that each unit compiles (front end only, no links): scripts/check-includes" OFF)
if(QV_INCLUDE_CHECK)
  if(QV_PCH)
    message(FATAL_ERROR "QV_INCLUDE_CHECK checks the build without precompiled headers (QV_PCH=OFF)")
  endif()
  set(cache -)
  if(QV_CCACHE)
    set(cache ${QV_CCACHE})
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/syntax_only_launcher.sh;${cache}")
  # Nothing is linked: each library and program is a stamp.
  set(CMAKE_CXX_ARCHIVE_CREATE "${CMAKE_COMMAND} -E touch <TARGET>")
  set(CMAKE_CXX_ARCHIVE_APPEND "${CMAKE_COMMAND} -E touch <TARGET>")
  set(CMAKE_CXX_ARCHIVE_FINISH "")
  set(CMAKE_CXX_CREATE_SHARED_LIBRARY "${CMAKE_COMMAND} -E touch <TARGET>")
  set(CMAKE_CXX_CREATE_SHARED_MODULE "${CMAKE_COMMAND} -E touch <TARGET>")
  set(CMAKE_CXX_LINK_EXECUTABLE "${CMAKE_COMMAND} -E touch <TARGET>")
endif()
