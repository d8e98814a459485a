// The game simulator's scenes against the tool's own recognition: the play scene must match no
// sample point at any size, each end scene exactly its own signature.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "GameSimProtocol.h"
#include "SceneRender.h"
#include "EndScreenNames.h"
#include "recognition/GameLook.h"
#include "recognition/PixelMatch.h"
#include "recognition/Triggers.h"

namespace orb {
namespace {

using namespace orb::testing;

using gamesim::GameScene;
using namespace orb::fakes;

// One window size for the parameterised suites, given as client width and height in pixels.
struct SceneSize {
    int width, height;
};
// gtest prints a parameter through this overload, so failures and traces show the size as, for
// example, 640x480.
void PrintTo(const SceneSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// A desktop whose game window shows a rendered scene.
class SceneFixture {
public:
    // The client rectangle covers the whole picture, so the game window is exactly the rendered
    // scene. The tick is emplaced only after the scene is drawn, so what it takes from the desktop
    // already shows that scene.
    SceneFixture(SceneSize size, GameScene scene, std::optional<gamesim::ColorChannel> nearMiss = std::nullopt) {
        desktop.client = ClientRect{0, 0, size.width, size.height};
        desktop.screen.pixels = Image(size.width, size.height);
        gamesim::RenderScene(desktop.screen.pixels, scene, nearMiss);
        tick.emplace(desktop, CaptureSettings{}, buffers);
    }
    // The points of a signature that match in the tick's look at the sample box.
    int MatchingPoints(const Signature& signature) {
        // Each matching point adds one, so a scene that fully shows a signature gives
        // kSignaturePoints.
        int count = 0;
        for (const SamplePoint& p : signature) count += MatchPixel(Look().Box(), p);
        return count;
    }
    IGameLook& Look() { return tick->look; }

    FakeDesktop desktop;
    FakeKeyboard keyboard;
    FakeCopyBuffers buffers;
    // This is optional so that it can be built in the constructor body after rendering. It refers
    // to desktop and buffers, which are declared above it and are therefore initialised before it.
    std::optional<GameOnDesktop> tick;  // with the default settings: every end screen checked
};

class SceneSizes : public ::testing::TestWithParam<SceneSize> {};

// The play scene must not partly resemble any end screen: zero points of each signature, not
// merely too few. The screen must be read only once even though every table's points and the
// detector's search are all evaluated.
TEST_P(SceneSizes, PlayMatchesNoSamplePoint) {
    SceneFixture f(GetParam(), GameScene::Play);
    for (const EndScreen& screen : kEndScreens) EXPECT_EQ(f.MatchingPoints(screen.points), 0) << screen.reason;
    TriggerDetector detector(f.keyboard);
    EXPECT_EQ(detector.FindTrigger(f.Look(), CaptureSettings{}), std::nullopt);
    EXPECT_EQ(f.desktop.screen.reads.size(), 1u) << "every point of every table is read from one copy";
}

// A fresh fixture is drawn for each end screen. Its own signature must match on every point. Every
// other signature only has to fail as a whole, because some of its points may match by chance.
TEST_P(SceneSizes, EachEndSceneMatchesItsOwnSignatureOnly) {
    for (std::size_t row = 0; row < kEndScreens.size(); ++row) {
        const EndScreen& own = kEndScreens[row];
        SCOPED_TRACE(own.reason);
        SceneFixture f(GetParam(), gamesim::EndScreenScene(row));
        for (const EndScreen& screen : kEndScreens) {
            // The loop visits the table's rows by reference, so comparing addresses identifies the
            // row that the scene was drawn for.
            if (&screen == &own)
                EXPECT_EQ(f.MatchingPoints(screen.points), kSignaturePoints);
            else
                EXPECT_FALSE(MatchesSignature(f.Look().Box(), screen.points)) << screen.reason;
        }
        TriggerDetector detector(f.keyboard);
        EXPECT_EQ(ReasonOf(detector.FindTrigger(f.Look(), CaptureSettings{})), std::optional<std::string>(own.reason));
    }
}

// Each sample point's scaled centre and its eight neighbours must carry the signature colour
// exactly, not just within tolerance. This means the painted patch is at least three pixels wide
// at every tested size.
TEST_P(SceneSizes, SamplePatchesCoverTheNeighbouringPixels) {
    const SceneSize size = GetParam();
    for (const GameScene scene : gamesim::kEndScreenScenes) {
        SceneFixture f(size, scene);
        for (const SamplePoint& p : *gamesim::SceneSignature(scene)) {
            const int cx = gamesim::ScaledX(p.x, size.width);
            const int cy = gamesim::ScaledY(p.y, size.height);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Bgra c = f.desktop.screen.pixels.At(cx + dx, cy + dy);
                    EXPECT_TRUE(c.r == p.r && c.g == p.g && c.b == p.b) << p.x << "," << p.y << " +" << dx << "," << dy;
                }
        }
    }
}

// Outside the six slots, red and green must stay at or below kPlayfieldChannelLimit; blue is not
// limited. More than 50 distinct colours must remain, so a flat fill would fail.
TEST_P(SceneSizes, EverythingOutsideTheSlotsKeepsToTheSafeColours) {
    const SceneSize size = GetParam();
    SceneFixture f(size, GameScene::Play);
    std::vector<PixelRect> slots;
    for (int i = 0; i < 6; ++i) slots.push_back(gamesim::SlotArea(i, size.width, size.height));
    std::set<std::uint32_t> colours;
    int unsafe = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            bool inSlot = false;
            for (const PixelRect& r : slots)
                inSlot = inSlot || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
            if (inSlot) continue;
            const Bgra c = f.desktop.screen.pixels.At(x, y);
            unsafe += c.r > gamesim::kPlayfieldChannelLimit || c.g > gamesim::kPlayfieldChannelLimit;
            // The colour is packed as 0xRRGGBB, for example r 1, g 2, b 3 becomes 0x010203, so the
            // set counts distinct colours.
            colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
        }
    EXPECT_EQ(unsafe, 0);
    EXPECT_GT(colours.size(), 50u) << "the background is not flat";
}

// Every slot pixel of an end scene must equal the play scene's pixel. Because the slots are equal,
// every difference counted over the whole picture lies outside them. At 640x480 more than 38400
// pixels must differ.
TEST_P(SceneSizes, EndScenesLeaveThePlayerSlotsAsInPlay) {
    const SceneSize size = GetParam();
    SceneFixture play(size, GameScene::Play);
    for (const GameScene scene : gamesim::kEndScreenScenes) {
        SceneFixture end(size, scene);
        int changedOutside = 0;
        for (int i = 0; i < 6; ++i) {
            const PixelRect r = gamesim::SlotArea(i, size.width, size.height);
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    ASSERT_EQ(end.desktop.screen.pixels.At(x, y), play.desktop.screen.pixels.At(x, y)) << i;
        }
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                changedOutside += !(end.desktop.screen.pixels.At(x, y) == play.desktop.screen.pixels.At(x, y));
        // The banner covers a good part of the middle.
        EXPECT_GT(changedOutside, size.width * size.height / 8);
    }
}

// A near miss: an end scene whose last sample point is one step past the tolerance in one
// channel. Only that point's patch differs, only in that channel, and the tool sees no end screen.
// (At the reference size and an odd one: twelve scenes drawn per size.)
class NearMissSizes : public ::testing::TestWithParam<SceneSize> {};

TEST_P(NearMissSizes, DifferInOneChannelOfTheLastPointAndMatchNoEndScreen) {
    const SceneSize size = GetParam();
    // The patch around a sample point is a square 2 * half + 1 pixels wide.
    const int half = gamesim::PatchHalfSize(size.width, size.height);
    for (const GameScene scene : gamesim::kEndScreenScenes) {
        SceneFixture end(size, scene);
        const Signature& own = *gamesim::SceneSignature(scene);
        const SamplePoint last = own.back();
        const int cx = gamesim::ScaledX(last.x, size.width);
        const int cy = gamesim::ScaledY(last.y, size.height);
        for (int channel = 0; channel < gamesim::kColorChannelCount; ++channel) {
            SCOPED_TRACE(::testing::Message() << "scene " << static_cast<int>(scene) << ", channel " << channel);
            const auto nearMiss = static_cast<gamesim::ColorChannel>(channel);
            const SamplePoint moved = gamesim::NearMissPoint(last, nearMiss);
            // Exactly one channel is moved, by kNearMissOffset. Because that offset exceeds
            // kColorTolerance, the moved point can no longer match.
            const std::array<int, 3> offsets{moved.r - last.r, moved.g - last.g, moved.b - last.b};
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(std::abs(offsets[static_cast<std::size_t>(c)]), c == channel ? gamesim::kNearMissOffset : 0);
            EXPECT_GT(gamesim::kNearMissOffset, kColorTolerance);

            SceneFixture near(size, scene, nearMiss);
            int changed = 0;
            int changedElsewhere = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const Bgra c = near.desktop.screen.pixels.At(x, y);
                    if (c == end.desktop.screen.pixels.At(x, y)) continue;
                    ++changed;
                    const bool inPatch = std::abs(x - cx) <= half && std::abs(y - cy) <= half;
                    // A changed pixel counts as stray if it lies outside the last point's patch,
                    // or if it is inside but does not carry exactly the moved colour.
                    changedElsewhere += !inPatch || c.r != moved.r || c.g != moved.g || c.b != moved.b;
                }
            // With half equal to 1, this is exactly 9 pixels.
            EXPECT_EQ(changed, (2 * half + 1) * (2 * half + 1)) << "the last point's whole patch";
            EXPECT_EQ(changedElsewhere, 0);
            // Only the last point fails, so the signature falls one short and the detector must
            // report nothing.
            EXPECT_EQ(near.MatchingPoints(own), kSignaturePoints - 1);
            TriggerDetector detector(near.keyboard);
            EXPECT_EQ(detector.FindTrigger(near.Look(), CaptureSettings{}), std::nullopt);
        }
    }
}

// One size is the reference size and one is odd, so rounding in the scaled positions is exercised.
INSTANTIATE_TEST_SUITE_P(Sizes, NearMissSizes, ::testing::Values(SceneSize{640, 480}, SceneSize{333, 257}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Sizes, SceneSizes,
                         ::testing::Values(SceneSize{640, 480}, SceneSize{1280, 960}, SceneSize{320, 240},
                                           SceneSize{800, 600}, SceneSize{1024, 768}, SceneSize{1000, 700},
                                           SceneSize{333, 257}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The mean colour of an area and how many of its cells (about 5 x 5 reference pixels, the
// mosaic's finest) hold more than one colour.
struct AreaStats {
    // These hold the mean of each channel over the area, together with the number of grid cells
    // and how many of them hold more than one colour.
    double r = 0, g = 0, b = 0;
    int cells = 0;
    int detailedCells = 0;
};

// First the area's mean colour is taken. Then the area is split into a 20 x 18 grid, and each cell
// counts as detailed when it holds at least two distinct colours. The number of cells is therefore
// always 360.
AreaStats Measure(const Image& image, const PixelRect& area) {
    AreaStats s;
    const int n = area.width * area.height;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            s.r += image.At(x, y).r;
            s.g += image.At(x, y).g;
            s.b += image.At(x, y).b;
        }
    s.r /= n;
    s.g /= n;
    s.b /= n;
    for (int gy = 0; gy < 18; ++gy)
        for (int gx = 0; gx < 20; ++gx) {
            // Cell bounds come from integer division, so neighbouring cells share an edge and the
            // grid tiles the area with no gap or overlap. For a width of 78, column 0 spans 0 to 3
            // and column 1 spans 3 to 7.
            const int x0 = area.x + area.width * gx / 20, x1 = area.x + area.width * (gx + 1) / 20;
            const int y0 = area.y + area.height * gy / 18, y1 = area.y + area.height * (gy + 1) / 18;
            std::set<std::uint32_t> colours;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const Bgra c = image.At(x, y);
                    colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
                }
            ++s.cells;
            s.detailedCells += colours.size() > 1;
        }
    return s;
}

class SlotDetail : public ::testing::TestWithParam<SceneSize> {};

TEST_P(SlotDetail, EverySlotHasFineDetailAndItsOwnColours) {
    const SceneSize size = GetParam();
    Image image(size.width, size.height);
    gamesim::RenderScene(image, GameScene::Play);
    std::vector<AreaStats> stats;
    for (int i = 0; i < 6; ++i) {
        stats.push_back(Measure(image, gamesim::SlotArea(i, size.width, size.height)));
        // More than half of the cells must be detailed, so a slot filled with broad flat areas
        // fails.
        EXPECT_GT(stats.back().detailedCells * 2, stats.back().cells) << "slot " << i + 1 << "P is too plain";
    }
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) {
            // This is the summed absolute difference of the mean channels. Every pair of slots
            // must differ by more than 30, so no two slots share a look.
            const double d = std::abs(stats[i].r - stats[j].r) + std::abs(stats[i].g - stats[j].g) +
                             std::abs(stats[i].b - stats[j].b);
            EXPECT_GT(d, 30) << "slots " << i + 1 << "P and " << j + 1 << "P look alike";
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SlotDetail, ::testing::Values(SceneSize{640, 480}, SceneSize{1280, 960}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Positions and sizes scale with the picture. Slot 5 at 1280x960 is exactly twice its 640x480
// area, (496, 278, 100, 90). At 500x375 the scale is 0.78125, so 100 by 90 becomes 78.125 by
// 70.3125, kept as 78 by 70.
TEST(SlotAreaTest, ScaledFromTheReferenceLayout) {
    EXPECT_EQ(gamesim::SlotArea(0, 640, 480), (PixelRect{52, 76, 100, 90}));
    EXPECT_EQ(gamesim::SlotArea(1, 640, 480), (PixelRect{496, 80, 100, 90}));
    EXPECT_EQ(gamesim::SlotArea(4, 640, 480), (PixelRect{48, 278, 100, 90}));
    EXPECT_EQ(gamesim::SlotArea(5, 1280, 960), (PixelRect{992, 556, 200, 180}));
    EXPECT_EQ(gamesim::SlotArea(1, 500, 375), (PixelRect{388, 62, 78, 70}));
}

// Names are matched case-sensitively, so TimeUp in mixed case is rejected. Only indices 0 through
// 4 are scenes and only 0 through 2 are channels; everything outside gives nullopt.
TEST(GameSimProtocolTest, ScenesByNameAndIndex) {
    EXPECT_EQ(gamesim::SceneFromName("play"), GameScene::Play);
    EXPECT_EQ(gamesim::SceneFromName("timeup"), GameScene::TimeUp);
    EXPECT_EQ(gamesim::SceneFromName("gameset"), GameScene::GameSet);
    EXPECT_EQ(gamesim::SceneFromName("survival"), GameScene::Survival);
    EXPECT_EQ(gamesim::SceneFromName("black"), GameScene::Black);
    EXPECT_EQ(gamesim::SceneFromName("TimeUp"), std::nullopt);
    EXPECT_EQ(gamesim::SceneFromIndex(2), GameScene::GameSet);
    EXPECT_EQ(gamesim::SceneFromIndex(4), GameScene::Black);
    EXPECT_EQ(gamesim::SceneFromIndex(5), std::nullopt);
    EXPECT_EQ(gamesim::SceneFromIndex(-1), std::nullopt);
    EXPECT_EQ(gamesim::ChannelFromIndex(0), gamesim::ColorChannel::Red);
    EXPECT_EQ(gamesim::ChannelFromIndex(2), gamesim::ColorChannel::Blue);
    EXPECT_EQ(gamesim::ChannelFromIndex(3), std::nullopt);
}

// The picture is first filled with a non-black grey, so the check proves that rendering overwrote
// every pixel with an all-zero Bgra, the fourth byte included.
TEST(GameSimSceneTest, TheBlackSceneIsPureBlackAndNoEndScreen) {
    Image picture(320, 240, MakeBgra(9, 9, 9));
    gamesim::RenderScene(picture.View(), GameScene::Black);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) ASSERT_EQ(picture.At(x, y), Bgra{}) << x << "," << y;
    // The black scene has no signature at all, so none of the end-screen tables applies to it.
    EXPECT_EQ(gamesim::SceneSignature(GameScene::Black), nullptr);
}

// The cycle alternates play with the end screens in table order and wraps around after the last
// one. lastEnd carries the most recent end screen, which picks the end screen that follows the
// next play scene.
TEST(GameSimProtocolTest, CycleShowsPlayBetweenTheEndScreens) {
    std::vector<GameScene> seen;
    GameScene scene = GameScene::Play;
    GameScene lastEnd = GameScene::Play;
    for (int i = 0; i < 7; ++i) {
        scene = gamesim::NextCycleScene(scene, lastEnd);
        if (scene != GameScene::Play) lastEnd = scene;
        seen.push_back(scene);
    }
    EXPECT_EQ(seen, (std::vector<GameScene>{GameScene::TimeUp, GameScene::Play, GameScene::GameSet, GameScene::Play,
                                            GameScene::Survival, GameScene::Play, GameScene::TimeUp}));
    // Started on the black picture, the cycle goes on with play and the first end screen.
    EXPECT_EQ(gamesim::NextCycleScene(GameScene::Black, GameScene::Black), GameScene::Play);
    // When lastEnd is the black scene, no end screen has been shown yet, so the cycle starts at
    // the first end screen.
    EXPECT_EQ(gamesim::NextCycleScene(GameScene::Play, GameScene::Black), GameScene::TimeUp);
}

}  // namespace
}  // namespace orb
