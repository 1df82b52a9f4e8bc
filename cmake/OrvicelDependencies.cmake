# Third-party libraries, all from Debian's packages (see scripts/lib).

find_package(Threads REQUIRED)

# zlib stands in for a raw-Deflate library: native, 32-bit (lib32z1-dev) and
# MinGW (libz-mingw-w64-dev) packages.
if(ORVICEL_WINDOWS OR CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

# GoogleTest: the native package where it matches the target; otherwise built
# from Debian's googletest sources inside the build tree.
if(ORVICEL_BUILD_TESTS)
  if(NOT ORVICEL_WINDOWS AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    find_package(GTest REQUIRED)
  else()
    set(ORVICEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "Debian's googletest sources")
    if(NOT EXISTS ${ORVICEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
      message(FATAL_ERROR "googletest sources not found in ${ORVICEL_GOOGLETEST_SOURCE}: install the googletest package")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${ORVICEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
    # googletest's own build defines the GTest:: aliases.
  endif()
  include(GoogleTest)
endif()

if(ORVICEL_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# FFmpeg decodes video frames for thumbnails. Natively it comes from the -dev
# packages; for MinGW a static cross-build of Debian's source package is made
# once into a cache outside the checkout (scripts/lib/build-ffmpeg-mingw.sh).
add_library(orvicel_ffmpeg INTERFACE)
add_library(orvicel::ffmpeg ALIAS orvicel_ffmpeg)
set(ORVICEL_HAVE_FFMPEG OFF)
if(ORVICEL_WINDOWS)
  if(NOT EXISTS "${ORVICEL_FFMPEG_ROOT}/lib/libavformat.a")
    message(STATUS "Preparing FFmpeg for ${ORVICEL_MINGW_TRIPLET} (built once, then cached)")
    execute_process(
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/lib/build-ffmpeg-mingw.sh ${ORVICEL_MINGW_TRIPLET}
      OUTPUT_VARIABLE ffmpeg_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE ffmpeg_result)
    if(NOT ffmpeg_result EQUAL 0)
      message(FATAL_ERROR "FFmpeg cross-build for ${ORVICEL_MINGW_TRIPLET} failed")
    endif()
    set(ORVICEL_FFMPEG_ROOT ${ffmpeg_prefix} CACHE PATH "Static FFmpeg for this MinGW target" FORCE)
  endif()
  target_include_directories(orvicel_ffmpeg SYSTEM INTERFACE ${ORVICEL_FFMPEG_ROOT}/include)
  # Link order matters for static libraries: users before what they use.
  foreach(lib avformat avcodec swscale avutil)
    target_link_libraries(orvicel_ffmpeg INTERFACE ${ORVICEL_FFMPEG_ROOT}/lib/lib${lib}.a)
  endforeach()
  target_link_libraries(orvicel_ffmpeg INTERFACE bcrypt)
  set(ORVICEL_HAVE_FFMPEG ON)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
  target_link_libraries(orvicel_ffmpeg INTERFACE PkgConfig::FFMPEG)
  set(ORVICEL_HAVE_FFMPEG ON)
endif()
