/*
 * Keeps what the navigator line shows and when that last changed, and puts each new message into
 * its control in a fixed order: the font for the message's kind, then the text, then a full
 * repaint, so that the line is redrawn with the colour TextColor gives.
 */
#include "ui/NaviLine.h"

#include <utility>

#include "platform/win32/Text.h"

namespace orb::ui {
namespace {
constexpr COLORREF kErrorColor = RGB(255, 0, 0);
constexpr COLORREF kNormalColor = RGB(0, 0, 0);
}  // namespace

NaviLine::NaviLine(HWND control, std::string initialText, IClock& clock, const UiFonts& fonts)
    : m_control(control), m_clock(clock), m_fonts(fonts), m_text(std::move(initialText)) {}

void NaviLine::Show(const Message& message) {
    // Only the text is compared: the same text arriving with another kind keeps the old kind, and
    // with it the old colour, font and time.
    if (m_text == message.text) return;
    m_text = message.text;
    m_kind = message.kind;
    m_lastChange = m_clock.TimeGetTime();
    ::SendMessageW(m_control, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    ::SetWindowTextW(m_control, win32::Widen(m_text).c_str());
    ::InvalidateRect(m_control, nullptr, TRUE);
}

COLORREF NaviLine::TextColor() const {
    // The kind stays nullopt until the first Show with a new text, so the initial text keeps the
    // system colour.
    if (!m_kind) return ::GetSysColor(COLOR_WINDOWTEXT);
    return *m_kind == MessageKind::Problem ? kErrorColor : kNormalColor;
}

HFONT NaviLine::Font() const { return m_kind == MessageKind::Problem ? m_fonts.bold.Get() : m_fonts.regular.Get(); }

}  // namespace orb::ui
