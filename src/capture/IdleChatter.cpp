#include "capture/IdleChatter.h"

#include "settings/SettingsFields.h"
#include "texts/IdleRemarks.h"

namespace orb {
namespace {

bool MayBeShown(const IdleRemark& remark, const CaptureSettings& settings) {
    if (!remark.needsEndScreen) return true;
    const EndScreen* screen = FindEndScreen(*remark.needsEndScreen);
    return screen != nullptr && IsChecked(EndScreenSwitch(settings, *screen));
}

}  // namespace

std::uint64_t IdleChatter::NextBits() {
    // xorshift64* (Marsaglia's xorshift with a multiplicative output scramble).
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
}

double IdleChatter::NextUniform() {
    // The top 53 bits of a draw, scaled by 2^-53: every multiple of 2^-53 in [0, 1) equally likely.
    constexpr double kScale = 1.0 / 9007199254740992.0;
    return static_cast<double>(NextBits() >> 11) * kScale;
}

int IdleChatter::EntryOf(double draw) {
    const int n = static_cast<int>(draw * kIdleRemarkCount);
    return n < 0 ? 0 : (n >= kIdleRemarkCount ? kIdleRemarkCount - 1 : n);
}

std::optional<Message> IdleChatter::Pick(const CaptureSettings& settings) {
    const IdleRemark& remark = kIdleRemarks[static_cast<std::size_t>(EntryOf(NextUniform()))];
    if (!MayBeShown(remark, settings)) return std::nullopt;
    return remark.AsMessage();
}

}  // namespace orb
