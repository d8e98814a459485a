#include "platform/win32/DibSurface.h"

#include <cstring>

#include "shared/win32/DibInfo.h"

namespace orb::win32 {

DibSurface::DibSurface(int width, int height) : m_dc(::CreateCompatibleDC(nullptr)) {
    if (width > 0 && height > 0) Resize(width, height);
}

DibSurface::~DibSurface() {
    // The bitmap may only be deleted once it is no longer selected into the DC.
    if (m_dc && m_originalBitmap != nullptr) ::SelectObject(m_dc.Get(), m_originalBitmap);
}

bool DibSurface::Resize(int width, int height) {
    if (!m_dc || width <= 0 || height <= 0) return false;
    TopDownDib dib = CreateTopDownDib(m_dc.Get(), width, height);
    if (!dib.bitmap) return false;
    std::memset(dib.bits, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);

    HGDIOBJ previous = ::SelectObject(m_dc.Get(), dib.bitmap.Get());
    if (previous == nullptr || previous == HGDI_ERROR) return false;
    if (m_originalBitmap == nullptr) m_originalBitmap = previous;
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
