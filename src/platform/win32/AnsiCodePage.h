#pragma once
// The system's ANSI code page (or any other Windows code page) for profile files.
#include "platform/TextEncoding.h"

namespace orb::win32 {

class AnsiCodePage : public ICodePage {
public:
    // 0 is CP_ACP, the system's ANSI code page; tests may name one (932 is Shift_JIS).
    explicit AnsiCodePage(unsigned codePage = 0, unsigned legacyCodePage = 0);

    // Converts with WC_NO_BEST_FIT_CHARS and fails when the default character was used or the
    // bytes do not convert back to the same text. When the code page is UTF-8, the text as it is.
    std::optional<std::string> Utf8ToAnsi(std::string_view utf8) override;
    std::string AnsiToUtf8(std::string_view ansi) override;
    bool AnsiIsUtf8() const override { return m_number == 65001; }
    // Through the locale's code page for programs that do not use Unicode (932 for Japanese), which
    // the switch to UTF-8 leaves as it was. `legacyCodePage` other than 0 names it instead (tests).
    std::string LegacyAnsiToUtf8(std::string_view ansi) override;

    // The number of the code page in effect (GetACP() for CP_ACP).
    unsigned Number() const { return m_number; }

private:
    unsigned m_codePage;
    unsigned m_number;
    unsigned m_legacyCodePage;
};

}  // namespace orb::win32
