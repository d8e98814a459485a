#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/IdleChatter.h"
#include "texts/Messages.h"

namespace orb {
namespace {

// The sixteen remarks by draw, written out here on purpose so that a changed byte fails.
const std::array<std::string, 16> kExpected = {
    "メテオスあげろウララララー",       "メテオスあがってズドドドドー",
    "ワレワレどこかで上昇志向ー",       "メテオスあげろ打ちあげろー",
    "いつでも撮影準備ＯＫですよー",     "時間が来たらパシャ！しますよー",
    "滅亡したってバッチリですよー",     "生存した勇姿、見せてもらいますー",
    "最小化しても動いてますからねー",   "Liveを使うとモザイクがおかしくなりますよー",
    "試合終了以外は自分で撮影してねー", "あっー",
    "いいねいいね！笑ってー",           "左上のキャラが常に自分だって事忘れずにー",
    "ここが赤い文字だとエラー",         "誤認撮影しちゃったらごめんねー",
};

constexpr int kDraws = 16000;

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

struct EntryCase {
    double draw;
    int entry;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.draw << " -> " << c.entry; }

class EntryTable : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTable, IntegerPartOfSixteenTimesTheDraw) {
    EXPECT_EQ(IdleChatter::EntryOf(GetParam().draw), GetParam().entry) << GetParam().draw;
}

INSTANTIATE_TEST_SUITE_P(Draws, EntryTable,
                         ::testing::Values(EntryCase{0.0, 0}, EntryCase{0.0624999, 0}, EntryCase{0.0625, 1},
                                           EntryCase{0.3125, 5}, EntryCase{0.4999999, 7}, EntryCase{0.5, 8},
                                           EntryCase{0.9375, 15}, EntryCase{std::nextafter(1.0, 0.0), 15}));

TEST(IdleChatterTest, EveryEntryComesUpAboutEquallyOften) {
    IdleChatter chatter;
    std::array<int, 16> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(IdleChatter::EntryOf(chatter.NextUniform()))];
    for (int n = 0; n < 16; ++n) {
        // 1000 expected; the standard deviation is about 31.
        EXPECT_GT(counts[static_cast<std::size_t>(n)], 850) << "entry " << n;
        EXPECT_LT(counts[static_cast<std::size_t>(n)], 1150) << "entry " << n;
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
        ASSERT_EQ(remark->text, kExpected[static_cast<std::size_t>(n)]) << "draw " << i;
        EXPECT_EQ(remark->kind, MessageKind::News) << "a remark is shown in black";
        seen.insert(remark->text);
    }
    EXPECT_EQ(seen, std::set<std::string>(kExpected.begin(), kExpected.end()));
}

struct ConditionCase {
    const char* name;
    CheckState timeUp, gameSet, survival;
    std::set<int> silentEntries;
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ConditionTable : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTable, RemarksAboutUncheckedScreensNeverShow) {
    const ConditionCase& c = GetParam();
    CaptureSettings settings;
    settings.chkTimeUp = c.timeUp;
    settings.chkGameSet = c.gameSet;
    settings.chkSurvival = c.survival;
    IdleChatter picker;
    IdleChatter shadow;
    int silent = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int n = IdleChatter::EntryOf(shadow.NextUniform());
        const std::optional<Message> remark = picker.Pick(settings);
        if (c.silentEntries.count(n)) {
            ASSERT_EQ(remark, std::nullopt) << "entry " << n;
            ++silent;
        } else {
            ASSERT_TRUE(remark.has_value()) << "entry " << n;
            ASSERT_EQ(remark->text, kExpected[static_cast<std::size_t>(n)]) << "entry " << n;
        }
    }
    EXPECT_EQ(silent > 0, !c.silentEntries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ConditionTable,
    ::testing::Values(ConditionCase{"AllChecked", 1, 1, 1, {}}, ConditionCase{"TimeUpOff", 0, 1, 1, {5}},
                      ConditionCase{"GameSetOff", 1, 0, 1, {6}}, ConditionCase{"SurvivalOff", 1, 1, 0, {7}},
                      ConditionCase{"GreyedCountsAsOff", 2, 2, 1, {5, 6}}, ConditionCase{"AllOff", 0, 0, 0, {5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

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
