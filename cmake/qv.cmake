# Helpers shared by every module's CMakeLists.

# qv_add_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One library per folder (static, or shared with QV_SHARED_LIBS); headers are included from
# the repository root.
function(qv_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(QV_SHARED_LIBS)
    add_library(${target} SHARED ${ARG_SOURCES})
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  qv_use_precompiled_headers(${target} library ${ARG_DEPS})
endfunction()

# qv_add_test(<name> SOURCES ... DEPS ... [QT] [ENV var=value ...] [TIMEOUT seconds])
# A GoogleTest program registered with ctest as one test. With QT the program runs
# inside a QApplication on Qt's offscreen platform. TIMEOUT raises the program's time limit
# above QV_TEST_TIMEOUT; say beside it why the program needs it. The program learns its limit
# (QV_TEST_TIME_LIMIT) and, shortly before ctest would stop it, prints the case that was
# running and the stacks, and aborts (tests/support/time_limit.h).
function(qv_add_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;DEPS;ENV" ${ARGN})
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} qv_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} qv_test_main)
  endif()
  qv_use_precompiled_headers(${name} test ${ARG_DEPS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${QV_TEST_ENV};${QV_TSAN_TEST_ENV};${ARG_ENV}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  qv_set_test_time_limit(${name} "${ARG_TIMEOUT}")
endfunction()

# The time limit of one test program: a hung test fails well before CI's own limit, and a
# slow machine still passes. The heaviest programs take under a minute on CI's two cores and
# up to four and a half minutes when eight run at once on a busy shared machine (a landing);
# the ThreadSanitizer build (scripts/test-threads) runs programs several times slower.
if(QV_TSAN)
  set(QV_TEST_TIMEOUT 900 CACHE STRING "Seconds a test program may run unless it sets its own")
else()
  set(QV_TEST_TIMEOUT 420 CACHE STRING "Seconds a test program may run unless it sets its own")
endif()

# qv_set_test_time_limit(<test> <seconds, or empty for QV_TEST_TIMEOUT>): ctest's TIMEOUT
# of the test, and the same limit in its environment for the program itself.
function(qv_set_test_time_limit test seconds)
  if("${seconds}" STREQUAL "")
    set(seconds ${QV_TEST_TIMEOUT})
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "QV_TEST_TIME_LIMIT=${seconds}")
endfunction()

set(QV_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "QV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
  "SANE_CONFIG_DIR=${PROJECT_SOURCE_DIR}/tests/sane"
  "QV_TEST_OFFICE=${PROJECT_SOURCE_DIR}/tests/support/office"
  CACHE INTERNAL "")

# The race checker's suppressions (what uninstrumented libraries do) in the QV_TSAN build; a
# report fails the test.
if(QV_TSAN)
  set(QV_TSAN_TEST_ENV
    "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1:exitcode=66"
    CACHE INTERNAL "")
else()
  set(QV_TSAN_TEST_ENV "" CACHE INTERNAL "")
endif()

# Tests that run the web engine: its own code reports a new-delete type mismatch under
# AddressSanitizer (its leaks are suppressed in tests/lsan.supp).
set(QV_WEB_ENGINE_TEST_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:new_delete_type_mismatch=0"
  CACHE INTERNAL "")

# qv_add_benchmark(<name> [QT] SOURCES ... DEPS ...): QT for a program that makes windows,
# whose benchmarks run inside the application object (bench/support/bench_main_qt.cpp).
function(qv_add_benchmark name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QV_BUILD_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} qv_bench_main_qt)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} qv_bench_main)
  endif()
  qv_use_precompiled_headers(${name} program ${ARG_DEPS})
endfunction()

# qv_embed_resources(<target> FUNCTION <qualified name> HEADER <header path>
#                    FILES NAME=path ...)
# Compiles data files into <target>. The generated function
#   std::span<const std::uint8_t> <name>(std::string_view resourceName)
# returns a resource's bytes, or an empty span for an unknown name.
function(qv_embed_resources target)
  cmake_parse_arguments(ARG "" "FUNCTION;HEADER" "FILES" ${ARGN})
  if(NOT TARGET ${target})
    return()  # a test target in a build without tests
  endif()
  string(MAKE_C_IDENTIFIER "${target}_resources" stem)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${stem}.cpp")
  set(inputs "")
  set(pairs "")
  foreach(entry IN LISTS ARG_FILES)
    string(REPLACE "=" ";" kv "${entry}")
    list(GET kv 0 rname)
    list(GET kv 1 rpath)
    get_filename_component(rpath "${rpath}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND inputs "${rpath}")
    list(APPEND pairs "${rname}=${rpath}")
  endforeach()
  string(REPLACE ";" "|" pairs_arg "${pairs}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DFUNC=${ARG_FUNCTION}" "-DHEADER=${ARG_HEADER}"
            "-DPAIRS=${pairs_arg}" -P "${PROJECT_SOURCE_DIR}/cmake/embed_resources.cmake"
    DEPENDS ${inputs} "${PROJECT_SOURCE_DIR}/cmake/embed_resources.cmake"
    COMMENT "Embedding resources of ${target}"
    VERBATIM)  # the "|" between resources must reach CMake, not the shell
  target_sources(${target} PRIVATE "${out}")
  # Data arrays gain nothing from sharing a unit, and their names are file-local.
  set_source_files_properties("${out}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# qv_check_links(TARGETS <t>... FORBID <regex> REASON <text>)
# Fails the configuration when one of the targets links a library whose name matches the
# regex, directly or through another of our libraries: it keeps an engine off the layers
# it must not use (the report engine, the widget libraries).
function(qv_check_links)
  cmake_parse_arguments(ARG "" "FORBID;REASON" "TARGETS" ${ARGN})
  foreach(target ${ARG_TARGETS})
    set(pending ${target})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(NOT current STREQUAL target AND current MATCHES "${ARG_FORBID}")
        message(FATAL_ERROR "${target} links ${current}: ${ARG_REASON}")
      endif()
      if(current IN_LIST seen OR NOT TARGET ${current} OR NOT current MATCHES "^qv_")
        continue()
      endif()
      list(APPEND seen ${current})
      get_target_property(links ${current} LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endwhile()
  endforeach()
endfunction()

# The libraries declared under a folder (and its subfolders), outside tests/ folders.
function(qv_folder_libraries out dir)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(t MATCHES "^qv_" AND type MATCHES "_LIBRARY$")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    if(NOT sub MATCHES "/tests$")
      qv_folder_libraries(more ${sub})
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qv_check_no_widgets(ENGINES <folder>... ALLOW <folder>...)
# The engines' libraries link no widget library; an engine's dialogs/ folder and the folders
# listed under ALLOW (each with its reason where it is called) may.
function(qv_check_no_widgets)
  cmake_parse_arguments(ARG "" "" "ENGINES;ALLOW" ${ARGN})
  set(checked "")
  foreach(engine ${ARG_ENGINES})
    qv_folder_libraries(libraries ${CMAKE_SOURCE_DIR}/${engine})
    foreach(t ${libraries})
      get_target_property(dir ${t} SOURCE_DIR)
      file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
      if(folder MATCHES "/dialogs$" OR folder IN_LIST ARG_ALLOW)
        continue()
      endif()
      list(APPEND checked ${t})
    endforeach()
  endforeach()
  qv_check_links(TARGETS ${checked} FORBID "^(Qt6::Widgets|qv_platform_ui|qv_platform_ui_views)$"
    REASON "an engine library links no widgets: its dialogs go to <engine>/dialogs")
endfunction()

# qv_loaded_library_name(<target> <definition> <imported library>)
# A library `target` loads when first needed (core/shared_library.h) rather than links: defines
# `definition` as the file name the system's loader knows it by, the SONAME of the library the
# headers came with, so that the name follows the installed development package.
function(qv_loaded_library_name target definition library)
  get_target_property(file ${library} IMPORTED_LOCATION)
  if(NOT file)
    get_target_property(file ${library} IMPORTED_LOCATION_RELEASE)
  endif()
  if(NOT file)
    get_target_property(file ${library} INTERFACE_LINK_LIBRARIES)
    list(GET file 0 file)
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dynamic
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT dynamic MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "The name the loader knows ${file} (${library}) by cannot be read")
  endif()
  target_compile_definitions(${target} PRIVATE ${definition}="${CMAKE_MATCH_1}")
endfunction()
