// The save-folder commands against the real shell: the folder dialog and the explorer window.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "capture/CaptureParameters.h"
#include "DialogWatcher.h"
#include "ScratchFolder.h"
#include "platform/win32/Text.h"
#include "shared/win32/Handles.h"
#include "ui/BrowseForFolders.h"
#include "ui/Program.h"

namespace orb::ui {
namespace {

using orb::testing::DialogWatcher;
using win32::Narrow;
using win32::Widen;

// A window's text, wide to compare with paths.
std::wstring WindowTextOf(HWND window) { return Widen(win32::WindowTextUtf8(window)); }

// A folder of its own under the temporary folder, removed afterwards.
using TempFolder = orb::testing::ScratchFolder;

// What the folder dialog showed when it was found.
struct DialogView {
    std::wstring selected;    // the tree's selected item
    bool titleShown = false;  // a static text with the title
};

BOOL CALLBACK FindTitle(HWND child, LPARAM view) {
    auto* v = reinterpret_cast<std::pair<std::wstring, bool>*>(view);
    if (WindowTextOf(child) == v->first) v->second = true;
    return TRUE;
}

BOOL CALLBACK FindTree(HWND child, LPARAM tree) {
    wchar_t className[32] = {};
    ::GetClassNameW(child, className, 32);
    if (std::wstring(className) == WC_TREEVIEWW) {
        *reinterpret_cast<HWND*>(tree) = child;
        return FALSE;
    }
    return TRUE;
}

DialogView Inspect(HWND dialog, const std::wstring& title) {
    DialogView view;
    std::pair<std::wstring, bool> titleSearch{title, false};
    ::EnumChildWindows(dialog, &FindTitle, reinterpret_cast<LPARAM>(&titleSearch));
    view.titleShown = titleSearch.second;
    HWND tree = nullptr;
    ::EnumChildWindows(dialog, &FindTree, reinterpret_cast<LPARAM>(&tree));
    if (tree != nullptr) {
        const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        wchar_t text[MAX_PATH] = {};
        TVITEMW tvItem{};
        tvItem.mask = TVIF_TEXT;
        tvItem.hItem = item;
        tvItem.pszText = text;
        tvItem.cchTextMax = MAX_PATH;
        if (item != nullptr && ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvItem))) {
            view.selected = text;
        }
    }
    return view;
}

// Escape as the user presses it: a key press in the control that has the keyboard focus.
void PressEscape(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    HWND target = dialog;
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus != nullptr)
        target = info.hwndFocus;
    ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

class FolderDialog : public ::testing::Test {
protected:
    void SetUp() override {
        if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
        WarmUpOnce();
    }

private:
    // Under Wine the first folder dialog of a process, on a loaded machine, has been seen to stay
    // on the root while the shell namespace is read for the first time (the selection sent when
    // the dialog is initialised is lost); later dialogs select at once. The tests look at the
    // dialog as a player sees it after that first start: one dialog is opened and cancelled first.
    static void WarmUpOnce() {
        static bool warmedUp = false;
        if (warmedUp) return;
        warmedUp = true;
        DialogWatcher watcher(::GetCurrentThreadId(), [](HWND dialog) { PressEscape(dialog); });
        BrowseForFolders::BrowseForFolder(nullptr, "warm-up", "C:\\", BrowseForFolders::kSaveFolderFlags);
    }
};

TEST_F(FolderDialog, OpensOnTheInitialFolderAndEscapeGivesNothing) {
    TempFolder start(L"orb-browse-start");
    // Under Wine a folder dialog now and then stays on a folder above the one it was asked to
    // select (seen once in a few dozen runs, on a fresh prefix, even after the warm-up): Wine's
    // tree loses the selection sent while the dialog starts. Windows does not. The dialog is
    // opened again, at most three times, until it shows the start folder; each time the title
    // shows and Escape gives nothing.
    DialogView view;
    for (int attempt = 0; attempt < 3 && view.selected != start.Leaf(); ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
        DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND dialog) {
            // The tree fills in after the dialog appears, and under Wine on a loaded machine that
            // has taken more than five seconds: wait up to fifteen for the selection.
            view = Inspect(dialog, L"保存場所");
            for (int i = 0; i < 300 && view.selected != start.Leaf(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                view = Inspect(dialog, L"保存場所");
            }
            PressEscape(dialog);
        });
        const std::string chosen = BrowseForFolders::BrowseForFolder(nullptr, "保存場所", Narrow(start.Path()) + "\\",
                                                                     BrowseForFolders::kSaveFolderFlags);
        ASSERT_TRUE(watcher.Found());
        EXPECT_EQ(chosen, "");
        EXPECT_TRUE(view.titleShown);
    }
    EXPECT_EQ(view.selected, start.Leaf());
}

TEST_F(FolderDialog, OkGivesTheSelectedFolderPath) {
    TempFolder start(L"orb-browse-from");
    TempFolder other(L"orb-browse-ザ保存先");
    DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND dialog) {
        ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(other.Path().c_str()));
        // The tree may take seconds on a busy machine: press OK once it shows the new folder.
        for (int i = 0; i < 300 && Inspect(dialog, L"保存場所").selected != other.Leaf(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const std::string chosen = BrowseForFolders::BrowseForFolder(nullptr, "保存場所", Narrow(start.Path()),
                                                                 BrowseForFolders::kSaveFolderFlags);
    ASSERT_TRUE(watcher.Found());
    EXPECT_EQ(chosen, Narrow(other.Path()));
}

TEST_F(FolderDialog, AVirtualItemWithoutAFolderPathGivesNothing) {
    TempFolder start(L"orb-browse-virtual");
    DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND dialog) {
        PIDLIST_ABSOLUTE drives = nullptr;
        if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives))) {
            ::SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(drives));
            ::CoTaskMemFree(drives);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const std::string chosen = BrowseForFolders::BrowseForFolder(nullptr, "保存場所", Narrow(start.Path()),
                                                                 BrowseForFolders::kSaveFolderFlags);
    ASSERT_TRUE(watcher.Found());
    EXPECT_EQ(chosen, "");
}

// The "参照" button: the dialog on the save path; a choice goes into txtDir, a cancel does not.
class SaveFolderButtons : public FolderDialog {
protected:
    void SetUp() override {
        FolderDialog::SetUp();
        if (IsSkipped()) return;
        owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
        txtDir = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 80, 20, owner, nullptr, ::GetModuleHandleW(nullptr),
                                   nullptr);
        ASSERT_NE(txtDir, nullptr);
    }
    void TearDown() override {
        if (owner != nullptr) ::DestroyWindow(owner);
    }
    HWND owner = nullptr;
    HWND txtDir = nullptr;
};

TEST_F(SaveFolderButtons, AnEmptyDirOpensOnTheProgramFolderAndCancelKeepsTheText) {
    TempFolder program(L"orb-browse-program");
    DialogView view;
    DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND dialog) {
        view = Inspect(dialog, L"保存場所");
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    BrowseForFolders::BrowseSaveFolder(owner, txtDir, Narrow(program.Path()));
    ASSERT_TRUE(watcher.Found());
    EXPECT_EQ(view.selected, program.Leaf());
    EXPECT_EQ(WindowTextOf(txtDir), L"");
}

TEST_F(SaveFolderButtons, AChosenFolderBecomesTheDirText) {
    TempFolder program(L"orb-browse-prog2");
    TempFolder chosen(L"orb-browse-選んだ");
    ::SetWindowTextW(txtDir, L"shots");
    DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND dialog) {
        ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(chosen.Path().c_str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    BrowseForFolders::BrowseSaveFolder(owner, txtDir, Narrow(program.Path()));
    ASSERT_TRUE(watcher.Found());
    EXPECT_EQ(WindowTextOf(txtDir), chosen.Path());
}

// A folder already in the box: the dialog opens on the save path it names, and a cancel leaves
// the box as it was (the shots keep going there, not to the program folder).
TEST_F(SaveFolderButtons, ACancelKeepsTheFolderAlreadyInTheBox) {
    TempFolder program(L"orb-browse-prog3");
    ASSERT_TRUE(::CreateDirectoryW((program.Path() + L"\\shots").c_str(), nullptr));
    ::SetWindowTextW(txtDir, L"shots");
    // Wine's tree now and then loses the first selection (see
    // OpensOnTheInitialFolderAndEscapeGivesNothing): at most three tries until the dialog shows the
    // folder; every cancel keeps the text.
    DialogView view;
    for (int attempt = 0; attempt < 3 && view.selected != L"shots"; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
        DialogWatcher watcher(::GetCurrentThreadId(), [&](HWND dialog) {
            view = Inspect(dialog, L"保存場所");
            for (int i = 0; i < 300 && view.selected != L"shots"; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                view = Inspect(dialog, L"保存場所");
            }
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        BrowseForFolders::BrowseSaveFolder(owner, txtDir, Narrow(program.Path()));
        ASSERT_TRUE(watcher.Found());
        EXPECT_EQ(WindowTextOf(txtDir), L"shots");
    }
    EXPECT_EQ(view.selected, L"shots");
}

// The "表示" button: an explorer window on the save path.
std::set<DWORD> ExplorerProcesses() {
    std::set<DWORD> ids;
    win32::UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (::lstrcmpiW(entry.szExeFile, L"explorer.exe") == 0) ids.insert(entry.th32ProcessID);
    }
    return ids;
}

struct WindowsOf {
    DWORD process;
    std::vector<std::wstring> titles;
};

BOOL CALLBACK CollectTitles(HWND window, LPARAM data) {
    auto* of = reinterpret_cast<WindowsOf*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == of->process && ::IsWindowVisible(window)) of->titles.push_back(WindowTextOf(window));
    return TRUE;
}

TEST(ShowSaveFolder, StartsAnExplorerOnTheSavePath) {
    if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    TempFolder program(L"orb-explore-program");
    const HWND txtDir = ::CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPED, 0, 0, 80, 20, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(txtDir, nullptr);
    const std::set<DWORD> before = ExplorerProcesses();
    const INT_PTR result = BrowseForFolders::ShowSaveFolder(txtDir, Narrow(program.Path()));
    ::DestroyWindow(txtDir);
    EXPECT_GT(result, 32);

    // The new explorer process, and its window on the folder.
    DWORD started = 0;
    WindowsOf windows{0, {}};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        for (DWORD id : ExplorerProcesses())
            if (!before.count(id)) started = id;
        if (started != 0) {
            windows = WindowsOf{started, {}};
            ::EnumWindows(&CollectTitles, reinterpret_cast<LPARAM>(&windows));
            if (!windows.titles.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(started, 0u) << "no explorer was started";
    bool namesTheFolder = false;
    for (const std::wstring& title : windows.titles)
        if (title.find(program.Leaf()) != std::wstring::npos) namesTheFolder = true;
    EXPECT_TRUE(namesTheFolder) << "no explorer window shows " << Narrow(program.Leaf());

    win32::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, started));
    ASSERT_TRUE(process);
    ::TerminateProcess(process.Get(), 0);
    ::WaitForSingleObject(process.Get(), 10000);
}

// Windows 7 and later open the newer folder dialog with the initial folder selected but the tree
// at its top. A tree like the dialog's, its selection far below the top and scrolled out of view
// (as Windows leaves it), is brought into view; the tree is found as a child of the dialog or of
// the dialog's child, where the newer style puts it.
class SelectionOutOfView : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        m_dialog.Reset(::CreateWindowExW(0, L"STATIC", L"folder dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300,
                                         240, nullptr, nullptr, instance, nullptr));
        ASSERT_TRUE(m_dialog);
        HWND parent = m_dialog.Get();
        if (GetParam()) {  // the newer style's namespace control between the dialog and its tree
            parent = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 280, 200, m_dialog.Get(),
                                       nullptr, instance, nullptr);
        }
        m_tree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASLINES, 0, 0, 280, 200, parent,
                                   nullptr, instance, nullptr);
        ASSERT_NE(m_tree, nullptr);
        for (int i = 0; i < 100; ++i) {
            const std::wstring text = L"folder " + std::to_wstring(i);
            TVINSERTSTRUCTW item{};
            item.hParent = TVI_ROOT;
            item.hInsertAfter = TVI_LAST;
            item.item.mask = TVIF_TEXT;
            item.item.pszText = const_cast<wchar_t*>(text.c_str());
            m_last = reinterpret_cast<HTREEITEM>(
                ::SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        }
        ::SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_last));
        ::SendMessageW(m_tree, WM_VSCROLL, SB_TOP, 0);
    }
    // True when the selected item is in the tree's visible part.
    bool SelectionVisible() const {
        // TVM_GETITEMRECT takes the item in the rectangle's place.
        RECT rect{};
        std::memcpy(&rect, &m_last, sizeof(m_last));
        if (!::SendMessageW(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect))) return false;
        RECT client{};
        ::GetClientRect(m_tree, &client);
        return rect.top >= client.top && rect.bottom <= client.bottom;
    }

    win32::UniqueHwnd m_dialog;
    HWND m_tree = nullptr;
    HTREEITEM m_last = nullptr;
};

TEST_P(SelectionOutOfView, IsBroughtIntoView) {
    ASSERT_FALSE(SelectionVisible()) << "the tree should start scrolled to its top";
    EXPECT_TRUE(BrowseForFolders::ShowSelectedFolder(m_dialog.Get()));
    EXPECT_TRUE(SelectionVisible());
}

INSTANTIATE_TEST_SUITE_P(Tree, SelectionOutOfView, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "InAChild" : "Direct"); });

TEST(ShowSelectedFolderTest, ADialogWithoutATreeIsLeftAlone) {
    if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    win32::UniqueHwnd dialog(::CreateWindowExW(0, L"STATIC", L"no tree", WS_OVERLAPPED, 0, 0, 80, 20, nullptr, nullptr,
                                               ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(BrowseForFolders::ShowSelectedFolder(dialog.Get()));
}

// OLE is held on the window's thread for the program's life: 参照 does not start and end it each
// time, and the shell behind 表示 runs with COM initialised. On a thread of its own, so that nothing
// else of the test process has entered COM there.
TEST(ProgramCom, IsInitialisedOnTheWindowsThreadWhileTheProgramLives) {
    if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    HRESULT before = E_FAIL, during = E_FAIL, after = E_FAIL;
    bool started = false;
    std::thread windowThread([&] {
        // S_OK: COM was not yet initialised on the thread; S_FALSE: it already was. Balanced each time.
        const auto enter = [] {
            const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            if (SUCCEEDED(result)) ::CoUninitialize();
            return result;
        };
        before = enter();
        Win32Services services;
        auto program = Program::Start(::GetModuleHandleW(nullptr), SW_HIDE, services.ForProgram());
        started = program != nullptr;
        if (program) ::KillTimer(program->Form().Hwnd(), FormMain::kTimer1);
        during = enter();
        program.reset();
        after = enter();
    });
    windowThread.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(before, S_OK);
    EXPECT_EQ(during, S_FALSE) << "COM is not initialised while the program lives";
    EXPECT_EQ(after, S_OK) << "the program left COM initialised";
}

}  // namespace
}  // namespace orb::ui
