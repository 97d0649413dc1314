# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686). The posix
# flavour of the compiler, since std::thread needs its thread model in GCC 12.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TUNELOT_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TUNELOT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TUNELOT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TUNELOT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TUNELOT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry the C and C++ runtimes and the thread library inside, so Wine (or a
# Windows machine) needs no MinGW DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
