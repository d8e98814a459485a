#pragma once
// The pixels the whole program works with: 32 bits a pixel, rows top-down. Their header, and the
// one maker of a DIB section of them.
#include <windows.h>

#include "shared/win32/Handles.h"

namespace orb::win32 {

inline BITMAPINFO TopDownDibInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: rows run top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A top-down 32-bit DIB section and its pixels. Both null when it cannot be made (also for a
// width or height that is not positive).
struct TopDownDib {
    UniqueBitmap bitmap;
    void* bits = nullptr;
};

inline TopDownDib CreateTopDownDib(HDC dc, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const BITMAPINFO info = TopDownDibInfo(width, height);
    TopDownDib dib;
    dib.bitmap.Reset(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &dib.bits, nullptr, 0));
    if (!dib.bitmap || dib.bits == nullptr) return {};
    return dib;
}

}  // namespace orb::win32
