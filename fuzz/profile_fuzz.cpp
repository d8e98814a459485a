// The profile reader takes any bytes without crashing, and whatever it accepts as a valid profile
// is written back and read again to the very same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextEncoding.h"
#include "settings/Profile.h"

namespace {

// A code page that passes bytes through unchanged, as a system switched to UTF-8 would; before
// the switch it was ISO 8859-1, so that bytes that are not UTF-8 take the older code page's road.
class PassThroughCodePage : public orb::ICodePage {
public:
    std::optional<std::string> Utf8ToAnsi(std::string_view utf8) override { return std::string(utf8); }
    std::string AnsiToUtf8(std::string_view ansi) override { return std::string(ansi); }
    bool AnsiIsUtf8() const override { return true; }
    std::string LegacyAnsiToUtf8(std::string_view ansi) override {
        std::string utf8;
        for (const char ch : ansi) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x80) {
                utf8 += ch;
            } else {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return utf8;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PassThroughCodePage codePage;
    const orb::ParsedProfile parsed = orb::DecodeProfile(bytes, codePage);
    if (parsed.status != orb::ProfileStatus::Valid) return 0;
    if (!orb::CanWriteProfile(parsed.settings)) return 0;
    const orb::ParsedProfile again = orb::ParseProfile(orb::FormatProfile(parsed.settings));
    if (again.status != orb::ProfileStatus::Valid || !(again.settings == parsed.settings)) std::abort();
    return 0;
}
