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

// A code page that passes bytes through unchanged, as a UTF-8 system would.
class PassThroughCodePage : public orb::ICodePage {
public:
    std::optional<std::string> Utf8ToAnsi(std::string_view utf8) override { return std::string(utf8); }
    std::string AnsiToUtf8(std::string_view ansi) override { return std::string(ansi); }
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
