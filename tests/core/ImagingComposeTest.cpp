// Frame composition and mosaic: the scaled client area in picBuf, chosen slots pixelated.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "Fakes.h"
#include "ImagingFakes.h"
#include "imaging/Compose.h"
#include "imaging/ImageWriter.h"
#include "capture/CaptureParameters.h"
#include "imaging/Resample.h"
#include "EndScreenNames.h"
#include "game/ReferenceFrame.h"

namespace orb {
namespace {

using namespace orb::testing;
using fakes::FakeFileSystem;
using fakes::FakeImageLibrary;
using fakes::FakeScreen;
using fakes::FakeSurface;

// Red follows x, green follows y (both below 256 over the left slots), blue is fixed.
void FillGradient(Image& image) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) = MakeBgra(static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256), 7);
}

// Red and green rise slowly across the whole client area.
void FillWideGradient(Image& image) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) = MakeBgra(static_cast<std::uint8_t>(x * 255 / (image.Width() - 1)),
                                      static_cast<std::uint8_t>(y * 255 / (image.Height() - 1)), 7);
}

// Every pixel different from its neighbours: detail that any averaging destroys.
void FillDetail(Image& image) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) =
                MakeBgra(static_cast<std::uint8_t>((x * 37 + y * 11) % 256),
                         static_cast<std::uint8_t>((x * 5 + y * 71) % 256), static_cast<std::uint8_t>((x * y) % 256));
}

class ComposeTest : public ::testing::Test {
protected:
    // The copy of the game's whole client area: the screen's picture, which keeps its pixels when
    // it already has this size. Valid until the picture is replaced.
    GameCopy Game(int clientWidth, int clientHeight) {
        if (screen.pixels.Width() != clientWidth || screen.pixels.Height() != clientHeight)
            screen.pixels.Resize(clientWidth, clientHeight);
        return GameCopy{ClientRect{0, 0, clientWidth, clientHeight}, PixelRect{0, 0, clientWidth, clientHeight},
                        screen.pixels.View()};
    }
    // Composes the screen (already filled) at the output size with the settings.
    void Compose(int clientWidth, int clientHeight, OutputSize size, const CaptureSettings& with) {
        const GameCopy game = Game(clientWidth, clientHeight);
        frame = composer.ComposeFrame(game, MakeShotPlan(with, ReadSettingNumbers(with), size)).picture;
    }
    // The composition of the same screen without any slot pixelated.
    Image Plain(int clientWidth, int clientHeight, OutputSize size) {
        CaptureSettings plain = settings;
        plain.chkMosaic = {};
        FakeSurface buffer;
        FrameComposer other(buffer);
        other.ComposeFrame(Game(clientWidth, clientHeight), MakeShotPlan(plain, ReadSettingNumbers(plain), size));
        return buffer.image;
    }

    FakeScreen screen;
    FakeSurface picBuf;
    FrameComposer composer{picBuf};
    CaptureSettings settings;
    ISurface* frame = nullptr;  // what the last Compose gave
};

TEST_F(ComposeTest, SameSizeWithoutSlotsCopiesTheClientArea) {
    Game(640, 480);
    FillDetail(screen.pixels);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) screen.pixels.At(x, y).a = 200;
    Compose(640, 480, {640, 480}, settings);
    ASSERT_EQ(frame, &picBuf);
    ASSERT_EQ(picBuf.image.Width(), 640);
    ASSERT_EQ(picBuf.image.Height(), 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            Bgra expected = screen.pixels.At(x, y);
            expected.a = 0;
            ASSERT_EQ(picBuf.image.At(x, y), expected) << x << "," << y;
        }
}

TEST_F(ComposeTest, EnlargingRepeatsEachClientPixelIntoTwoByTwo) {
    Game(320, 240);
    FillDetail(screen.pixels);
    Compose(320, 240, {640, 480}, settings);
    ASSERT_EQ(frame, &picBuf);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(picBuf.image.At(x, y), screen.pixels.At(x / 2, y / 2)) << x << "," << y;
}

TEST_F(ComposeTest, ANewShotAtTheSameSizeReplacesEveryPixel) {
    Game(640, 480);
    FillDetail(screen.pixels);
    Compose(640, 480, {500, 375}, settings);
    FillGradient(screen.pixels);
    Compose(640, 480, {500, 375}, settings);
    ASSERT_EQ(frame, &picBuf);
    const Image expected = Plain(640, 480, {500, 375});
    for (int y = 0; y < 375; ++y)
        for (int x = 0; x < 500; ++x) ASSERT_EQ(picBuf.image.At(x, y), expected.At(x, y)) << x << "," << y;
    Compose(640, 480, {400, 300}, settings);
    EXPECT_EQ(picBuf.image.Width(), 400);
    EXPECT_EQ(picBuf.image.Height(), 300);
}

TEST_F(ComposeTest, OutputSizeIsRoundedToWholePixels) {
    Game(640, 480);
    Compose(640, 480, {500.5f, 374.5f}, settings);  // halves to even: 500 x 374
    EXPECT_EQ(picBuf.image.Width(), 500);
    EXPECT_EQ(picBuf.image.Height(), 374);
}

struct MosaicCase {
    const char* name;
    CheckState thorough;
    int block;  // block edge in pixels at 640 x 480
};

class SlotMosaicAt640 : public ComposeTest, public ::testing::WithParamInterface<MosaicCase> {};

TEST_P(SlotMosaicAt640, FirstSlotBecomesBlocksOfTheirAverage) {
    const MosaicCase c = GetParam();
    Game(640, 480);
    FillGradient(screen.pixels);
    settings.chkMosaic[0] = 1;
    settings.chkMosaic2 = c.thorough;
    Compose(640, 480, {640, 480}, settings);
    ASSERT_EQ(frame, &picBuf);
    // 1P covers (52, 76, 100, 90). A block's average of a linear ramp from v to v + block - 1 is
    // v + (block - 1) / 2; for 10 pixels that is a half, rounded up.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 52 && x < 152 && y >= 76 && y < 166;
            Bgra expected = screen.pixels.At(x, y);
            if (inside) {
                const int left = 52 + (x - 52) / c.block * c.block;
                const int top = 76 + (y - 76) / c.block * c.block;
                expected = MakeBgra(static_cast<std::uint8_t>(left + c.block / 2),
                                    static_cast<std::uint8_t>(top + c.block / 2), 7);
            }
            ASSERT_EQ(picBuf.image.At(x, y), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Grids, SlotMosaicAt640,
                         ::testing::Values(MosaicCase{"Fine", 0, 5}, MosaicCase{"Coarse", 1, 10},
                                           MosaicCase{"GreyedIsNotThorough", 2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MosaicSlotAreaTest, FollowsTheOutputSize) {
    struct Case {
        int width, height, slot;
        PixelRect expected;
    };
    const Case cases[] = {
        {640, 480, 0, {52, 76, 100, 90}},
        {500, 375, 1, {388, 62, 78, 70}},  // 387.5 -> 388, 62.5 -> 62, 78.125, 70.3125
        {1280, 960, 5, {992, 556, 200, 180}},
        {320, 240, 2, {24, 90, 50, 45}},  // 89.5 rounds to the even 90
        {3, 2, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SlotCorner corner = kSlotCorners[c.slot];
        EXPECT_EQ(SlotArea(c.width, c.height, ReferenceFrame::XFraction(corner.x), ReferenceFrame::YFraction(corner.y)),
                  c.expected)
            << c.width << "x" << c.height << " slot " << c.slot;
    }
}

TEST(MosaicGridTest, ThoroughGivesTheCoarseGrid) {
    CaptureSettings settings;
    EXPECT_EQ(MosaicGridFor(IsChecked(settings.chkMosaic2)), (MosaicGrid{20, 18}));
    settings.chkMosaic2 = 1;
    EXPECT_EQ(MosaicGridFor(IsChecked(settings.chkMosaic2)), (MosaicGrid{10, 9}));
    settings.chkMosaic2 = 2;
    EXPECT_EQ(MosaicGridFor(IsChecked(settings.chkMosaic2)), (MosaicGrid{20, 18}));
}

TEST_F(ComposeTest, SlotOfAReducedPictureIsTwentyByEighteenCells) {
    Game(640, 480);
    FillWideGradient(screen.pixels);
    settings.chkMosaic[1] = 1;
    Compose(640, 480, {500, 375}, settings);
    ASSERT_EQ(frame, &picBuf);
    const Image plain = Plain(640, 480, {500, 375});
    const PixelRect area{388, 62, 78, 70};

    // The cells: the plain picture's slot averaged into 20 x 18.
    Image cells(20, 18);
    Image plainCopy = plain;
    AreaAverage(plainCopy.View(), area, cells.View(), {0, 0, 20, 18});
    std::set<std::uint8_t> reds, greens;
    for (int y = 0; y < 375; ++y)
        for (int x = 0; x < 500; ++x) {
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            const Bgra expected =
                inside ? cells.At((x - area.x) * 20 / area.width, (y - area.y) * 18 / area.height) : plain.At(x, y);
            ASSERT_EQ(picBuf.image.At(x, y), expected) << x << "," << y;
            if (inside) {
                reds.insert(picBuf.image.At(x, y).r);
                greens.insert(picBuf.image.At(x, y).g);
            }
        }
    EXPECT_EQ(reds.size(), 20u);    // one value per column of cells
    EXPECT_EQ(greens.size(), 18u);  // one per row
}

TEST_F(ComposeTest, SixSlotsArePixelatedSeparatelyAndAnUncheckedOneKeepsItsDetail) {
    Game(640, 480);
    FillDetail(screen.pixels);
    settings.chkMosaic = {1, 1, 0, 1, 1, 1};  // all but 3P
    Compose(640, 480, {500, 375}, settings);
    ASSERT_EQ(frame, &picBuf);
    const Image plain = Plain(640, 480, {500, 375});

    std::vector<PixelRect> areas;
    for (const SlotCorner& corner : kSlotCorners)
        areas.push_back(SlotArea(500, 375, ReferenceFrame::XFraction(corner.x), ReferenceFrame::YFraction(corner.y)));
    auto slotOf = [&](int x, int y) {
        int found = -1;
        for (int i = 0; i < kSlotCount; ++i) {
            const PixelRect& a = areas[i];
            if (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) {
                EXPECT_EQ(found, -1) << "slots overlap at " << x << "," << y;
                found = i;
            }
        }
        return found;
    };

    std::vector<std::set<std::uint32_t>> colours(kSlotCount);
    for (int y = 0; y < 375; ++y)
        for (int x = 0; x < 500; ++x) {
            const int slot = slotOf(x, y);
            const Bgra p = picBuf.image.At(x, y);
            if (slot < 0 || slot == 2) {
                ASSERT_EQ(p, plain.At(x, y)) << x << "," << y;
            } else {
                colours[slot].insert(p.r | (p.g << 8) | (p.b << 16));
            }
        }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == 2) continue;
        // At most one colour per cell; the detailed screen gives far more than that in the plain picture.
        EXPECT_LE(colours[slot].size(), 20u * 18u) << "slot " << slot;
        EXPECT_GT(colours[slot].size(), 1u) << "slot " << slot;
    }
    std::set<std::uint32_t> detail;
    const PixelRect third = areas[2];
    for (int y = third.y; y < third.y + third.height; ++y)
        for (int x = third.x; x < third.x + third.width; ++x) {
            const Bgra p = picBuf.image.At(x, y);
            detail.insert(p.r | (p.g << 8) | (p.b << 16));
        }
    EXPECT_GT(detail.size(), 20u * 18u);
}

TEST_F(ComposeTest, AFreshComposerPixelatesItsFirstSlotInTwentyByEighteenBlocks) {
    FrameComposer other(picBuf);
    Game(640, 480);
    FillGradient(screen.pixels);
    settings.chkMosaic[0] = 1;
    const GameCopy game = Game(640, 480);
    ASSERT_EQ(screen.pixels.At(60, 80).r, 60);
    ASSERT_EQ(other.ComposeFrame(game, MakeShotPlan(settings, ReadSettingNumbers(settings), {640, 480})).picture,
              &picBuf);
    // The 100 x 90 slot in 20 x 18 cells: blocks of 5 x 5, the first from (52, 76) to (56, 80).
    EXPECT_EQ(picBuf.image.At(52, 76), picBuf.image.At(56, 80));
    EXPECT_NE(picBuf.image.At(52, 76), picBuf.image.At(57, 76));
    EXPECT_NE(picBuf.image.At(52, 76), picBuf.image.At(52, 81));
}

// A game that copies as pure black cannot be seen; one drawn pixel, however dark, is a picture.
struct BlackCase {
    const char* name;
    int x, y;  // the one pixel changed from black, or -1
    Bgra colour;
    bool unseen;
};
void PrintTo(const BlackCase& c, std::ostream* os) { *os << c.name; }

class PureBlackGame : public ComposeTest, public ::testing::WithParamInterface<BlackCase> {};

TEST_P(PureBlackGame, IsUnseenOnlyWhenEveryPixelIsBlack) {
    const BlackCase& c = GetParam();
    // An earlier shot leaves its picture in picBuf: an unseen game must not leave it for a write.
    Game(640, 480);
    FillDetail(screen.pixels);
    Compose(640, 480, {500, 375}, settings);
    ASSERT_EQ(frame, &picBuf);

    screen.pixels = Image(640, 480);
    if (c.x >= 0) screen.pixels.At(c.x, c.y) = c.colour;
    const GameCopy game = Game(640, 480);
    EXPECT_EQ(IsPureBlack(screen.pixels.View()), c.unseen);
    const ComposedFrame composed =
        composer.ComposeFrame(game, MakeShotPlan(settings, ReadSettingNumbers(settings), {500, 375}));
    EXPECT_EQ(composed.gameUnseen, c.unseen);
    EXPECT_EQ(composed.picture, c.unseen ? nullptr : &picBuf);
}

INSTANTIATE_TEST_SUITE_P(Cases, PureBlackGame,
                         ::testing::Values(BlackCase{"AllBlack", -1, -1, {}, true},
                                           // The fourth byte is no colour: BitBlt leaves it 0, other copies may not.
                                           BlackCase{"OnlyTheFourthByteSet", 639, 479, Bgra{0, 0, 0, 255}, true},
                                           BlackCase{"LastPixelBlueOne", 639, 479, Bgra{1, 0, 0, 0}, false},
                                           BlackCase{"FirstPixelGreenOne", 0, 0, Bgra{0, 1, 0, 0}, false},
                                           BlackCase{"MiddlePixelRedOne", 320, 240, Bgra{0, 0, 1, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PureBlack, AnEmptyImageIsNotBlackAndTheStrideIsFollowed) {
    EXPECT_FALSE(IsPureBlack(ImageView{}));
    // Two rows of 3 pixels in rows of 4: the pixel past each row's end is not looked at.
    std::vector<Bgra> pixels(8);
    pixels[3] = MakeBgra(255, 255, 255);
    pixels[7] = MakeBgra(255, 255, 255);
    const ImageView view{reinterpret_cast<std::uint8_t*>(pixels.data()), 3, 2, 16};
    EXPECT_TRUE(IsPureBlack(view));
    pixels[5] = MakeBgra(0, 0, 9);
    EXPECT_FALSE(IsPureBlack(view));
}

// Compositions that cannot produce a picture: no crash, and the write that follows fails.
enum class Broken { ZeroWidth, ZeroHeight, NegativeSize, EmptyClient, NoCopy, APartOnly, ResizeFails };

class BrokenComposition : public ComposeTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenComposition, LeavesNoFrameAndTheWriteFails) {
    FakeFileSystem files;
    FakeImageLibrary library(files);
    ImageWriter writer(library, files);

    // A good shot first, so that picBuf holds an earlier picture that must not be saved again.
    const GameCopy good = Game(640, 480);
    FillDetail(screen.pixels);
    const ShotPlan plan = MakeShotPlan(settings, ReadSettingNumbers(settings), {500, 375});
    ISurface* first = composer.ComposeFrame(good, plan).picture;
    ASSERT_EQ(first, &picBuf);
    ASSERT_TRUE(writer.WriteImageFile(first, "C:\\a\\first", plan));
    library.writes.clear();
    library.dibRects.clear();

    GameCopy game = Game(640, 480);
    OutputSize size{500, 375};
    switch (GetParam()) {
        case Broken::ZeroWidth: size.W = 0.4f; break;
        case Broken::ZeroHeight: size.H = 0; break;
        case Broken::NegativeSize: size = {-500, -375}; break;
        case Broken::EmptyClient: game.client = ClientRect{}; break;
        case Broken::NoCopy: game.pixels = ImageView{}; break;
        case Broken::APartOnly:  // the sample box is no picture of the game
            game.area = PixelRect{203, 147, 211, 112};
            game.pixels.width = 211;
            game.pixels.height = 112;
            break;
        case Broken::ResizeFails:
            picBuf.failResize = true;
            size = {640, 480};
            break;
    }
    const ComposedFrame composed =
        composer.ComposeFrame(game, MakeShotPlan(settings, ReadSettingNumbers(settings), size));
    ISurface* second = composed.picture;
    EXPECT_EQ(second, nullptr);
    // Only a game without a client area is one that cannot be seen; the rest are failures.
    EXPECT_EQ(composed.gameUnseen, GetParam() == Broken::EmptyClient);
    EXPECT_FALSE(writer.WriteImageFile(second, "C:\\a\\second", plan));
    EXPECT_TRUE(library.writes.empty());

    // The next good composition is written again.
    picBuf.failResize = false;
    const GameCopy again = Game(640, 480);
    ISurface* third = composer.ComposeFrame(again, plan).picture;
    EXPECT_EQ(third, &picBuf);
    EXPECT_TRUE(writer.WriteImageFile(third, "C:\\a\\third", plan));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenComposition,
                         ::testing::Values(Broken::ZeroWidth, Broken::ZeroHeight, Broken::NegativeSize,
                                           Broken::EmptyClient, Broken::NoCopy, Broken::APartOnly,
                                           Broken::ResizeFails));

TEST_F(ComposeTest, MosaicOnAnEmptyBufferDoesNothing) {
    composer.ApplyMosaic(52.0 / 640, 76.0 / 480, 20, 18);
    composer.ApplyMosaic(52.0 / 640, 76.0 / 480, 0, 0);
    EXPECT_EQ(picBuf.image.Width(), 0);
    EXPECT_EQ(picBuf.resizes, 0) << "no picture is made for it";
}

}  // namespace
}  // namespace orb
