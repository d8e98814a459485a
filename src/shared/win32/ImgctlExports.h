#pragma once
// The exports of imgctl.dll, our image library. A bitmap is named by a 32-bit handle (a key into
// the library's own table, never a pointer); 0 is no bitmap.
//
// The four operations of the table every caller relies on take file names in the system's ANSI
// code page. Beside them: the same writes with UTF-16 names (any name on any system), and the
// size search, which encodes its attempts in memory and writes only the chosen one.
#include <windows.h>

extern "C" {

// A copy of the rectangle (x, y, width, height) of the DC as a 32-bit bitmap; 0 on failure.
int WINAPI DCtoDIB(HDC dc, int x, int y, int width, int height);
// Writes the bitmap as a lossless 24-bit PNG; nonzero on success. `reserved` is not used.
int WINAPI DIBtoPNG(const char* ansiName, int dib, int reserved);
// Writes the bitmap as a baseline JPEG at `quality` (clamped to 1..100); nonzero on success.
int WINAPI DIBtoJPG(const char* ansiName, int dib, int quality, int reserved);
// Frees the bitmap; 0 and unknown handles are ignored.
void WINAPI DeleteDIB(int dib);

// DIBtoPNG and DIBtoJPG with UTF-16 names; the same bytes.
int WINAPI DIBtoPNGW(const wchar_t* fileName, int dib, int reserved);
int WINAPI DIBtoJPGW(const wchar_t* fileName, int dib, int quality, int reserved);

// The size search: encodes the bitmap as DIBtoJPG does at each quality of kSizeSearchQualities
// (shared/SizeSearch.h), best first, in memory (skipping an attempt whose coefficients alone show
// it longer than the limit, unencoded), and writes only the first attempt whose length in bytes
// is at most `maxBytes` (compared as double, so 0, negative and NaN limits take nothing but the
// last attempt, and an infinite one takes the first), or else the last one. The file is the one
// a caller leaves that writes each attempt with DIBtoJPG and measures it. The quality written; 0
// on failure, with nothing written.
int WINAPI DIBtoJPGUnderSizeW(const wchar_t* fileName, int dib, double maxBytes, int reserved);
}

// Every export above, once, in the order of imgctl.def: X(name). The program's lookups take their
// names and types from it; the package check (scripts/check-package.py) reads this list, requires
// exactly these exports of the built library and holds imgctl.def, which the linker reads, to it.
// A stable contract: the first four keep their names and signatures for every caller written for
// them; what is added comes after them.
#define ORB_IMGCTL_EXPORTS(X) \
    X(DCtoDIB)                \
    X(DIBtoPNG)               \
    X(DIBtoJPG)               \
    X(DeleteDIB)              \
    X(DIBtoPNGW)              \
    X(DIBtoJPGW)              \
    X(DIBtoJPGUnderSizeW)

namespace orb::imgctl {

// name##Function: the pointer type of each export, from its declaration above.
#define ORB_IMGCTL_FUNCTION_TYPE(name) using name##Function = decltype(&::name);
ORB_IMGCTL_EXPORTS(ORB_IMGCTL_FUNCTION_TYPE)
#undef ORB_IMGCTL_FUNCTION_TYPE

}  // namespace orb::imgctl
