#include "platform/win32/AnsiCodePage.h"

#include <windows.h>

#include "platform/win32/Text.h"

namespace orb::win32 {
namespace {

std::wstring ToWide(unsigned codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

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
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int length =
        ::WideCharToMultiByte(m_codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(m_codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length, nullptr,
                          &usedDefault);
    if (usedDefault) return std::nullopt;
    // Whatever a code page maps to a look-alike would not read back as the same text.
    if (ToWide(m_codePage, ansi) != wide) return std::nullopt;
    return ansi;
}

std::string AnsiCodePage::AnsiToUtf8(std::string_view ansi) {
    if (m_number == CP_UTF8) return std::string(ansi);
    return Narrow(ToWide(m_codePage, ansi));
}

std::string AnsiCodePage::LegacyAnsiToUtf8(std::string_view ansi) {
    if (m_legacyCodePage == CP_UTF8) return std::string(ansi);
    return Narrow(ToWide(m_legacyCodePage, ansi));
}

}  // namespace orb::win32
