// Long save folders as Windows treats them. Wine has no path limit of its own; Windows refuses a
// path of MAX_PATH (260) characters or more, the terminator included, that is not in the
// extended-length form "\\?\" ("Maximum Path Length Limitation", Naming Files, Paths, and
// Namespaces), unless long paths are switched on (Windows 10 1607 and later, off by default).
// So the file calls run here through a table that keeps that rule and otherwise makes the real
// call: the settings check, the shot beside and over, its size and its bytes, at folder lengths
// around and past the limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchFolder.h"
#include "capture/CaptureParameters.h"
#include "capture/SettingsCheck.h"
#include "imaging/FileNaming.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "shared/win32/FileCalls.h"
#include "shared/win32/FileReplace.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"

namespace orb::win32 {
namespace {

using orb::testing::CurrentDirectoryScope;
using orb::testing::ScratchFolder;

constexpr std::wstring_view kPrefix = L"\\\\?\\";

// Windows' rule: true (and ERROR_PATH_NOT_FOUND) for a path of MAX_PATH characters or more that
// is not in the extended form.
bool RefusedAsWindowsDoes(LPCWSTR path) {
    if (path == nullptr) return false;
    const std::wstring_view text(path);
    if (text.size() < MAX_PATH || text.substr(0, kPrefix.size()) == kPrefix) return false;
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return true;
}

// GetFullPathNameW: its page says that it, too, takes MAX_PATH characters at most without the
// prefix; Windows since 7 is reported to normalise longer paths all the same. Both are run.
template <bool kLimited>
DWORD WINAPI RuledGetFullPathName(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
    if (kLimited && RefusedAsWindowsDoes(name)) return 0;
    return ::GetFullPathNameW(name, size, buffer, filePart);
}
DWORD WINAPI RuledGetFileAttributes(LPCWSTR name) {
    return RefusedAsWindowsDoes(name) ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(name);
}
BOOL WINAPI RuledGetFileAttributesEx(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    return RefusedAsWindowsDoes(name) ? FALSE : ::GetFileAttributesExW(name, level, data);
}
HANDLE WINAPI RuledFindFirstFileEx(LPCWSTR name, FINDEX_INFO_LEVELS level, LPVOID data, FINDEX_SEARCH_OPS search,
                                   LPVOID filter, DWORD flags) {
    if (RefusedAsWindowsDoes(name)) return INVALID_HANDLE_VALUE;
    return ::FindFirstFileExW(name, level, data, search, filter, flags);
}
HANDLE WINAPI RuledCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (RefusedAsWindowsDoes(name)) return INVALID_HANDLE_VALUE;
    return ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
}
BOOL WINAPI RuledMoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (RefusedAsWindowsDoes(from) || RefusedAsWindowsDoes(to)) return FALSE;
    return ::MoveFileExW(from, to, flags);
}
BOOL WINAPI RuledDeleteFile(LPCWSTR name) { return RefusedAsWindowsDoes(name) ? FALSE : ::DeleteFileW(name); }

template <bool kLimited>
const FileCalls kWindowsPathRule{
    .getFullPathName = &RuledGetFullPathName<kLimited>,
    .getFileAttributes = &RuledGetFileAttributes,
    .getFileAttributesEx = &RuledGetFileAttributesEx,
    .findFirstFileEx = &RuledFindFirstFileEx,
    .createFile = &RuledCreateFile,
    .writeFile = &::WriteFile,
    .flushFileBuffers = &::FlushFileBuffers,
    .moveFileEx = &RuledMoveFileEx,
    .deleteFile = &RuledDeleteFile,
};

// GetFullPathNameW as its page reads, or as Windows is reported to act.
enum class FullPathName { Limited, Unlimited };

const FileCalls& WindowsPathRule(FullPathName fullPathName) {
    return fullPathName == FullPathName::Limited ? kWindowsPathRule<true> : kWindowsPathRule<false>;
}

const char* Name(FullPathName fullPathName) {
    return fullPathName == FullPathName::Limited ? "GetFullPathNameWLimited" : "GetFullPathNameWUnlimited";
}

// ---------------------------------------------------------------------------------------------
// The double refuses exactly what Windows refuses: an existing path of 259 characters is found,
// one of 260 is not, and the same in the extended form is.

// Makes the folders of `folder` (absolute, without the prefix) below an existing one, through the
// extended form; false when one cannot be made.
bool MakeFolders(const std::wstring& base, const std::wstring& folder) {
    for (std::size_t next = base.size() + 1; next <= folder.size(); ++next) {
        if (next != folder.size() && folder[next] != L'\\') continue;
        const std::wstring part = std::wstring(kPrefix) + folder.substr(0, next);
        if (!::CreateDirectoryW(part.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return true;
}

// A folder path inside `base` of exactly `length` characters: parts of at most 100 characters
// (Wine's files are Linux files, whose names take 255 bytes of UTF-8), with Japanese names in
// them, none ending in a dot or a space.
std::wstring FolderOfLength(const std::wstring& base, std::size_t length) {
    static const std::wstring kLetters = L"保存フォルダ-long-folder-長いフォルダ_";
    std::wstring folder = base;
    std::size_t letter = 0;
    while (folder.size() < length) {
        const std::size_t room = length - folder.size() - 1;  // after the separator
        std::size_t part = room;
        if (room > 100) part = room - 100 >= 2 ? 100 : 80;  // leave room for a part after this one
        folder += L'\\';
        for (std::size_t i = 0; i < part; ++i) folder += kLetters[letter++ % kLetters.size()];
    }
    return folder;
}

// Removes `folder` and everything in it, through the extended form (std::filesystem stops at
// MAX_PATH on Windows).
void RemoveTree(const std::wstring& folder) {
    const std::wstring extended = std::wstring(kPrefix) + folder;
    WIN32_FIND_DATAW data{};
    {
        UniqueFindHandle find(::FindFirstFileW((extended + L"\\*").c_str(), &data));
        if (find) {
            do {
                const std::wstring name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(folder + L"\\" + name);
                } else {
                    ::DeleteFileW((extended + L"\\" + name).c_str());
                }
            } while (::FindNextFileW(find.Get(), &data));
        }
    }
    ::RemoveDirectoryW(extended.c_str());
}

// The names in `folder`, read through the extended form.
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    return orb::testing::NamesIn(std::wstring(kPrefix) + folder);
}

class LongFolder {
public:
    explicit LongFolder(std::size_t length) : m_path(FolderOfLength(m_scratch.Path(), length)) {
        m_made = MakeFolders(m_scratch.Path(), m_path);
    }
    ~LongFolder() { RemoveTree(m_scratch.Path() + L"\\" + FirstPart()); }
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;

    bool Made() const { return m_made; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring FirstPart() const {
        const std::wstring rest = m_path.substr(m_scratch.Path().size() + 1);
        return rest.substr(0, rest.find(L'\\'));
    }

    ScratchFolder m_scratch{L"orb-long"};
    std::wstring m_path;
    bool m_made = false;
};

TEST(WindowsPathRule, RefusesAPathOf260CharactersUnlessExtended) {
    LongFolder at259(259);
    ASSERT_TRUE(at259.Made());
    LongFolder at260(260);
    ASSERT_TRUE(at260.Made());
    ASSERT_EQ(at259.Path().size(), 259u);
    ASSERT_EQ(at260.Path().size(), 260u);
    const FileCalls& rule = WindowsPathRule(FullPathName::Unlimited);

    EXPECT_NE(rule.getFileAttributes(at259.Path().c_str()), INVALID_FILE_ATTRIBUTES);
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(rule.getFileAttributes(at260.Path().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(rule.getFileAttributes((std::wstring(kPrefix) + at260.Path()).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(::GetFileAttributesW(at260.Path().c_str()), INVALID_FILE_ATTRIBUTES) << "Wine itself has no limit";
}

// ---------------------------------------------------------------------------------------------
// The save folder of `length` characters as a player types it: the settings check passes, and
// then a shot lands there under its name, can be measured (the size search of a library without
// one of its own) and read back, and nothing else is left there. The shot goes through the
// replacement that imgctl.dll's writes run, with the name the program hands the library.

struct LongFolderCase {
    std::size_t length;
    FullPathName fullPathName;
};

void PrintTo(const LongFolderCase& c, std::ostream* out) { *out << c.length << " " << Name(c.fullPathName); }

class LongSaveFolder : public ::testing::TestWithParam<LongFolderCase> {};

TEST_P(LongSaveFolder, PassesTheCheckThenTheShotLands) {
    const LongFolderCase& c = GetParam();
    const LongFolder folder(c.length);
    ASSERT_TRUE(folder.Made());
    ASSERT_EQ(folder.Path().size(), c.length);
    const FileCalls& rule = WindowsPathRule(c.fullPathName);
    Win32FileSystem files(rule);
    ImgctlLibrary library;

    const std::string savePath = GetSavePath(Narrow(folder.Path()), ProgramFolder());
    const CaptureSettings settings;
    const SettingNumbers numbers = ReadSettingNumbers(settings);
    const std::optional<SettingsProblem> problem = CheckSettingsAndLoadLibrary(
        settings, numbers, ComputeOutputSize(settings, numbers, 640, 480), 640, 480, savePath, files, library);
    ASSERT_EQ(problem, std::nullopt) << ProblemMessage(*problem).text;

    const std::string name = MakeFileName(savePath, "GameSet", LocalTime{2026, 12, 12, 21, 39, 0}) + ".jpg";
    const std::string shot = "the bytes of a shot in a long folder";
    ASSERT_TRUE(WriteBesideThenReplace(Widen(name), shot.data(), shot.size(), {}, rule))
        << "error " << ::GetLastError() << " for a name of " << Widen(name).size() << " characters";
    EXPECT_EQ(files.FileLength(name), std::optional<std::uint64_t>(shot.size()));
    EXPECT_EQ(files.ReadWholeFile(name), std::optional<std::string>(shot));
    EXPECT_EQ(files.ListFiles(Narrow(folder.Path()), "*.jpg"),
              std::vector<std::string>{"GameSet 26年12月12日 21時39分.jpg"});
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"GameSet 26年12月12日 21時39分.jpg"})
        << "nothing is left beside";

    // Replaced by a later shot of the same minute, as a profile is replaced when saved again.
    const std::string later = "a later shot of the same minute, longer";
    ASSERT_TRUE(files.ReplaceFileContents(name, later)) << "error " << ::GetLastError();
    EXPECT_EQ(files.ReadWholeFile(name), std::optional<std::string>(later));
    EXPECT_EQ(NamesIn(folder.Path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongSaveFolder,
    ::testing::Values(LongFolderCase{230, FullPathName::Limited}, LongFolderCase{259, FullPathName::Limited},
                      LongFolderCase{300, FullPathName::Limited}, LongFolderCase{1000, FullPathName::Limited},
                      LongFolderCase{230, FullPathName::Unlimited}, LongFolderCase{259, FullPathName::Unlimited},
                      LongFolderCase{300, FullPathName::Unlimited}, LongFolderCase{1000, FullPathName::Unlimited}),
    [](const auto& info) { return std::to_string(info.param.length) + Name(info.param.fullPathName); });

// ---------------------------------------------------------------------------------------------
// The extended form itself. "<cwd>" in a path stands for the current directory, a short folder
// of the test's own.

struct ExtendedCase {
    const char* name;
    std::wstring path;
    std::wstring expected;                    // with GetFullPathNameW as Windows is reported to act
    std::optional<std::wstring> whenLimited;  // with GetFullPathNameW as its page reads, when different
};

void PrintTo(const ExtendedCase& c, std::ostream* out) { *out << c.name; }

std::wstring WithCurrentDirectory(std::wstring text, const std::wstring& cwd) {
    const std::wstring mark = L"<cwd>";
    for (std::size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + cwd.size()))
        text.replace(at, mark.size(), cwd);
    return text;
}

const std::wstring kLongName(280, L'x');

const ExtendedCase kExtendedCases[] = {
    {"Relative", L"shots\\a.jpg", L"\\\\?\\<cwd>\\shots\\a.jpg", {}},
    {"RelativeWithParent", L"shots\\..\\a.jpg", L"\\\\?\\<cwd>\\a.jpg", {}},
    {"SlashesAndParent", L"C:/Tools/shots/../a.jpg", L"\\\\?\\C:\\Tools\\a.jpg", {}},
    {"DotAndDoubledSeparators", L"C:\\Tools\\.\\shots\\\\a.jpg", L"\\\\?\\C:\\Tools\\shots\\a.jpg", {}},
    {"FolderWithFinalSeparator", L"C:\\Tools\\shots\\", L"\\\\?\\C:\\Tools\\shots\\", {}},
    {"DriveRoot", L"C:\\", L"\\\\?\\C:\\", {}},
    {"Unc", L"\\\\server\\share\\shots\\a.jpg", L"\\\\?\\UNC\\server\\share\\shots\\a.jpg", {}},
    {"UncWithSlashesAndParent", L"//server/share/shots/../a.jpg", L"\\\\?\\UNC\\server\\share\\a.jpg", {}},
    {"AlreadyExtended", L"\\\\?\\C:\\Tools\\..\\a.jpg", L"\\\\?\\C:\\Tools\\..\\a.jpg", {}},
    {"AlreadyExtendedUnc", L"\\\\?\\UNC\\server\\share\\a.jpg", L"\\\\?\\UNC\\server\\share\\a.jpg", {}},
    {"DeviceNamespace", L"\\\\.\\pipe\\orb", L"\\\\.\\pipe\\orb", {}},
    {"Empty", L"", L"", {}},
    {"LongAbsolute", L"C:\\Tools\\" + kLongName + L"\\a.jpg", L"\\\\?\\C:\\Tools\\" + kLongName + L"\\a.jpg", {}},
    {"LongUnc", L"\\\\server\\share\\" + kLongName, L"\\\\?\\UNC\\server\\share\\" + kLongName, {}},
    // Nothing normalises a long path that needs it when GetFullPathNameW refuses it: handed back
    // as it came, so that the call fails as it would have without the extended form.
    {"LongWithSlash", L"C:/Tools/" + kLongName, L"\\\\?\\C:\\Tools\\" + kLongName, L"C:/Tools/" + kLongName},
    {"LongWithParent", L"C:\\Tools\\..\\" + kLongName, L"\\\\?\\C:\\" + kLongName, L"C:\\Tools\\..\\" + kLongName},
    {"LongRelative", kLongName, L"\\\\?\\<cwd>\\" + kLongName, kLongName},
};

class ExtendedLengthPathFor : public ::testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedLengthPathFor, IsAbsoluteNormalisedAndPrefixedOnce) {
    const ExtendedCase& c = GetParam();
    ScratchFolder folder{L"orb-cwd"};
    CurrentDirectoryScope cwd(folder.Path());
    ASSERT_EQ(CurrentDirectoryWide(), folder.Path());

    EXPECT_EQ(Narrow(ExtendedLengthPath(c.path, WindowsPathRule(FullPathName::Unlimited))),
              Narrow(WithCurrentDirectory(c.expected, folder.Path())));
    EXPECT_EQ(Narrow(ExtendedLengthPath(c.path, WindowsPathRule(FullPathName::Limited))),
              Narrow(WithCurrentDirectory(c.whenLimited.value_or(c.expected), folder.Path())))
        << "GetFullPathNameW limited to MAX_PATH";
}

INSTANTIATE_TEST_SUITE_P(Paths, ExtendedLengthPathFor, ::testing::ValuesIn(kExtendedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb::win32
