#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "EndScreenNames.h"
#include "game/ReferenceFrame.h"
#include "game/WholeNumber.h"
#include "recognition/Triggers.h"

namespace orb {
namespace {

using namespace orb::testing;
using fakes::FakeDesktop;
using fakes::FakeKeyboard;
using fakes::kGameWindow;
using Positions = std::vector<std::pair<int, int>>;

constexpr std::uint16_t kDown = 0x8000;    // held now
constexpr std::uint16_t kTapped = 0x0001;  // pressed since the last query, already up
constexpr std::uint16_t kUp = 0;

// A game window over a fake desktop whose client area is a pixel image.
class TriggerFixture : public ::testing::Test {
protected:
    void SetClient(int width, int height) {
        desktop.client = ClientRect{0, 0, width, height};
        desktop.screen.pixels = Image(width, height, MakeBgra(20, 30, 90));
    }
    // The game window as a new tick finds it: its frame not yet copied.
    GameWindow& Game() {
        game = GameWindow{};
        game.hWnd = kGameWindow;
        game.clientRect = desktop.GetClientRect(kGameWindow);
        game.hDC = desktop.GetDC(kGameWindow);
        return game;
    }
    // The pixel a point is read from, by the rule the tool follows at any size.
    std::pair<int, int> ScaledPosition(const SamplePoint& p) const {
        return {WholeNumber(desktop.client.Width() * (p.x / 640.0)),
                WholeNumber(desktop.client.Height() * (p.y / 480.0))};
    }
    void Paint(const SamplePoint& p, int dr = 0, int dg = 0, int db = 0) {
        const auto [x, y] = ScaledPosition(p);
        desktop.screen.pixels.At(x, y) =
            MakeBgra(static_cast<std::uint8_t>(p.r + dr), static_cast<std::uint8_t>(p.g + dg),
                     static_cast<std::uint8_t>(p.b + db));
    }
    void Paint(const Signature& s, int count = kSignaturePoints) {
        for (int i = 0; i < count; ++i) Paint(s[static_cast<std::size_t>(i)]);
    }
    // Reads of the game's window: each one copy of its client area.
    int Reads() const { return desktop.screen.reads; }

    FakeDesktop desktop;
    FakeKeyboard keyboard;
    TriggerDetector detector{keyboard};
    CaptureSettings settings;
    GameWindow game;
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
TEST(ColorAtTest, ReadsTheCopyAsThePixelQueryWould) {
    Image frame(4, 3, MakeBgra(1, 2, 3));
    frame.At(3, 2) = Bgra{0x30, 0x20, 0x10, 0xA5};
    const ImageView view = frame.View();
    EXPECT_EQ(ColorAt(view, 0, 0), 0x00030201u);
    EXPECT_EQ(ColorAt(view, 3, 2), 0x00302010u);
    for (const auto& [x, y] : Positions{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}})
        EXPECT_EQ(ColorAt(view, x, y), kInvalidColor) << x << "," << y;
    EXPECT_EQ(ColorAt(ImageView{}, 0, 0), kInvalidColor);
}

TEST_F(TriggerFixture, AFrameThatCouldNotBeCopiedMatchesNoSamplePoint) {
    desktop.client = ClientRect{0, 0, 640, 480};
    desktop.screen.pixels = Image();  // the copy fails: every point reads as the invalid colour
    const ImageView& frame = Game().Frame();
    EXPECT_TRUE(frame.Empty());
    for (const EndScreen& screen : kEndScreens) {
        for (const SamplePoint& p : screen.points) {
            EXPECT_FALSE(MatchPixel(frame, p.x / 640.0, p.y / 480.0, p.r, p.g, p.b)) << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(Reads(), 1);
}

TEST_F(TriggerFixture, NoDeviceContextMatchesNothingAndReadsNothing) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    game = GameWindow{};
    game.clientRect = desktop.client;
    EXPECT_FALSE(MatchesSignature(game.Frame(), kTimeUpSignature));
    EXPECT_EQ(ReasonOf(detector.FindTrigger(game, settings)), std::nullopt);
    EXPECT_EQ(Reads(), 0);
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
    EXPECT_EQ(MatchPixel(Game().Frame(), 0.5, 0.5, expected.r, expected.g, expected.b), c.matches);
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
    EXPECT_TRUE(MatchPixel(Game().Frame(), 0.5, 0.5, 50, 100, 150));
    EXPECT_FALSE(MatchPixel(Game().Frame(), 0.5, 0.5, 150, 100, 50));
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
    settings.chkGameSet = settings.chkSurvival = 0;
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
                desktop.screen.pixels.At(x + shift * dx, y + shift * dy) =
                    MakeBgra(static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                             static_cast<std::uint8_t>(p.b));
            }
            const auto expected = moved < 0 ? std::optional<std::string>("TimeUp") : std::nullopt;
            EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), expected);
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
// End screens

struct ScreenCase {
    const char* name;
    const Signature* signature;
    const char* reason;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class EndScreenTable : public TriggerFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(EndScreenTable, EachScreenGivesItsReasonAtBothSizes) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        SetClient(640 * scale, 480 * scale);
        for (const SamplePoint& p : *GetParam().signature) {
            desktop.screen.pixels.At(p.x * scale, p.y * scale) = MakeBgra(
                static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g), static_cast<std::uint8_t>(p.b));
        }
        EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::optional<std::string>(GetParam().reason));
    }
}

TEST_P(EndScreenTable, AnUncheckedOrGreyedScreenIsNotRecognisedWhileShown) {
    for (const CheckState off : {CheckState{0}, CheckState{2}}) {
        SetClient(640, 480);
        Paint(*GetParam().signature);
        CaptureSettings s;
        if (GetParam().signature == &kTimeUpSignature) s.chkTimeUp = off;
        if (GetParam().signature == &kGameSetSignature) s.chkGameSet = off;
        if (GetParam().signature == &kSurvivalSignature) s.chkSurvival = off;
        const int readsBefore = Reads();
        EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), s)), std::nullopt);
        // The two other screens look at one copy of the game between them.
        EXPECT_EQ(Reads() - readsBefore, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenTable,
                         ::testing::Values(ScreenCase{"TimeUp", &kTimeUpSignature, "TimeUp"},
                                           ScreenCase{"GameSet", &kGameSetSignature, "GameSet"},
                                           ScreenCase{"Survival", &kSurvivalSignature, "生存"}),
                         [](const auto& info) { return std::string(info.param.name); });

class EarlyExitTable : public TriggerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EarlyExitTable, EveryPointMustMatchAndTheGameIsReadOnce) {
    const int matching = GetParam();
    SetClient(640, 480);
    Paint(kGameSetSignature, matching);
    settings.chkTimeUp = settings.chkSurvival = 0;
    const auto reason = ReasonOf(detector.FindTrigger(Game(), settings));
    EXPECT_EQ(reason.has_value(), matching == kSignaturePoints);
    EXPECT_EQ(Reads(), 1);
}

INSTANTIATE_TEST_SUITE_P(MatchingPoints, EarlyExitTable, ::testing::Range(0, kSignaturePoints + 1));

TEST_F(TriggerFixture, PlainScreenIsOneReadForAllThreeScreens) {
    SetClient(640, 480);
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::nullopt);
    EXPECT_EQ(Reads(), 1);
    EXPECT_TRUE(keyboard.queries.empty());
}

TEST_F(TriggerFixture, NoScreenCheckedAndNoHotkeyReadsNothing) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    settings.chkTimeUp = settings.chkGameSet = settings.chkSurvival = 0;
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::nullopt);
    EXPECT_EQ(Reads(), 0);
}

TEST_F(TriggerFixture, WorstCaseIsOneKeyQueryAndOneRead) {
    SetClient(640, 480);
    // Five of six points of every table match: every test reads all its points and fails.
    Paint(kTimeUpSignature, 5);
    Paint(kGameSetSignature, 5);
    Paint(kSurvivalSignature, 5);
    settings.chkKey = 1;
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::nullopt);
    EXPECT_EQ(Reads(), 1);
    EXPECT_EQ(keyboard.queries.size(), 1u);
}

TEST_F(TriggerFixture, TimeUpWinsOverGameSetOnTheSameScreen) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    Paint(kGameSetSignature);
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::optional<std::string>("TimeUp"));
    EXPECT_EQ(Reads(), 1);
}

TEST_F(TriggerFixture, GameSetWinsOverSurvival) {
    SetClient(640, 480);
    Paint(kGameSetSignature);
    Paint(kSurvivalSignature);
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::optional<std::string>("GameSet"));
    EXPECT_EQ(Reads(), 1);
}

TEST_F(TriggerFixture, HotkeyWinsAndReadsNothing) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    settings.chkKey = 1;
    keyboard.state['C'] = kDown;
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::optional<std::string>("手動保存"));
    EXPECT_EQ(Reads(), 0) << "the shot reads the game, once";
    // Still held on the next tick: the end screen speaks.
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::optional<std::string>("TimeUp"));
    EXPECT_EQ(Reads(), 1);
}

// One look a tick: the game's frame is copied the first time it is asked for and then the same
// pixels for the rest of the tick, whatever the game shows meanwhile.
TEST_F(TriggerFixture, AGameWindowCopiesItsFrameOnceAndKeepsIt) {
    SetClient(640, 480);
    Paint(kTimeUpSignature);
    desktop.screen.afterRead = Image(640, 480, MakeBgra(20, 30, 90));  // the end screen is gone
    GameWindow& tick = Game();
    const ImageView& first = tick.Frame();
    const ImageView& again = tick.Frame();
    EXPECT_EQ(first.bits, again.bits);
    EXPECT_TRUE(MatchesSignature(again, kTimeUpSignature));
    EXPECT_EQ(Reads(), 1);
    // The next tick looks again and sees what the game shows now.
    EXPECT_FALSE(MatchesSignature(Game().Frame(), kTimeUpSignature));
    EXPECT_EQ(Reads(), 2);
}

TEST_F(TriggerFixture, AnEmptyClientAreaIsNotRead) {
    SetClient(640, 480);
    desktop.client = ClientRect{};  // minimized
    EXPECT_TRUE(Game().Frame().Empty());
    EXPECT_EQ(ReasonOf(detector.FindTrigger(Game(), settings)), std::nullopt);
    EXPECT_EQ(Reads(), 0);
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
