// The capture tick of an ordinary second of play under Wine, with the real Win32 layer against
// the game simulator (gamesim.exe, started from this program's folder: another process, as the
// game is, showing play at 640 x 480 and at 1920 x 1440): the game is found, no trigger fires.
// Each tick takes a new device context of the game's window, as the program does. Beside it, in
// the same run: the tick's one read of the game alone (the copy of the sample box through the
// game's DC taken once); the tick's floor (the Win32 calls of a tick's plain look at the game,
// made raw one after another), with and without the DPI awareness calls the tick adds; and the
// same calls with the older looks instead of the box: a copy of the whole client area, and three
// pixel queries.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "Fakes.h"
#include "GameSimProcess.h"
#include "GameSimProtocol.h"
#include "RecordingDesktop.h"
#include "ScratchFolder.h"
#include "TestWindow.h"
#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/DpiAwareness.h"
#include "shared/win32/Handles.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "recognition/GameLook.h"

namespace orb::win32 {
namespace {

using orb::testing::RecordingDesktop;

// The tick's world as the main window wires it, with the default settings plus the hotkey
// (so the tick's one key query is part of it). The "main window" is a small window of its own
// that never comes to the front.
struct Win32Tick {
    explicit Win32Tick(IDesktop& desktopToUse) : desktop(desktopToUse) { settings.settings.chkKey = 1; }

    orb::testing::TestWindow mainWindow{"Orbelshutter bench: main window", 1980, 1480, 40, 30};
    IDesktop& desktop;
    Win32Keyboard keyboard;
    Win32Clock clock;
    fakes::FakeNavi navi{clock};
    fakes::FakeSettings settings;
    Win32FileSystem files;
    DibSurface picBuf{640, 480};
    DibSurface boxCopy;
    DibSurface wholeCopy;
    ImgctlLibrary imageLibrary;
    CaptureStages stages{StageServices{keyboard, picBuf, imageLibrary, files}};
    CaptureTick tick{TickServices{ToWindowId(mainWindow.Hwnd()), desktop, clock, navi, settings, files, imageLibrary,
                                  ProgramFolder(), GameCopyBuffers{boxCopy, wholeCopy}},
                     stages};
};

// The game's client sizes: the reference size and a large window (both fit the bench's
// 2048 x 1536 display, where nothing covers them).
struct GameSize {
    int width, height;
};
constexpr GameSize kGameSizes[] = {{640, 480}, {1920, 1440}};

// Every tick benchmark: both game sizes, in microseconds, with its fastest repetition.
void AtBothGameSizes(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < std::size(kGameSizes); ++i) b->Arg(static_cast<std::int64_t>(i));
    b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", &bench::Fastest);
}

std::wstring SimulatorArguments(const GameSize& size) {
    return L"--size " + std::to_wstring(size.width) + L"x" + std::to_wstring(size.height) + L" --scene play --pos " +
           (size.width > 1000 ? L"0,0" : L"700,40");
}

// The simulator showing play, and what one tick did against it, recorded: the game's title, the
// reads of the game (each a copy of a rectangle of its client area) and the hotkey it queried.
// Skips the benchmark when the simulator did not start, the tick did not end idle, or it read
// anything but the sample box.
struct PlayScene {
    explicit PlayScene(benchmark::State& state)
        : size(kGameSizes[state.range(0)]), simulator(SimulatorArguments(size)) {
        state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
        if (simulator.Window() == nullptr) {
            state.SkipWithError("gamesim.exe did not start (is it beside this program?)");
            return;
        }
        RecordingDesktop recording;
        Win32Tick first(recording);
        if (first.tick.Run() != TickOutcome::Idle) state.SkipWithError("the first tick did not end idle");
        title = recording.title;
        reads = recording.copies;
        hotkey = first.settings.settings.cmbKey.front();
        box = SampleBox(first.settings.settings, ClientRect{0, 0, size.width, size.height});
        if (reads.size() != 1 || reads[0] != box || title.empty())
            state.SkipWithError("the tick did not read the game's sample box once, or found no game");
        state.counters["pixelsRead"] = static_cast<double>(box.width) * box.height;
    }
    bool Ready(const benchmark::State& state) const { return !state.error_occurred(); }

    const GameSize size;
    const orb::testing::GameSimProcess simulator;
    Win32Desktop desktop;
    std::string title;
    std::vector<PixelRect> reads;  // the rectangle of each copy the first tick made
    PixelRect box;                 // the sample box at this size
    int hotkey = 0;
};

void BM_Win32TickFindsTheGameAndNoTrigger(benchmark::State& state) {
    PlayScene scene(state);
    if (!scene.Ready(state)) return;
    Win32Tick world(scene.desktop);
    for (auto _ : state) {
        if (world.tick.Run() != TickOutcome::Idle) state.SkipWithError("the tick did not end idle");
    }
    state.counters["gameReads"] = static_cast<double>(scene.reads.size());
}
BENCHMARK(BM_Win32TickFindsTheGameAndNoTrigger)->Apply(AtBothGameSizes);

// The tick's one read of the game alone: the copy of the sample box, on the game's DC taken once.
void BM_Win32TickGameReadAlone(benchmark::State& state) {
    PlayScene scene(state);
    if (!scene.Ready(state)) return;
    const std::unique_ptr<IWindowDc> dc = scene.desktop.GetDC(ToWindowId(scene.simulator.Window()));
    if (!dc) {
        state.SkipWithError("no DC for the game");
        return;
    }
    DibSurface into(scene.box.width, scene.box.height);
    for (auto _ : state) {
        if (!dc->CopyRect(scene.box, into)) state.SkipWithError("the copy failed");
        benchmark::DoNotOptimize(into.Pixels().bits);
    }
    state.counters["gameReads"] = 1;
}
BENCHMARK(BM_Win32TickGameReadAlone)->Apply(AtBothGameSizes);

// How a raw tick reads the game: the sample box (this program), the whole client area (the build
// before it), or three pixel queries (the build before that).
enum class RawLook { Box, Whole, ThreePixels };

// The tick's Win32 calls made raw, one after another: the foreground query, FindWindowA for the
// game's title, GetClientRect, GetDC, the look at the game (one BitBlt into a DIB section kept
// between ticks and GdiFlush before its bits are read, or the pixel queries), the hotkey's
// GetAsyncKeyState and ReleaseDC. With `WithDpi`, also the calls the tick adds to those: the game
// window's DPI awareness read and set on the thread around GetClientRect and around the DC's use
// (so that a DPI-unaware game is read in its own coordinates), each time put back. (The minimized
// check asks only about the tool's own window, which is not in front here.)
template <bool WithDpi, RawLook Look>
void RawTickCalls(benchmark::State& state) {
    PlayScene scene(state);
    if (!scene.Ready(state)) return;
    const DynCalls& dpi = DynCalls::System();
    if (WithDpi && (dpi.SetThreadDpiAwarenessContext == nullptr || dpi.GetWindowDpiAwarenessContext == nullptr)) {
        state.SkipWithError("no per-thread DPI awareness here");
        return;
    }
    // The window's awareness on the thread, or nothing without WithDpi; the previous one back.
    const auto enterWindowDpi = [&dpi](HWND window) -> DPI_AWARENESS_CONTEXT {
        return WithDpi ? dpi.SetThreadDpiAwarenessContext(dpi.GetWindowDpiAwarenessContext(window)) : nullptr;
    };
    const auto leaveWindowDpi = [&dpi](DPI_AWARENESS_CONTEXT previous) {
        if (WithDpi) dpi.SetThreadDpiAwarenessContext(previous);
    };
    const PixelRect area = Look == RawLook::Box ? scene.box : PixelRect{0, 0, scene.size.width, scene.size.height};
    DibSurface copy(area.width, area.height);
    // The first point of each end screen, where the older tick's three queries of a tick of play
    // read: each screen's test ended at its first mismatch.
    std::vector<ClientPixel> points;
    for (const EndScreen& screen : kEndScreens)
        points.push_back(SamplePixel(screen.points[0], ClientRect{0, 0, scene.size.width, scene.size.height}));
    for (auto _ : state) {
        benchmark::DoNotOptimize(::GetForegroundWindow());
        const HWND game = ::FindWindowA(nullptr, scene.title.c_str());
        RECT client{};
        DPI_AWARENESS_CONTEXT previous = enterWindowDpi(game);
        benchmark::DoNotOptimize(::GetClientRect(game, &client));
        leaveWindowDpi(previous);
        previous = enterWindowDpi(game);
        const HDC dc = ::GetDC(game);
        if constexpr (Look == RawLook::ThreePixels) {
            for (const ClientPixel& p : points) benchmark::DoNotOptimize(::GetPixel(dc, p.x, p.y));
        } else {
            ::BitBlt(copy.Dc(), 0, 0, area.width, area.height, dc, area.x, area.y, SRCCOPY);
            ::GdiFlush();
        }
        benchmark::DoNotOptimize(::GetAsyncKeyState(scene.hotkey));
        ::ReleaseDC(game, dc);
        leaveWindowDpi(previous);
    }
    state.counters["gameReads"] = 1;
    if (Look == RawLook::Whole) state.counters["pixelsRead"] = static_cast<double>(area.width) * area.height;
    if (Look == RawLook::ThreePixels) state.counters["pixelsRead"] = 3;
}

// The tick's floor: the calls of its plain reading of the game. What the tick adds is its own
// logic, the wrappers, the settings it reads, and its DPI awareness calls.
void BM_Win32TickRawCalls(benchmark::State& state) { RawTickCalls<false, RawLook::Box>(state); }
BENCHMARK(BM_Win32TickRawCalls)->Apply(AtBothGameSizes);

// The floor with the DPI awareness calls: the tick against this is its own work alone.
void BM_Win32TickRawCallsWithDpi(benchmark::State& state) { RawTickCalls<true, RawLook::Box>(state); }
BENCHMARK(BM_Win32TickRawCallsWithDpi)->Apply(AtBothGameSizes);

// The same floor with the look of the build before the sample box: the whole client area copied.
void BM_Win32TickRawCallsWholeCopy(benchmark::State& state) { RawTickCalls<true, RawLook::Whole>(state); }
BENCHMARK(BM_Win32TickRawCallsWholeCopy)->Apply(AtBothGameSizes);

// The same floor with the look of the build before that: three pixel queries on the DC.
void BM_Win32TickRawCallsThreePixels(benchmark::State& state) { RawTickCalls<true, RawLook::ThreePixels>(state); }
BENCHMARK(BM_Win32TickRawCallsThreePixels)->Apply(AtBothGameSizes);

// An end screen under an animation, as a player may meet it: the simulator's picture alternates
// between the time-up screen and pure black every 20 ms (its --flicker), and each of 60 ticks runs
// with a fresh state (nothing saved yet, the settings checked). Counted per
// 10 ticks: the shots, and the ticks whose sample box saw the screen but whose whole copies did
// not. The second argument is how many whole copies a shot may take: 1 as the build before, 3 as
// the program. Real time: the copies' own cost sets how far apart the looks fall.
void BM_FlickeringEndScreenShots(benchmark::State& state) {
    const GameSize size = kGameSizes[state.range(0)];
    const int looks = static_cast<int>(state.range(1));
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) + ", " + std::to_string(looks) +
                   (looks == 1 ? " whole copy" : " whole copies"));
    orb::testing::GameSimProcess simulator(L"--size " + std::to_wstring(size.width) + L"x" +
                                           std::to_wstring(size.height) + L" --scene timeup --flicker 20 --pos " +
                                           (size.width > 1000 ? L"0,0" : L"700,40"));
    if (simulator.Window() == nullptr) {
        state.SkipWithError("gamesim.exe did not start (is it beside this program?)");
        return;
    }
    const orb::testing::ScratchFolder saveFolder(L"orb-bench-flicker");

    constexpr int kTicks = 60;
    double shots = 0, lost = 0, ticks = 0;
    for (auto _ : state) {
        RecordingDesktop desktop;
        Win32Tick world(desktop);
        world.settings.settings.txtDir = saveFolder.PathUtf8();
        StageServices services{world.keyboard, world.picBuf, world.imageLibrary, world.files};
        services.wholeLooksForAShot = looks;
        CaptureStages stages(services);
        for (int i = 0; i < kTicks; ++i) {
            CaptureTick tick{TickServices{ToWindowId(world.mainWindow.Hwnd()), desktop, world.clock, world.navi,
                                          world.settings, world.files, world.imageLibrary, ProgramFolder(),
                                          GameCopyBuffers{world.boxCopy, world.wholeCopy}},
                             stages};
            desktop.copies.clear();
            const TickOutcome outcome = tick.Run();
            if (outcome == TickOutcome::Captured) ++shots;
            if (outcome == TickOutcome::Idle && desktop.copies.size() > 1) ++lost;
            ++ticks;
            ::Sleep(37);  // off the flicker's beat
        }
    }
    state.counters["shotsPer10Ticks"] = ticks > 0 ? 10 * shots / ticks : 0;
    state.counters["lostPer10Ticks"] = ticks > 0 ? 10 * lost / ticks : 0;
}
BENCHMARK(BM_FlickeringEndScreenShots)
    ->ArgsProduct({{0, 1}, {1, kWholeLooksForAShot}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orb::win32
