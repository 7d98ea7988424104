# Precompiled headers for the Clang builds (the sanitizer test build, TSAN, fuzzing). Nearly
# every unit parses the same 140,000 lines of the standard library, the tests GoogleTest
# as well, and the targets over the word processor's model its 15,000 lines of model
# headers. Each such set is compiled once, by a small donor target, and every target of
# that kind reuses the donor's precompiled header (REUSE_FROM), so no target compiles its
# own. A precompiled header is a forced include: the GCC builds (Release, benchmarks) do
# without them and so still catch a file that leaves out an include it needs.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(QV_PCH_DEFAULT ON)
else()
  set(QV_PCH_DEFAULT OFF)
endif()
option(QV_PCH "Reuse precompiled headers of the common headers (Clang only)" ${QV_PCH_DEFAULT})
if(QV_PCH AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(WARNING "QV_PCH needs Clang; building without precompiled headers")
  set(QV_PCH OFF)
endif()

# The standard headers included by most units.
set(QV_PCH_STANDARD
  <algorithm> <array> <atomic> <cassert> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <functional> <iomanip> <iterator> <limits> <locale> <map> <memory> <mutex>
  <optional> <set> <span> <sstream> <stdexcept> <string> <string_view> <tuple>
  <unordered_map> <utility> <variant> <vector>)
set(QV_PCH_GOOGLETEST <gtest/gtest.h> <gmock/gmock.h>)
# The model headers that nine in ten units over the word processor's model include; these
# bring in the rest of that set.
set(QV_PCH_WORD_PROCESSOR
  [["wordprocessor/model/story/simple_document_model.h"]]
  [["wordprocessor/model/story/simple_piece_table.h"]]
  [["wordprocessor/model/base/value_storage.h"]]
  [["wordprocessor/model/base/document_history.h"]]
  [["wordprocessor/model/formatting/paragraph_formatting.h"]]
  [["wordprocessor/model/formatting/character_formatting.h"]]
  [["wordprocessor/model/formatting/frame_formatting.h"]]
  [["wordprocessor/model/formatting/borders.h"]]
  [["wordprocessor/model/formatting/tab_formatting.h"]]
  [["wordprocessor/model/formatting/document_cache.h"]]
  [["wordprocessor/model/styles/styles.h"]]
  [["wordprocessor/model/fields/field.h"]]
  [["wordprocessor/model/story/runs.h"]]
  [["wordprocessor/model/story/bookmarks.h"]]
  [["wordprocessor/model/story/document_intervals.h"]]
  [["wordprocessor/model/editing/selection.h"]]
  [["wordprocessor/model/units/unit_converters.h"]]
  [["wordprocessor/model/tables/table_styles_container.h"]])

# qv_add_pch_donor(<name> HEADERS ... [LINK ...]): a library of one empty unit whose
# precompiled header the targets of one kind reuse. LINK brings the include folders and
# definitions the headers need.
function(qv_add_pch_donor name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
  set(source "${CMAKE_BINARY_DIR}/pch/${name}.cpp")
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "// The unit of a precompiled header's donor target.\n")
  endif()
  add_library(${name} STATIC "${source}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_LINK)
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
  endif()
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  # No time stamps of the headers in it: its bytes then depend on their contents only.
  target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  # The launcher compiles the header outside the cache and writes its checksum beside it
  # for the cache (pch_launcher.sh).
  set(cache -)
  if(QV_CCACHE)
    set(cache ${QV_CCACHE})
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF
    CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/pch_launcher.sh;${PROJECT_SOURCE_DIR};${cache}")
endfunction()

if(QV_PCH)
  # Only the precompiled header itself: the header's own absolute path beside it would keep
  # the compiler cache from serving one clone's objects to another.
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
  # A precompiled header fits only units with the same language settings: thread support is
  # one, set by -pthread where a package asks for it, so every unit gets it.
  add_compile_options(-pthread)
  qv_add_pch_donor(qv_pch_base HEADERS ${QV_PCH_STANDARD})
  qv_add_pch_donor(qv_pch_wp HEADERS ${QV_PCH_STANDARD} ${QV_PCH_WORD_PROCESSOR})
  if(QV_BUILD_TESTS)
    qv_add_pch_donor(qv_pch_test HEADERS ${QV_PCH_STANDARD} ${QV_PCH_GOOGLETEST}
      LINK GTest::gtest GTest::gmock)
    qv_add_pch_donor(qv_pch_wp_test HEADERS ${QV_PCH_STANDARD} ${QV_PCH_GOOGLETEST}
      ${QV_PCH_WORD_PROCESSOR} LINK GTest::gtest GTest::gmock)
  endif()
endif()

# qv_links_word_processor_model(<out> <target or dependency>...): whether the targets, or
# anything they link publicly, are the word processor's model.
function(qv_links_word_processor_model out)
  set(queue ${ARGN})
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen OR item MATCHES "::" OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "qv_wordprocessor_model")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# qv_use_precompiled_headers(<target> <library|test|program> <dependency>...): reuses the
# precompiled header of the target's kind, the word processor's set where it links the
# model. The donors compile position-independent code, and so then do the programs.
function(qv_use_precompiled_headers target kind)
  if(NOT QV_PCH)
    return()
  endif()
  qv_links_word_processor_model(wp ${target} ${ARGN})
  if(kind STREQUAL "test")
    set(donor qv_pch_test)
    if(wp)
      set(donor qv_pch_wp_test)
    endif()
  else()
    set(donor qv_pch_base)
    if(wp)
      set(donor qv_pch_wp)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
  if(NOT kind STREQUAL "library")
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()
