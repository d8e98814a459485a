#pragma once
// An off-screen drawing surface: a memory DC with a top-down 32-bit DIB section selected into it.
// GDI draws through Dc(); the portable code reads and writes the same pixels through Pixels().
#include <windows.h>

#include <cstdint>

#include "platform/Surface.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {

class DibSurface : public ISurface {
public:
    // A surface of width x height, black; 0 x 0 (no bitmap) when either is not positive.
    DibSurface(int width = 0, int height = 0);
    ~DibSurface() override = default;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    // A new black bitmap of width x height. False, with the old bitmap kept, when either is not
    // positive or the bitmap cannot be made.
    bool Resize(int width, int height) override;
    // The bits of the bitmap (stride width * 4); empty before the first successful Resize.
    ImageView Pixels() override;
    std::uintptr_t DeviceContext() override { return reinterpret_cast<std::uintptr_t>(m_dc.Get()); }

    HDC Dc() const { return m_dc.Get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    UniqueDc m_dc;
    UniqueBitmap m_bitmap;
    // The DC's own 1 x 1 bitmap, put back before the bitmap is deleted: declared after it, so
    // that it ends first.
    SelectObjectGuard m_originalBitmap;
    void* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace orb::win32
