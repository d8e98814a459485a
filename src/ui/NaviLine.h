#pragma once
// The navigator line txtNavi: the one line where the program tells the player what it is doing.
// It holds what it shows (the text and the kind of message, from which its colour and font
// follow) and when that last changed.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "capture/NaviLineInterface.h"
#include "platform/Clock.h"
#include "shared/win32/Handles.h"

namespace orb::ui {

// The window's two fonts, made for its DPI: regular, and bold for the navigator line's errors.
struct UiFonts {
    win32::UniqueFont regular;
    win32::UniqueFont bold;
};

class NaviLine : public INaviLine {
public:
    // The line in `control`, which shows `initialText`. The window owns the control and `fonts`;
    // both outlive the line.
    NaviLine(HWND control, std::string initialText, IClock& clock, const UiFonts& fonts);

    std::uint32_t LastChange() const override { return m_lastChange; }

    // What the text is drawn in: the system's window-text colour until the first message.
    COLORREF TextColor() const;
    // The font of the line as it stands (for the window's own change of fonts).
    HFONT Font() const;

    // An equal text changes nothing (not the colour, not the time). Another is shown at once,
    // red and bold for a problem, black and regular for news, and its time is taken.
    void Show(const Message& message) override;

private:
    HWND m_control;
    IClock& m_clock;
    const UiFonts& m_fonts;
    std::string m_text;
    std::optional<MessageKind> m_kind;  // nullopt: the initial text, in the system's colour
    std::uint32_t m_lastChange = 0;
};

}  // namespace orb::ui
