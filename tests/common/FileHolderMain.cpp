// fileholder.exe: another program that holds a file open for a moment, as a virus scanner, the
// search indexer, a sync client or a picture viewer does. It opens the file for reading and lets
// others only read it (FILE_SHARE_READ): the file can then be neither written nor replaced.
//
//   fileholder.exe FILE NAME                   holds FILE until the event Local\NAME-release is set
//   fileholder.exe FILE NAME --until-beside MS holds FILE until a new file has appeared in its
//                                              folder and MS milliseconds have passed
//
// Once it holds the file it sets the event Local\NAME-held (both events are made by the caller;
// tests/common/FileHolder.h). Exit codes: kHolderExit* in FileHolder.h.
#include <windows.h>

#include <chrono>
#include <cwchar>
#include <set>
#include <string>

#include "FileHolder.h"
#include "shared/win32/Handles.h"

namespace {

namespace HolderExit = orb::testing::HolderExit;
using orb::win32::UniqueFile;
using orb::win32::UniqueFindHandle;
using orb::win32::UniqueHandle;

std::set<std::wstring> NamesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data{};
    UniqueFindHandle find(::FindFirstFileW((folder + L"*").c_str(), &data));
    if (!find) return names;
    do {
        names.insert(data.cFileName);
    } while (::FindNextFileW(find.Get(), &data));
    return names;
}

// A name in `folder` that is not among `before`, polled until `release` is set or the test's
// patience (30 s) runs out; empty then.
std::wstring WaitForNewName(const std::wstring& folder, const std::set<std::wstring>& before, HANDLE release) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        for (const std::wstring& name : NamesIn(folder)) {
            if (before.count(name) == 0) return name;
        }
        if (::WaitForSingleObject(release, 1) == WAIT_OBJECT_0) break;
    }
    return {};
}

int Run(int argc, wchar_t** argv) {
    if (argc != 3 && !(argc == 5 && std::wcscmp(argv[3], L"--until-beside") == 0)) return HolderExit::kBadArguments;
    const std::wstring file = argv[1];
    const std::wstring name = argv[2];
    const DWORD delayMs = argc == 5 ? static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)) : 0;
    UniqueHandle held(::OpenEventW(EVENT_MODIFY_STATE, FALSE, (L"Local\\" + name + L"-held").c_str()));
    UniqueHandle release(::OpenEventW(SYNCHRONIZE, FALSE, (L"Local\\" + name + L"-release").c_str()));
    if (!held || !release) return HolderExit::kBadArguments;

    const std::wstring folder = file.substr(0, file.find_last_of(L"\\/") + 1);
    const std::set<std::wstring> before = NamesIn(folder);
    UniqueFile hold(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hold) return HolderExit::kCannotOpen;
    ::SetEvent(held.Get());

    if (argc == 3) {
        ::WaitForSingleObject(release.Get(), 60'000);
        return HolderExit::kReleased;
    }
    const std::wstring beside = WaitForNewName(folder, before, release.Get());
    if (beside.empty()) return HolderExit::kNothingBeside;
    ::Sleep(delayMs);
    // The new file is still there: whoever wrote it is still waiting for this file.
    const bool stillWaiting = ::GetFileAttributesW((folder + beside).c_str()) != INVALID_FILE_ATTRIBUTES;
    hold.Reset();
    return stillWaiting ? HolderExit::kReleased : HolderExit::kBesideGoneBeforeRelease;
}

}  // namespace

int wmain(int argc, wchar_t** argv) { return Run(argc, argv); }
