# Helpers that register test programs, fuzz targets and benchmarks the same
# way on every build.

set(ORVICEL_TEST_TIMEOUT 300)
# Under qemu a program runs all its cases in one entry, and takes their time
# together.
set(ORVICEL_PROGRAM_TIMEOUT 900)

# orvicel_unity_source(<name> <unity variable> <others variable> <sources...>)
# A program's or library's C++ files are compiled as one translation unit
# that includes them all: each file on its own spends most of its compile
# time parsing the same standard, GoogleTest and product headers again,
# most of a cold build. The file includes them by their path from the
# checkout's root (found through its include path), never by an absolute
# path, so that the compiler cache serves it to every clone. Names local to
# one file must therefore be unique within its unit;
# scripts/lib/check-unity-names checks that no file reaches a function,
# macro or using-directive another file of its unit keeps for itself.
# Other sources (resource scripts, headers) are returned as they are.
function(orvicel_unity_source name unity_var others_var)
  orvicel_unity_source_of(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR} unity others ${ARGN})
  set(${unity_var} ${unity} PARENT_SCOPE)
  set(${others_var} ${others} PARENT_SCOPE)
endfunction()

# The same for sources named relative to source_dir, with the unit written
# into binary_dir.
function(orvicel_unity_source_of name source_dir binary_dir unity_var others_var)
  set(includes "")
  set(others "")
  foreach(source ${ARGN})
    if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
      string(APPEND includes "#include \"${relative}\"\n")
    else()
      list(APPEND others ${source})
    endif()
  endforeach()
  set(unity ${binary_dir}/${name}.unity.cpp)
  file(CONFIGURE OUTPUT ${unity} CONTENT "// Every C++ file of ${name}, one translation unit.\n${includes}")
  set(${unity_var} ${unity} PARENT_SCOPE)
  set(${others_var} ${others} PARENT_SCOPE)
endfunction()

# orvicel_unity_targets(<directory>)
# Every library and program under the directory with more than one C++ file
# becomes one translation unit too (test programs are one already). Called
# once the whole tree is defined, so that sources added by platform or
# option (target_sources) are in.
function(orvicel_unity_targets directory)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    orvicel_unity_targets(${subdirectory})
  endforeach()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^((STATIC|OBJECT|SHARED)_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(cpp_count 0)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$")
        math(EXPR cpp_count "${cpp_count} + 1")
      endif()
    endforeach()
    if(cpp_count LESS 2)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    orvicel_unity_source_of(${target} ${source_dir} ${binary_dir} unity others ${sources})
    set_property(TARGET ${target} PROPERTY SOURCES ${unity} ${others})
  endforeach()
endfunction()

# orvicel_add_gtest(<name> SOURCES <files> [LIBS <targets>] [LABELS <labels>])
# Natively every test case becomes its own ctest entry. Under Wine a process
# start costs about a second and under qemu a tenth of one (with the listing
# of the cases once more before the run), so there each program is one entry
# that runs all its cases.
function(orvicel_add_gtest name)
  if(NOT ORVICEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  orvicel_unity_source(${name} unity_source other_sources ${arg_SOURCES})
  add_executable(${name} ${unity_source} ${other_sources})
  # The test program's own files are mostly GoogleTest's macros and
  # templates, which -O2 takes a quarter longer to compile for no gain: the
  # code under test comes optimised from its libraries.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  target_link_libraries(${name} PRIVATE orvicel::build_flags orvicel_test_support ${arg_LIBS} GTest::gmock GTest::gtest_main)
  # Every test carries at least the label of the build it runs in (an empty
  # label list would vanish from the property list below).
  set(labels ${arg_LABELS})
  if(ORVICEL_WINDOWS OR CMAKE_SIZEOF_VOID_P EQUAL 4)
    if(ORVICEL_WINDOWS)
      list(APPEND labels wine)
      # The mark that tells a program Wine never started from one that
      # failed (scripts/lib/wine-test).
      target_link_libraries(${name} PRIVATE orvicel_test_start_mark)
      set(timeout ${ORVICEL_TEST_TIMEOUT})
    else()
      list(APPEND labels qemu-i386)
      set(timeout ${ORVICEL_PROGRAM_TIMEOUT})
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout})
    # Programs that open windows share one display and one wineserver: two
    # at once can wait on each other's windows (a message sent to every
    # top-level window waits for all of them), so they take turns.
    if("gui" IN_LIST labels)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_display)
    endif()
  else()
    list(APPEND labels native)
    # A case is named by its suite's name generator alone: the printed
    # parameter, which ctest would otherwise append, is the raw bytes of a
    # struct for most cases (padding and pointers included), and so changes
    # from build to build.
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES LABELS "${labels}" TIMEOUT ${ORVICEL_TEST_TIMEOUT})
  endif()
endfunction()

# orvicel_add_fuzzer(<name> SOURCES <files> [LIBS <targets>])
# Fuzz targets exist only in the fuzz build; ctest runs each for a fixed time
# from its seed corpus (tests/fuzz/corpus/<name>, when present).
function(orvicel_add_fuzzer name)
  if(NOT ORVICEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE orvicel::build_flags ${arg_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # The fuzz build makes the fuzz targets and what they link, not every
  # library of the tree.
  if(NOT TARGET orvicel_fuzz_targets)
    add_custom_target(orvicel_fuzz_targets)
  endif()
  add_dependencies(orvicel_fuzz_targets ${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            ${CMAKE_SOURCE_DIR}/scripts/lib/run-fuzzer $<TARGET_FILE:${name}> ${work} ${seeds} ${ORVICEL_FUZZ_SECONDS})
  math(EXPR timeout "${ORVICEL_FUZZ_SECONDS} * 3 + 60")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
endfunction()

# orvicel_test_depends(<target> <dependencies>...)
# A test program that needs other targets built first (fixture images, a
# DLL, the program itself). The fuzz build makes none of the test programs,
# so a test folder may name a target that does not exist there.
function(orvicel_test_depends target)
  if(TARGET ${target})
    add_dependencies(${target} ${ARGN})
  endif()
endfunction()

# orvicel_add_benchmark(<name> SOURCES <files> [LIBS <targets>])
# Benchmarks are measurements, not tests: scripts/bench runs them. ctest only
# runs each once, briefly, so that a broken benchmark is noticed, on inputs
# scaled down and kept apart from the measured ones
# (benchmarks/support/benchmark_data.h).
function(orvicel_add_benchmark name)
  if(NOT ORVICEL_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE orvicel::build_flags orvicel_bench_support ${arg_LIBS})
  add_test(NAME bench-smoke.${name} COMMAND ${name} --benchmark_min_time=0.001 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(bench-smoke.${name} PROPERTIES LABELS benchmark TIMEOUT ${ORVICEL_TEST_TIMEOUT}
    ENVIRONMENT ORVICEL_BENCH_SMOKE=1)
endfunction()
