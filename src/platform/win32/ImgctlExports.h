#pragma once
// The exports of imgctl.dll, our image library, as the program loads them and the library
// defines them. A bitmap is named by a 32-bit handle
// (a key into the library's own table, never a pointer); 0 is no bitmap. File names are UTF-16.
#include <windows.h>

extern "C" {

// A copy of the rectangle (x, y, width, height) of the DC as a 32-bit bitmap; 0 on failure.
int WINAPI DCtoDIB(HDC dc, int x, int y, int width, int height);
// Writes the bitmap as a lossless 24-bit PNG; nonzero on success. `reserved` is not used.
int WINAPI DIBtoPNG(const wchar_t* fileName, int dib, int reserved);
// Writes the bitmap as a baseline JPEG at `quality` (clamped to 1..100); nonzero on success.
int WINAPI DIBtoJPG(const wchar_t* fileName, int dib, int quality, int reserved);
// Frees the bitmap; 0 and unknown handles are ignored.
void WINAPI DeleteDIB(int dib);

}

namespace orb::imgctl {

using DCtoDIBFunction = int(WINAPI*)(HDC, int, int, int, int);
using DIBtoPNGFunction = int(WINAPI*)(const wchar_t*, int, int);
using DIBtoJPGFunction = int(WINAPI*)(const wchar_t*, int, int, int);
using DeleteDIBFunction = void(WINAPI*)(int);

}  // namespace orb::imgctl
