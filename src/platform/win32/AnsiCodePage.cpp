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

}  // namespace

AnsiCodePage::AnsiCodePage(unsigned codePage)
    : m_codePage(codePage), m_number(codePage == CP_ACP ? ::GetACP() : codePage) {}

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

}  // namespace orb::win32
