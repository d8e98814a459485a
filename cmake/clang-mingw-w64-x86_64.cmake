# Cross build for 64-bit Windows with Debian's clang, on the headers and libraries of Debian's
# mingw-w64 (the posix-thread GCC's libstdc++, as the GCC build uses). Linked with lld.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The sysroot keeps clang from adding /usr/include (glibc's headers) to the search path.
set(CMAKE_SYSROOT /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Clang 14 does not recognise Debian's GCC folder name ("12-posix"), so libstdc++'s headers, the
# GCC runtime and the start files are named here.
file(GLOB _orb_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/x86_64-w64-mingw32/*-posix)
list(SORT _orb_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _orb_gcc_dirs 0 _orb_gcc)
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${_orb_gcc}/include/c++ -isystem ${_orb_gcc}/include/c++/x86_64-w64-mingw32 -isystem ${_orb_gcc}/include/c++/backward")
# GCC's libstdc++ keeps its thread-local variables (std::call_once's) in emulated TLS: match it.
string(APPEND CMAKE_CXX_FLAGS_INIT " -femulated-tls")
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -pthread -fuse-ld=lld -B${_orb_gcc} -L${_orb_gcc}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
# Tests of the cross build run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
