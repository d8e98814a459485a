#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EndScreenNames.h"
#include "capture/IdleChatter.h"
#include "texts/IdleRemarks.h"
#include "texts/Messages.h"

namespace orb {
namespace {

// The remarks by draw. Their bytes are held by the players' list (NavigatorTextListTest); the
// draw is checked here against the table, whatever its length.
constexpr std::size_t kCount = kIdleRemarks.size();

std::string RemarkOf(int entry) { return kIdleRemarks[static_cast<std::size_t>(entry)].text; }

// A thousand draws for each remark on average.
constexpr int kDraws = 1000 * static_cast<int>(kCount);

TEST(IdleChatterTest, TwoGeneratorsDrawTheSameSequence) {
    IdleChatter a;
    IdleChatter b;
    std::set<double> distinct;
    for (int i = 0; i < 1000; ++i) {
        const double x = a.NextUniform();
        ASSERT_EQ(x, b.NextUniform()) << "draw " << i;
        distinct.insert(x);
    }
    EXPECT_EQ(distinct.size(), 1000u);
}

TEST(IdleChatterTest, DrawsAreMultiplesOfTwoToTheMinus53InZeroToOne) {
    IdleChatter chatter;
    for (int i = 0; i < 1000; ++i) {
        const double x = chatter.NextUniform();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        const double scaled = std::ldexp(x, 53);
        ASSERT_EQ(scaled, std::floor(scaled));
    }
}

// Each entry n takes the draws from n / count up to, not including, (n + 1) / count.
TEST(IdleChatterTest, TheEntryIsTheIntegerPartOfCountTimesTheDraw) {
    const double count = static_cast<double>(kCount);
    for (int n = 0; n < kIdleRemarkCount; ++n) {
        // A little inside each bound: n / count itself may round to either side.
        const double first = n / count;
        const double next = (n + 1) / count;
        EXPECT_EQ(IdleChatter::EntryOf(first + 1e-9), n) << "just above " << first;
        EXPECT_EQ(IdleChatter::EntryOf((first + next) / 2), n) << "draw " << (first + next) / 2;
        EXPECT_EQ(IdleChatter::EntryOf(next - 1e-9), n) << "just below " << next;
    }
    EXPECT_EQ(IdleChatter::EntryOf(0.0), 0);
    EXPECT_EQ(IdleChatter::EntryOf(std::nextafter(1.0, 0.0)), kIdleRemarkCount - 1);
}

TEST(IdleChatterTest, EveryEntryComesUpAboutEquallyOften) {
    IdleChatter chatter;
    std::vector<int> counts(kCount, 0);
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(IdleChatter::EntryOf(chatter.NextUniform()))];
    // 1000 expected each; the standard deviation is below 32 whatever the count.
    for (std::size_t n = 0; n < kCount; ++n) {
        EXPECT_GT(counts[n], 850) << "entry " << n;
        EXPECT_LT(counts[n], 1150) << "entry " << n;
    }
}

TEST(IdleChatterTest, WithEveryBoxCheckedEachDrawGivesItsRemark) {
    IdleChatter picker;
    IdleChatter shadow;  // draws the same numbers to know which entry was picked
    const CaptureSettings settings;
    std::set<std::string> seen;
    for (int i = 0; i < kDraws; ++i) {
        const int n = IdleChatter::EntryOf(shadow.NextUniform());
        const std::optional<Message> remark = picker.Pick(settings);
        ASSERT_TRUE(remark.has_value()) << "draw " << i;
        ASSERT_EQ(std::string(remark->text), RemarkOf(n)) << "draw " << i;
        EXPECT_EQ(remark->kind, MessageKind::News) << "a remark is shown in black";
        seen.insert(remark->text);
    }
    std::set<std::string> all;
    for (const IdleRemark& r : kIdleRemarks) all.insert(r.text);
    EXPECT_EQ(seen, all);
}

struct ConditionCase {
    std::string name;
    std::map<Trigger, CheckState> states;  // the end screens' boxes; a screen not named is checked
    std::set<Trigger> silentScreens;       // the remarks that need these end screens stay silent
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ConditionTable : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTable, RemarksAboutUncheckedScreensNeverShow) {
    const ConditionCase& c = GetParam();
    CaptureSettings settings;
    testing::SetEveryEndScreen(settings, 1);
    for (const auto& [screen, state] : c.states) testing::SetEndScreen(settings, screen, state);
    IdleChatter picker;
    IdleChatter shadow;
    std::set<int> silentEntries;
    for (std::size_t n = 0; n < kCount; ++n) {
        const std::optional<Trigger>& needs = kIdleRemarks[n].needsEndScreen;
        if (needs && c.silentScreens.count(*needs)) silentEntries.insert(static_cast<int>(n));
    }
    EXPECT_EQ(silentEntries.empty(), c.silentScreens.empty()) << "a remark for each end screen";
    int silent = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int n = IdleChatter::EntryOf(shadow.NextUniform());
        const std::optional<Message> remark = picker.Pick(settings);
        if (silentEntries.count(n)) {
            ASSERT_EQ(remark, std::nullopt) << "entry " << n;
            ++silent;
        } else {
            ASSERT_TRUE(remark.has_value()) << "entry " << n;
            ASSERT_EQ(std::string(remark->text), RemarkOf(n)) << "entry " << n;
        }
    }
    EXPECT_EQ(silent > 0, !silentEntries.empty());
}

// Every end screen of the table off alone, then the first two greyed, then all off.
std::vector<ConditionCase> ConditionCases() {
    std::vector<ConditionCase> cases{{"AllChecked", {}, {}}};
    ConditionCase allOff{"AllOff", {}, {}};
    for (const EndScreen& screen : kEndScreens) {
        cases.push_back({std::string(screen.checkBox) + "Off", {{screen.trigger, 0}}, {screen.trigger}});
        allOff.states[screen.trigger] = 0;
        allOff.silentScreens.insert(screen.trigger);
    }
    const Trigger first = kEndScreens[0].trigger, second = kEndScreens[1].trigger;
    cases.push_back({"GreyedCountsAsOff", {{first, 2}, {second, 2}}, {first, second}});
    cases.push_back(allOff);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Boxes, ConditionTable, ::testing::ValuesIn(ConditionCases()),
                         [](const auto& info) { return info.param.name; });

TEST(IdleChatterTest, OtherSettingsDoNotMatter) {
    CaptureSettings plain;
    CaptureSettings other;
    other.chkKey = 1;
    other.optSize = 3;
    other.chkMosaic = {1, 1, 1, 1, 1, 1};
    other.txtDir = "D:\\x";
    IdleChatter a;
    IdleChatter b;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(a.Pick(plain), b.Pick(other));
}

}  // namespace
}  // namespace orb
