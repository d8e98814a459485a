#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EndScreenNames.h"
#include "Fakes.h"
#include "recognition/GameLook.h"
#include "recognition/PixelMatch.h"
#include "recognition/Triggers.h"

namespace orb {
namespace {

using namespace orb::testing;
using fakes::FakeCopyBuffers;
using fakes::FakeDesktop;
using fakes::FakeKeyboard;
using fakes::GameOnDesktop;
using fakes::kGameWindow;
using fakes::PointColor;
using fakes::PointPosition;
using Positions = std::vector<std::pair<int, int>>;
using Rects = std::vector<PixelRect>;

constexpr std::uint16_t kDown = 0x8000;    // held now
constexpr std::uint16_t kTapped = 0x0001;  // pressed since the last query, already up
constexpr std::uint16_t kUp = 0;

// The sample box of all three end screens at the game's 640 x 480: x 203 to 413, y 147 to 258.
constexpr PixelRect kAllScreensBox{203, 147, 211, 112};

// Looks at a fake desktop whose game's client area is a pixel image, tick by tick.
class TriggerFixture : public ::testing::Test {
protected:
    void SetClient(int width, int height) {
        desktop.client = ClientRect{0, 0, width, height};
        desktop.screen.pixels = Image(width, height, MakeBgra(20, 30, 90));
    }
    // The look of a new tick at the game, with `with` (the fixture's settings unless given):
    // nothing copied yet. The tick's buffers are kept from tick to tick.
    IGameLook& Look(const CaptureSettings& with) {
        m_tick.reset();
        m_tick.emplace(desktop, with, buffers);
        return m_tick->look;
    }
    IGameLook& Look() { return Look(settings); }
    void Paint(const SamplePoint& p, int dr = 0, int dg = 0, int db = 0) {
        const auto [x, y] = PointPosition(p, desktop.client.Width(), desktop.client.Height());
        desktop.screen.pixels.At(x, y) = PointColor(p, dr, dg, db);
    }
    void Paint(const Signature& s, int count = kSignaturePoints) {
        fakes::PaintSignature(desktop.screen.pixels, s, count);
    }
    // Reads of the game's window: each one copy of a rectangle of its client area.
    std::size_t Reads() const { return desktop.screen.reads.size(); }

    FakeDesktop desktop;
    FakeKeyboard keyboard;
    TriggerDetector detector{keyboard};
    CaptureSettings settings;
    FakeCopyBuffers buffers;

private:
    std::optional<GameOnDesktop> m_tick;
};

// ---------------------------------------------------------------------------------------------
// Colour splitting and matching

TEST(SplitColorTest, ColorIsRedGreenBlueFromTheLowByte) {
    EXPECT_EQ(SplitColor(0x00030201u), (RgbColor{1, 2, 3}));
    EXPECT_EQ(SplitColor(0x00FF8000u), (RgbColor{0, 128, 255}));
    EXPECT_EQ(SplitColor(0x00000000u), (RgbColor{0, 0, 0}));
}

TEST(SplitColorTest, InvalidColorSplitsAsTheSignedValue) {
    EXPECT_EQ(SplitColor(kInvalidColor), (RgbColor{255, 0, 0}));
}

// A point reads from the copy what the system's pixel query on the window gives: the colour as
// 0x00BBGGRR whatever the fourth byte holds, and the invalid colour off the picture.
TEST(ColorAtTest, ReadsThePictureAsThePixelQueryWould) {
    Image picture(4, 3, MakeBgra(1, 2, 3));
    picture.At(3, 2) = Bgra{0x30, 0x20, 0x10, 0xA5};
    const ImageView view = picture.View();
    EXPECT_EQ(ColorAt(view, 0, 0), 0x00030201u);
    EXPECT_EQ(ColorAt(view, 3, 2), 0x00302010u);
    for (const auto& [x, y] : Positions{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}})
        EXPECT_EQ(ColorAt(view, x, y), kInvalidColor) << x << "," << y;
    EXPECT_EQ(ColorAt(ImageView{}, 0, 0), kInvalidColor);
}

// A copy of a part of the client area is read in client pixels: its top left is the area's.
TEST(ColorAtTest, ACopyOfAPartIsReadWhereItLiesInTheClientArea) {
    Image picture(4, 3, MakeBgra(1, 2, 3));
    picture.At(0, 0) = MakeBgra(7, 8, 9);
    picture.At(3, 2) = MakeBgra(4, 5, 6);
    const GameCopy copy{ClientRect{0, 0, 100, 50}, PixelRect{10, 20, 4, 3}, picture.View()};
    EXPECT_EQ(ColorAt(copy, 10, 20), 0x00090807u);
    EXPECT_EQ(ColorAt(copy, 13, 22), 0x00060504u);
    EXPECT_EQ(ColorAt(copy, 11, 21), 0x00030201u);
    for (const auto& [x, y] : Positions{{9, 20}, {10, 19}, {14, 22}, {13, 23}, {-1, 0}, {100, 0}, {0, 50}})
        EXPECT_EQ(ColorAt(copy, x, y), kInvalidColor) << x << "," << y;
}

TEST_F(TriggerFixture, ACopyThatFailedMatchesNoSamplePoint) {
    desktop.client = ClientRect{0, 0, 640, 480};
    desktop.screen.pixels = Image();  // the copy fails: every point reads as the invalid colour
    const GameCopy& box = Look().Box();
    EXPECT_TRUE(box.pixels.Empty());
    for (const EndScreen& screen : kEndScreens) {
        for (const SamplePoint& p : screen.points) EXPECT_FALSE(MatchPixel(box, p)) << p.x << "," << p.y;
    }
    EXPECT_EQ(Reads(), 1u);
}

TEST_F(TriggerFixture, NoDeviceContextMatchesNothingAndReadsNothing) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    GameWindow game;
    game.hWnd = kGameWindow;
    game.clientRect = desktop.client;
    GameLook look(game, settings, buffers.Buffers());
    EXPECT_FALSE(MatchesSignature(look.Box(), kTimeUpSignature));
    EXPECT_FALSE(MatchesSignature(look.Whole(), kTimeUpSignature));
    EXPECT_EQ(ReasonOf(detector.FindTrigger(look, settings)), std::nullopt);
    EXPECT_EQ(Reads(), 0u);
}

struct ToleranceCase {
    const char* name;
    int dr, dg, db;
    bool matches;
};
void PrintTo(const ToleranceCase& c, std::ostream* os) { *os << c.name; }

class ToleranceTable : public TriggerFixture, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(ToleranceTable, TenPerChannelInclusive) {
    const ToleranceCase& c = GetParam();
    SetClient(640, 480);
    const SamplePoint expected{320, 240, 118, 33, 135};
    Paint(expected, c.dr, c.dg, c.db);
    EXPECT_EQ(MatchPixel(Look().Whole(), expected), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ToleranceTable,
                         ::testing::Values(ToleranceCase{"Exact", 0, 0, 0, true},
                                           ToleranceCase{"AllPlusTen", 10, 10, 10, true},
                                           ToleranceCase{"AllMinusTen", -10, -10, -10, true},
                                           ToleranceCase{"MixedTen", 10, -10, 10, true},
                                           ToleranceCase{"RedPlusEleven", 11, 0, 0, false},
                                           ToleranceCase{"RedMinusEleven", -11, 0, 0, false},
                                           ToleranceCase{"GreenPlusEleven", 0, 11, 0, false},
                                           ToleranceCase{"GreenMinusEleven", 0, -11, 0, false},
                                           ToleranceCase{"BluePlusEleven", 0, 0, 11, false},
                                           ToleranceCase{"BlueMinusEleven", 0, 0, -11, false},
                                           ToleranceCase{"TenButOneEleven", 10, 10, -11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerFixture, ChannelsAreNotSwapped) {
    SetClient(640, 480);
    desktop.screen.pixels.At(320, 240) = MakeBgra(50, 100, 150);
    EXPECT_TRUE(MatchPixel(Look().Whole(), SamplePoint{320, 240, 50, 100, 150}));
    EXPECT_FALSE(MatchPixel(Look().Whole(), SamplePoint{320, 240, 150, 100, 50}));
}

// ---------------------------------------------------------------------------------------------
// Positions at other client sizes

struct PositionCase {
    const char* name;
    int width, height;
    Positions expected;  // where the six TimeUp points are read
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class PositionTable : public TriggerFixture, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTable, PointsScaleWithTheClientSize) {
    const PositionCase& c = GetParam();
    CheckOnly(settings, Trigger::TimeUp);
    // The six points painted where expected give TimeUp; any one of them a pixel to the right
    // or below instead does not: each point is read exactly there.
    for (int moved = -1; moved < kSignaturePoints; ++moved) {
        for (const auto& [dx, dy] : Positions{{1, 0}, {0, 1}}) {
            SCOPED_TRACE(::testing::Message() << "moved point " << moved << " by " << dx << "," << dy);
            SetClient(c.width, c.height);
            for (int i = 0; i < kSignaturePoints; ++i) {
                const SamplePoint& p = kTimeUpSignature[static_cast<std::size_t>(i)];
                const auto [x, y] = c.expected[static_cast<std::size_t>(i)];
                const int shift = i == moved ? 1 : 0;
                desktop.screen.pixels.At(x + shift * dx, y + shift * dy) = PointColor(p);
            }
            const auto expected = moved < 0 ? std::optional<std::string>("TimeUp") : std::nullopt;
            EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PositionTable,
    ::testing::Values(
        PositionCase{"Reference", 640, 480, {{203, 169}, {313, 172}, {228, 210}, {369, 217}, {285, 252}, {346, 242}}},
        PositionCase{"Double", 1280, 960, {{406, 338}, {626, 344}, {456, 420}, {738, 434}, {570, 504}, {692, 484}}},
        // Half size: 101.5 and 84.5 round to the even neighbours 102 and 84.
        PositionCase{
            "HalfRoundsHalvesToEven", 320, 240, {{102, 84}, {156, 86}, {114, 105}, {184, 108}, {142, 126}, {173, 121}}},
        PositionCase{"Wider", 800, 600, {{254, 211}, {391, 215}, {285, 262}, {461, 271}, {356, 315}, {432, 302}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The sample box: what a tick of play copies

struct BoxCase {
    const char* name;
    int width, height;
    std::vector<Trigger> checked;
    PixelRect box;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class SampleBoxTable : public ::testing::TestWithParam<BoxCase> {};

// Every screen of the table: the "All" cases' boxes, written as numbers, fail when a row is added.
std::vector<Trigger> EveryScreen() {
    std::vector<Trigger> triggers;
    for (const EndScreen& screen : kEndScreens) triggers.push_back(screen.trigger);
    return triggers;
}

TEST_P(SampleBoxTable, HoldsThePointsOfTheCheckedScreensAndNoMore) {
    const BoxCase& c = GetParam();
    CaptureSettings s;
    for (const EndScreen& screen : kEndScreens) {
        const bool on = std::find(c.checked.begin(), c.checked.end(), screen.trigger) != c.checked.end();
        SetEndScreen(s, screen.trigger, on ? 1 : 0);
    }
    EXPECT_EQ(SampleBox(s, ClientRect{0, 0, c.width, c.height}), c.box);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SampleBoxTable,
    ::testing::Values(
        BoxCase{"AllAt640", 640, 480, EveryScreen(), kAllScreensBox},
        BoxCase{"TimeUpAt640", 640, 480, {Trigger::TimeUp}, {203, 169, 167, 84}},
        BoxCase{"GameSetAt640", 640, 480, {Trigger::GameSet}, {220, 164, 171, 80}},
        BoxCase{"SurvivalAt640", 640, 480, {Trigger::Survival}, {238, 147, 176, 112}},
        BoxCase{"TimeUpAndGameSetAt640", 640, 480, {Trigger::TimeUp, Trigger::GameSet}, {203, 164, 188, 89}},
        BoxCase{"NoneChecked", 640, 480, {}, {}}, BoxCase{"AllAt1280", 1280, 960, EveryScreen(), {406, 294, 421, 223}},
        // 101.5, 206.5 and 73.5 round to the even neighbours 102, 206 and 74.
        BoxCase{"AllAt320", 320, 240, EveryScreen(), {102, 74, 105, 56}},
        // A client area too small for most points: only those within it count.
        BoxCase{"AllAt1x1", 1, 1, EveryScreen(), {0, 0, 1, 1}}, BoxCase{"Minimized", 0, 0, EveryScreen(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// At any size, every point of a checked screen within the client area lies in the box, and each
// edge of the box has a point on it: the smallest such rectangle.
TEST(SampleBoxTest, IsTheSmallestRectangleOfThePointsAtAnySize) {
    const CaptureSettings all;
    for (const auto& [width, height] :
         Positions{{640, 480}, {641, 479}, {800, 600}, {1366, 768}, {333, 250}, {1920, 1440}, {3, 2}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        const PixelRect box = SampleBox(all, ClientRect{0, 0, width, height});
        bool left = false, top = false, right = false, bottom = false;
        for (const EndScreen& screen : kEndScreens) {
            for (const SamplePoint& p : screen.points) {
                const auto [x, y] = PointPosition(p, width, height);
                if (x >= width || y >= height) continue;
                EXPECT_TRUE(x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height)
                    << p.x << "," << p.y;
                left |= x == box.x;
                top |= y == box.y;
                right |= x == box.x + box.width - 1;
                bottom |= y == box.y + box.height - 1;
            }
        }
        EXPECT_TRUE(left && top && right && bottom);
    }
}

// ---------------------------------------------------------------------------------------------
// End screens

struct ScreenCase {
    const char* name;
    Trigger trigger;
    const char* reason;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class EndScreenTable : public TriggerFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(EndScreenTable, EachScreenGivesItsReasonAtBothSizes) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        SetClient(640 * scale, 480 * scale);
        Paint(FindEndScreen(GetParam().trigger)->points);
        EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::optional<std::string>(GetParam().reason));
    }
}

TEST_P(EndScreenTable, AnUncheckedOrGreyedScreenIsNotRecognisedWhileShown) {
    const EndScreen& shown = *FindEndScreen(GetParam().trigger);
    for (const CheckState off : {CheckState{0}, CheckState{2}}) {
        SetClient(640, 480);
        Paint(shown.points);
        CaptureSettings s;
        SetEndScreen(s, shown.trigger, off);
        const std::size_t readsBefore = Reads();
        EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(s), s)), std::nullopt);
        // The two other screens look at one copy of the game between them: their sample box.
        ASSERT_EQ(Reads() - readsBefore, 1u);
        EXPECT_EQ(desktop.screen.reads.back(), SampleBox(s, desktop.client));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenTable,
                         ::testing::Values(ScreenCase{"TimeUp", Trigger::TimeUp, "TimeUp"},
                                           ScreenCase{"GameSet", Trigger::GameSet, "GameSet"},
                                           ScreenCase{"Survival", Trigger::Survival, "生存"}),
                         [](const auto& info) { return std::string(info.param.name); });

class EarlyExitTable : public TriggerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EarlyExitTable, EveryPointMustMatchAndTheGameIsReadOnce) {
    const int matching = GetParam();
    SetClient(640, 480);
    Paint(kGameSetSignature, matching);
    CheckOnly(settings, Trigger::GameSet);
    const auto reason = ReasonOf(detector.FindTrigger(Look(), settings));
    EXPECT_EQ(reason.has_value(), matching == kSignaturePoints);
    EXPECT_EQ(Reads(), 1u);
}

INSTANTIATE_TEST_SUITE_P(MatchingPoints, EarlyExitTable, ::testing::Range(0, kSignaturePoints + 1));

TEST_F(TriggerFixture, PlainScreenIsOneReadOfTheBoxForAllThreeScreens) {
    SetClient(640, 480);
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::nullopt);
    EXPECT_EQ(desktop.screen.reads, Rects{kAllScreensBox});
    EXPECT_TRUE(keyboard.queries.empty());
}

TEST_F(TriggerFixture, NoScreenCheckedAndNoHotkeyReadsNothing) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    SetEveryEndScreen(settings, 0);
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::nullopt);
    EXPECT_EQ(Reads(), 0u);
}

TEST_F(TriggerFixture, WorstCaseIsOneKeyQueryAndOneRead) {
    SetClient(640, 480);
    // Five of six points of every table match: every test reads all its points and fails.
    Paint(kTimeUpSignature, 5);
    Paint(kGameSetSignature, 5);
    Paint(kSurvivalSignature, 5);
    settings.chkKey = 1;
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::nullopt);
    EXPECT_EQ(desktop.screen.reads, Rects{kAllScreensBox});
    EXPECT_EQ(keyboard.queries.size(), 1u);
}

TEST_F(TriggerFixture, TimeUpWinsOverGameSetOnTheSameScreen) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    Paint(kGameSetSignature);
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::optional<std::string>("TimeUp"));
    EXPECT_EQ(Reads(), 1u);
}

TEST_F(TriggerFixture, GameSetWinsOverSurvival) {
    SetClient(640, 480);
    Paint(kGameSetSignature);
    Paint(kSurvivalSignature);
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::optional<std::string>("GameSet"));
    EXPECT_EQ(Reads(), 1u);
}

TEST_F(TriggerFixture, HotkeyWinsAndReadsNothing) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    settings.chkKey = 1;
    keyboard.state['C'] = kDown;
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::optional<std::string>("手動保存"));
    EXPECT_EQ(Reads(), 0u) << "the shot reads the game, once";
    // Still held on the next tick: the end screen speaks.
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::optional<std::string>("TimeUp"));
    EXPECT_EQ(Reads(), 1u);
}

// Each copy is made the first time it is asked for, then kept for the rest of the tick whatever
// the game shows meanwhile; the whole copy, once made, serves the box too.
TEST_F(TriggerFixture, ALookCopiesEachRectangleOnceATick) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    desktop.screen.afterRead = Image(640, 480, MakeBgra(20, 30, 90));  // the end screen is gone
    IGameLook& tick = Look();
    const GameCopy& first = tick.Box();
    const GameCopy& again = tick.Box();
    EXPECT_EQ(first.pixels.bits, again.pixels.bits);
    EXPECT_TRUE(ShowsEndScreen(again, *FindEndScreen(Trigger::TimeUp)));
    // The whole copy is a second look: it sees the game as it is now, and then serves the box.
    EXPECT_FALSE(ShowsEndScreen(tick.Whole(), *FindEndScreen(Trigger::TimeUp)));
    EXPECT_TRUE(tick.Whole().IsWhole());
    EXPECT_EQ(tick.Box().pixels.bits, tick.Whole().pixels.bits);
    EXPECT_EQ(desktop.screen.reads, (Rects{kAllScreensBox, PixelRect{0, 0, 640, 480}}));
    // Copied anew only when asked for anew: the game as it is now, which the box then is too.
    Paint(kTimeUpSignature);
    EXPECT_FALSE(ShowsEndScreen(tick.Whole(), *FindEndScreen(Trigger::TimeUp)));
    EXPECT_TRUE(ShowsEndScreen(tick.WholeAnew(), *FindEndScreen(Trigger::TimeUp)));
    EXPECT_TRUE(ShowsEndScreen(tick.Whole(), *FindEndScreen(Trigger::TimeUp)));
    EXPECT_TRUE(ShowsEndScreen(tick.Box(), *FindEndScreen(Trigger::TimeUp)));
    EXPECT_EQ(Reads(), 3u);
    // The next tick looks again.
    desktop.screen.pixels = Image(640, 480, MakeBgra(20, 30, 90));
    EXPECT_FALSE(ShowsEndScreen(Look().Box(), *FindEndScreen(Trigger::TimeUp)));
    EXPECT_EQ(Reads(), 4u);
}

TEST_F(TriggerFixture, AnEmptyClientAreaIsNotRead) {
    SetClient(640, 480);
    desktop.client = ClientRect{};  // minimized
    EXPECT_TRUE(Look().Box().pixels.Empty());
    EXPECT_TRUE(Look().Whole().pixels.Empty());
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Look(), settings)), std::nullopt);
    EXPECT_EQ(Reads(), 0u);
}

// The buffers are kept between ticks and made anew when either side of a copy changes: a game
// window made wider, then taller, is copied at the size asked for each time, and recognised.
TEST_F(TriggerFixture, EveryCopyIsOfTheSizeAskedForWhenOneSideChanges) {
    for (const auto& [width, height] : Positions{{640, 480}, {800, 480}, {800, 600}, {800, 600}, {640, 600}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        SetClient(width, height);
        Paint(kTimeUpSignature);
        IGameLook& look = Look();
        EXPECT_EQ(ReasonOf(detector.FindTrigger(look, settings)), std::optional<std::string>("TimeUp"));
        const PixelRect box = SampleBox(settings, desktop.client);
        EXPECT_EQ(desktop.screen.reads.back(), box);
        EXPECT_EQ(buffers.box.image.Width(), box.width);
        EXPECT_EQ(buffers.box.image.Height(), box.height);
        EXPECT_TRUE(ShowsEndScreen(look.Whole(), *FindEndScreen(Trigger::TimeUp)));
        EXPECT_EQ(buffers.whole.image.Width(), width);
        EXPECT_EQ(buffers.whole.image.Height(), height);
    }
}

// Each copy has a buffer of its own, kept from tick to tick: while the game keeps its size neither
// is made anew, the box's buffer measures the box and the whole copy's the client area.
TEST_F(TriggerFixture, EachCopyKeepsItsOwnBufferWhileTheGameKeepsItsSize) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    const PixelRect box = SampleBox(settings, desktop.client);
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(::testing::Message() << "tick " << tick);
        IGameLook& look = Look();
        EXPECT_TRUE(ShowsEndScreen(look.Box(), *FindEndScreen(Trigger::TimeUp)));
        EXPECT_TRUE(ShowsEndScreen(look.Whole(), *FindEndScreen(Trigger::TimeUp)));
        EXPECT_EQ(buffers.box.image.Width(), box.width);
        EXPECT_EQ(buffers.box.image.Height(), box.height);
        EXPECT_EQ(buffers.whole.image.Width(), 640);
        EXPECT_EQ(buffers.whole.image.Height(), 480);
    }
    EXPECT_EQ(buffers.box.resizes, 1);
    EXPECT_EQ(buffers.whole.resizes, 1);
}

// ---------------------------------------------------------------------------------------------
// The hotkey

struct KeyCase {
    const char* name;
    std::vector<std::uint16_t> states;  // the key state on successive ticks
    std::vector<bool> fires;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class HotkeySequence : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HotkeySequence, FiresOncePerPress) {
    const KeyCase& c = GetParam();
    FakeKeyboard keyboard;
    TriggerDetector detector{keyboard};
    CaptureSettings s;
    s.chkKey = 1;
    s.cmbKey = "Q";
    std::vector<bool> fires;
    for (const std::uint16_t state : c.states) {
        keyboard.state['Q'] = state;
        fires.push_back(detector.PollHotKey(s));
    }
    EXPECT_EQ(fires, c.fires);
    EXPECT_EQ(keyboard.queries, std::vector<int>(c.states.size(), 'Q'));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, HotkeySequence,
    ::testing::Values(KeyCase{"HeldFiveTicks", {kDown, kDown, kDown, kDown, kDown}, {true, false, false, false, false}},
                      KeyCase{"ReleasedOneTickThenPressedAgain",
                              {kDown, kDown, kUp, kDown, kDown},
                              {true, false, false, true, false}},
                      KeyCase{"ShortTapsBetweenTicks", {kTapped, kTapped, kUp, kTapped}, {true, false, false, true}},
                      KeyCase{"NeverPressed", {kUp, kUp, kUp}, {false, false, false}},
                      KeyCase{"HeldAndTappedBits", {kDown | kTapped, kUp, kDown | kTapped}, {true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HotkeyCheckBox, UncheckedQueriesNothingAndKeepsTheKeyState) {
    FakeKeyboard keyboard;
    TriggerDetector detector{keyboard};
    CaptureSettings s;
    s.chkKey = 1;
    keyboard.state['C'] = kDown;
    ASSERT_TRUE(detector.PollHotKey(s));

    // Unchecked (or greyed) while held: no query, and the key stays seen down (below).
    for (const CheckState off : {CheckState{0}, CheckState{2}}) {
        s.chkKey = off;
        EXPECT_FALSE(detector.PollHotKey(s));
    }
    // The key went up unseen; checked again with the key held: it was never seen up, no trigger.
    s.chkKey = 1;
    EXPECT_FALSE(detector.PollHotKey(s));
    EXPECT_EQ(keyboard.queries.size(), 2u);
}

TEST(HotkeyCheckBox, CheckingWhileHeldFiresWhenTheKeyWasNotSeenDown) {
    FakeKeyboard keyboard;
    TriggerDetector detector{keyboard};
    CaptureSettings s;
    keyboard.state['C'] = kDown;
    EXPECT_FALSE(detector.PollHotKey(s));
    EXPECT_TRUE(keyboard.queries.empty());
    s.chkKey = 1;
    EXPECT_TRUE(detector.PollHotKey(s));
}

struct KeyNameCase {
    const char* name;
    const char* cmbKey;
    std::optional<int> virtualKey;  // nullopt: no key is queried
};
void PrintTo(const KeyNameCase& c, std::ostream* os) { *os << c.name; }

class HotkeyName : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(HotkeyName, FirstCharacterIsTheVirtualKey) {
    const KeyNameCase& c = GetParam();
    FakeKeyboard keyboard;
    TriggerDetector detector{keyboard};
    CaptureSettings s;
    s.chkKey = 1;
    s.cmbKey = c.cmbKey;
    for (int vk = 0; vk < 256; ++vk) keyboard.state[vk] = kDown;
    const bool fired = detector.PollHotKey(s);
    if (c.virtualKey) {
        EXPECT_TRUE(fired);
        EXPECT_EQ(keyboard.queries, std::vector<int>{*c.virtualKey});
    } else {
        EXPECT_FALSE(fired);
        EXPECT_TRUE(keyboard.queries.empty());
        // Nothing was seen down: a letter in the box now fires at once, the key being held.
        s.cmbKey = "C";
        EXPECT_TRUE(detector.PollHotKey(s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, HotkeyName,
    ::testing::Values(KeyNameCase{"A", "A", 65}, KeyNameCase{"C", "C", 67}, KeyNameCase{"Z", "Z", 90},
                      KeyNameCase{"LongerText", "Cx", 67}, KeyNameCase{"Empty", "", std::nullopt},
                      KeyNameCase{"Lowercase", "c", std::nullopt}, KeyNameCase{"Digit", "1", std::nullopt},
                      KeyNameCase{"AtSign", "@", std::nullopt}, KeyNameCase{"Bracket", "[", std::nullopt},
                      KeyNameCase{"Japanese", "あ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
