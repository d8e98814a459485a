// The capture tick of an ordinary second of play: the game is found, no trigger fires. The tick
// runs with the real stages (size, save path, triggers, idle chatter, composer and writer) over
// fakes of the desktop, keyboard, clock, files and image library; the desktop shows the game
// simulator's 640 x 480 play picture. Beside it, in the same run, its floor: the one read of the
// game a tick makes, a copy of the client area through the same fake DC.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchSupport.h"
#include "Fakes.h"
#include "GameSimProtocol.h"
#include "ImagingFakes.h"
#include "SceneRender.h"
#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"

namespace orb {
namespace {

using namespace orb::fakes;

// The tick's world: default settings, the play picture, the main window in the background, and
// the clock standing still (less than 10 s since the navigator line changed: no idle remark,
// as on most ticks).
struct PlayTick {
    FakeDesktop desktop;
    FakeKeyboard keyboard;
    FakeClock clock;
    FakeNavi navi{clock};
    FakeSettings settings;
    FakeFileSystem files;
    FakeImageLibrary library{files};
    FakeSurface picBuf{640, 480};
    CaptureStages stages{StageServices{keyboard, picBuf, library, files}};
    CaptureTick tick{TickServices{kMainWindow, desktop, clock, navi, settings, files, library, R"(C:\Tools)"}, stages};

    PlayTick() {
        desktop.foreground = kOtherWindow;
        gamesim::RenderScene(desktop.screen.pixels, gamesim::GameScene::Play);
        // The hotkey is checked too, so the one key query of a tick is part of it.
        settings.settings.chkKey = 1;
    }
    // Runs one tick; false unless it found the game and no trigger.
    bool Run() {
        const bool idle = tick.Run() == TickOutcome::Idle;
        // The fakes' records must not grow over millions of ticks.
        keyQueries += static_cast<std::int64_t>(keyboard.queries.size());
        keyboard.queries.clear();
        return idle;
    }
    std::int64_t keyQueries = 0;
};

void BM_TickFindsTheGameAndNoTrigger(benchmark::State& state) {
    PlayTick world;
    const int readsBefore = world.desktop.screen.reads;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        if (!world.Run()) state.SkipWithError("the tick did not end idle");
        ++ticks;
    }
    if (ticks > 0) {
        state.counters["gameReads"] = static_cast<double>(world.desktop.screen.reads - readsBefore) / ticks;
        state.counters["keyQueries"] = static_cast<double>(world.keyQueries) / ticks;
    }
    if (!world.library.writes.empty()) state.SkipWithError("an idle tick wrote a file");
}
BENCHMARK(BM_TickFindsTheGameAndNoTrigger)->ComputeStatistics("min", &bench::Fastest);

// The floor: the tick's one read of the game, the copy of the client area through the same fake
// DC, and nothing else.
void BM_TickGameReadAlone(benchmark::State& state) {
    PlayTick world;
    FakeDc dc(world.desktop.screen);
    const ClientRect client = world.desktop.client;
    for (auto _ : state) benchmark::DoNotOptimize(dc.CopyClient(client.Width(), client.Height()).bits);
    state.counters["gameReads"] = 1;
}
BENCHMARK(BM_TickGameReadAlone)->ComputeStatistics("min", &bench::Fastest);

}  // namespace
}  // namespace orb
