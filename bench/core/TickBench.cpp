// The capture tick of an ordinary second of play: the game is found, no trigger fires. The tick
// runs with the real stages (size, save path, triggers, idle chatter, composer and writer) over
// fakes of the desktop, keyboard, clock, files and image library; the desktop shows the game
// simulator's 640 x 480 play picture. Beside it, in the same run, its floor: the one read of the
// game a tick makes, a copy of the end screens' sample box through the same fake DC.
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
    FakeCopyBuffers copies;
    CaptureStages stages{StageServices{keyboard, picBuf, library, files}};
    CaptureTick tick{
        TickServices{kMainWindow, desktop, clock, navi, settings, files, library, R"(C:\Tools)", copies.Buffers()},
        stages};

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
        gameReads += static_cast<std::int64_t>(desktop.screen.reads.size());
        areaRead += desktop.screen.AreaRead();
        desktop.screen.reads.clear();
        return idle;
    }
    std::int64_t keyQueries = 0;
    std::int64_t gameReads = 0;
    std::int64_t areaRead = 0;  // pixels
};

void BM_TickFindsTheGameAndNoTrigger(benchmark::State& state) {
    PlayTick world;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        if (!world.Run()) state.SkipWithError("the tick did not end idle");
        ++ticks;
    }
    if (ticks > 0) {
        state.counters["gameReads"] = static_cast<double>(world.gameReads) / ticks;
        state.counters["pixelsRead"] = static_cast<double>(world.areaRead) / ticks;
        state.counters["keyQueries"] = static_cast<double>(world.keyQueries) / ticks;
    }
    if (!world.library.writes.empty()) state.SkipWithError("an idle tick wrote a file");
}
BENCHMARK(BM_TickFindsTheGameAndNoTrigger)->ComputeStatistics("min", &bench::Fastest);

// The floor: the tick's one read of the game, the copy of the sample box through the same fake
// DC into a buffer of that size, and nothing else.
void BM_TickGameReadAlone(benchmark::State& state) {
    PlayTick world;
    FakeDc dc(world.desktop.screen);
    const PixelRect box = SampleBox(world.settings.settings, world.desktop.client);
    FakeSurface into(box.width, box.height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dc.CopyRect(box, into));
        world.desktop.screen.reads.clear();
    }
    state.counters["gameReads"] = 1;
}
BENCHMARK(BM_TickGameReadAlone)->ComputeStatistics("min", &bench::Fastest);

}  // namespace
}  // namespace orb
