# Which of the builds this is, and the flags every target of ours shares.

if(WIN32)
  set(ORVICEL_WINDOWS ON)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    message(FATAL_ERROR "unexpected pointer size")
  endif()
else()
  set(ORVICEL_WINDOWS OFF)
endif()

# Tests run on every build that this machine can execute: natively, the
# 32-bit Linux build under qemu-user and the 64-bit Windows build under Wine.
# The 32-bit Windows build is the product and cannot run here.
if(ORVICEL_FUZZ)
  set(ORVICEL_BUILD_TESTS OFF)
elseif(ORVICEL_WINDOWS AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ORVICEL_BUILD_TESTS OFF)
else()
  set(ORVICEL_BUILD_TESTS ON)
endif()

if(NOT ORVICEL_WINDOWS AND NOT ORVICEL_FUZZ AND NOT ORVICEL_SANITIZE AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ORVICEL_BUILD_BENCHMARKS ON)
else()
  set(ORVICEL_BUILD_BENCHMARKS OFF)
endif()

add_library(orvicel_build_flags INTERFACE)
add_library(orvicel::build_flags ALIAS orvicel_build_flags)
target_include_directories(orvicel_build_flags INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(orvicel_build_flags INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2
  -Wimplicit-fallthrough -Wundef
  $<$<BOOL:${ORVICEL_WERROR}>:-Werror>)
if(ORVICEL_WINDOWS)
  # Unicode Win32 API, nothing older than Windows 7.
  target_compile_definitions(orvicel_build_flags INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
else()
  # 64-bit file offsets and time_t on the 32-bit build too: images beyond
  # 2 GiB and file times after 2038 must survive there.
  target_compile_definitions(orvicel_build_flags INTERFACE _FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()

# In the fuzz build every library is instrumented for coverage and checked by
# the sanitizers, not only the fuzz targets' own files: the parsers under test
# live in the libraries.
if(ORVICEL_FUZZ)
  target_compile_options(orvicel_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(orvicel_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# The sanitizers' build (GCC, as CI has it): every library the test driver
# links is checked for memory errors and undefined behaviour, and the first
# report ends the program, so that an end-to-end check run over it fails.
if(ORVICEL_SANITIZE)
  target_compile_options(orvicel_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(orvicel_build_flags INTERFACE -fsanitize=address,undefined)
endif()
