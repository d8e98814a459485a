// The real Orbelshutter.exe's memory while it shoots: the tool and the game simulator are started
// with the end-to-end helpers (a scratch folder holding the tool and imgctl.dll), the simulator
// shows an end screen, then play, in turn, and the tool shoots each appearance with its default
// settings (JPEG under 100 kB, the size search). After the shots the tool's process is asked for
// its peak working set and peak pagefile usage (GetProcessMemoryInfo). The sizes of the shipped
// files are printed too. Prints key=value lines; exits non-zero when a shot did not come.
//
//   orb_peak_memory.exe [shots per size]      (run from build/bin, under Wine with a display)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <map>
#include <string>

#include "ToolSession.h"
#include "shared/win32/Handles.h"

namespace orb::e2e {
namespace {

using gamesim::GameScene;

struct Memory {
    SIZE_T workingSet = 0, peakWorkingSet = 0, pagefile = 0, peakPagefile = 0;
};

bool ReadMemory(HWND tool, Memory& memory) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(tool, &pid);
    const win32::UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process) return false;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!::GetProcessMemoryInfo(process.Get(), &counters, sizeof(counters))) return false;
    memory = Memory{counters.WorkingSetSize, counters.PeakWorkingSetSize, counters.PagefileUsage,
                    counters.PeakPagefileUsage};
    return true;
}

// The .jpg files of the folder with their last write times.
std::map<fs::path, fs::file_time_type> Shots(const fs::path& folder) {
    std::map<fs::path, fs::file_time_type> shots;
    for (const fs::path& file : FilesWithExtension(folder, L".jpg")) {
        std::error_code error;
        shots[file] = fs::last_write_time(file, error);
    }
    return shots;
}

double Mebibytes(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void Print(const char* key, const std::string& label, double value) {
    std::printf("%s[%s]=%.1f\n", key, label.c_str(), value);
}

// Starts the tool and a width x height game, takes `shots` shots, prints the memory figures.
bool Measure(int width, int height, int shots) {
    const std::string label = std::to_string(width) + "x" + std::to_string(height);
    ToolSession session("peak-memory-" + label);
    if (session.Tool() == nullptr || !session.StartGame(width, height, GameScene::Play) ||
        !session.BringGameToFront()) {
        std::printf("error[%s]=the tool or the game did not start\n", label.c_str());
        return false;
    }
    ToolSession::WaitForTicks(1);
    Memory before;
    if (!ReadMemory(session.Tool(), before)) {
        std::printf("error[%s]=GetProcessMemoryInfo failed\n", label.c_str());
        return false;
    }

    int taken = 0;
    for (int i = 0; i < shots; ++i) {
        const auto earlier = Shots(session.Folder());
        // The end screens in the table's order, by turns.
        session.ShowScene(gamesim::kEndScreenScenes[static_cast<std::size_t>(i) % gamesim::kEndScreenScenes.size()]);
        const bool shot = WaitUntil([&] { return Shots(session.Folder()) != earlier; }, std::chrono::seconds(6));
        session.ShowScene(GameScene::Play);
        if (!shot) break;
        ++taken;
        ToolSession::WaitForTicks(1);  // a tick sees play: the next end screen is a new appearance
    }

    Memory after;
    const bool read = ReadMemory(session.Tool(), after);
    std::printf("shots[%s]=%d\n", label.c_str(), taken);
    Print("startWorkingSetMiB", label, Mebibytes(before.workingSet));
    Print("startPagefileMiB", label, Mebibytes(before.pagefile));
    if (read) {
        Print("peakWorkingSetMiB", label, Mebibytes(after.peakWorkingSet));
        Print("peakPagefileMiB", label, Mebibytes(after.peakPagefile));
        Print("workingSetMiB", label, Mebibytes(after.workingSet));
    }
    return read && taken == shots;
}

void PrintFileSize(const wchar_t* name) {
    std::error_code error;
    const auto size = fs::file_size(BinFolder() / name, error);
    if (error) {
        std::printf("error[%ls]=missing\n", name);
    } else {
        std::printf("fileKiB[%ls]=%.1f\n", name, static_cast<double>(size) / 1024.0);
    }
}

}  // namespace
}  // namespace orb::e2e

int wmain(int argc, wchar_t** argv) {
    const int shots = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 6;
    orb::e2e::PrintFileSize(L"Orbelshutter.exe");
    orb::e2e::PrintFileSize(L"imgctl.dll");
    bool ok = orb::e2e::Measure(640, 480, shots);
    ok = orb::e2e::Measure(1280, 960, shots) && ok;
    std::fflush(stdout);
    return ok ? 0 : 1;
}
