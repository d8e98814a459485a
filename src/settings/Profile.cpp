#include "settings/Profile.h"

#include <vector>

#include "settings/SettingsFields.h"
#include "settings/Utf8.h"
#include "texts/Messages.h"

namespace orb {
namespace {

constexpr std::string_view kBom = kUtf8Bom;
constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void AddText(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
    out += kLineEnd;
}

void AddNumber(std::string& out, std::int16_t value) {
    out += std::to_string(value);
    out += kLineEnd;
}

// Splits at CR LF, LF or CR. A line end at the very end starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

// The 1-based line of the first byte that is not valid UTF-8, or 0 when all of it is valid.
int FirstInvalidUtf8Line(std::string_view s) {
    int line = 1;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\r' || s[i] == '\n') {  // CR LF, LF or CR end a line, as in SplitLines
            ++line;
            i += (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        bool valid = true;
        DecodeUtf8At(s, i, valid);
        if (!valid) return line;
    }
    return 0;
}

bool IsCheckState(std::int16_t value) { return value >= 0 && value <= 2; }

// Reads lines 2 to kProfileLineCount in order, checking each item; false with `brokenLine` at the first fault.
class ItemReader {
public:
    explicit ItemReader(const std::vector<std::string_view>& lines) : m_lines(lines) {}

    int BrokenLine() const { return m_brokenLine; }

    bool Text(std::string& target, bool (*valid)(std::string_view) = nullptr) {
        const auto item = Next();
        if (!item) return false;
        if (valid && !valid(*item)) return Fail();
        target = *item;
        return true;
    }

    // A number that `valid` accepts.
    template <typename Valid>
    bool Number(std::int16_t& target, Valid valid) {
        const auto item = Next();
        if (!item) return false;
        const auto number = ReadProfileNumber(*item);
        if (!number || !valid(*number)) return Fail();
        target = *number;
        return true;
    }

private:
    std::optional<std::string> Next() {
        if (m_brokenLine != 0) return std::nullopt;
        ++m_line;
        if (static_cast<std::size_t>(m_line) > m_lines.size()) {
            m_brokenLine = m_line;  // cut short
            return std::nullopt;
        }
        auto item = ReadProfileItem(m_lines[m_line - 1]);
        if (!item) m_brokenLine = m_line;
        return item;
    }

    bool Fail() {
        m_brokenLine = m_line;
        return false;
    }

    const std::vector<std::string_view>& m_lines;
    int m_line = 1;  // the magic line has been read
    int m_brokenLine = 0;
};

}  // namespace

std::string ProfileFileName(std::string_view name) { return std::string(name) + kProfileExtension; }

bool CanWriteProfile(const CaptureSettings& s) {
    for (const SettingField& field : kSettingFields) {
        if (field.kind == FieldKind::Text && FieldText(s, field).find_first_of("\"\r\n") != std::string::npos)
            return false;
    }
    return true;
}

std::string FormatProfile(const CaptureSettings& s) {
    std::string out;
    AddText(out, kProfileMagic);
    for (const SettingField& field : kSettingFields) {
        if (field.kind == FieldKind::Text) {
            AddText(out, FieldText(s, field));
        } else {
            AddNumber(out, FieldNumber(s, field));
        }
    }
    return out;
}

std::string EncodeProfile(const CaptureSettings& settings, ICodePage& codePage) {
    const std::string text = FormatProfile(settings);
    if (auto ansi = codePage.Utf8ToAnsi(text)) return *ansi;
    return std::string(kBom) + text;
}

std::optional<std::string> ReadProfileItem(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    line.remove_prefix(start);
    if (!line.empty() && line.front() == '"') {
        const std::size_t close = line.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;  // no closing quote
        for (std::size_t i = close + 1; i < line.size(); ++i) {
            if (!IsBlank(line[i])) return std::nullopt;  // a quote inside the text, or a second item
        }
        return std::string(line.substr(1, close - 1));
    }
    if (line.find_first_of("\",") != std::string_view::npos) return std::nullopt;
    std::size_t end = line.size();
    while (end > 0 && IsBlank(line[end - 1])) --end;
    return std::string(line.substr(0, end));
}

std::optional<std::int16_t> ReadProfileNumber(std::string_view item) {
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '-' || item[i] == '+')) {
        negative = item[i] == '-';
        ++i;
    }
    if (i == item.size()) return std::nullopt;
    long value = 0;
    for (; i < item.size(); ++i) {
        if (item[i] < '0' || item[i] > '9') return std::nullopt;
        value = value * 10 + (item[i] - '0');
        if (value > 32768) return std::nullopt;  // beyond every 16-bit value, stop before overflow
    }
    if (negative) value = -value;
    if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

ParsedProfile ParseProfile(std::string_view utf8Text) {
    ParsedProfile result;
    const std::vector<std::string_view> lines = SplitLines(utf8Text);
    if (lines.empty()) return result;
    const auto magic = ReadProfileItem(lines[0]);
    if (!magic || *magic != kProfileMagic) return result;

    ItemReader read(lines);
    bool ok = true;
    for (const SettingField& field : kSettingFields) {
        if (!ok) break;
        switch (field.kind) {
            case FieldKind::Check: ok = read.Number(field.number(result.settings), IsCheckState); break;
            case FieldKind::Choice:
                ok = read.Number(field.number(result.settings),
                                 [&field](std::int16_t v) { return v >= 0 && v < field.choiceCount; });
                break;
            case FieldKind::Text: ok = read.Text(field.text(result.settings), field.validText); break;
        }
    }
    if (!ok) {
        result.status = ProfileStatus::Broken;
        result.brokenLine = read.BrokenLine();
        return result;
    }
    result.status = ProfileStatus::Valid;
    return result;
}

ParsedProfile DecodeProfile(std::string_view bytes, ICodePage& codePage) {
    if (bytes.substr(0, kBom.size()) != kBom) {
        // Written in the ANSI code page. Where that is UTF-8 now, a file written before the switch
        // holds the locale's older code page (Shift_JIS), whose Japanese is seldom valid UTF-8:
        // read as UTF-8, its texts (the save folder) would come back with replacement characters.
        if (codePage.AnsiIsUtf8() && FirstInvalidUtf8Line(bytes) != 0)
            return ParseProfile(codePage.LegacyAnsiToUtf8(bytes));
        return ParseProfile(codePage.AnsiToUtf8(bytes));
    }
    bytes.remove_prefix(kBom.size());
    ParsedProfile parsed = ParseProfile(bytes);
    // Bytes that are not UTF-8 on a line that is read break the file there.
    const int badLine = FirstInvalidUtf8Line(bytes);
    if (parsed.status == ProfileStatus::NotAProfile || badLine == 0 || badLine > kProfileLineCount) return parsed;
    if (parsed.status == ProfileStatus::Valid || badLine < parsed.brokenLine) {
        parsed.status = ProfileStatus::Broken;
        parsed.brokenLine = badLine;
    }
    return parsed;
}

SaveOutcome SaveProfileFile(std::string_view name, const CaptureSettings& settings, IFileSystem& files,
                            ICodePage& codePage, const std::function<bool()>& confirmOverwrite) {
    if (name.empty()) return SaveOutcome::NoName;
    if (!CanWriteProfile(settings)) return SaveOutcome::UnwritableText;
    const std::string fileName = ProfileFileName(name);
    if (IsOrdinaryFile(files.GetAttributes(fileName)) && !confirmOverwrite()) return SaveOutcome::Declined;
    if (!files.ReplaceFileContents(fileName, EncodeProfile(settings, codePage))) return SaveOutcome::WriteFailed;
    return SaveOutcome::Saved;
}

LoadResult LoadProfileFile(std::string_view name, IFileSystem& files, ICodePage& codePage) {
    LoadResult result;
    if (name.empty()) return result;
    const std::string fileName = ProfileFileName(name);
    if (!IsOrdinaryFile(files.GetAttributes(fileName))) {
        result.outcome = LoadOutcome::NoFile;
        return result;
    }
    const std::optional<std::string> bytes = files.ReadWholeFile(fileName);
    if (!bytes) {
        result.outcome = LoadOutcome::Unreadable;
        return result;
    }
    ParsedProfile parsed = DecodeProfile(*bytes, codePage);
    switch (parsed.status) {
        case ProfileStatus::NotAProfile: result.outcome = LoadOutcome::NotAProfile; break;
        case ProfileStatus::Broken: result.outcome = LoadOutcome::Broken; break;
        case ProfileStatus::Valid:
            result.outcome = LoadOutcome::Loaded;
            result.settings = std::move(parsed.settings);
            break;
    }
    return result;
}

std::optional<Message> ProfileMessage(SaveOutcome outcome) {
    switch (outcome) {
        case SaveOutcome::UnwritableText: return msg::kProfileUnwritableText;
        case SaveOutcome::WriteFailed: return msg::kProfileSaveFailed;
        case SaveOutcome::NoName:
        case SaveOutcome::Declined:
        case SaveOutcome::Saved: break;
    }
    return std::nullopt;
}

std::optional<Message> ProfileMessage(LoadOutcome outcome) {
    switch (outcome) {
        case LoadOutcome::Unreadable: return msg::kProfileUnreadable;
        case LoadOutcome::Broken: return msg::kProfileBroken;
        case LoadOutcome::NoName:
        case LoadOutcome::NoFile:
        case LoadOutcome::NotAProfile:
        case LoadOutcome::Loaded: break;
    }
    return std::nullopt;
}

}  // namespace orb
