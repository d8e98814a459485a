// The real main window as the program starts it: its controls, initial values, the size-mode
// rule, the navigator line and the capture tick on its own window.
#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "GameSimProcess.h"
#include "ImageDecoding.h"
#include "LayoutChecks.h"
#include "TestWindow.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"
#include "ui/Program.h"

namespace orb::ui {
namespace {

using orb::testing::ClientRectOf;
using orb::testing::DecodedImage;
using orb::testing::DecodeImageFile;
using orb::testing::ExpectPlacedByTheTable;
using orb::testing::PumpMessages;
using orb::testing::TestWindow;
using win32::Widen;
using win32::WindowTextUtf8;

// Reads the window class into a 64-character buffer; GetClassNameW cuts a longer name short, which
// is enough for the short class names the tests compare against ("Button", "Edit", "ComboBox",
// "Static").
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

// Each test gets the real program, started hidden, with its window and controls built from
// kFormLayout. SetUp stops Timer1, so a tick runs only when a test calls RunTick or sends WM_TIMER
// itself. TearDown releases the program before pumping, so the messages sent while the window goes
// away are handled before the next test starts.
class FormMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hidden: under Wine without a window manager, closing a shown captioned window waits for
        // the manager for two seconds.
        program = Program::Start(::GetModuleHandleW(nullptr), SW_HIDE, services.ForProgram());
        // A fatal failure in SetUp skips the test body, so no test runs with form and hwnd left
        // null.
        ASSERT_NE(program, nullptr);
        form = &program->Form();
        hwnd = form->Hwnd();
        // Ticks run only when a test asks: Timer1 must have been running, and stops here.
        timerWasRunning = ::KillTimer(hwnd, FormMain::kTimer1) != 0;
        PumpMessages();
    }
    // Also runs after ClosingTheWindowEndsTheMessageLoop has already destroyed the window, so
    // releasing the program must cope with a window that is gone.
    void TearDown() override {
        program.reset();
        PumpMessages();
    }

    HWND Item(int id) const { return ::GetDlgItem(hwnd, id); }
    bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    // Gives BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE as an LRESULT, which is compared
    // directly with those constants.
    LRESULT Check(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0); }

    // What the window procedure tells a static-looking control to draw with.
    struct StaticColors {
        COLORREF text;
        int backgroundMode;
        HBRUSH brush;
    };
    // The memory DC is seeded with an unlikely text colour, RGB(1, 2, 3), and OPAQUE mode. It is
    // then sent as WM_CTLCOLORSTATIC, as the system would send it, so whatever the window
    // procedure changes shows in the values read back. If the procedure leaves the DC alone, the
    // result is RGB(1, 2, 3) and OPAQUE, together with whatever brush it returned.
    StaticColors ColorsFor(int id) const {
        win32::UniqueDc dc(::CreateCompatibleDC(nullptr));
        ::SetTextColor(dc.Get(), RGB(1, 2, 3));
        ::SetBkMode(dc.Get(), OPAQUE);
        const auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(
            hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()), reinterpret_cast<LPARAM>(Item(id))));
        return {::GetTextColor(dc.Get()), ::GetBkMode(dc.Get()), brush};
    }
    // WM_GETFONT gives null for a control that draws with the system font. The check then fails,
    // and GetObjectW leaves the description zeroed.
    LOGFONTW FontOf(int id) const {
        LOGFONTW font{};
        const auto handle = reinterpret_cast<HFONT>(::SendMessageW(Item(id), WM_GETFONT, 0, 0));
        EXPECT_NE(handle, nullptr);
        ::GetObjectW(handle, sizeof(font), &font);
        return font;
    }
    // Bold means a weight of at least FW_BOLD (700) and regular means below FW_SEMIBOLD (600), so
    // a weight from 600 to 699 fails both ways.
    void ExpectNavi(const std::string& text, COLORREF color, bool bold) const {
        EXPECT_EQ(WindowTextUtf8(Item(kIdTxtNavi)), text);
        EXPECT_EQ(ColorsFor(kIdTxtNavi).text, color);
        const LONG weight = FontOf(kIdTxtNavi).lfWeight;
        if (bold) {
            EXPECT_GE(weight, FW_BOLD);
        } else {
            EXPECT_LT(weight, FW_SEMIBOLD);
        }
    }

    // Members are destroyed in reverse order of declaration, so the services outlive the program
    // even without the reset in TearDown.
    Win32Services services;  // outlives the window
    std::unique_ptr<Program> program;
    // Points into the program; it is valid only while program holds it.
    FormMain* form = nullptr;  // the program's window
    HWND hwnd = nullptr;
    // KillTimer returns nonzero only when the timer existed, so this records whether the program
    // started Timer1.
    bool timerWasRunning = false;
};

// For each layout entry this checks the parent, visibility, enabled state under the default size
// mode, the style for the entry's kind, the drop-down height, the caption and the placement at the
// window's DPI.
TEST_F(FormMainTest, EveryControlOfTheLayoutExistsWithItsCaptionStateAndPlace) {
    const int dpi = win32::DpiOfWindow(hwnd);
    for (const ControlDef& def : kFormLayout) {
        SCOPED_TRACE(def.name);
        const HWND control = Item(def.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(::GetParent(control), hwnd);
        EXPECT_NE(::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE, 0);
        // The size-mode rule as the default settings choose it; ReadSettingsGivesTheDefaultsAtStart
        // checks every setting's starting state.
        EXPECT_EQ(::IsWindowEnabled(control) != FALSE, EnabledUnderSizeMode(def.id, CaptureSettings{}.optSize));

        const LONG style = ::GetWindowLongW(control, GWL_STYLE);
        switch (def.kind) {
            case ControlKind::Frame:
                EXPECT_EQ(ClassOf(control), L"Button");
                EXPECT_EQ(style & BS_TYPEMASK, BS_GROUPBOX);
                break;
            case ControlKind::CheckBox: EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX); break;
            case ControlKind::Option:
                EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
                EXPECT_EQ((style & WS_GROUP) != 0, def.groupStart);
                break;
            case ControlKind::Edit:
            case ControlKind::NumberEdit:
                EXPECT_EQ(ClassOf(control), L"Edit");
                EXPECT_EQ(style & ES_READONLY, 0);
                break;
            case ControlKind::DropDownList:
                EXPECT_EQ(ClassOf(control), L"ComboBox");
                // The low two bits of a combo box style hold its type (CBS_SIMPLE 1, CBS_DROPDOWN
                // 2, CBS_DROPDOWNLIST 3), so the mask is 3 rather than a single flag test.
                EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
                break;
            case ControlKind::ComboBox:
                EXPECT_EQ(ClassOf(control), L"ComboBox");
                EXPECT_EQ(style & 3, CBS_DROPDOWN);
                break;
            case ControlKind::Button: EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON); break;
            case ControlKind::Label: EXPECT_EQ(ClassOf(control), L"Static"); break;
            case ControlKind::Navi:
                EXPECT_EQ(ClassOf(control), L"Edit");
                EXPECT_NE(style & ES_READONLY, 0);
                // ES_LEFT is zero, so masking both alignment bits and comparing with ES_CENTER
                // rules out right alignment as well as left.
                EXPECT_EQ(style & (ES_CENTER | ES_RIGHT), ES_CENTER);
                break;
        }
        if (def.kind == ControlKind::DropDownList || def.kind == ControlKind::ComboBox) {
            // The drop-down list opens below the field and shows several entries.
            RECT dropped{};
            ::SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            EXPECT_GE(dropped.bottom - dropped.top, ScaleToDpi(100, dpi));
        } else if (def.kind != ControlKind::Edit && def.kind != ControlKind::NumberEdit) {
            EXPECT_EQ(WindowTextUtf8(control), def.caption);  // a box of a setting holds the setting
        }

        ExpectPlacedByTheTable(control, def, dpi);
    }
}

// With the IME on, as after typing a Japanese name, a number box would take full-width digits,
// which read as no number: the five number boxes have no input context; the name boxes keep one.
TEST_F(FormMainTest, NumberBoxesTakeNoInputMethodAndTheNameBoxesKeepIt) {
    // Collected in layout order, so the final comparison needs exactly these five names in this
    // order.
    std::vector<std::string> numberBoxes;
    for (const ControlDef& def : kFormLayout) {
        if (def.kind != ControlKind::NumberEdit && def.kind != ControlKind::Edit && def.kind != ControlKind::ComboBox)
            continue;
        SCOPED_TRACE(def.name);
        HWND box = Item(def.id);
        // The profile name is typed into the combo box's own edit field.
        if (def.kind == ControlKind::ComboBox) box = ::FindWindowExW(box, nullptr, L"Edit", nullptr);
        ASSERT_NE(box, nullptr);
        // ImmGetContext gives null for a window whose input context was removed. A context it does
        // return must be released, which the next line does.
        const HIMC context = ::ImmGetContext(box);
        if (context != nullptr) ::ImmReleaseContext(box, context);
        EXPECT_EQ(context == nullptr, def.kind == ControlKind::NumberEdit);
        if (def.kind == ControlKind::NumberEdit) numberBoxes.push_back(def.name);
    }
    EXPECT_EQ(numberBoxes, (std::vector<std::string>{"txtWidth", "txtHeight", "txtRate", "txtQuality", "txtFileSize"}));
}

// Walks the direct children through GW_CHILD and GW_HWNDNEXT. Each id must be in the layout and
// the count must equal kControlCount, so an extra window fails either way. The pairwise loop then
// checks n(n-1)/2 pairs, for example 3 pairs for 3 controls, for duplicate ids and names.
TEST_F(FormMainTest, HasOnlyTheLayoutsControlsAndEveryIdOnce) {
    int children = 0;
    for (HWND child = ::GetWindow(hwnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ++children;
        EXPECT_NE(FindControl(::GetDlgCtrlID(child)), nullptr) << ::GetDlgCtrlID(child);
    }
    EXPECT_EQ(children, static_cast<int>(kControlCount));
    // The window reaches each of them by its id, and nothing by an id the layout does not hold.
    for (const ControlDef& def : kFormLayout) EXPECT_EQ(form->Control(def.id), Item(def.id)) << def.name;
    EXPECT_EQ(form->Control(kIdNone), nullptr);
    // An id one below the first frame's is expected to find no control.
    EXPECT_EQ(form->Control(kIdFrame1 - 1), nullptr);
    for (std::size_t i = 0; i < kControlCount; ++i)
        for (std::size_t j = i + 1; j < kControlCount; ++j) {
            EXPECT_NE(kFormLayout[i].id, kFormLayout[j].id) << kFormLayout[i].name;
            EXPECT_STRNE(kFormLayout[i].name, kFormLayout[j].name);
        }
}

// ClientPlacement gives client-area coordinates. The frame check adds def.x and def.y to the size
// and compares the result with the frame's own width and height, so those fields are read as
// offsets inside the frame.
TEST_F(FormMainTest, EveryControlLiesInsideItsFrameAndTheClientArea) {
    for (const ControlDef& def : kFormLayout) {
        SCOPED_TRACE(def.name);
        const LayoutRect rect = ClientPlacement(def);
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.x + rect.width, kClientWidth);
        EXPECT_LE(rect.y + rect.height, kClientHeight);
        if (def.parentId == kIdNone) continue;
        const ControlDef* frame = FindControl(def.parentId);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->kind, ControlKind::Frame);
        EXPECT_LE(def.x + def.width, frame->width);
        EXPECT_LE(def.y + def.height, frame->height);
    }
}

// No maximize box and no thick frame is what makes the window fixed in size. The client area is
// the design size scaled to the window's DPI.
TEST_F(FormMainTest, IsAFixedSizeWindowWithTheToolsCaptionAndClientArea) {
    EXPECT_EQ(WindowTextUtf8(hwnd), "Orbelshutter");
    const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);

    RECT client{};
    ASSERT_TRUE(::GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, ScaleToDpi(kClientWidth, win32::DpiOfWindow(hwnd)));
    EXPECT_EQ(client.bottom, ScaleToDpi(kClientHeight, win32::DpiOfWindow(hwnd)));
}

// CB_GETLBTEXT returns the length without the terminating null, so each entry is one character,
// from L'A' + 0 to L'A' + 25. Selection index 2 is therefore "C".
TEST_F(FormMainTest, TheHotKeyListHoldsTheLettersWithCSelectedAndTheProfileBoxIsEmpty) {
    const HWND cmbKey = Item(kIdCmbKey);
    ASSERT_EQ(::SendMessageW(cmbKey, CB_GETCOUNT, 0, 0), 26);
    for (int i = 0; i < 26; ++i) {
        wchar_t item[8] = {};
        ASSERT_EQ(::SendMessageW(cmbKey, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item)), 1);
        EXPECT_EQ(item[0], static_cast<wchar_t>(L'A' + i));
    }
    EXPECT_EQ(::SendMessageW(cmbKey, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(WindowTextUtf8(cmbKey), "C");

    const HWND cmbSetting = Item(kIdCmbSetting);
    EXPECT_EQ(::SendMessageW(cmbSetting, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(WindowTextUtf8(cmbSetting), "");
}

TEST_F(FormMainTest, StartsWithTheInitialNavigatorLineInTheWindowTextColourAndRegularType) {
    ExpectNavi(msg::kInitial, ::GetSysColor(COLOR_WINDOWTEXT), false);
}

// Checks that the values the window starts with read back as a default-constructed
// CaptureSettings.
TEST_F(FormMainTest, ReadSettingsGivesTheDefaultsAtStart) {
    EXPECT_EQ(ReadSettingsFromControls(program->Form().Hwnd()), CaptureSettings{});
}

// `edit` changes the live window; `expect` applies the matching change to a default
// CaptureSettings, so each case states only what differs from the defaults.
struct SettingsEdit {
    const char* what;
    void (*edit)(HWND form);
    void (*expect)(CaptureSettings& settings);
};

void SetCheck(HWND form, int id, WPARAM state) { ::SendMessageW(::GetDlgItem(form, id), BM_SETCHECK, state, 0); }
void SetText(HWND form, int id, const char* text) { ::SetWindowTextW(::GetDlgItem(form, id), Widen(text).c_str()); }

// The text boxes are read as typed and not parsed: "3 75", "12.5px", an empty rate, full-width
// digits and "1e2" all come back unchanged. Unchecking the one checked size option reads as
// kNoChoice. When two size options are checked, the lower index is read.
const SettingsEdit kSettingsEdits[] = {
    {"chkTimeUp off", [](HWND f) { SetCheck(f, kIdChkTimeUp, BST_UNCHECKED); },
     [](CaptureSettings& s) { s.chkTimeUp = 0; }},
    {"chkGameSet off", [](HWND f) { SetCheck(f, kIdChkGameSet, BST_UNCHECKED); },
     [](CaptureSettings& s) { s.chkGameSet = 0; }},
    {"chkSurvival off", [](HWND f) { SetCheck(f, kIdChkSurvival, BST_UNCHECKED); },
     [](CaptureSettings& s) { s.chkSurvival = 0; }},
    {"chkKey on", [](HWND f) { SetCheck(f, kIdChkKey, BST_CHECKED); }, [](CaptureSettings& s) { s.chkKey = 1; }},
    {"cmbKey Z", [](HWND f) { ::SendMessageW(::GetDlgItem(f, kIdCmbKey), CB_SETCURSEL, 25, 0); },
     [](CaptureSettings& s) { s.cmbKey = "Z"; }},
    {"cmbKey A", [](HWND f) { ::SendMessageW(::GetDlgItem(f, kIdCmbKey), CB_SETCURSEL, 0, 0); },
     [](CaptureSettings& s) { s.cmbKey = "A"; }},
    {"optSize 3", [](HWND f) { ::SendMessageW(::GetDlgItem(f, kIdOptSize3), BM_CLICK, 0, 0); },
     [](CaptureSettings& s) { s.optSize = 3; }},
    {"no optSize", [](HWND f) { SetCheck(f, kIdOptSize0, BST_UNCHECKED); },
     [](CaptureSettings& s) { s.optSize = kNoChoice; }},
    {"two optSize: the first wins", [](HWND f) { SetCheck(f, kIdOptSize2, BST_CHECKED); },
     [](CaptureSettings& s) { s.optSize = 0; }},
    {"txtWidth", [](HWND f) { SetText(f, kIdTxtWidth, "3 75"); }, [](CaptureSettings& s) { s.txtWidth = "3 75"; }},
    {"txtHeight", [](HWND f) { SetText(f, kIdTxtHeight, "12.5px"); },
     [](CaptureSettings& s) { s.txtHeight = "12.5px"; }},
    {"txtRate", [](HWND f) { SetText(f, kIdTxtRate, ""); }, [](CaptureSettings& s) { s.txtRate = ""; }},
    {"optFile 0", [](HWND f) { ::SendMessageW(::GetDlgItem(f, kIdOptFile0), BM_CLICK, 0, 0); },
     [](CaptureSettings& s) { s.optFile = 0; }},
    {"optFile 1", [](HWND f) { ::SendMessageW(::GetDlgItem(f, kIdOptFile1), BM_CLICK, 0, 0); },
     [](CaptureSettings& s) { s.optFile = 1; }},
    {"txtQuality", [](HWND f) { SetText(f, kIdTxtQuality, "１００"); },
     [](CaptureSettings& s) { s.txtQuality = "１００"; }},
    {"txtFileSize", [](HWND f) { SetText(f, kIdTxtFileSize, "1e2"); },
     [](CaptureSettings& s) { s.txtFileSize = "1e2"; }},
    {"chkMosaic 1P and 6P",
     [](HWND f) {
         // ChkMosaicId takes a zero-based index, so 0 and 5 are the first and sixth boxes,
         // matching 1P and 6P in the case name and positions 0 and 5 in the expected array.
         SetCheck(f, ChkMosaicId(0), BST_CHECKED);
         SetCheck(f, ChkMosaicId(5), BST_CHECKED);
     },
     [](CaptureSettings& s) { s.chkMosaic = {1, 0, 0, 0, 0, 1}; }},
    {"chkMosaic 3P", [](HWND f) { SetCheck(f, ChkMosaicId(2), BST_CHECKED); },
     [](CaptureSettings& s) { s.chkMosaic[2] = 1; }},
    {"chkMosaic2", [](HWND f) { SetCheck(f, kIdChkMosaic2, BST_CHECKED); },
     [](CaptureSettings& s) { s.chkMosaic2 = 1; }},
    {"txtDir", [](HWND f) { SetText(f, kIdTxtDir, "D:\\スクショ\\メテオス"); },
     [](CaptureSettings& s) { s.txtDir = "D:\\スクショ\\メテオス"; }},
    {"profile name is no setting", [](HWND f) { SetText(f, kIdCmbSetting, "いつもの"); }, [](CaptureSettings&) {}},
};

class FormMainSettingsTest : public FormMainTest, public ::testing::WithParamInterface<SettingsEdit> {};

// The first read proves the starting state is the defaults, so any difference in the second read
// comes from the edit alone.
TEST_P(FormMainSettingsTest, ReadSettingsReadsTheControlsAfresh) {
    const SettingsEdit& edit = GetParam();
    CaptureSettings expected;
    edit.expect(expected);
    EXPECT_EQ(ReadSettingsFromControls(program->Form().Hwnd()), CaptureSettings{});
    edit.edit(hwnd);
    EXPECT_EQ(ReadSettingsFromControls(program->Form().Hwnd()), expected) << edit.what;
}

// There is no name generator here, so gtest names these cases by their index.
INSTANTIATE_TEST_SUITE_P(Edits, FormMainSettingsTest, ::testing::ValuesIn(kSettingsEdits));

// `index` is the size option to click; the three flags say which of the width, height and rate
// boxes must then be enabled.
struct SizeModeCase {
    int index;
    bool width, height, rate;
};

class FormMainSizeModeTest : public FormMainTest, public ::testing::WithParamInterface<SizeModeCase> {
protected:
    // Exactly one size option may be checked. The three texts are compared with the window's
    // starting values, which the rule must not clear.
    void ExpectMode(const SizeModeCase& c) {
        EXPECT_EQ(Enabled(kIdTxtWidth), c.width);
        EXPECT_EQ(Enabled(kIdTxtHeight), c.height);
        EXPECT_EQ(Enabled(kIdTxtRate), c.rate);
        for (int i = 0; i < kSizeModeCount; ++i)
            EXPECT_EQ(Check(OptSizeId(i)), i == c.index ? BST_CHECKED : BST_UNCHECKED) << i;
        EXPECT_EQ(ReadSettingsFromControls(program->Form().Hwnd()).optSize, c.index);
        // A disabled box keeps its text.
        EXPECT_EQ(WindowTextUtf8(Item(kIdTxtWidth)), "500");
        EXPECT_EQ(WindowTextUtf8(Item(kIdTxtHeight)), "375");
        EXPECT_EQ(WindowTextUtf8(Item(kIdTxtRate)), "100");
    }
};

// For example, mode 0 (width only) starts from mode 2 (width and height), so the height box must
// go from enabled to disabled.
TEST_P(FormMainSizeModeTest, AClickOnAnOptionButtonAppliesTheRule) {
    const SizeModeCase c = GetParam();
    // Start from another mode, so that every box has to change where the rule says so.
    const int other = (c.index + 2) % kSizeModeCount;
    ::SendMessageW(Item(OptSizeId(other)), BM_CLICK, 0, 0);
    ::SendMessageW(Item(OptSizeId(c.index)), BM_CLICK, 0, 0);
    PumpMessages();
    ExpectMode(c);
}

// The rule as these cases state it: mode 0 enables width, 1 height, 2 width and height, 3 rate
// only.
INSTANTIATE_TEST_SUITE_P(Modes, FormMainSizeModeTest,
                         ::testing::Values(SizeModeCase{0, true, false, false}, SizeModeCase{1, false, true, false},
                                           SizeModeCase{2, true, true, false}, SizeModeCase{3, false, false, true}));

// Mode 3 is set first; ApplySizeMode with 4 and with -1 must leave both the checked option and the
// enabled boxes of mode 3 as they were.
TEST_F(FormMainTest, TheSizeModeRuleIgnoresAnIndexOutsideTheGroup) {
    ::SendMessageW(Item(OptSizeId(3)), BM_CLICK, 0, 0);
    form->ApplySizeMode(4);
    form->ApplySizeMode(-1);
    EXPECT_EQ(ReadSettingsFromControls(program->Form().Hwnd()).optSize, 3);
    EXPECT_TRUE(Enabled(kIdTxtRate));
    EXPECT_FALSE(Enabled(kIdTxtWidth));
}

// The error messages come out red and bold, the news black and regular. An empty news text is
// still shown in black and regular.
TEST_F(FormMainTest, TheNavigatorLineIsRedAndBoldForErrorsAndBlackAndRegularOtherwise) {
    program->Form().Navi().Show(msg::kNoGame);
    ExpectNavi(msg::kNoGame.text, RGB(255, 0, 0), true);
    program->Form().Navi().Show(msg::kShotOk);
    ExpectNavi(msg::kShotOk.text, RGB(0, 0, 0), false);
    program->Form().Navi().Show(msg::kShotFailed);
    ExpectNavi(msg::kShotFailed.text, RGB(255, 0, 0), true);
    // Both fonts are the same face and size: only the weight tells an error.
    const LOGFONTW bold = FontOf(kIdTxtNavi);
    program->Form().Navi().Show(Message{"", MessageKind::News});
    ExpectNavi("", RGB(0, 0, 0), false);
    const LOGFONTW regular = FontOf(kIdTxtNavi);
    EXPECT_EQ(bold.lfHeight, regular.lfHeight);
    EXPECT_STREQ(bold.lfFaceName, regular.lfFaceName);
    // The regular font's height is the one FormMain::FontHeightFor gives for the window's DPI.
    EXPECT_EQ(regular.lfHeight, FormMain::FontHeightFor(win32::DpiOfWindow(hwnd)));
}

// Builds a program of its own with a FakeClock, so that the time of each change can be checked.
// The first Show repeats the initial text the line already holds, so even as a Problem it changes
// nothing: LastChange stays 0, the colour stays the window text colour and the font stays regular.
TEST(NaviLineTest, AnEqualTextChangesNothingAndAnotherTakesTheTime) {
    Win32Services system;
    fakes::FakeClock clock;
    const std::unique_ptr<Program> program =
        Program::Start(::GetModuleHandleW(nullptr), SW_HIDE,
                       ProgramServices{system.desktop, system.keyboard, clock, system.files, system.imageLibrary,
                                       win32::ProgramFolder()});
    ASSERT_NE(program, nullptr);
    ::KillTimer(program->Form().Hwnd(), FormMain::kTimer1);
    NaviLine& navi = program->Form().Navi();
    const HWND txtNavi = program->Form().Control(kIdTxtNavi);
    const auto font = [txtNavi] { return reinterpret_cast<HFONT>(::SendMessageW(txtNavi, WM_GETFONT, 0, 0)); };
    const HFONT regular = font();

    clock.ms = 777;
    navi.Show(Message{msg::kInitial, MessageKind::Problem});
    EXPECT_EQ(navi.LastChange(), 0u);
    EXPECT_EQ(navi.TextColor(), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(font(), regular);

    navi.Show(Message{"x", MessageKind::Problem});
    EXPECT_EQ(navi.LastChange(), 777u);
    EXPECT_EQ(WindowTextUtf8(txtNavi), "x");
    EXPECT_EQ(navi.TextColor(), RGB(255, 0, 0));
    EXPECT_NE(font(), regular);

    // The same text again, even as news, keeps the time, the colour and the bold font.
    clock.ms = 900;
    navi.Show(Message{"x", MessageKind::News});
    EXPECT_EQ(navi.LastChange(), 777u);
    EXPECT_EQ(navi.TextColor(), RGB(255, 0, 0));
    EXPECT_NE(font(), regular);

    // Another text as news: black and the regular font again.
    navi.Show(Message{"y", MessageKind::News});
    EXPECT_EQ(navi.TextColor(), RGB(0, 0, 0));
    EXPECT_EQ(font(), regular);
}

// Creates the described font, selects it into a memory DC and returns tmHeight, the line height in
// pixels. The guards are destroyed in reverse order, so the font is deselected before it and the
// DC are deleted.
int LineHeightOf(const LOGFONTW& description) {
    win32::UniqueFont font(::CreateFontIndirectW(&description));
    win32::UniqueDc dc(::CreateCompatibleDC(nullptr));
    win32::SelectObjectGuard select(dc.Get(), font.Get());
    TEXTMETRICW metrics{};
    EXPECT_TRUE(::GetTextMetricsW(dc.Get(), &metrics));
    return metrics.tmHeight;
}

// A negative lfHeight is a character height derived from points, such as -MulDiv(9, 96, 72) = -12
// for 9 points at 96 DPI. A positive one is a cell height, which must then equal the scaled line
// limit.
TEST_F(FormMainTest, TheFontIsNinePointOrSmallerAndItsLinesFitTheTextBoxes) {
    const int dpi = win32::DpiOfWindow(hwnd);
    for (int id : {kIdChkTimeUp, kIdTxtWidth, kIdLabel5, kIdTxtNavi}) {
        const LOGFONTW font = FontOf(id);
        EXPECT_STREQ(font.lfFaceName, L"MS UI Gothic");
        EXPECT_LE(LineHeightOf(font), ScaleToDpi(FormMain::kMaxLineHeight, dpi)) << id;
        if (font.lfHeight < 0) {
            EXPECT_EQ(font.lfHeight, -::MulDiv(FormMain::kFontPoints, dpi, 72));
        } else {
            EXPECT_EQ(font.lfHeight, ScaleToDpi(FormMain::kMaxLineHeight, dpi));
        }
    }
}

// TRANSPARENT mode with the NULL_BRUSH returned leaves the label's background undrawn, so the
// frame behind it shows through.
TEST_F(FormMainTest, LabelsAreTransparent) {
    for (int id : {kIdLabel5, kIdLabel6}) {
        const StaticColors colors = ColorsFor(id);
        EXPECT_EQ(colors.backgroundMode, TRANSPARENT) << id;
        EXPECT_EQ(colors.brush, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))) << id;
    }
}

// Another window is brought to the front so the tick does not report settings being edited. With
// no game window, the tick run by WM_TIMER shows kNoGame.
TEST_F(FormMainTest, Timer1RunsTheTickEverySecondFromTheStart) {
    EXPECT_TRUE(timerWasRunning);
    TestWindow other("Orbelshutter test: another window", 20, 600, 100, 50);
    ASSERT_TRUE(orb::testing::BringToFront(other.Hwnd()));
    ::SendMessageW(hwnd, WM_TIMER, FormMain::kTimer1, 0);
    EXPECT_EQ(WindowTextUtf8(Item(kIdTxtNavi)), msg::kNoGame.text);
}

// While the program's own window is in front, the tick marks the settings dirty. A later tick
// returns the same outcome but leaves the navigator line as it is.
TEST_F(FormMainTest, ATickWithTheWindowInFrontShowsThatSettingsAreBeingEdited) {
    ASSERT_TRUE(::SetForegroundWindow(hwnd));
    PumpMessages();
    ASSERT_EQ(::GetForegroundWindow(), hwnd);
    EXPECT_FALSE(program->Tick().SettingsDirty());
    EXPECT_EQ(program->RunTick(), TickOutcome::SettingsEditing);
    ExpectNavi(msg::kEditingSettings.text, RGB(0, 0, 0), false);
    EXPECT_TRUE(program->Tick().SettingsDirty());
    // Later ticks show nothing new.
    program->Form().Navi().Show(Message{"何か別のこと", MessageKind::Problem});
    EXPECT_EQ(program->RunTick(), TickOutcome::SettingsEditing);
    EXPECT_EQ(WindowTextUtf8(Item(kIdTxtNavi)), "何か別のこと");
}

// Asserts that no window titled "MeteosOnline" exists, so the tick's NoGame outcome does not
// depend on what else is running.
TEST_F(FormMainTest, ATickWithoutTheGameShowsItInRedAndLeavesTheSettingsState) {
    ASSERT_EQ(::FindWindowA(nullptr, "MeteosOnline"), nullptr);
    TestWindow other("Orbelshutter test: another window", 20, 600, 100, 50);
    ASSERT_TRUE(orb::testing::BringToFront(other.Hwnd()));
    EXPECT_EQ(program->RunTick(), TickOutcome::NoGame);
    ExpectNavi(msg::kNoGame.text, RGB(255, 0, 0), true);
    EXPECT_FALSE(program->Tick().SettingsDirty());

    // Dirty settings stay dirty while the game is missing.
    ASSERT_TRUE(::SetForegroundWindow(hwnd));
    // Bringing the program's window to the front marks the settings dirty. Going back to the other
    // window gives NoGame again without clearing the flag.
    EXPECT_EQ(program->RunTick(), TickOutcome::SettingsEditing);
    ASSERT_TRUE(orb::testing::BringToFront(other.Hwnd()));
    EXPECT_EQ(program->RunTick(), TickOutcome::NoGame);
    EXPECT_TRUE(program->Tick().SettingsDirty());
    ExpectNavi(msg::kNoGame.text, RGB(255, 0, 0), true);
}

// The shots of `reason` in `folder`, newest last by name.
std::vector<std::filesystem::path> ShotsIn(const std::filesystem::path& folder, const std::wstring& reason) {
    // The error_code overload makes an unreadable or missing folder yield an empty list instead of
    // throwing.
    std::vector<std::filesystem::path> shots;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::wstring name = entry.path().filename().wstring();
        // rfind with position 0 is a prefix test: the name must start with the reason and a space
        // and end in ".jpg".
        if (name.rfind(reason + L" ", 0) == 0 && entry.path().extension() == L".jpg") shots.push_back(entry.path());
    }
    return shots;
}

TEST_F(FormMainTest, ATickShootsTheGameWithTheWindowsSettingsIntoTheProgramFolder) {
    // The program folder is the save folder while txtDir is empty; shots of an earlier run go first.
    const std::filesystem::path folder(Widen(win32::ProgramFolder()));
    const auto removeShots = [&] {
        for (const auto& shot : ShotsIn(folder, L"TimeUp")) std::filesystem::remove(shot);
    };
    removeShots();
    // The destructor runs removeShots on every way out of the test, including an ASSERT that
    // returns early.
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{removeShots};

    orb::testing::GameSimProcess game(L"--size 640x480 --scene play --pos 400,300");
    ASSERT_NE(game.Window(), nullptr) << "the simulator's window did not appear";
    ASSERT_TRUE(::SetForegroundWindow(game.Window()));
    PumpMessages();
    // The game in play: the tick finds it and nothing to shoot.
    EXPECT_EQ(program->RunTick(), TickOutcome::Idle);
    EXPECT_TRUE(ShotsIn(folder, L"TimeUp").empty());

    // An end screen: shot at the window's default size, 500 x 375.
    ASSERT_TRUE(game.Show(gamesim::GameScene::TimeUp));
    EXPECT_EQ(program->RunTick(), TickOutcome::Captured);
    std::vector<std::filesystem::path> shots = ShotsIn(folder, L"TimeUp");
    ASSERT_EQ(shots.size(), 1u);
    DecodedImage picture = DecodeImageFile(shots[0]);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 500u);
    EXPECT_EQ(picture.height, 375u);
    // Removing the first shot makes the next count of exactly one prove that a second shot was
    // taken.
    removeShots();

    // The window's own settings are what the tick uses: a height of 240 in mode 1 gives 320 x 240.
    ::SetWindowTextW(Item(kIdTxtHeight), L"240");
    ::SendMessageW(Item(OptSizeId(1)), BM_CLICK, 0, 0);
    // A click brings the window to the front, as the user's would; the player goes back to the game.
    ASSERT_TRUE(::SetForegroundWindow(game.Window()));
    PumpMessages();
    ASSERT_TRUE(game.Show(gamesim::GameScene::Play));
    EXPECT_EQ(program->RunTick(), TickOutcome::Idle);
    ASSERT_TRUE(game.Show(gamesim::GameScene::TimeUp));
    EXPECT_EQ(program->RunTick(), TickOutcome::Captured);
    shots = ShotsIn(folder, L"TimeUp");
    ASSERT_EQ(shots.size(), 1u);
    picture = DecodeImageFile(shots[0]);
    ASSERT_TRUE(picture.ok);
    // 320 x 240 keeps the 4:3 shape of the default 500 x 375: 240 × 500 / 375 = 320.
    EXPECT_EQ(picture.width, 320u);
    EXPECT_EQ(picture.height, 240u);
}

// Sends WM_DPICHANGED for 192 DPI with the current window rectangle as the suggestion. The client
// area, each control's left, top and width, and the font height must then all be doubled.
TEST_F(FormMainTest, FollowsAChangeOfDpi) {
    ASSERT_EQ(win32::DpiOfWindow(hwnd), kDesignDpi);
    const LONG heightAt96 = FontOf(kIdChkTimeUp).lfHeight;
    RECT suggested{};
    ::GetWindowRect(hwnd, &suggested);
    ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, ScaleToDpi(kClientWidth, 192));
    EXPECT_EQ(client.bottom, ScaleToDpi(kClientHeight, 192));
    EXPECT_EQ(ScaleToDpi(kClientWidth, 192), 2 * kClientWidth) << "twice the size at twice the DPI";
    for (const ControlDef& def : kFormLayout) {
        SCOPED_TRACE(def.name);
        const LayoutRect at96 = ClientPlacement(def);
        const RECT actual = ClientRectOf(Item(def.id));
        EXPECT_EQ(actual.left, at96.x * 2);
        EXPECT_EQ(actual.top, at96.y * 2);
        EXPECT_EQ(actual.right - actual.left, at96.width * 2);
    }
    EXPECT_EQ(FontOf(kIdChkTimeUp).lfHeight, 2 * heightAt96);
    // Showing an error after the change checks that the bold font is also built at the new DPI,
    // not only the regular one.
    program->Form().Navi().Show(msg::kNoGame);
    EXPECT_EQ(FontOf(kIdTxtNavi).lfHeight, 2 * heightAt96);
    EXPECT_GE(FontOf(kIdTxtNavi).lfWeight, FW_BOLD);
}

// Destroying the window must post WM_QUIT and clear the window's handle; TearDown then releases a
// program whose window is already gone.
TEST_F(FormMainTest, ClosingTheWindowEndsTheMessageLoop) {
    ::DestroyWindow(hwnd);
    MSG message{};
    EXPECT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(form->Hwnd(), nullptr);
}

}  // namespace
}  // namespace orb::ui
