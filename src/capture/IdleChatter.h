#pragma once
// The light-hearted remarks the navigator line shows when nothing happens.
#include <cstdint>
#include <optional>
#include <string>

#include "settings/CaptureSettings.h"
#include "texts/Messages.h"

namespace orb {

class IdleChatter {
public:
    // A remark, or nullopt when the drawn entry's check box is not checked.
    std::optional<Message> Pick(const CaptureSettings& settings);
    // The next draw in [0, 1); every run starts from the same state.
    double NextUniform();
    // The entry a draw picks: the integer part of draw x kIdleRemarkCount, 0 to kIdleRemarkCount - 1.
    static int EntryOf(double draw);

private:
    std::uint64_t NextBits();

    // xorshift64* state; never 0. Fixed, so every run draws the same sequence.
    std::uint64_t m_state = 0x2545F4914F6CDD1Dull;
};

}  // namespace orb
