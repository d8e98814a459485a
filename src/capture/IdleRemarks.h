#pragma once
// The remarks the navigator line shows when nothing happens, indexed by the draw 0 to 15.
#include <array>

namespace orb {

// Which check box a remark needs (exactly 1) before it may be shown.
enum class RemarkCondition { None, TimeUp, GameSet, Survival };

struct IdleRemark {
    RemarkCondition condition;
    const char* text;
};

inline constexpr int kIdleRemarkCount = 16;

inline constexpr std::array<IdleRemark, kIdleRemarkCount> kIdleRemarks{{
    {RemarkCondition::None, "メテオスあげろウララララー"},
    {RemarkCondition::None, "メテオスあがってズドドドドー"},
    {RemarkCondition::None, "ワレワレどこかで上昇志向ー"},
    {RemarkCondition::None, "メテオスあげろ打ちあげろー"},
    {RemarkCondition::None, "いつでも撮影準備ＯＫですよー"},
    {RemarkCondition::TimeUp, "時間が来たらパシャ！しますよー"},
    {RemarkCondition::GameSet, "滅亡したってバッチリですよー"},
    {RemarkCondition::Survival, "生存した勇姿、見せてもらいますー"},
    {RemarkCondition::None, "最小化しても動いてますからねー"},
    {RemarkCondition::None, "Liveを使うとモザイクがおかしくなりますよー"},
    {RemarkCondition::None, "試合終了以外は自分で撮影してねー"},
    {RemarkCondition::None, "あっー"},
    {RemarkCondition::None, "いいねいいね！笑ってー"},
    {RemarkCondition::None, "左上のキャラが常に自分だって事忘れずにー"},
    {RemarkCondition::None, "ここが赤い文字だとエラー"},
    {RemarkCondition::None, "誤認撮影しちゃったらごめんねー"},
}};

}  // namespace orb
