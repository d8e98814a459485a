#pragma once
// The idle remarks: the texts the navigator line shows when nothing happens, indexed by the draw
// (0 to kIdleRemarkCount - 1), byte for byte as players know them. The other messages are in
// texts/Messages.h.
#include <array>
#include <optional>

#include "game/EndScreens.h"
#include "texts/Messages.h"

namespace orb {

struct IdleRemark {
    // The end screen whose check box must be checked (exactly 1) for the remark to be shown.
    std::optional<Trigger> needsEndScreen;
    const char* text;
    // Remarks are news, shown in black as the line's first text is.
    constexpr Message AsMessage() const { return {text, MessageKind::News}; }
};

inline constexpr auto kIdleRemarks = std::to_array<IdleRemark>({
    {std::nullopt, msg::kInitial},  // the line's initial text
    {std::nullopt, "メテオスあがってズドドドドー"},
    {std::nullopt, "ワレワレどこかで上昇志向ー"},
    {std::nullopt, "メテオスあげろ打ちあげろー"},
    {std::nullopt, "いつでも撮影準備ＯＫですよー"},
    {Trigger::TimeUp, "時間が来たらパシャ！しますよー"},
    {Trigger::GameSet, "滅亡したってバッチリですよー"},
    {Trigger::Survival, "生存した勇姿、見せてもらいますー"},
    {std::nullopt, "最小化しても動いてますからねー"},
    {std::nullopt, "Liveを使うとモザイクがおかしくなりますよー"},
    {std::nullopt, "試合終了以外は自分で撮影してねー"},
    {std::nullopt, "あっー"},
    {std::nullopt, "いいねいいね！笑ってー"},
    {std::nullopt, "左上のキャラが常に自分だって事忘れずにー"},
    {std::nullopt, "ここが赤い文字だとエラー"},
    {std::nullopt, "誤認撮影しちゃったらごめんねー"},
});

inline constexpr int kIdleRemarkCount = static_cast<int>(kIdleRemarks.size());

}  // namespace orb
