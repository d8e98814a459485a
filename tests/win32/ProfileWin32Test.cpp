// Settings profiles against the real system: code pages, files on disk, the profile controls of
// the real main window with their events (one fixture: the window over a scratch folder that is
// both the program folder and the current directory), and the overwrite question's message box.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DialogWatcher.h"
#include "EveryFieldChanged.h"
#include "FileHolder.h"
#include "GameSimProcess.h"
#include "GameSimProtocol.h"
#include "GameSimProcess.h"
#include "ScratchFolder.h"
#include "TestWindow.h"
#include "platform/win32/AnsiCodePage.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "settings/NameWidening.h"
#include "settings/Profile.h"
#include "settings/ProfileList.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"
#include "ui/FormLayout.h"
#include "ui/ProfileCommands.h"
#include "ui/Program.h"

namespace orb::ui {
namespace {

using orb::testing::DialogWatcher;
using orb::testing::EveryFieldChanged;
using orb::testing::PumpMessages;
using ::testing::ElementsAreArray;
using win32::Narrow;
using win32::Widen;

// ---------------------------------------------------------------------------------------------
// Helpers: a scratch folder that is the current directory, file bytes, dialogs of this thread.

// A fresh folder of the test's own, made the current directory for the test.
class WorkingFolder {
public:
    std::string Path() const { return m_folder.PathUtf8(); }
    std::wstring File(const std::wstring& name) const { return m_folder.File(name); }
    std::vector<std::wstring> Names() const { return m_folder.Names(); }

private:
    orb::testing::ScratchFolder m_folder{L"orb-profile"};
    orb::testing::CurrentDirectoryScope m_current{m_folder.Path()};
};

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    win32::UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::optional<std::string> ReadBytes(const std::wstring& path) {
    win32::Win32FileSystem files;
    return files.ReadWholeFile(Narrow(path));
}

// ---------------------------------------------------------------------------------------------
// Code pages

struct Sjis {
    const char* utf8;
    const char* sjis;
};

class ShiftJis : public ::testing::TestWithParam<Sjis> {};

TEST_P(ShiftJis, ConvertsBothWays) {
    win32::AnsiCodePage codePage(932);
    EXPECT_EQ(codePage.Utf8ToAnsi(GetParam().utf8), std::optional<std::string>(GetParam().sjis));
    EXPECT_EQ(codePage.AnsiToUtf8(GetParam().sjis), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(CodePage932, ShiftJis,
                         ::testing::Values(Sjis{"", ""}, Sjis{"C:\\shots, 2", "C:\\shots, 2"},
                                           Sjis{"設定", "\x90\xDD\x92\xE8"},
                                           Sjis{"スクショ", "\x83\x58\x83\x4E\x83\x56\x83\x87"}, Sjis{"ｶﾞ", "\xB6\xDE"},
                                           Sjis{"ｐｒｏ１", "\x82\x90\x82\x92\x82\x8F\x82\x50"},
                                           Sjis{"ソ表", "\x83\x5C\x95\x5C"}));

TEST(CodePage932, RefusesWhatShiftJisCannotHold) {
    win32::AnsiCodePage codePage(932);
    for (const char* text : {"é", "¥", "ü", "😀", "a\u00A0b", "한"}) {
        EXPECT_EQ(codePage.Utf8ToAnsi(text), std::nullopt) << text;
    }
}

TEST(CodePage1252, HoldsWesternTextButNotJapanese) {
    win32::AnsiCodePage codePage(1252);
    EXPECT_EQ(codePage.Utf8ToAnsi("Café"), std::optional<std::string>("Caf\xE9"));
    EXPECT_EQ(codePage.AnsiToUtf8("Caf\xE9"), "Café");
    EXPECT_EQ(codePage.Utf8ToAnsi("設定"), std::nullopt);
    EXPECT_EQ(codePage.Utf8ToAnsi("Ω"), std::nullopt) << "no best-fit look-alike";
}

// Windows with its ANSI code page switched to UTF-8, on a Japanese system: text is UTF-8, and a
// profile written before the switch (Shift_JIS, no mark) is read in Shift_JIS.
TEST(CodePage65001, AProfileWrittenBeforeTheSwitchKeepsItsSaveFolder) {
    win32::AnsiCodePage before(932);
    win32::AnsiCodePage after(65001, 932);
    EXPECT_FALSE(before.AnsiIsUtf8());
    EXPECT_TRUE(after.AnsiIsUtf8());
    EXPECT_EQ(after.Utf8ToAnsi("設定"), std::optional<std::string>("設定"));
    EXPECT_EQ(after.LegacyAnsiToUtf8("\x90\xDD\x92\xE8"), "設定");

    CaptureSettings s;
    s.txtDir = "D:\\スクショ\\メテオス";
    const std::string written = EncodeProfile(s, before);
    ASSERT_EQ(written.rfind(kUtf8Bom, 0), std::string::npos) << "Shift_JIS, no mark";
    const ParsedProfile read = DecodeProfile(written, after);
    ASSERT_EQ(read.status, ProfileStatus::Valid);
    EXPECT_EQ(read.settings.txtDir, s.txtDir);
}

// ---------------------------------------------------------------------------------------------
// Name widening against the system's own: LCMapStringW with LCMAP_FULLWIDTH | LCMAP_KATAKANA

// The system's full-width form of `text` in Japanese, with a sound mark left on its own as the
// spacing mark (゛ U+309B, ゜ U+309C). The system gives the combining one (U+3099, U+309A; so
// Wine 8, where a kana and its mark otherwise join exactly as in a name); a name keeps the
// spacing mark, which shows as a character of its own. Empty when the system maps nothing.
std::wstring SystemFullWidth(const std::wstring& text) {
    const LCID japanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT);
    wchar_t mapped[16] = {};
    const int length = ::LCMapStringW(japanese, LCMAP_FULLWIDTH | LCMAP_KATAKANA, text.c_str(),
                                      static_cast<int>(text.size()), mapped, 16);
    std::wstring wide(mapped, length > 0 ? static_cast<std::size_t>(length) : 0);
    for (wchar_t& c : wide) {
        if (c == 0x3099) c = 0x309B;
        if (c == 0x309A) c = 0x309C;
    }
    return wide;
}

// Every half-width katakana and mark (U+FF61-U+FF9F) alone, and followed by each sound mark.
TEST(NameWideningAgainstTheSystem, EveryHalfWidthKanaAloneAndWithEachMarkWidensAsLCMapStringDoes) {
    for (wchar_t c = 0xFF61; c <= 0xFF9F; ++c) {
        for (const wchar_t* mark : {L"", L"\xFF9E", L"\xFF9F"}) {
            const std::wstring text = c + std::wstring(mark);
            char trace[32] = {};
            std::snprintf(trace, sizeof(trace), "U+%04X%s", static_cast<unsigned>(c),
                          *mark == 0 ? "" : (*mark == 0xFF9E ? " U+FF9E" : " U+FF9F"));
            SCOPED_TRACE(trace);
            const std::wstring expected = SystemFullWidth(text);
            ASSERT_FALSE(expected.empty()) << "LCMapStringW mapped nothing";
            EXPECT_EQ(WidenName(Narrow(text)), Narrow(expected));
        }
    }
}

// The system's own code page (CP_ACP): what a profile looks like on this machine.
TEST(CodePageSystem, ProfilesUseTheSystemCodePage) {
    win32::AnsiCodePage codePage;
    EXPECT_EQ(codePage.Number(), ::GetACP());
    const char* lang = std::getenv("LANG");
    if (lang != nullptr && std::string(lang).rfind("ja_JP", 0) == 0) {
        ASSERT_EQ(::GetACP(), 932u) << "a Japanese locale gives Shift_JIS";
    }
    CaptureSettings s;
    s.txtDir = "C:\\スクショ";
    const std::string bytes = EncodeProfile(s, codePage);
    const std::string text = FormatProfile(s);
    const std::string sjisLine = "\"C:\\\x83\x58\x83\x4E\x83\x56\x83\x87\"\r\n";
    switch (::GetACP()) {
        case 932: EXPECT_EQ(bytes, text.substr(0, text.rfind("\"C:")) + sjisLine); break;
        case CP_UTF8: EXPECT_EQ(bytes, text); break;
        default:
            // Japanese has no form in a western code page: UTF-8 after a byte-order mark.
            EXPECT_EQ(bytes, std::string(kUtf8Bom) + text);
            break;
    }
    const ParsedProfile parsed = DecodeProfile(bytes, codePage);
    ASSERT_EQ(parsed.status, ProfileStatus::Valid);
    EXPECT_EQ(parsed.settings, s);
}

// ---------------------------------------------------------------------------------------------
// The profile controls

// The real main window with the profile files of a scratch folder, the overwrite question
// answered by the test, and the navigator line read back as what it showed.
class ProfileForm {
public:
    struct Shown {
        std::string text;
        bool isError;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* out) {
            *out << (shown.isError ? "red " : "black ") << '"' << shown.text << '"';
        }
    };
    // What the line shows after a command that failed with `text`.
    static std::vector<Shown> RedMessage(const char* text) { return {Shown{text, true}}; }

    ProfileForm(const std::string& programFolder, IFileSystem& files, ICodePage* codePage,
                std::function<bool()> confirmOverwrite = {}) {
        m_program = Program::Start(
            ::GetModuleHandleW(nullptr), SW_HIDE,
            ProgramServices{m_system.desktop, m_system.keyboard, m_system.clock, files, m_system.imageLibrary,
                            programFolder, std::move(confirmOverwrite), codePage});
        // Timer1 stopped: ticks would write on the navigator line.
        if (m_program) ::KillTimer(m_program->Form().Hwnd(), FormMain::kTimer1);
        PumpMessages();
    }
    ~ProfileForm() {
        m_program.reset();
        PumpMessages();
    }
    ProfileForm(const ProfileForm&) = delete;
    ProfileForm& operator=(const ProfileForm&) = delete;

    HWND Hwnd() const { return m_program ? m_program->Form().Hwnd() : nullptr; }
    ProfileCommands& Commands() { return m_program->Profiles(); }
    // The program behind the window: its tick, run as Timer1 runs it.
    Program& TheProgram() { return *m_program; }
    void SetName(const std::string& name) const { SetText(kIdCmbSetting, name); }

    // The user's actions on the window's controls, and the navigator line as it shows.
    HWND Control(int id) const { return Form()->Control(id); }
    HWND NameEdit() const {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        ::GetComboBoxInfo(Control(kIdCmbSetting), &info);
        return info.hwndItem;
    }
    // Typing into the name box: WM_CHAR to its edit field, which tells the combo box, which sends
    // CBN_EDITCHANGE to the window.
    void Type(const std::wstring& text) const {
        for (wchar_t c : text) ::SendMessageW(NameEdit(), WM_CHAR, c, 1);
        PumpMessages();
    }
    void Paste(const std::wstring& text) const {
        ::SendMessageW(NameEdit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        PumpMessages();
    }
    std::string Name() const { return win32::WindowTextUtf8(Control(kIdCmbSetting)); }
    std::pair<DWORD, DWORD> NameSelection() const {
        DWORD start = 0, end = 0;
        ::SendMessageW(Control(kIdCmbSetting), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    void Click(int id) const {
        ::SendMessageW(Control(id), BM_CLICK, 0, 0);
        PumpMessages();
    }
    // Sets a control's text as a program would: no edit event.
    void SetText(int id, const std::string& text) const { ::SetWindowTextW(Control(id), Widen(text).c_str()); }
    bool Enabled(int id) const { return ::IsWindowEnabled(Control(id)) != FALSE; }
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        const HWND box = Control(kIdCmbSetting);
        const LRESULT count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring item(static_cast<std::size_t>(::SendMessageW(box, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            ::SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            item.resize(item.size() - 1);
            names.push_back(Narrow(item));
        }
        return names;
    }
    // The navigator line's text, as the control holds it.
    std::string NaviText() const { return win32::WindowTextUtf8(Control(kIdTxtNavi)); }
    // The navigator line's colour, as the window tells the line to draw.
    COLORREF NaviColor() const {
        win32::UniqueDc dc(::CreateCompatibleDC(nullptr));
        ::SendMessageW(Form()->Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                       reinterpret_cast<LPARAM>(Control(kIdTxtNavi)));
        return ::GetTextColor(dc.Get());
    }

    // Sets every control from `s` as a loaded profile does.
    void Show(const CaptureSettings& s) { Commands().ApplySettings(s); }
    CaptureSettings ReadSettings() const { return ReadSettingsFromControls(m_program->Form().Hwnd()); }

    // What the navigator line says since the window opened: nothing while it still shows its
    // initial text; else its text, and whether it is red.
    std::vector<Shown> ShownMessages() const {
        const std::string text = NaviText();
        if (text == msg::kInitial) return {};
        return {Shown{text, NaviColor() == RGB(255, 0, 0)}};
    }

private:
    const FormMain* Form() const { return m_program ? &m_program->Form() : nullptr; }

    Win32Services m_system;  // the desktop, keyboard, clock and library; files come from the test
    std::unique_ptr<Program> m_program;
};

// Every field, one per line, for comparisons that show what differs.
std::string Describe(const CaptureSettings& s) { return FormatProfile(s); }

class ProfileWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
        form = std::make_unique<ProfileForm>(folder.Path(), files, &codePage, [this] {
            ++questions;
            return answer;
        });
        ASSERT_NE(form->Hwnd(), nullptr);
    }
    void TearDown() override { form.reset(); }

    std::string Bytes(const std::wstring& name) { return ReadBytes(folder.File(name)).value_or("<missing>"); }

    WorkingFolder folder;  // the current directory and the program folder
    win32::Win32FileSystem files;
    win32::AnsiCodePage codePage{932};
    int questions = 0;
    bool answer = true;
    std::unique_ptr<ProfileForm> form;
};

// ---------------------------------------------------------------------------------------------
// Widening the typed name

TEST_F(ProfileWindow, TypingInTheMiddleKeepsTheCaretThere) {
    form->Type(L"ab");
    ::SendMessageW(form->Control(kIdCmbSetting), CB_SETEDITSEL, 0, MAKELPARAM(1, 1));
    form->Type(L"c d");
    EXPECT_EQ(form->Name(), "ａｃ\u3000ｄｂ");
    EXPECT_EQ(form->NameSelection(), std::make_pair(DWORD{4}, DWORD{4}));
}

TEST_F(ProfileWindow, PastedKanaJoinTheirMarksAndTheCaretFollows) {
    form->Type(L"x");
    form->Paste(L"\uFF76\uFF9E\uFF8A\uFF9F");  // ｶﾞﾊﾟ
    form->Type(L"y");
    EXPECT_EQ(form->Name(), "ｘガパｙ");
    EXPECT_EQ(form->NameSelection(), std::make_pair(DWORD{4}, DWORD{4}));
}

TEST_F(ProfileWindow, ATypedNameIsWidenedAsItIsTyped) {
    form->Type(L"profile1");
    // Every character, not only the first: the widening's own change of the box does not keep
    // the next typed one from being widened.
    EXPECT_EQ(form->Name(), "ｐｒｏｆｉｌｅ１");
    EXPECT_EQ(form->NameSelection(), std::make_pair(DWORD{8}, DWORD{8}));
    EXPECT_EQ(form->ReadSettings(), CaptureSettings{}) << "the profile name is no setting";
}

TEST_F(ProfileWindow, NothingIsWidenedWhileTextIsSelected) {
    form->SetName("abc");
    ::SendMessageW(form->Control(kIdCmbSetting), CB_SETEDITSEL, 0, MAKELPARAM(0, 3));
    form->Commands().WidenProfileName();
    EXPECT_EQ(form->Name(), "abc");
    ::SendMessageW(form->Control(kIdCmbSetting), CB_SETEDITSEL, 0, MAKELPARAM(3, 3));
    form->Commands().WidenProfileName();
    EXPECT_EQ(form->Name(), "ａｂｃ");
}

TEST_F(ProfileWindow, ChoosingANameFromTheListIsNoEdit) {
    ASSERT_TRUE(WriteBytes(folder.File(L"abc.orb"), ""));
    form->Commands().RefreshProfileList();
    ASSERT_EQ(form->ListedNames(), std::vector<std::string>{"abc"});
    // The arrow key in the name box picks the next list entry, as a user would: the name comes
    // from the list as it stands, not widened (a typed "abc" would become "ａｂｃ").
    ::SendMessageW(form->NameEdit(), WM_KEYDOWN, VK_DOWN, 0);
    PumpMessages();
    EXPECT_EQ(form->Name(), "abc");
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST_F(ProfileWindow, SaveWritesTheControlsInShiftJisAndListsTheName) {
    form->Show(EveryFieldChanged());
    form->Type(L"new");
    form->Click(kIdCmdSave);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(form->ShownMessages().empty());
    EXPECT_EQ(Bytes(L"ｎｅｗ.orb"),
              "\"Orbelshutter104\"\r\n0\r\n2\r\n0\r\n1\r\n\"Q\"\r\n2\r\n\"640\"\r\n\"480\"\r\n\"50\"\r\n0\r\n"
              "\"90\"\r\n\"250\"\r\n1\r\n2\r\n1\r\n1\r\n2\r\n2\r\n1\r\n"
              "\"D:\\\x83\x58\x83\x4E\x83\x56\x83\x87, 2007\"\r\n");
    EXPECT_EQ(form->ListedNames(), std::vector<std::string>{"ｎｅｗ"});
    EXPECT_EQ(form->Name(), "ｎｅｗ") << "the name box keeps its text";
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(EveryFieldChanged())) << "a save changes no control";
}

TEST_F(ProfileWindow, AnEmptyNameSavesNothing) {
    form->Click(kIdCmdSave);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(form->ShownMessages().empty());
    EXPECT_EQ(files.ListFiles(folder.Path(), "*"), std::vector<std::string>{});
}

TEST_F(ProfileWindow, OverwritingAsksFirst) {
    ASSERT_TRUE(WriteBytes(folder.File(L"ｏｌｄ.orb"), "earlier"));
    form->Type(L"old");
    answer = false;
    form->Click(kIdCmdSave);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Bytes(L"ｏｌｄ.orb"), "earlier");
    answer = true;
    form->Click(kIdCmdSave);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(Bytes(L"ｏｌｄ.orb"), FormatProfile(CaptureSettings{}));
}

TEST_F(ProfileWindow, AFailedSaveSaysSoInRed) {
    form->SetName("no such folder\\x");
    form->Click(kIdCmdSave);
    EXPECT_EQ(form->ShownMessages(), ProfileForm::RedMessage(msg::kProfileSaveFailed.text));
}

TEST_F(ProfileWindow, AQuoteInATextIsNotSaved) {
    ::SetWindowTextW(form->Control(kIdTxtWidth), L"5\"");
    form->Type(L"q");
    form->Click(kIdCmdSave);
    EXPECT_EQ(form->ShownMessages(), ProfileForm::RedMessage(msg::kProfileUnwritableText.text));
    EXPECT_FALSE(ReadBytes(folder.File(L"ｑ.orb")).has_value());
}

TEST_F(ProfileWindow, TextsWithoutAShiftJisFormAreSavedAsUtf8WithAMark) {
    CaptureSettings s = EveryFieldChanged();
    s.txtDir = "D:\\Café ü";
    form->Show(s);
    form->Type(L"u");
    form->Click(kIdCmdSave);
    EXPECT_EQ(Bytes(L"ｕ.orb"), std::string(kUtf8Bom) + FormatProfile(s));
    form->Show(CaptureSettings{});
    form->Click(kIdCmdLoad);
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(s));
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(ProfileWindow, LoadPutsBackEveryControl) {
    form->Show(EveryFieldChanged());
    form->Type(L"all");
    form->Click(kIdCmdSave);
    form->Show(CaptureSettings{});
    ASSERT_EQ(Describe(form->ReadSettings()), Describe(CaptureSettings{}));
    form->Click(kIdCmdLoad);
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(EveryFieldChanged()));
    EXPECT_TRUE(form->ShownMessages().empty());
}

TEST_F(ProfileWindow, ACheckStateOfTwoShowsGreyedAndReadsBackAsTwo) {
    CaptureSettings greyed;
    greyed.chkTimeUp = 2;
    greyed.chkMosaic[3] = 2;
    ASSERT_TRUE(WriteBytes(folder.File(L"grey.orb"), FormatProfile(greyed)));
    form->SetName("grey");
    form->Click(kIdCmdLoad);
    EXPECT_EQ(::SendMessageW(form->Control(kIdChkTimeUp), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(greyed));

    // A later 0 or 1 makes it an ordinary two-state box again.
    ASSERT_TRUE(WriteBytes(folder.File(L"grey.orb"), FormatProfile(CaptureSettings{})));
    form->Click(kIdCmdLoad);
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(CaptureSettings{}));
    EXPECT_EQ(::GetWindowLongPtrW(form->Control(kIdChkTimeUp), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    form->Click(kIdChkTimeUp);
    form->Click(kIdChkTimeUp);
    EXPECT_EQ(::SendMessageW(form->Control(kIdChkTimeUp), BM_GETCHECK, 0, 0), BST_CHECKED);
}

struct LoadedMode {
    int optSize;
    bool width, height, rate;
};

class ProfileWindowSizeMode : public ProfileWindow, public ::testing::WithParamInterface<LoadedMode> {};

TEST_P(ProfileWindowSizeMode, ALoadedSizeModeSelectsItsButtonAndEnablesItsBoxes) {
    const LoadedMode mode = GetParam();
    CaptureSettings s;
    s.optSize = static_cast<Choice>(mode.optSize);
    s.txtHeight = "240";
    ASSERT_TRUE(WriteBytes(folder.File(L"mode.orb"), EncodeProfile(s, codePage)));
    // Start from the mode the loaded one is not, so every box has to change where the rule says so.
    form->Click(OptSizeId(mode.optSize == 3 ? 0 : 3));
    form->SetName("mode");
    form->Click(kIdCmdLoad);
    for (int i = 0; i < kSizeModeCount; ++i) {
        EXPECT_EQ(::SendMessageW(form->Control(OptSizeId(i)), BM_GETCHECK, 0, 0),
                  i == mode.optSize ? BST_CHECKED : BST_UNCHECKED)
            << i;
    }
    EXPECT_EQ(form->Enabled(kIdTxtWidth), mode.width);
    EXPECT_EQ(form->Enabled(kIdTxtHeight), mode.height);
    EXPECT_EQ(form->Enabled(kIdTxtRate), mode.rate);
    EXPECT_EQ(form->ReadSettings(), s);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProfileWindowSizeMode,
                         ::testing::Values(LoadedMode{3, false, false, true}, LoadedMode{2, true, true, false},
                                           LoadedMode{1, false, true, false}, LoadedMode{0, true, false, false}));

class BrokenProfileFile : public ProfileWindow, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(BrokenProfileFile, AppliesNothingAndSaysSoInRed) {
    std::string text = FormatProfile(CaptureSettings{});
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    const auto [line, replacement] = GetParam();
    if (replacement == nullptr) {
        lines.resize(static_cast<std::size_t>(line));
    } else {
        lines[static_cast<std::size_t>(line) - 1] = replacement;
    }
    std::string file;
    for (const std::string& l : lines) file += l + "\r\n";
    ASSERT_TRUE(WriteBytes(folder.File(L"bad.orb"), file));

    form->Show(EveryFieldChanged());
    form->SetName("bad");
    form->Click(kIdCmdLoad);
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(EveryFieldChanged()));
    EXPECT_EQ(form->ShownMessages(), ProfileForm::RedMessage(msg::kProfileBroken.text));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenProfileFile,
                         ::testing::Values(std::make_pair(4, nullptr), std::make_pair(20, nullptr),
                                           std::make_pair(2, "x"), std::make_pair(7, "70000"),
                                           std::make_pair(6, "\"AB\""), std::make_pair(11, "3"),
                                           std::make_pair(21, "\"a\"b\"")));

TEST_F(ProfileWindow, SilentCasesChangeNothingAndSayNothing) {
    ASSERT_TRUE(::CreateDirectoryW(folder.File(L"folder.orb").c_str(), nullptr));
    std::string old = FormatProfile(CaptureSettings{});
    // A magic of no format this program knows: the current one with its number made 000.
    const std::string magic = kProfileMagic;
    ASSERT_NE(old.find(magic), std::string::npos);
    old.replace(old.find(magic) + magic.size() - 3, 3, "000");
    ASSERT_TRUE(WriteBytes(folder.File(L"old.orb"), old));
    form->Show(EveryFieldChanged());
    for (const char* name : {"", "missing", "folder", "old"}) {
        form->SetName(name);
        form->Click(kIdCmdLoad);
        EXPECT_EQ(Describe(form->ReadSettings()), Describe(EveryFieldChanged())) << name;
    }
    EXPECT_TRUE(form->ShownMessages().empty());
}

TEST_F(ProfileWindow, AFileThatCannotBeReadSaysSoWithoutHarm) {
    ASSERT_TRUE(WriteBytes(folder.File(L"locked.orb"), FormatProfile(CaptureSettings{})));
    win32::UniqueFile exclusive(::CreateFileW(folder.File(L"locked.orb").c_str(), GENERIC_READ, 0, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(exclusive);
    form->Show(EveryFieldChanged());
    form->SetName("locked");
    form->Click(kIdCmdLoad);
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(EveryFieldChanged()));
    EXPECT_EQ(form->ShownMessages(), ProfileForm::RedMessage(msg::kProfileUnreadable.text));
}

TEST_F(ProfileWindow, TheListNamesTheOrbFilesAndLoadingOpensNameDotOrb) {
    ASSERT_TRUE(WriteBytes(folder.File(L"x.orb.orb"), FormatProfile(CaptureSettings{})));
    CaptureSettings x = EveryFieldChanged();
    ASSERT_TRUE(WriteBytes(folder.File(L"x.orb"), EncodeProfile(x, codePage)));
    ASSERT_TRUE(WriteBytes(folder.File(L"A.ORB"), ""));
    ASSERT_TRUE(WriteBytes(folder.File(L"設定.orb"), ""));
    ASSERT_TRUE(WriteBytes(folder.File(L"hidden.orb"), ""));
    ASSERT_TRUE(::SetFileAttributesW(folder.File(L"hidden.orb").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteBytes(folder.File(L"system.orb"), ""));
    ASSERT_TRUE(::SetFileAttributesW(folder.File(L"system.orb").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(WriteBytes(folder.File(L"notes.txt"), ""));
    ASSERT_TRUE(::CreateDirectoryW(folder.File(L"dir.orb").c_str(), nullptr));
    form->Type(L"typed");
    form->Commands().RefreshProfileList();

    std::vector<std::string> expected;
    for (const std::string& file : files.ListFiles(folder.Path(), "*.orb"))
        expected.push_back(ProfileNameFromFileName(file));
    EXPECT_THAT(form->ListedNames(), ElementsAreArray(expected));
    EXPECT_THAT(form->ListedNames(), ::testing::UnorderedElementsAre("x", "x", "A", "設定"));
    EXPECT_EQ(form->Name(), "ｔｙｐｅｄ");

    form->SetName("x");
    form->Click(kIdCmdLoad);
    EXPECT_EQ(Describe(form->ReadSettings()), Describe(x));
}

TEST_F(ProfileWindow, TheListComesFromTheProgramFolderAndFilesFromTheCurrentOne) {
    WorkingFolder program;  // now the current directory is `program`: step back to `folder`
    ::SetCurrentDirectoryW(Widen(folder.Path()).c_str());
    ASSERT_TRUE(WriteBytes(program.File(L"listed.orb"), FormatProfile(CaptureSettings{})));
    ASSERT_TRUE(WriteBytes(folder.File(L"here.orb"), EncodeProfile(EveryFieldChanged(), codePage)));
    ProfileForm other(program.Path(), files, &codePage);
    EXPECT_EQ(other.ListedNames(), std::vector<std::string>{"listed"});
    other.SetName("here");
    other.Click(kIdCmdLoad);
    EXPECT_EQ(Describe(other.ReadSettings()), Describe(EveryFieldChanged()));
    other.SetName("saved");
    other.Click(kIdCmdSave);
    EXPECT_TRUE(ReadBytes(folder.File(L"saved.orb")).has_value());
    EXPECT_FALSE(ReadBytes(program.File(L"saved.orb")).has_value());
}

// ---------------------------------------------------------------------------------------------
// The real overwrite question

TEST(OverwriteQuestion, AsksWithTheQuestionIconOkAndCancel) {
    if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    for (const int button : {IDCANCEL, IDOK}) {
        std::string text, title;
        bool hasOk = false, hasCancel = false, hasNo = false, questionIcon = false;
        DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND box) {
            // The icon's static: 20 on Windows, 1088 under Wine.
            const HICON question = ::LoadIconW(nullptr, IDI_QUESTION);
            for (const int iconId : {20, 1088}) {
                const HWND icon = ::GetDlgItem(box, iconId);
                if (icon != nullptr && reinterpret_cast<HICON>(::SendMessageW(icon, STM_GETICON, 0, 0)) == question)
                    questionIcon = true;
            }
            title = win32::WindowTextUtf8(box);
            text = win32::WindowTextUtf8(::GetDlgItem(box, 0xFFFF));
            hasOk = ::GetDlgItem(box, IDOK) != nullptr;
            hasCancel = ::GetDlgItem(box, IDCANCEL) != nullptr;
            hasNo = ::GetDlgItem(box, IDNO) != nullptr;
            ::PostMessageW(::GetDlgItem(box, button), BM_CLICK, 0, 0);
        });
        const bool ok = ProfileCommands::AskOverwrite(nullptr);
        ASSERT_TRUE(watcher.Found());
        EXPECT_EQ(ok, button == IDOK);
        EXPECT_EQ(text, "上書きオーケイ？");
        EXPECT_EQ(title, "Orbelshutter");
        EXPECT_TRUE(hasOk);
        EXPECT_TRUE(hasCancel);
        EXPECT_FALSE(hasNo);
        EXPECT_TRUE(questionIcon);
    }
}

// Clicks save and answers the real overwrite question with `button`: the question box's owner,
// or nullopt when no question came.
std::optional<HWND> SaveAnswering(ProfileForm& form, int button) {
    HWND owner = nullptr;
    DialogWatcher watcher(::GetCurrentThreadId(), [button, &owner](HWND box) {
        owner = ::GetWindow(box, GW_OWNER);
        ::PostMessageW(::GetDlgItem(box, button), BM_CLICK, 0, 0);
    });
    form.Click(kIdCmdSave);  // returns once the question is answered
    if (!watcher.Found()) return std::nullopt;
    return owner;
}

// The real main window over a working folder that holds the profile "keep" with the bytes
// "earlier", and that name typed: a save asks the real overwrite question.
struct EarlierProfile {
    EarlierProfile() { form.SetName("keep"); }
    std::optional<std::string> Bytes() const { return ReadBytes(folder.File(L"keep.orb")); }

    WorkingFolder folder;
    win32::Win32FileSystem files;
    win32::AnsiCodePage codePage{932};
    const bool written = WriteBytes(folder.File(L"keep.orb"), "earlier");
    ProfileForm form{folder.Path(), files, &codePage};  // the message box asks
};

TEST(OverwriteQuestion, CancelInTheRealBoxLeavesTheFile) {
    if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    EarlierProfile profile;
    ASSERT_TRUE(profile.written);
    EXPECT_EQ(SaveAnswering(profile.form, IDCANCEL), std::optional<HWND>(profile.form.Hwnd()))
        << "no question, or one that the main window does not own";
    EXPECT_EQ(profile.Bytes(), std::optional<std::string>("earlier"));
    ASSERT_TRUE(SaveAnswering(profile.form, IDOK).has_value());
    EXPECT_EQ(profile.Bytes(), std::optional<std::string>(FormatProfile(CaptureSettings{})));
}

// A profile saved over an existing one, answered OK, while another program (fileholder.exe,
// sharing reads only) holds the file: let go within a moment, the save goes through and says
// nothing; held throughout, the save fails with its red message and the file keeps its bytes.
// Either way nothing is left beside it.
TEST(OverwriteQuestion, OkWhileTheFileIsHeldSavesOnceItIsLetGoInTimeElseFailsInRed) {
    if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    using orb::testing::FileHolder;
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go in time" : "held throughout");
        EarlierProfile profile;
        ASSERT_TRUE(profile.written);
        FileHolder holder(profile.folder.File(L"keep.orb"),
                          letGo ? FileHolder::Until::NewFileBeside : FileHolder::Until::Released, 50);
        ASSERT_TRUE(holder.Holding());
        ASSERT_TRUE(SaveAnswering(profile.form, IDOK).has_value());
        const auto shown = profile.form.ShownMessages();
        if (letGo) {
            EXPECT_EQ(holder.WaitForExit(5'000), std::optional<DWORD>(orb::testing::HolderExit::kReleased))
                << "the holder let go while the new profile still waited beside";
            EXPECT_EQ(profile.Bytes(), std::optional<std::string>(FormatProfile(CaptureSettings{})));
            EXPECT_TRUE(shown.empty()) << shown.front().text;
        } else {
            EXPECT_EQ(profile.Bytes(), std::optional<std::string>("earlier"));
            EXPECT_EQ(shown, ProfileForm::RedMessage(msg::kProfileSaveFailed.text));
        }
        EXPECT_THAT(profile.folder.Names(), ElementsAreArray({std::wstring(L"keep.orb")})) << "nothing is left beside";
    }
}

// ---------------------------------------------------------------------------------------------
// A box of the tool's own (the folder dialog of 参照, the overwrite question of 保存) is a window
// in front other than the main window: Timer1's tick goes on as when the game is in front. The
// settings typed before the box opened are checked while it is open: good ones let the end screen
// behind it be shot within three ticks; a width too large is said in red and nothing is shot.
// Closed, the game is shot as before. The real window, with the real boxes.
struct OwnDialog {
    const char* name;
    int button;
    bool overwrites;     // the button asks the overwrite question (a profile of the typed name exists)
    bool widthTooLarge;  // a width the check refuses typed before the box opens
};
void PrintTo(const OwnDialog& dialog, std::ostream* os) { *os << dialog.name; }

class OwnDialogInFront : public ::testing::TestWithParam<OwnDialog> {
protected:
    void SetUp() override {
        if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    }
    WorkingFolder folder;  // the current directory and the program folder
    win32::Win32FileSystem files;
};

TEST_P(OwnDialogInFront, IsNotTheToolInFrontTheSettingsAreCheckedAndTheGameIsShot) {
    const OwnDialog& kind = GetParam();
    if (kind.overwrites) {
        ASSERT_TRUE(WriteBytes(folder.File(L"ｏｗｎ.orb"), "earlier"));
    }
    // The library in the working directory, so that the check passes and the shot is written.
    ASSERT_TRUE(
        ::CopyFileW(Widen(win32::ProgramFolder() + "\\imgctl.dll").c_str(), folder.File(L"imgctl.dll").c_str(), FALSE));
    orb::testing::ScratchFolder saveFolder(L"orb-own-dialog");
    orb::testing::GameSimProcess game(L"--size 640x480 --scene play --pos 400,300");
    ASSERT_NE(game.Window(), nullptr) << "the simulator's window did not appear";
    ASSERT_TRUE(game.Show(gamesim::GameScene::TimeUp));
    ProfileForm form(folder.Path(), files, nullptr);  // no answer given: the real question box
    ASSERT_NE(form.Hwnd(), nullptr);
    const HWND window = form.Hwnd();

    // The player at the tool: a tick sees it in front, and what is typed is checked before a shot.
    ::ShowWindow(window, SW_SHOWNORMAL);
    ASSERT_TRUE(orb::testing::BringToFront(window));
    EXPECT_EQ(form.TheProgram().RunTick(), TickOutcome::SettingsEditing);
    form.SetText(kIdTxtDir, saveFolder.PathUtf8());
    if (kind.widthTooLarge) form.SetText(kIdTxtWidth, "9999");
    if (kind.overwrites) form.Type(L"own");

    bool dialogInFront = false;
    std::vector<ProfileForm::Shown> shownWhileOpen;
    std::vector<std::wstring> filesWhileOpen;
    DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND dialog) {
        // The player is at the box.
        ::SetForegroundWindow(dialog);
        for (int i = 0; i < 100 && ::GetForegroundWindow() != dialog; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        dialogInFront = ::GetForegroundWindow() == dialog;
        // Timer1 fires while the box is open: the box's own message loop runs the tick on the
        // window's thread. Three ticks at most, as the player waits about three seconds.
        for (int tick = 0; tick < 3 && filesWhileOpen.empty(); ++tick) {
            ::SendMessageW(window, WM_TIMER, FormMain::kTimer1, 0);
            const auto shown = form.ShownMessages();
            shownWhileOpen.insert(shownWhileOpen.end(), shown.begin(), shown.end());
            filesWhileOpen = saveFolder.Names();
        }
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    form.Click(kind.button);  // returns once the box is closed
    ASSERT_TRUE(watcher.Found()) << "no box opened";
    ASSERT_TRUE(dialogInFront);
    ASSERT_FALSE(shownWhileOpen.empty());
    if (kind.widthTooLarge) {
        EXPECT_THAT(shownWhileOpen, ::testing::Each(ProfileForm::Shown{msg::kWidthTooLarge.text, true}));
        EXPECT_THAT(filesWhileOpen, ::testing::IsEmpty()) << "shot with a width the check refuses";
        EXPECT_TRUE(form.TheProgram().Tick().SettingsDirty());
    } else {
        EXPECT_EQ(shownWhileOpen.back(), (ProfileForm::Shown{msg::kShotOk.text, false}));
        EXPECT_THAT(filesWhileOpen, ::testing::ElementsAre(::testing::StartsWith(L"TimeUp ")));
        EXPECT_FALSE(form.TheProgram().Tick().SettingsDirty());
    }

    // Closed: the width put right, the next end screen is shot with the game in front.
    form.SetText(kIdTxtWidth, "500");
    ASSERT_TRUE(game.Show(gamesim::GameScene::Play));
    ASSERT_TRUE(orb::testing::BringToFront(game.Window()));
    EXPECT_EQ(form.TheProgram().RunTick(), TickOutcome::Idle);
    ASSERT_TRUE(game.Show(gamesim::GameScene::GameSet));
    EXPECT_EQ(form.TheProgram().RunTick(), TickOutcome::Captured);
    EXPECT_EQ(form.NaviText(), msg::kShotOk.text);
    EXPECT_EQ(saveFolder.Names().size(), kind.widthTooLarge ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Boxes, OwnDialogInFront,
                         ::testing::Values(OwnDialog{"FolderDialog", kIdCmdDir, false, false},
                                           OwnDialog{"OverwriteQuestion", kIdCmdSave, true, false},
                                           OwnDialog{"FolderDialogWidthTooLarge", kIdCmdDir, false, true},
                                           OwnDialog{"OverwriteQuestionWidthTooLarge", kIdCmdSave, true, true}),
                         [](const ::testing::TestParamInfo<OwnDialog>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb::ui
