#pragma once
// The folder dialog of the save-folder frame, and the two buttons beside txtDir: "参照" picks the
// save folder in the system's folder dialog, "表示" opens it in the file explorer.
#include <windows.h>

#include <shlobj.h>

#include <string>

namespace orb::ui::BrowseForFolders {

// File-system folders only, an edit box for typing a path, the resizable newer dialog.
inline constexpr UINT kSaveFolderFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

// Shows the modal folder dialog (titled `title`, opening on `initialFolder`) and returns the
// chosen folder's file-system path (UTF-8), or "" when the user cancels or the chosen item has no
// file-system path. COM is initialised apartment-threaded for the call when it is not yet.
std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& initialFolder, UINT flags);

// Brings the folder selected in the dialog's tree into view. Windows 7 and later open the newer
// dialog with the initial folder selected but the tree scrolled to its top, so the player would see
// the top of the tree; the callback does this at the first change of selection. False when the
// dialog has no tree or nothing is selected.
bool ShowSelectedFolder(HWND dialogWindow);

// cmdDir: the dialog on GetSavePath(txtDir, programFolder); a chosen folder becomes txtDir's
// text, a cancel leaves it as it was.
void BrowseSaveFolder(HWND owner, HWND txtDir, const std::string& programFolder);

// cmdDirView: an explorer window on GetSavePath(txtDir, programFolder), unchecked. Returns what
// ShellExecuteW gave (above 32 when it started something); the window ignores it.
INT_PTR ShowSaveFolder(HWND txtDir, const std::string& programFolder);

}  // namespace orb::ui::BrowseForFolders
