# Cross build for 32-bit (x86) Windows with Debian's mingw-w64 (posix threads: std::thread works).
# These machines cannot run 32-bit programs, so nothing built with this file is run here: it is
# compiled, linked and checked (scripts/check-package.py), not tested under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# SSE2 for the arithmetic (every x86 processor that runs Windows 7 has it; the composition's SSE2
# path is then the one compiled in). Windows keeps the stack of a 32-bit thread aligned to 4 bytes
# only, also where it calls back into the program (window procedures, thread starts): every
# function assumes no more, and one that keeps 16-byte SSE2 values on the stack aligns it itself.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
# Statically linked; the whole 4 GiB of address space on 64-bit Windows (a big game window's
# shots need room).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--large-address-aware")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--large-address-aware")
