/*
 * Draws the simulator's scenes into a caller's pixel buffer by mapping each target pixel to the
 * 640 x 480 reference frame through Layout, so one layout serves any client size. RenderScene is
 * the entry point. For the black scene it only clears to zero. Otherwise DrawPlay paints the
 * background and block well pixel by pixel, then a title, then the six slot patterns with labels.
 * For an end scene, DrawBanner and then PaintSamplePoints draw over all of that. The sample
 * patches come last, so nothing else overwrites their colours, and Hash keeps the sparkles and
 * block layout identical on every render.
 */
#include "SceneRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "game/PlayerSlots.h"
#include "game/ReferenceFrame.h"
#include "game/WholeNumber.h"

namespace orb::gamesim {
namespace {

// Reference-frame size that every Layout coordinate and caption position is expressed in.
constexpr int kRefW = ReferenceFrame::kWidth;
constexpr int kRefH = ReferenceFrame::kHeight;

// Size of a player slot in reference units; SlotPattern's u and v span these ranges.
constexpr int kSlotW = kSlotWidth;
constexpr int kSlotH = kSlotHeight;

struct Rgb {
    // Plain ints so arithmetic such as bevels, scanlines and Mix may leave 0 to 255 before ToBgra
    // clamps.
    int r, g, b;
};

Bgra ToBgra(Rgb c) {
    // Each channel is clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
    auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    return MakeBgra(clamp(c.r), clamp(c.g), clamp(c.b));
}

// Linear blend truncated toward zero: t = 0 gives a, t = 1 gives b, and t = 0.5 between {8,12,58}
// and {58,16,112} gives {33,14,85}.
Rgb Mix(Rgb a, Rgb b, double t) {
    return Rgb{static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
               static_cast<int>(a.b + (b.b - a.b) * t)};
}

// A small integer hash for deterministic sparkle and block layouts.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed = 0) {
    // Multiplies each input by its own constant and mixes with xor-shifts; equal inputs always
    // give equal output, and a different seed gives a different stream for the same coordinates.
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// Maps target pixels to reference coordinates (pixel centres) and back.
class Layout {
public:
    // Holds only the target size; the reference size is the compile-time constant.
    Layout(int width, int height) : m_w(width), m_h(height) {}
    // Pixel x's centre in reference units; at width 1280, pixel 320 has its centre at 160.25.
    double RefX(int x) const { return (x + 0.5) * kRefW / m_w; }
    double RefY(int y) const { return (y + 0.5) * kRefH / m_h; }
    // The pixels whose centres lie in the reference rectangle [x0, x1) x [y0, y1).
    PixelRect Pixels(double x0, double y0, double x1, double y1) const {
        // Inverse of RefX: the first pixel whose centre is at or past x0. At width 1280, x0 = 160
        // gives ceil(319.5) = 320, while pixel 319's centre at 159.75 stays out.
        const int px0 = std::max(0, static_cast<int>(std::ceil(x0 * m_w / kRefW - 0.5)));
        const int py0 = std::max(0, static_cast<int>(std::ceil(y0 * m_h / kRefH - 0.5)));
        const int px1 = std::min(m_w, static_cast<int>(std::ceil(x1 * m_w / kRefW - 0.5)));
        const int py1 = std::min(m_h, static_cast<int>(std::ceil(y1 * m_h / kRefH - 0.5)));
        // Clamping to the target and to non-negative sizes makes an off-screen or inverted
        // rectangle come out empty.
        return PixelRect{px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
    }
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    // Target width and height in pixels.
    int m_w, m_h;
};

// Clips the rectangle to the view, so callers may pass areas that spill past an edge; a zero or
// negative size fills nothing.
void Fill(ImageView& view, const PixelRect& r, Bgra color) {
    const int x1 = std::min(view.width, r.x + r.width);
    const int y1 = std::min(view.height, r.y + r.height);
    for (int y = std::max(0, r.y); y < y1; ++y)
        for (int x = std::max(0, r.x); x < x1; ++x) view.At(x, y) = color;
}

// ---------------------------------------------------------------------------------------------
// A 5 x 7 block font for the few captions the scenes carry.

struct Glyph {
    // Character this pattern draws; FindGlyph matches on it.
    char c;
    std::array<std::uint8_t, 7> rows;  // 5 bits each, the highest bit at the left
};

// Only these characters can be drawn; the static_assert further down checks that banner captions
// use nothing else.
constexpr auto kGlyphs = std::to_array<Glyph>({
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
});

// Linear scan; being constexpr lets the static_assert on captions call it at compile time.
constexpr const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

constexpr double TextWidth(std::string_view text, double cell) {
    // Each character takes 5 dots plus a 1-dot gap, and the last gap is dropped: "TIME UP!" at
    // cell 5 is (8 * 6 - 1) * 5 = 235 units wide.
    return (static_cast<double>(text.size()) * 6 - 1) * cell;
}

// Draws `text` with its top-left corner at (x, y) in reference units, each font dot `cell` units.
void DrawText(ImageView& view, const Layout& layout, double x, double y, double cell, std::string_view text, Rgb color,
              Rgb shadow) {
    // Pass 0 draws the shadow half a cell down and right, and pass 1 draws the text over it, so
    // the shadow only shows at the lower-right edges.
    for (int pass = 0; pass < 2; ++pass) {
        const double offset = pass == 0 ? cell * 0.5 : 0.0;
        const Bgra c = ToBgra(pass == 0 ? shadow : color);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Glyph* glyph = FindGlyph(text[i]);
            // An unknown character draws nothing but still takes its 6-cell advance, because the
            // position comes from the index i.
            if (!glyph) continue;
            const double gx = x + static_cast<double>(i) * 6 * cell + offset;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph->rows[static_cast<std::size_t>(row)] & (0x10 >> col))
                        Fill(view,
                             layout.Pixels(gx + col * cell, y + offset + row * cell, gx + (col + 1) * cell,
                                           y + offset + (row + 1) * cell),
                             c);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The play scene. Outside the player slots every colour keeps red and green at most
// kPlayfieldChannelLimit, so no sample point can match there.

Rgb Background(double rx, double ry, int px, int py) {
    // t runs from 0 at the top to 1 at the bottom for the vertical gradient.
    const double t = ry / kRefH;
    Rgb c = Mix(Rgb{8, 12, 58}, Rgb{58, 16, 112}, t);
    // Soft diagonal bands and a fine scanline texture.
    const double band = 0.5 + 0.5 * std::sin((rx + ry * 0.6) / 23.0);
    // The sine's period is 2π * 23, about 144 reference units along the diagonal. Red peaks at 58
    // and green at 16 + 18 = 34, and the sparkles reach 90 and 95, all within
    // kPlayfieldChannelLimit.
    c.b += static_cast<int>(band * 40);
    c.g += static_cast<int>(band * 18);
    // Keyed on target rows, so the scanlines stay one pixel fine at every size.
    if (py % 2 == 0) c.b -= 10;
    // Sparkles.
    const std::uint32_t h = Hash(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py), 7);
    // Tested first, so a hash divisible by both 97 and 53 gets the brighter sparkle. Sparkles are
    // keyed on target pixels, not reference positions.
    if (h % 97 == 0)
        c = Rgb{90, 95, 250};
    else if (h % 53 == 0)
        c = Rgb{60, 70, 200};
    return c;
}

// The playfield: a well of coloured blocks in the middle, as the game draws it.
constexpr double kWellX0 = 176, kWellY0 = 40, kWellX1 = 464, kWellY1 = 440;
// 288 x 400 reference units split into cells 32 wide and about 33.3 high.
constexpr int kWellCols = 9, kWellRows = 12;
constexpr std::array<Rgb, 6> kBlockColors{
    {{96, 24, 210}, {20, 88, 230}, {100, 30, 70}, {30, 96, 120}, {70, 70, 80}, {12, 60, 170}}};

// Returns false outside the well so DrawPlay falls back to Background. Inside the well it always
// writes out and returns true.
bool WellBlock(double rx, double ry, Rgb& out) {
    if (rx < kWellX0 || rx >= kWellX1 || ry < kWellY0 || ry >= kWellY1) return false;
    const double cellW = (kWellX1 - kWellX0) / kWellCols;
    const double cellH = (kWellY1 - kWellY0) / kWellRows;
    const int col = static_cast<int>((rx - kWellX0) / cellW);
    const int row = static_cast<int>((ry - kWellY0) / cellH);
    // Stacks of blocks rising from the bottom, a few loose ones falling.
    const int height = 3 + static_cast<int>(Hash(static_cast<std::uint32_t>(col), 1, 3) % 6);
    const bool stacked = row >= kWellRows - height;
    const bool falling = Hash(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row), 11) % 9 == 0;
    // Position inside the cell, from 0 to 1, used for the grid lines and bevels.
    const double u = (rx - kWellX0) / cellW - col;
    const double v = (ry - kWellY0) / cellH - row;
    if (!stacked && !falling) {
        // An empty cell is dark, with a grid line along its top and left edges about 0.04 of a
        // cell thick.
        out = (u < 0.04 || v < 0.04) ? Rgb{24, 28, 70} : Rgb{6, 8, 34};
        return true;
    }
    const Rgb base =
        kBlockColors[Hash(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row), 5) % kBlockColors.size()];
    // The lighter top-left bevel caps red and green at 100, and the lower-right shade halves the
    // colour, so blocks also stay within kPlayfieldChannelLimit.
    if (u < 0.06 || v < 0.06)
        out = Rgb{std::min(base.r + 4, 100), std::min(base.g + 4, 100), std::min(base.b + 40, 255)};
    else if (u > 0.92 || v > 0.92)
        out = Rgb{base.r / 2, base.g / 2, base.b / 2};
    else
        out = base;
    return true;
}

// Each player slot has its own pattern, with detail a few reference pixels fine.
Rgb SlotPattern(int slot, double u, double v) {
    // u, v: position in the slot, 0 to 100 and 0 to 90 reference pixels.
    constexpr double kPi = 3.14159265358979323846;
    // Any slot other than 0 to 4 takes the default pattern.
    switch (slot) {
        case 0: {  // 1P: red and yellow diagonal stripes around a face
            const double dx = u - 50, dy = v - 48;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 22) {
                const bool eye = (std::abs(dx + 8) < 3 || std::abs(dx - 8) < 3) && std::abs(dy + 6) < 4;
                const bool mouth = dy > 6 && dy < 10 && std::abs(dx) < 11;
                if (eye || mouth) return Rgb{30, 20, 20};
                return Rgb{255, 214, 170};
            }
            // floor((u + v) / 4) alternates every 4 units along the diagonal, giving stripes 8
            // units per colour pair.
            return (static_cast<int>(std::floor((u + v) / 4)) % 2 == 0) ? Rgb{230, 40, 40} : Rgb{250, 220, 40};
        }
        case 1: {  // 2P: green and white checkerboard, 3-pixel squares
            const bool on = (static_cast<int>(u / 3) + static_cast<int>(v / 3)) % 2 == 0;
            return on ? Rgb{40, 200, 80} : Rgb{240, 250, 240};
        }
        case 2: {  // 3P: cyan and magenta rings
            const double r = std::sqrt((u - 50) * (u - 50) + (v - 45) * (v - 45));
            return (static_cast<int>(r / 3) % 2 == 0) ? Rgb{30, 220, 230} : Rgb{220, 40, 200};
        }
        case 3: {  // 4P: thin vertical stripes over an orange-to-blue gradient
            const Rgb g = Mix(Rgb{255, 150, 30}, Rgb{40, 90, 255}, u / 100.0);
            return (static_cast<int>(u / 2) % 2 == 0) ? g : Rgb{g.r / 3, g.g / 3, g.b / 3};
        }
        case 4: {  // 5P: plaid of thin lines on violet
            const bool line = std::fmod(u, 8.0) < 2 || std::fmod(v, 8.0) < 2;
            const bool cross = std::fmod(u, 8.0) < 2 && std::fmod(v, 8.0) < 2;
            if (cross) return Rgb{255, 255, 255};
            return line ? Rgb{250, 200, 60} : Rgb{110, 40, 160};
        }
        default: {  // 6P: a hue sweep with a dot grid
            // atan2 spans -π to π, so hue runs from 0 to 1 around the slot centre. The three
            // cosines 120° apart keep each channel between 1 and 255.
            const double hue = std::atan2(v - 45, u - 50) / (2 * kPi) + 0.5;
            const Rgb c{static_cast<int>(128 + 127 * std::cos(2 * kPi * hue)),
                        static_cast<int>(128 + 127 * std::cos(2 * kPi * (hue - 1.0 / 3))),
                        static_cast<int>(128 + 127 * std::cos(2 * kPi * (hue - 2.0 / 3)))};
            // Dots every 6 units, darkened where the squared distance from the cell centre is
            // under 2.5, a radius of about 1.6.
            const double du = std::fmod(u, 6.0) - 3, dv = std::fmod(v, 6.0) - 3;
            return (du * du + dv * dv < 2.5) ? Rgb{20, 20, 20} : c;
        }
    }
}

// Slots are drawn after the background, well and title, so they overwrite whatever lies beneath
// them.
void DrawPlay(ImageView& view, const Layout& layout) {
    for (int y = 0; y < view.height; ++y) {
        Bgra* row = view.Row(y);
        const double ry = layout.RefY(y);
        for (int x = 0; x < view.width; ++x) {
            const double rx = layout.RefX(x);
            Rgb c;
            if (!WellBlock(rx, ry, c)) c = Background(rx, ry, x, y);
            row[x] = ToBgra(c);
        }
    }
    // Centred on x = 320, half the reference width, by subtracting half of TextWidth.
    DrawText(view, layout, 320 - TextWidth("METEOS ONLINE", 2) / 2, 14, 2, "METEOS ONLINE", Rgb{60, 100, 255},
             Rgb{10, 10, 40});

    for (int slot = 0; slot < static_cast<int>(kSlotCorners.size()); ++slot) {
        // Uses SlotArea's rounded rectangle rather than Layout, so the slot covers the same pixels
        // that callers receive from SlotArea.
        const PixelRect area = SlotArea(slot, view.width, view.height);
        for (int y = area.y; y < std::min(view.height, area.y + area.height); ++y) {
            for (int x = area.x; x < std::min(view.width, area.x + area.width); ++x) {
                // Slot coordinates spread over the slot's own pixels, so the pattern fills it exactly.
                const double u = (x - area.x + 0.5) * kSlotW / area.width;
                // At twice the reference size, with a 200-pixel slot, the first pixel maps to u =
                // 0.5 * 100 / 200 = 0.25.
                const double v = (y - area.y + 0.5) * kSlotH / area.height;
                Rgb c = SlotPattern(slot, u, v);
                // A white frame 1.5 units wide sits inside the slot's own edge.
                const bool frame = u < 1.5 || v < 1.5 || u > kSlotW - 1.5 || v > kSlotH - 1.5;
                if (frame) c = Rgb{250, 250, 250};
                view.At(x, y) = ToBgra(c);
            }
        }
        // "1P" to "6P"; the terminating nul gives the string_view its length.
        const char label[3] = {static_cast<char>('1' + slot), 'P', '\0'};
        const auto corner = kSlotCorners[static_cast<std::size_t>(slot)];
        DrawText(view, layout, corner.x + 4, corner.y + 4, 2, label, Rgb{255, 255, 255}, Rgb{0, 0, 0});
    }
}

// ---------------------------------------------------------------------------------------------
// End screens: a banner with a caption, then the sample colours painted around their points.

struct Banner {
    // The trigger this picture belongs to, matched against EndScreen::trigger.
    Trigger screen;
    const char* caption;
    Rgb fill;
    Rgb edge;
    Rgb text;
};

// The simulator's picture of each end screen of kEndScreens.
constexpr std::array<Banner, kEndScreens.size()> kBanners{{
    {Trigger::TimeUp, "TIME UP!", Rgb{8, 52, 24}, Rgb{60, 160, 40}, Rgb{140, 230, 30}},
    {Trigger::GameSet, "GAME SET", Rgb{48, 0, 40}, Rgb{150, 60, 180}, Rgb{230, 120, 240}},
    {Trigger::Survival, "SURVIVAL", Rgb{56, 40, 0}, Rgb{200, 150, 20}, Rgb{255, 230, 120}},
}};

// Compile-time check that BannerOf finds a match for every entry of kEndScreens.
constexpr bool EveryEndScreenHasABanner() {
    for (const EndScreen& screen : kEndScreens) {
        bool found = false;
        for (const Banner& banner : kBanners) found = found || banner.screen == screen.trigger;
        if (!found) return false;
    }
    return true;
}
static_assert(EveryEndScreenHasABanner(), "the simulator has no picture of an end screen");

// The font draws nothing for a character it lacks: a caption must be made of its characters.
constexpr bool EveryCaptionHasItsGlyphs() {
    // Walks each caption up to its nul and rejects any character FindGlyph lacks.
    for (const Banner& banner : kBanners)
        for (const char c : std::string_view(banner.caption))
            if (FindGlyph(c) == nullptr) return false;
    return true;
}
static_assert(EveryCaptionHasItsGlyphs(), "a banner's caption holds a character the simulator's font lacks");

const Banner& BannerOf(const EndScreen& screen) {
    for (const Banner& banner : kBanners)
        if (banner.screen == screen.trigger) return banner;
    // Reached only for a trigger with no banner; the static_assert rules this out for every screen
    // in kEndScreens.
    return kBanners[0];
}

void DrawBanner(ImageView& view, const Layout& layout, const EndScreen& screen) {
    const Banner& banner = BannerOf(screen);
    // The edge colour fills a 320 x 200 unit box, and the fill inset by 4 units leaves it as a
    // border.
    Fill(view, layout.Pixels(160, 110, 480, 310), ToBgra(banner.edge));
    Fill(view, layout.Pixels(164, 114, 476, 306), ToBgra(banner.fill));
    // Light diagonal hatching so that the banner is not flat either.
    const PixelRect inner = layout.Pixels(164, 114, 476, 306);
    for (int y = inner.y; y < inner.y + inner.height; ++y)
        for (int x = inner.x; x < inner.x + inner.width; ++x)
            if (static_cast<int>(layout.RefX(x) + layout.RefY(y)) % 12 < 2) {
                const Rgb h = Mix(banner.fill, banner.edge, 0.3);
                view.At(x, y) = ToBgra(h);
            }
    const double cell = 5;
    // With cell 5 the caption spans y 264 to 299, and the shadow reaches 301.5, still inside the
    // fill, which ends at 306.
    DrawText(view, layout, 320 - TextWidth(banner.caption, cell) / 2, 264, cell, banner.caption, banner.text,
             Rgb{0, 0, 0});
}

void PaintSamplePoints(ImageView& view, const Signature& signature, std::optional<ColorChannel> nearMiss) {
    // Every patch is a square of side 2 * half + 1 centred on the scaled pixel; Fill clips patches
    // near an edge.
    const int half = PatchHalfSize(view.width, view.height);
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const SamplePoint p =
            nearMiss && i + 1 == signature.size() ? NearMissPoint(signature[i], *nearMiss) : signature[i];
        const int cx = ScaledX(p.x, view.width);
        const int cy = ScaledY(p.y, view.height);
        Fill(view, PixelRect{cx - half, cy - half, 2 * half + 1, 2 * half + 1},
             MakeBgra(static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g), static_cast<std::uint8_t>(p.b)));
    }
}

}  // namespace

SamplePoint NearMissPoint(SamplePoint point, ColorChannel channel) {
    // Binds to the chosen channel of the local copy; any channel other than Red or Green means
    // blue.
    int& value = channel == ColorChannel::Red ? point.r : channel == ColorChannel::Green ? point.g : point.b;
    // Moves up by kNearMissOffset unless that would pass 255, otherwise down, so a channel at 255
    // always moves down.
    value += value + kNearMissOffset <= 255 ? kNearMissOffset : -kNearMissOffset;
    return point;
}

// Scales the reference position's fraction of the frame to the target size and rounds it with
// WholeNumber.
int ScaledX(int referenceX, int width) { return WholeNumber(width * ReferenceFrame::XFraction(referenceX)); }
int ScaledY(int referenceY, int height) { return WholeNumber(height * ReferenceFrame::YFraction(referenceY)); }

int PatchHalfSize(int width, int height) {
    // The smaller axis ratio keeps patches square on stretched targets.
    const double scale = std::min(static_cast<double>(width) / kRefW, static_cast<double>(height) / kRefH);
    // At 640 x 480 the half size is 3 (a 7 x 7 patch). At 1280 x 960 it is 6 (13 x 13). Below the
    // reference size, the floor keeps it at 3.
    return std::max(3, WholeNumber(3 * scale));
}

PixelRect SlotArea(int slot, int width, int height) {
    const auto corner = kSlotCorners[static_cast<std::size_t>(slot)];
    // The origin uses the same rounding as ScaledX and ScaledY. The size scales the reference
    // slot: a 1280-wide client gets twice kSlotW.
    return PixelRect{WholeNumber(width * ReferenceFrame::XFraction(corner.x)),
                     WholeNumber(height * ReferenceFrame::YFraction(corner.y)),
                     WholeNumber(static_cast<double>(width) * kSlotW / kRefW),
                     WholeNumber(static_cast<double>(height) * kSlotH / kRefH)};
}

const EndScreen* SceneEndScreen(GameScene scene) {
    // Scene 0 is play; scene i shows the end screen of row i - 1.
    const int row = static_cast<int>(scene) - 1;
    // Any scene whose enumerator value minus one falls outside kEndScreens is treated as having no
    // end screen.
    if (row < 0 || row >= static_cast<int>(kEndScreens.size())) return nullptr;
    return &kEndScreens[static_cast<std::size_t>(row)];
}

const Signature* SceneSignature(GameScene scene) {
    const EndScreen* screen = SceneEndScreen(scene);
    // Points into the static kEndScreens entry, so the pointer stays valid for the program's life.
    return screen != nullptr ? &screen->points : nullptr;
}

void RenderScene(ImageView target, GameScene scene, std::optional<ColorChannel> nearMiss) {
    // An empty target is left untouched.
    if (target.Empty()) return;
    if (scene == GameScene::Black) {
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) target.At(x, y) = Bgra{};
        return;
    }
    const Layout layout(target.width, target.height);
    DrawPlay(target, layout);
    // Only end scenes get the banner and sample patches; the play scene stops after DrawPlay.
    if (const EndScreen* screen = SceneEndScreen(scene)) {
        DrawBanner(target, layout, *screen);
        PaintSamplePoints(target, screen->points, nearMiss);
    }
}

}  // namespace orb::gamesim
