#pragma once
// Pixel images: 32-bit BGRA, top-down rows with a stride (the layout of a top-down DIB section).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orb {

// One pixel as it lies in memory: blue, green, red, then a byte that is not used as alpha.
struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
    bool operator==(const Bgra&) const = default;
};
static_assert(sizeof(Bgra) == 4);

inline constexpr Bgra MakeBgra(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Bgra{b, g, r, 0}; }

// A rectangle in pixels: left, top, width, height.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A view of pixels owned elsewhere (an Image, or the bits of a DIB section). Stride in bytes.
struct ImageView {
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    bool Empty() const { return bits == nullptr || width <= 0 || height <= 0; }
    Bgra* Row(int y) const { return reinterpret_cast<Bgra*>(bits + stride * y); }
    Bgra& At(int x, int y) const { return Row(y)[x]; }
};

// An owning image with a tight stride.
class Image {
public:
    Image() = default;
    Image(int width, int height, Bgra fill = {}) { Resize(width, height, fill); }

    void Resize(int width, int height, Bgra fill = {}) {
        m_width = width > 0 ? width : 0;
        m_height = height > 0 ? height : 0;
        m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    ImageView View() {
        return ImageView{reinterpret_cast<std::uint8_t*>(m_pixels.data()), m_width, m_height,
                         static_cast<std::ptrdiff_t>(m_width) * 4};
    }
    Bgra& At(int x, int y) { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    const Bgra& At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Bgra> m_pixels;
};

}  // namespace orb
