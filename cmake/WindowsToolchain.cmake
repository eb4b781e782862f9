# Cross-compiles for 64-bit Windows with Debian's mingw-w64 in its posix thread model (std::thread and
# std::mutex, which GoogleTest needs). The C and C++ runtimes and winpthread are linked statically, so
# the programs import only Windows system DLLs. QUORVEX_WINDOWS_PREFIX is where the cross-built FLTK and
# GLEW are installed (scripts/windows_build.sh passes it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${QUORVEX_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Try-compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_WINDOWS_PREFIX)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
