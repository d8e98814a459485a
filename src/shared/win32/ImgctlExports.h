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

namespace orb::imgctl {

using DCtoDIBFunction = int(WINAPI*)(HDC, int, int, int, int);
using DIBtoPNGFunction = int(WINAPI*)(const char*, int, int);
using DIBtoJPGFunction = int(WINAPI*)(const char*, int, int, int);
using DeleteDIBFunction = void(WINAPI*)(int);
using DIBtoPNGWFunction = int(WINAPI*)(const wchar_t*, int, int);
using DIBtoJPGWFunction = int(WINAPI*)(const wchar_t*, int, int, int);
using DIBtoJPGUnderSizeWFunction = int(WINAPI*)(const wchar_t*, int, double, int);

}  // namespace orb::imgctl
