#include "ui/BrowseForFolders.h"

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

// The dialog's callback: once the dialog is initialised, selects the folder `data` points at
// (the wide path BrowseForFolder hands in). Returns 0.
int CALLBACK BrowseCallback(HWND dialogWindow, UINT message, LPARAM /*parameter*/, LPARAM data) {
    if (message == BFFM_INITIALIZED && data != 0)
        ::SendMessageW(dialogWindow, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

}  // namespace

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& initialFolder, UINT flags) {
    const std::wstring wideInitialFolder = Widen(initialFolder);
    const win32::OleScope ole;  // the newer style fails on a thread in the multithreaded apartment
    if (ole.OtherApartment()) flags &= ~static_cast<UINT>(BIF_NEWDIALOGSTYLE);

    const std::wstring wideTitle = Widen(title);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = nullptr;
    info.lpszTitle = wideTitle.c_str();
    info.ulFlags = flags;
    info.lpfn = &BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(wideInitialFolder.c_str());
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
