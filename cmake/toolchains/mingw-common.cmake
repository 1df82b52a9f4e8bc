set(CMAKE_C_COMPILER ${ORVICEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVICEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVICEL_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ORVICEL_MINGW_TRIPLET}-gcc-ar-posix)
set(CMAKE_RANLIB ${ORVICEL_MINGW_TRIPLET}-gcc-ranlib-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVICEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything is linked statically so that the executables need no MinGW DLLs,
# on a user's machine as under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Test programs run through Wine; the wrapper gives each build folder its own
# prefix and runs a program once more when Wine failed to start it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/lib/wine-test)
