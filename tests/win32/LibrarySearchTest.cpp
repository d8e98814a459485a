// Where libraries come from: the narrowed search (NarrowLibrarySearch), imgctl.dll's own imports,
// winmm's clock loaded from System32. The search is tested in fresh processes (searchprobe.exe in
// bin/search-probe, its "program's folder"): a library once loaded is found by its name whatever
// the search. That the program's own start narrows it is checked in the running tool
// (tests/e2e/LibrarySearchE2eTest.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BinFolder.h"
#include "ScratchFolder.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/WinDynCalls.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

using orb::testing::BinFolder;
using orb::testing::CurrentDirectoryScope;
using orb::testing::ScratchFolder;

std::wstring ProbeFolder() { return (BinFolder() / L"search-probe").wstring(); }

// A copy of `from` at `to` for the scope's lifetime.
class PlacedFile {
public:
    PlacedFile(const std::wstring& from, const std::wstring& to) : m_path(to) {
        m_placed = ::CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
    }
    ~PlacedFile() { ::DeleteFileW(m_path.c_str()); }
    PlacedFile(const PlacedFile&) = delete;
    PlacedFile& operator=(const PlacedFile&) = delete;
    bool Placed() const { return m_placed; }

private:
    std::wstring m_path;
    bool m_placed = false;
};

// PATH with `folder` in front for the scope's lifetime (a started process inherits it).
class PathInFront {
public:
    explicit PathInFront(const std::wstring& folder) {
        const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
        m_old.resize(size);
        if (size > 0) m_old.resize(::GetEnvironmentVariableW(L"PATH", m_old.data(), size));
        ::SetEnvironmentVariableW(L"PATH", (folder + L";" + m_old).c_str());
    }
    ~PathInFront() { ::SetEnvironmentVariableW(L"PATH", m_old.c_str()); }
    PathInFront(const PathInFront&) = delete;
    PathInFront& operator=(const PathInFront&) = delete;

private:
    std::wstring m_old;
};

// searchprobe.exe `mode` `names` run in `workingFolder`; what it printed.
std::string RunProbe(const std::wstring& mode, const std::vector<std::wstring>& names,
                     const std::wstring& workingFolder) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "no pipe";
    UniqueHandle reader(readEnd), writer(writeEnd);
    ::SetHandleInformation(reader.Get(), HANDLE_FLAG_INHERIT, 0);

    const std::wstring exe = ProbeFolder() + L"\\searchprobe.exe";
    std::wstring commandLine = L"\"" + exe + L"\" " + mode;
    for (const std::wstring& name : names) commandLine += L" \"" + name + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writer.Get();
    startup.hStdError = writer.Get();
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          workingFolder.c_str(), &startup, &info))
        return "not started";
    UniqueHandle process(info.hProcess), thread(info.hThread);
    writer.Reset();  // the pipe ends when the probe's copy of the write end closes
    std::string output;
    char buffer[512];
    DWORD read = 0;
    while (::ReadFile(reader.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) output.append(buffer, read);
    ::WaitForSingleObject(process.Get(), 30000);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.Get(), &exitCode);
    if (exitCode != 0) output += "exit code " + std::to_string(exitCode) + "\n";
    return output;
}

// A library of ours to place under other names: any DLL of the right bitness that Wine does not
// have built in, which it loads from the search path like Windows.
std::wstring AnyOwnDll() { return (BinFolder() / L"imgctl.dll").wstring(); }

// Libraries named without a folder: before the narrowing each copy is found (the working
// directory, the program's folder, PATH: so that the case after it can fail), after it none but
// the system's. Not here: the fallback of a Windows 7 without its update, SetDllDirectoryW(L""),
// which on Windows takes the working directory out; Wine (8.0) keeps it in the search after that
// call, so what it is called with is checked with stand-ins (the test after this one).
TEST(LibrarySearch, ANameAloneFindsOnlySystemLibrariesOnceNarrowed) {
    ScratchFolder working(L"orb-search-work");
    ScratchFolder onPath(L"orb-search-path");
    PlacedFile inWorking(AnyOwnDll(), working.File(L"orbinwork.dll"));
    PlacedFile beside(AnyOwnDll(), ProbeFolder() + L"\\orbbeside.dll");
    PlacedFile alongPath(AnyOwnDll(), onPath.File(L"orbonpath.dll"));
    ASSERT_TRUE(inWorking.Placed() && beside.Placed() && alongPath.Placed());
    PathInFront path(onPath.Path());
    const std::vector<std::wstring> names = {L"orbinwork.dll", L"orbbeside.dll", L"orbonpath.dll", L"winmm.dll"};

    struct Case {
        const wchar_t* mode;
        const char* expected;
    };
    const Case cases[] = {
        {L"none",
         "search: as Windows sets it\norbinwork.dll loaded\norbbeside.dll loaded\norbonpath.dll loaded\n"
         "winmm.dll loaded\n"},
        {L"system",
         "search: system folder only\norbinwork.dll not found\norbbeside.dll not found\norbonpath.dll not found\n"
         "winmm.dll loaded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << Narrow(c.mode));
        EXPECT_EQ(RunProbe(c.mode, names, working.Path()), c.expected);
    }
}

// What the stand-ins for SetDefaultDllDirectories and SetDllDirectoryW were called with, in order:
// "defaults 0x..." with the flags, "directory \"...\"" with the text or "directory null".
std::vector<std::string> g_searchCalls;

std::string Hex(DWORD value) {
    char text[16] = {};
    std::snprintf(text, sizeof(text), "0x%lX", static_cast<unsigned long>(value));
    return text;
}
BOOL WINAPI DefaultsTaken(DWORD flags) {
    g_searchCalls.push_back("defaults " + Hex(flags));
    return TRUE;
}
BOOL WINAPI DefaultsRefused(DWORD flags) {
    g_searchCalls.push_back("defaults " + Hex(flags));
    return FALSE;
}
void RecordDirectory(LPCWSTR folder) {
    g_searchCalls.push_back(folder == nullptr ? "directory null" : "directory \"" + Narrow(folder) + "\"");
}
BOOL WINAPI DirectoryTaken(LPCWSTR folder) {
    RecordDirectory(folder);
    return TRUE;
}
BOOL WINAPI DirectoryRefused(LPCWSTR folder) {
    RecordDirectory(folder);
    return FALSE;
}

// SetDefaultDllDirectories where the system has it and takes the flags; otherwise the fallback
// SetDllDirectoryW with an empty text, never null (null restores the search with the working
// directory). Wine 8 takes either call and searches as before, so only the call shows which.
TEST(LibrarySearch, NarrowsThroughSetDefaultDllDirectoriesElseAnEmptyDllDirectory) {
    struct Case {
        const char* name;
        DynCalls::SetDefaultDllDirectoriesFn setDefaultDllDirectories;
        SetDllDirectoryFn setDllDirectory;
        LibrarySearch expected;
        std::vector<std::string> calls;
    };
    const std::string system32 = "defaults " + Hex(LOAD_LIBRARY_SEARCH_SYSTEM32);
    const Case cases[] = {
        {"SetDefaultDllDirectories takes the flags",
         &DefaultsTaken,
         &DirectoryTaken,
         LibrarySearch::SystemFolderOnly,
         {system32}},
        {"SetDefaultDllDirectories missing (Windows 7 without KB2533623)",
         nullptr,
         &DirectoryTaken,
         LibrarySearch::WithoutWorkingDirectory,
         {"directory \"\""}},
        {"SetDefaultDllDirectories refuses",
         &DefaultsRefused,
         &DirectoryTaken,
         LibrarySearch::WithoutWorkingDirectory,
         {system32, "directory \"\""}},
        {"both refuse", &DefaultsRefused, &DirectoryRefused, LibrarySearch::Unchanged, {system32, "directory \"\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_searchCalls.clear();
        EXPECT_EQ(NarrowLibrarySearch(c.setDefaultDllDirectories, c.setDllDirectory), c.expected);
        EXPECT_EQ(g_searchCalls, c.calls);
    }
}

// imgctl.dll that imports orbtestrt.dll (bin/with-runtime) loaded by the program's loader from the
// working directory, with the runtime DLL placed in one place at a time: beside the library it is
// found, in the program's folder never, along PATH only on a Windows 7 without its update. The
// loader's flags hold so without the narrowed search too.
TEST(LibrarySearch, TheLibrarysOwnImportsComeFromItsFolderAndSystem32) {
    const std::wstring built = (BinFolder() / L"with-runtime").wstring() + L"\\";
    ScratchFolder working(L"orb-search-lib");
    ScratchFolder onPath(L"orb-search-libpath");
    PlacedFile library(built + L"imgctl.dll", working.File(L"imgctl.dll"));
    ASSERT_TRUE(library.Placed()) << "the tests build bin/with-runtime/imgctl.dll";
    PathInFront path(onPath.Path());

    enum class Place { Nowhere, BesideTheLibrary, ProgramFolder, AlongPath };
    struct Case {
        Place place;
        const char* name;
        bool loaded;            // narrowed to System32, the library's loading flags
        bool loadedNoUpdate;    // Windows 7 without KB2533623
        bool loadedUnnarrowed;  // the library's loading flags, the search as Windows sets it
    };
    const Case cases[] = {
        {Place::Nowhere, "nowhere", false, false, false},
        {Place::BesideTheLibrary, "beside the library", true, true, true},
        {Place::ProgramFolder, "in the program's folder", false, false, false},
        {Place::AlongPath, "along PATH", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring runtime = built + L"orbtestrt.dll";
        std::wstring to;
        switch (c.place) {
            case Place::Nowhere: break;
            case Place::BesideTheLibrary: to = working.File(L"orbtestrt.dll"); break;
            case Place::ProgramFolder: to = ProbeFolder() + L"\\orbtestrt.dll"; break;
            case Place::AlongPath: to = onPath.File(L"orbtestrt.dll"); break;
        }
        std::unique_ptr<PlacedFile> placed;
        if (!to.empty()) {
            placed = std::make_unique<PlacedFile>(runtime, to);
            ASSERT_TRUE(placed->Placed());
        }
        const auto expect = [](bool loaded) { return loaded ? std::string("imgctl loaded\n") : "imgctl not loaded\n"; };
        EXPECT_EQ(RunProbe(L"system", {L"imgctl"}, working.Path()), "search: system folder only\n" + expect(c.loaded));
        EXPECT_EQ(RunProbe(L"no-update", {L"imgctl"}, working.Path()),
                  "search: without the working directory\n" + expect(c.loadedNoUpdate));
        EXPECT_EQ(RunProbe(L"none", {L"imgctl"}, working.Path()),
                  "search: as Windows sets it\n" + expect(c.loadedUnnarrowed));
        if (c.place == Place::ProgramFolder) {
            // Loaded by its full path without the flags, the library would take it from there.
            EXPECT_EQ(RunProbe(L"none", {working.File(L"imgctl.dll")}, working.Path()),
                      "search: as Windows sets it\n" + Narrow(working.File(L"imgctl.dll")) + " loaded\n");
        }
    }
}

// winmm.dll is loaded from System32 by its full path: its clock is the one in System32's copy.
TEST(SystemLibraries, TheClockComesFromWinmmInSystem32) {
    const DynCalls::timeGetTimeFn timeGetTime = DynCalls::System().timeGetTime;
    ASSERT_NE(timeGetTime, nullptr);
    HMODULE module = nullptr;
    ASSERT_TRUE(
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(timeGetTime)), &module));
    wchar_t file[MAX_PATH] = {}, system[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(module, file, MAX_PATH), 0u);
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    EXPECT_EQ(::CompareStringOrdinal(file, -1, (std::wstring(system) + L"\\winmm.dll").c_str(), -1, TRUE), CSTR_EQUAL)
        << Narrow(file);
}

// LoadSystemLibrary looks in System32 alone: a library of that name in the working directory is
// not loaded in its place or instead of a missing one.
TEST(SystemLibraries, LoadSystemLibraryTakesNothingFromTheWorkingDirectory) {
    ScratchFolder working(L"orb-system-lib");
    PlacedFile planted(AnyOwnDll(), working.File(L"orbnotsystem.dll"));
    ASSERT_TRUE(planted.Placed());
    CurrentDirectoryScope scope(working.Path());
    EXPECT_EQ(LoadSystemLibrary(L"orbnotsystem.dll", DynCalls::System()), nullptr);
    EXPECT_EQ(LoadSystemLibrary(L"orbnotsystem.dll", DynCalls::Missing()), nullptr);
    EXPECT_NE(LoadSystemLibrary(L"winmm.dll", DynCalls::Missing()), nullptr);
}

DWORD WINAPI FixedTime() { return 0xFFFFFFF0u; }

// The clock reads the looked-up timeGetTime; without winmm, the system's tick count, which wraps
// at 2^32 milliseconds alike.
TEST(SystemLibraries, TheClockUsesTimeGetTimeElseTheTickCount) {
    DynCalls fixed;
    fixed.timeGetTime = &FixedTime;
    EXPECT_EQ(Win32Clock(fixed).TimeGetTime(), 0xFFFFFFF0u);

    Win32Clock withoutWinmm(DynCalls::Missing());
    const auto before = static_cast<std::uint32_t>(::GetTickCount64());
    const std::uint32_t read = withoutWinmm.TimeGetTime();
    const auto after = static_cast<std::uint32_t>(::GetTickCount64());
    EXPECT_LE(static_cast<std::uint32_t>(read - before), static_cast<std::uint32_t>(after - before));
}

}  // namespace
}  // namespace orb::win32
