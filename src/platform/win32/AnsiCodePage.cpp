#include "platform/win32/AnsiCodePage.h"

#include <windows.h>

#include "platform/win32/Text.h"
#include "shared/win32/Utf16.h"

namespace orb::win32 {
namespace {

// The code page the ANSI code page was before the switch to UTF-8: what the system locale (which
// sets the ANSI code page), or else the user's, has for programs that do not use Unicode. Windows
// with the switch reports it as LOCALE_IUSEUTF8LEGACYACP ("the legacy Windows codepage that would
// have been used on a non-UTF-8 legacy Windows machine"; Windows 10 2004 and later, unknown to
// older systems and headers) and may report UTF-8 itself as LOCALE_IDEFAULTANSICODEPAGE: each is
// asked in turn, and the first code page other than UTF-8 is taken. The system's where none is.
constexpr LCTYPE kLocaleUseUtf8LegacyAcp = 0x00000666;  // LOCALE_IUSEUTF8LEGACYACP

unsigned LegacyAnsiCodePage() {
    struct Question {
        LCID locale;
        LCTYPE type;
    };
    static constexpr Question kQuestions[] = {
        {LOCALE_SYSTEM_DEFAULT, kLocaleUseUtf8LegacyAcp},
        {LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE},
        {LOCALE_USER_DEFAULT, kLocaleUseUtf8LegacyAcp},
        {LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE},
    };
    for (const Question& question : kQuestions) {
        DWORD number = 0;
        if (::GetLocaleInfoW(question.locale, question.type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number),
                             sizeof(number) / sizeof(wchar_t)) == 0)
            continue;
        if (number != CP_ACP && number != CP_UTF8) return number;
    }
    return ::GetACP();
}

}  // namespace

AnsiCodePage::AnsiCodePage(unsigned codePage, unsigned legacyCodePage)
    : m_codePage(codePage),
      m_number(codePage == CP_ACP ? ::GetACP() : codePage),
      m_legacyCodePage(legacyCodePage != 0 ? legacyCodePage : LegacyAnsiCodePage()) {}

std::optional<std::string> AnsiCodePage::Utf8ToAnsi(std::string_view utf8) {
    if (m_number == CP_UTF8) return std::string(utf8);
    if (utf8.empty()) return std::string();
    const std::wstring wide = Widen(utf8);
    if (wide.empty()) return std::nullopt;
    BOOL usedDefault = FALSE;
    std::string ansi = FromUtf16(m_codePage, WC_NO_BEST_FIT_CHARS, wide, &usedDefault);
    if (ansi.empty() || usedDefault) return std::nullopt;
    // Whatever a code page maps to a look-alike would not read back as the same text.
    if (ToUtf16(m_codePage, 0, ansi) != wide) return std::nullopt;
    return ansi;
}

std::string AnsiCodePage::AnsiToUtf8(std::string_view ansi) {
    if (m_number == CP_UTF8) return std::string(ansi);
    return Narrow(ToUtf16(m_codePage, 0, ansi));
}

std::string AnsiCodePage::LegacyAnsiToUtf8(std::string_view ansi) {
    if (m_legacyCodePage == CP_UTF8) return std::string(ansi);
    return Narrow(ToUtf16(m_legacyCodePage, 0, ansi));
}

}  // namespace orb::win32
