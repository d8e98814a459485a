#include "ui/BrowseForFolders.h"

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "capture/CaptureParameters.h"
#include "platform/win32/Text.h"
#include "shared/win32/Handles.h"
#include "texts/Messages.h"

namespace orb::ui::BrowseForFolders {
namespace {

using win32::Narrow;
using win32::Widen;

// The item list SHBrowseForFolderW gives, freed with CoTaskMemFree.
using UniqueItemList = win32::UniqueAny<win32::NullInvalidTraits<PIDLIST_ABSOLUTE, ::CoTaskMemFree>>;

// Longer than MAX_PATH: the dialog's edit box and long-path systems can give such paths.
constexpr DWORD kPathBufferLength = 32768;

// What the dialog's callback works with: the folder to select, and whether the selection has been
// brought into view yet.
struct BrowseState {
    const wchar_t* initialFolder;
    bool selectionShown = false;
};

// The dialog's callback (`data` points at a BrowseState): once the dialog is initialised, selects
// the initial folder; at the first change of selection after that, brings it into view. Returns 0.
int CALLBACK BrowseCallback(HWND dialogWindow, UINT message, LPARAM /*parameter*/, LPARAM data) {
    auto* state = reinterpret_cast<BrowseState*>(data);
    if (state == nullptr) return 0;
    if (message == BFFM_INITIALIZED) {
        ::SendMessageW(dialogWindow, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->initialFolder));
    } else if (message == BFFM_SELCHANGED && !state->selectionShown) {
        state->selectionShown = ShowSelectedFolder(dialogWindow);
    }
    return 0;
}

}  // namespace

bool ShowSelectedFolder(HWND dialogWindow) {
    // The dialog's tree is a child of a child of the dialog in the newer style.
    HWND tree = ::FindWindowExW(dialogWindow, nullptr, WC_TREEVIEWW, nullptr);
    for (HWND child = ::FindWindowExW(dialogWindow, nullptr, nullptr, nullptr); tree == nullptr && child != nullptr;
         child = ::FindWindowExW(dialogWindow, child, nullptr, nullptr))
        tree = ::FindWindowExW(child, nullptr, WC_TREEVIEWW, nullptr);
    if (tree == nullptr) return false;
    const auto selected = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (selected == 0) return false;
    ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, selected);
    return true;
}

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& initialFolder, UINT flags) {
    const std::wstring wideInitialFolder = Widen(initialFolder);
    // The program holds OLE on the window's thread for its life; this only counts one more use
    // there, and learns whether the thread is in the multithreaded apartment, where the newer
    // style fails.
    const win32::OleScope ole;
    if (ole.OtherApartment()) flags &= ~static_cast<UINT>(BIF_NEWDIALOGSTYLE);

    const std::wstring wideTitle = Widen(title);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = nullptr;
    info.lpszTitle = wideTitle.c_str();
    info.ulFlags = flags;
    info.lpfn = &BrowseCallback;
    BrowseState state{wideInitialFolder.c_str()};
    info.lParam = reinterpret_cast<LPARAM>(&state);
    info.iImage = 0;

    const UniqueItemList items(::SHBrowseForFolderW(&info));
    if (!items) return {};
    std::vector<wchar_t> path(kPathBufferLength, L'\0');
    if (!::SHGetPathFromIDListEx(items.Get(), path.data(), kPathBufferLength, GPFIDL_DEFAULT)) return {};
    return Narrow(path.data());
}

void BrowseSaveFolder(HWND owner, HWND txtDir, const std::string& programFolder) {
    const std::string chosen = BrowseForFolder(
        owner, msg::kSaveFolderTitle, GetSavePath(win32::WindowTextUtf8(txtDir), programFolder), kSaveFolderFlags);
    if (!chosen.empty()) ::SetWindowTextW(txtDir, Widen(chosen).c_str());
}

INT_PTR ShowSaveFolder(HWND txtDir, const std::string& programFolder) {
    const std::wstring folder = Widen(GetSavePath(win32::WindowTextUtf8(txtDir), programFolder));
    return reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"explore", folder.c_str(), L"", L"", SW_SHOWNORMAL));
}

}  // namespace orb::ui::BrowseForFolders
