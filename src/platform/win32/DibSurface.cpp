#include "platform/win32/DibSurface.h"

#include <cstring>
#include <utility>

#include "shared/win32/DibInfo.h"

namespace orb::win32 {

DibSurface::DibSurface(int width, int height) : m_dc(::CreateCompatibleDC(nullptr)) {
    if (width > 0 && height > 0) Resize(width, height);
}

bool DibSurface::Resize(int width, int height) {
    if (!m_dc || width <= 0 || height <= 0) return false;
    TopDownDib dib = CreateTopDownDib(m_dc.Get(), width, height);
    if (!dib.bitmap) return false;
    std::memset(dib.bits, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);

    SelectObjectGuard selected(m_dc.Get(), dib.bitmap.Get());
    if (!selected.Selected()) return false;
    // The first selection replaced the DC's own bitmap, which goes back at the end; a later one
    // replaced our previous bitmap, deleted just below.
    if (!m_originalBitmap)
        m_originalBitmap = std::move(selected);
    else
        selected.Release();
    m_bitmap = std::move(dib.bitmap);  // deletes the old bitmap, now deselected
    m_bits = dib.bits;
    m_width = width;
    m_height = height;
    return true;
}

ImageView DibSurface::Pixels() {
    if (m_bits == nullptr) return {};
    ::GdiFlush();  // GDI drawing into the DC must be complete before the bits are touched
    return ImageView{static_cast<std::uint8_t*>(m_bits), m_width, m_height, static_cast<std::ptrdiff_t>(m_width) * 4};
}

}  // namespace orb::win32
