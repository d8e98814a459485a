#pragma once
// The choices of the size and file-format option groups, in the order of their buttons.
#include <array>

namespace orb {

enum class SizeMode { Width, Height, Both, Percentage };

// Which of the width, height and rate texts a size mode reads; the others are disabled in the
// window (a disabled box keeps its text, and the rate is still checked).
struct SizeModeDef {
    SizeMode mode;
    bool usesWidth;
    bool usesHeight;
    bool usesRate;
};
inline constexpr auto kSizeModes = std::to_array<SizeModeDef>({
    {SizeMode::Width, true, false, false},
    {SizeMode::Height, false, true, false},
    {SizeMode::Both, true, true, false},
    {SizeMode::Percentage, false, false, true},
});
inline constexpr int kSizeModeCount = static_cast<int>(kSizeModes.size());

enum class FileFormat { Png, JpegQuality, JpegSizeLimit };

struct FileFormatDef {
    FileFormat format;
    const char* extension;
};
inline constexpr auto kFileFormats = std::to_array<FileFormatDef>({
    {FileFormat::Png, ".png"},
    {FileFormat::JpegQuality, ".jpg"},
    {FileFormat::JpegSizeLimit, ".jpg"},
});
inline constexpr int kFileFormatCount = static_cast<int>(kFileFormats.size());

// The row of a choice index; nullptr outside the group (no button selected).
template <typename Def, std::size_t N>
constexpr const Def* ChoiceRow(const std::array<Def, N>& table, int index) {
    return index >= 0 && index < static_cast<int>(N) ? &table[static_cast<std::size_t>(index)] : nullptr;
}

constexpr const FileFormatDef& FormatDef(FileFormat format) {
    for (const FileFormatDef& def : kFileFormats)
        if (def.format == format) return def;
    return kFileFormats[0];
}

}  // namespace orb
