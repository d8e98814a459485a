#pragma once
// Settings profiles: small text files holding every setting in a fixed order after a magic line.
//
// The file: kProfileLineCount lines, each ended by CR LF. Line 1 is the magic kProfileMagic in
// double quotes, then one line per settings field in the order of kSettingFields. Texts are
// written between double quotes exactly as held, nothing escaped; numbers as bare decimal digits
// ("-" when negative).
// The bytes are in the system's ANSI code page, so files of earlier versions load; a profile whose
// texts have no form in that code page is written as UTF-8 after a byte-order mark instead.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextEncoding.h"
#include "platform/FileSystem.h"
#include "settings/CaptureSettings.h"
#include "settings/SettingsFields.h"
#include "texts/Messages.h"

namespace orb {

inline constexpr char kProfileMagic[] = "Orbelshutter104";
inline constexpr char kProfileExtension[] = ".orb";
inline constexpr int kProfileLineCount = 1 + static_cast<int>(kSettingFields.size());
// The format's length, held on purpose: a new settings field is a format change (a new magic, and
// a decision about files of the earlier length), not a silent extra line.
static_assert(kProfileLineCount == 21, "the profile format has 21 lines");
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// The profile's file name: the name followed by ".orb", a bare name opened in the current
// working directory.
std::string ProfileFileName(std::string_view name);

// True when every text can be written as a quoted item: no double quote, CR or LF in any of them.
bool CanWriteProfile(const CaptureSettings& settings);

// The kProfileLineCount lines as UTF-8 text, each ended by CR LF.
std::string FormatProfile(const CaptureSettings& settings);

// The file's bytes: FormatProfile in the ANSI code page, or a UTF-8 byte-order mark followed by
// FormatProfile when some character has no form in the code page.
std::string EncodeProfile(const CaptureSettings& settings, ICodePage& codePage);

// One item of a line: after leading blanks (spaces, tabs), an item that starts with a double quote
// is the text up to the next double quote, and only blanks may follow it; any other item runs to
// the line end with trailing blanks dropped and may hold no double quote and no comma (a comma
// would start a second item on the line). nullopt for a line that is not one clean item.
std::optional<std::string> ReadProfileItem(std::string_view line);

// A number item as a 16-bit integer: an optional sign and decimal digits, nothing else.
std::optional<std::int16_t> ReadProfileNumber(std::string_view item);

enum class ProfileStatus {
    Valid,        // every item read and in range
    NotAProfile,  // the first line is not the magic: ignored without a word
    Broken,       // the magic, but an item is missing, malformed or out of range
};

struct ParsedProfile {
    ProfileStatus status = ProfileStatus::NotAProfile;
    CaptureSettings settings;  // every field from the file; meaningful only when Valid
    int brokenLine = 0;        // the first faulty line (1-based) when Broken
};

// Reads profile text (UTF-8, without byte-order mark). Lines may end in CR LF, LF or CR; lines
// after line kProfileLineCount are not read. Every item is checked before anything is returned as Valid:
// check states 0 to 2, a choice within its group, a text that its field accepts (cmbKey: "A"
// to "Z").
ParsedProfile ParseProfile(std::string_view utf8Text);

// Reads the file's bytes: UTF-8 after a byte-order mark (invalid UTF-8 makes it Broken), else the
// ANSI code page.
ParsedProfile DecodeProfile(std::string_view bytes, ICodePage& codePage);

// What a click on the save button came to.
enum class SaveOutcome {
    NoName,          // the name box is empty: nothing happens
    Declined,        // the file exists and the overwrite question was not answered with OK
    UnwritableText,  // a text holds a double quote or a line break: nothing written
    WriteFailed,     // the file could not be written; an existing file is left as it was
    Saved,
};

// Saves the current settings under `name`. An existing ordinary file (hidden and system files do
// not count) is replaced only when `confirmOverwrite` returns true, and only once the new content
// is complete.
SaveOutcome SaveProfileFile(std::string_view name, const CaptureSettings& settings, IFileSystem& files,
                            ICodePage& codePage, const std::function<bool()>& confirmOverwrite);

// What a click on the load button came to.
enum class LoadOutcome {
    NoName,       // the name box is empty: nothing happens
    NoFile,       // no ordinary file of that name (a folder of that name counts as none)
    Unreadable,   // the file exists but cannot be read (no permission, locked)
    NotAProfile,  // the first line is not the magic: nothing applied, nothing said
    Broken,       // nothing applied
    Loaded,
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::NoName;
    CaptureSettings settings;  // to apply, only when Loaded
};

LoadResult LoadProfileFile(std::string_view name, IFileSystem& files, ICodePage& codePage);

// The navigator message for an outcome (from texts/Messages.h), or nullopt for the outcomes
// that stay silent.
std::optional<Message> ProfileMessage(SaveOutcome outcome);
std::optional<Message> ProfileMessage(LoadOutcome outcome);

}  // namespace orb
