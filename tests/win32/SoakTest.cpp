// Endurance: the real main window runs its capture tick twenty thousand times beside the game
// simulator, through play, the three end screens and hotkey presses, writing real shots. What
// it holds of the system (GDI and USER objects, kernel handles, private memory) must be the same
// at the end as after the first hundred ticks, and every tick must end as the scene asks.
//
// Run on its own (ctest win32.soak); win32.all leaves it out.
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BinFolder.h"
#include "GameSimProtocol.h"
#include "ImageDecoding.h"
#include "TapKey.h"
#include "TestWindow.h"
#include "capture/CaptureTick.h"
#include "GameSimProcess.h"
#include "platform/win32/Text.h"
#include "platform/win32/WinDynCalls.h"
#include "shared/win32/Handles.h"
#include "ui/Program.h"

namespace orb::ui {
namespace {

namespace fs = std::filesystem;
using gamesim::GameScene;
using orb::testing::GameSimProcess;
using orb::testing::PumpMessages;
using win32::UniqueHandle;

// ---------------------------------------------------------------------------------------------
// What the process holds. Windows counts it all (GetGuiResources, GetProcessHandleCount,
// PrivateUsage); Wine 8 answers 0 to all four, so each count has a second way that Wine supports.

// Live objects in the process's GDI handle table, which the process environment block points to
// (Wine keeps one table per process). Each entry is 24 bytes on 64-bit systems with the object
// type in byte 14; a free entry has type 0.
long CountGdiTableEntries() {
#if defined(_WIN64)
    constexpr std::size_t kTableOffset = 0xF8;  // PEB.GdiSharedHandleTable
    constexpr std::size_t kEntrySize = 24;
    constexpr std::size_t kTypeByte = 14;
    constexpr std::size_t kEntries = 0x10000;
    using QueryInformation = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = win32::LookUpSystemFunction<QueryInformation>(L"ntdll.dll", "NtQueryInformationProcess");
    PROCESS_BASIC_INFORMATION basic{};
    if (query == nullptr ||
        query(::GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0 ||
        basic.PebBaseAddress == nullptr)
        return -1;
    const auto* peb = reinterpret_cast<const std::uint8_t*>(basic.PebBaseAddress);
    const auto* table = *reinterpret_cast<const std::uint8_t* const*>(peb + kTableOffset);
    if (table == nullptr) return -1;
    long live = 0;
    for (std::size_t i = 0; i < kEntries; ++i) live += table[i * kEntrySize + kTypeByte] != 0;
    return live;
#else
    return -1;
#endif
}

// Windows of this process, found by trying every window handle value. Wine's window handles are
// an index (2 apart from 0x20) with a generation above it, and Wine takes the index alone.
long CountOwnWindowsByIndex() {
    const DWORD self = ::GetCurrentProcessId();
    long windows = 0;
    for (std::uintptr_t index = 0; index < 0x8000; ++index) {
        const HWND window = reinterpret_cast<HWND>(0x20 + 2 * index);
        DWORD owner = 0;
        if (::IsWindow(window) && ::GetWindowThreadProcessId(window, &owner) && owner == self) ++windows;
    }
    return windows;
}

// Kernel handles, found by asking about every handle value (multiples of 4, given out lowest
// first) until a long run of values names none.
long CountHandlesByProbing() {
    long handles = 0;
    int misses = 0;
    for (std::uintptr_t value = 4; misses < 4096; value += 4) {
        DWORD flags = 0;
        if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++handles;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return handles;
}

// Committed private memory, region by region.
std::uint64_t CountPrivateBytesByRegions() {
    std::uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region{};
    const std::uint8_t* address = nullptr;
    while (::VirtualQuery(address, &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const auto* next = static_cast<const std::uint8_t*>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return total;
}

struct Resources {
    long gdi = 0;
    long user = 0;
    long handles = 0;
    std::uint64_t privateBytes = 0;
};

// Which way each count is taken here, decided once.
struct ResourceProbe {
    bool gdiBySystem = false, userBySystem = false, handlesBySystem = false, memoryBySystem = false;

    ResourceProbe() {
        const HANDLE self = ::GetCurrentProcess();
        gdiBySystem = ::GetGuiResources(self, GR_GDIOBJECTS) != 0;
        userBySystem = ::GetGuiResources(self, GR_USEROBJECTS) != 0;
        DWORD handles = 0;
        handlesBySystem = ::GetProcessHandleCount(self, &handles) && handles != 0;
        memoryBySystem = SystemPrivateBytes() != 0;
    }

    static std::uint64_t SystemPrivateBytes() {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof(counters);
        if (!::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                    sizeof(counters)))
            return 0;
        return counters.PrivateUsage;
    }

    long Gdi() const {
        return gdiBySystem ? static_cast<long>(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS))
                           : CountGdiTableEntries();
    }
    long User() const {
        return userBySystem ? static_cast<long>(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS))
                            : CountOwnWindowsByIndex();
    }
    long Handles() const {
        DWORD handles = 0;
        if (handlesBySystem && ::GetProcessHandleCount(::GetCurrentProcess(), &handles))
            return static_cast<long>(handles);
        return CountHandlesByProbing();
    }
    std::uint64_t PrivateBytes() const { return memoryBySystem ? SystemPrivateBytes() : CountPrivateBytesByRegions(); }
    Resources Measure() const { return Resources{Gdi(), User(), Handles(), PrivateBytes()}; }

    std::string Ways() const {
        return std::string("GDI objects: ") + (gdiBySystem ? "GetGuiResources" : "GDI handle table entries") +
               "; USER objects: " + (userBySystem ? "GetGuiResources" : "own windows only") +
               "; handles: " + (handlesBySystem ? "GetProcessHandleCount" : "probed handle values") +
               "; private memory: " + (memoryBySystem ? "PrivateUsage" : "committed private regions");
    }
};

void Print(const char* when, const Resources& r) {
    std::printf("[ soak     ] %-22s GDI %5ld  USER %4ld  handles %5ld  private %8.2f MB\n", when, r.gdi, r.user,
                r.handles, static_cast<double>(r.privateBytes) / (1024.0 * 1024.0));
    std::fflush(stdout);
}

// The counts must see what they count: without this, a count that never moves would pass the
// endurance run below whatever leaked.
TEST(SoakTest, TheResourceCountsSeeObjectsComeAndGo) {
    const ResourceProbe probe;
    std::printf("[ soak     ] %s\n", probe.Ways().c_str());
    // The first window of a process brings objects the system keeps for good: make it first.
    { orb::testing::TestWindow first("soak probe", 0, 0, 10, 10); }
    const Resources before = probe.Measure();

    std::vector<win32::UniqueGdiObject> brushes;
    for (int i = 0; i < 10; ++i) brushes.emplace_back(::CreateSolidBrush(RGB(i, 2 * i, 3 * i)));
    EXPECT_EQ(probe.Gdi() - before.gdi, 10);
    brushes.clear();
    EXPECT_EQ(probe.Gdi(), before.gdi);

    std::vector<UniqueHandle> events;
    for (int i = 0; i < 10; ++i) events.emplace_back(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    EXPECT_EQ(probe.Handles() - before.handles, 10);
    events.clear();
    EXPECT_EQ(probe.Handles(), before.handles);

    {
        orb::testing::TestWindow a("soak probe", 0, 0, 10, 10), b("soak probe", 0, 0, 10, 10),
            c("soak probe", 0, 0, 10, 10);
        EXPECT_GE(probe.User() - before.user, 3);
    }
    EXPECT_EQ(probe.User(), before.user);

    {
        std::vector<char> memory(8u << 20, 1);
        EXPECT_GE(probe.PrivateBytes(), before.privateBytes + (8u << 20));
    }
}

// ---------------------------------------------------------------------------------------------
// The endurance run.

// The size of a picture file when the whole of it decodes; 0 x 0 when it does not.
SIZE DecodedSize(const fs::path& file) {
    const orb::testing::DecodedImage picture = orb::testing::DecodeImageFile(file);
    return picture.ok ? SIZE{static_cast<LONG>(picture.width), static_cast<LONG>(picture.height)} : SIZE{};
}

using orb::testing::TapKey;

// One stretch of the run: a scene for some ticks, with the hotkey tapped before one of them.
struct Stretch {
    GameScene scene;
    int ticks;
    int keyTick = -1;  // the tick of the stretch before which the key is tapped; -1 for none
};

// Counts of what the ticks did, and what they should have done.
struct Tally {
    std::map<TickOutcome, long> outcomes;
    long endScreenAppearances = 0;
    long endScreenTicks = 0;
    long keyTaps = 0;
    long ticks = 0;
};

// 20 000 ticks: five and a half hours of the tool at one tick a second.
constexpr int kMeasuredTicks = 20000;
constexpr int kStretchTicks = 100;
constexpr WORD kHotKey = 'C';

class SoakRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_shots = orb::testing::BinFolder() / "soak-scratch";
        std::error_code error;
        fs::remove_all(m_shots, error);
        fs::create_directories(m_shots);

        m_game = std::make_unique<GameSimProcess>(L"--size 640x480 --scene play --pos 420,0");
        ASSERT_NE(m_game->Window(), nullptr) << "the simulator's window did not appear";
        m_program = Program::Start(::GetModuleHandleW(nullptr), SW_HIDE, services.ForProgram());
        ASSERT_NE(m_program, nullptr);
        const FormMain& form = m_program->Form();
        // Ticks run only when this test asks.
        ::KillTimer(form.Hwnd(), FormMain::kTimer1);
        ::SetWindowTextW(form.Control(kIdTxtDir), m_shots.c_str());
        ::SendMessageW(form.Control(kIdChkKey), BM_SETCHECK, BST_CHECKED, 0);
        PumpMessages();
        // The player is in the game.
        ::SetForegroundWindow(m_game->Window());
        PumpMessages();
        ASSERT_EQ(::GetForegroundWindow(), m_game->Window());
    }
    void TearDown() override {
        m_program.reset();
        PumpMessages();
        m_game.reset();
        if (::GetEnvironmentVariableW(L"ORB_KEEP_SOAK", nullptr, 0) == 0) {
            std::error_code error;
            fs::remove_all(m_shots, error);
        }
    }

    void Run(const Stretch& stretch, Tally& tally) {
        ASSERT_TRUE(m_game->Show(stretch.scene));
        const bool endScreen = stretch.scene != GameScene::Play;
        if (endScreen) ++tally.endScreenAppearances;
        for (int i = 0; i < stretch.ticks; ++i) {
            if (i == stretch.keyTick) {
                TapKey(kHotKey);
                ++tally.keyTaps;
            }
            ++tally.outcomes[m_program->RunTick()];
            PumpMessages();
            ++tally.ticks;
            if (endScreen) ++tally.endScreenTicks;
        }
    }

    fs::path m_shots;
    std::unique_ptr<GameSimProcess> m_game;
    Win32Services services;  // outlives the window
    std::unique_ptr<Program> m_program;
};

void ExpectTicksEndedAsTheScenesAsked(const Tally& t) {
    auto count = [&](TickOutcome outcome) {
        const auto it = t.outcomes.find(outcome);
        return it == t.outcomes.end() ? 0L : it->second;
    };
    // Every appearance of an end screen is taken once, and every key press once; no tick ends in
    // any other way.
    const std::map<TickOutcome, long> expected{
        {TickOutcome::Captured, t.endScreenAppearances + t.keyTaps},
        {TickOutcome::AlreadyCaptured, t.endScreenTicks - t.endScreenAppearances},
        {TickOutcome::Idle, t.ticks - t.endScreenTicks - t.keyTaps},
    };
    for (const TickOutcome outcome : kTickOutcomes) {
        const auto it = expected.find(outcome);
        EXPECT_EQ(count(outcome), it == expected.end() ? 0L : it->second) << TickOutcomeName(outcome);
    }
}

TEST_F(SoakRun, TwentyThousandTicksHoldNoMoreOfTheSystemThanAfterTheFirstHundred) {
    const ResourceProbe probe;
    std::printf("[ soak     ] %s\n", probe.Ways().c_str());

    // The first hundred ticks take every kind of shot once, so that whatever is made once and
    // kept (the copy of the client area, the encoder's tables, the picture buffers) exists
    // before the first measurement.
    Tally warmUp;
    for (GameScene scene : gamesim::kEndScreenScenes) {
        Run({scene, 20}, warmUp);
        Run({GameScene::Play, 13, 5}, warmUp);
    }
    Run({GameScene::Play, 100 - warmUp.ticks}, warmUp);
    ASSERT_EQ(warmUp.ticks, 100);
    ExpectTicksEndedAsTheScenesAsked(warmUp);
    const Resources first = probe.Measure();
    Print("after 100 ticks", first);

    // Then twenty thousand ticks: play and end screens by turns, a scene change every hundred
    // ticks, and a key press in the middle of every other play.
    const auto start = std::chrono::steady_clock::now();
    Tally run;
    int stretch = 0;
    while (run.ticks < kMeasuredTicks) {
        const bool play = stretch % 2 == 0;
        const GameScene scene =
            play ? GameScene::Play
                 : gamesim::kEndScreenScenes[static_cast<std::size_t>(stretch / 2) % gamesim::kEndScreenScenes.size()];
        const int keyTick = play && stretch % 4 == 0 ? kStretchTicks / 2 : -1;
        Run({scene, kStretchTicks, keyTick}, run);
        if (::testing::Test::HasFatalFailure()) return;
        ++stretch;
        if (run.ticks % 5000 == 0) Print((std::to_string(100 + run.ticks) + " ticks").c_str(), probe.Measure());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Resources last = probe.Measure();
    Print("at the end", last);
    std::printf("[ soak     ] %ld ticks in %.1f s (%.2f ms a tick); %ld end screens, %ld key presses\n", run.ticks,
                seconds, 1000.0 * seconds / static_cast<double>(run.ticks), run.endScreenAppearances, run.keyTaps);
    for (const auto& [outcome, n] : run.outcomes)
        std::printf("[ soak     ]   %-16s %6ld ticks\n", TickOutcomeName(outcome), n);

    ExpectTicksEndedAsTheScenesAsked(run);

    // Measured under Wine, every count was exactly the same at the end as after 100 ticks, in
    // every run. A leak of one object per shot would add 150 here, one per scene change 200.
    // The margins leave room for a few objects the system may make late on its own (a cached
    // font, a window DC it keeps); a deliberate leak of one GDI object and one handle every
    // 2000 ticks (10 each) fails them.
    EXPECT_LE(last.gdi, first.gdi + 2);
    EXPECT_LE(last.user, first.user + 2);
    EXPECT_LE(last.handles, first.handles + 5);
    // Private memory did not move by a single byte over the run. A leaked picture buffer
    // (500 x 375 x 4 bytes) on every shot would add about 110 MB; 300 KB every 1000 ticks
    // (6 MB in all) fails this margin.
    EXPECT_LE(last.privateBytes, first.privateBytes + (2u << 20));

    // The shots are whole pictures of the chosen size, and no temporary file is left.
    long shots = 0;
    for (const auto& entry : fs::directory_iterator(m_shots)) {
        SCOPED_TRACE(win32::Narrow(entry.path().filename().wstring()));
        EXPECT_EQ(entry.path().extension(), L".jpg");
        const SIZE size = DecodedSize(entry.path());
        EXPECT_EQ(size.cx, 500);
        EXPECT_EQ(size.cy, 375);
        ++shots;
    }
    std::printf("[ soak     ] %ld files in the shots folder\n", shots);
    EXPECT_GE(shots, 4) << "three end screens and the hotkey, each under its own name";
}

}  // namespace
}  // namespace orb::ui
