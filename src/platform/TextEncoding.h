#pragma once
// Conversions between the program's UTF-8 text and the system's ANSI code page (Shift_JIS on a
// Japanese system), the encoding of profile files. The Win32 implementation uses CP_ACP.
#include <optional>
#include <string>
#include <string_view>

namespace orb {

class ICodePage {
public:
    virtual ~ICodePage() = default;
    // The text in the ANSI code page; nullopt when some character has no exact form there
    // (no best-fit substitutes such as "?" or a look-alike).
    virtual std::optional<std::string> Utf8ToAnsi(std::string_view utf8) = 0;
    // ANSI text as UTF-8; bytes that form no character become U+FFFD or the code page's default.
    virtual std::string AnsiToUtf8(std::string_view ansi) = 0;

    // True when the ANSI code page is UTF-8 (65001: Windows 10 and 11 with the beta option for
    // UTF-8 worldwide language support switched on).
    virtual bool AnsiIsUtf8() const = 0;
    // Text in the code page the user's locale has when the ANSI code page is not UTF-8 (Shift_JIS
    // for Japanese), as UTF-8: the encoding of files written before the switch to UTF-8. Bytes that
    // form no character become U+FFFD or the code page's default.
    virtual std::string LegacyAnsiToUtf8(std::string_view ansi) = 0;
};

}  // namespace orb
