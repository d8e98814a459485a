// The image path under Wine: our composition against GDI's HALFTONE stretching, and a whole shot
// against its floor. The shots read a real window through Win32Desktop, as the tick does. Run
// from the folder that holds imgctl.dll (build/bin).
#include <benchmark/benchmark.h>
#include <windows.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "Fakes.h"
#include "GameSimProcess.h"
#include "TestWindow.h"
#include "capture/CaptureParameters.h"
#include "capture/CaptureStages.h"
#include "game/PlayerSlots.h"
#include "game/ReferenceFrame.h"
#include "imaging/Compose.h"
#include "imaging/FileNaming.h"
#include "imaging/ImageWriter.h"
#include "imaging/Resample.h"
#include "imgctl/ImgctlInternal.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "recognition/GameLook.h"
#include "shared/win32/FileReplace.h"
#include "shared/win32/Handles.h"

namespace orb::win32 {
namespace {

// A game-like picture: smooth gradients, stripes of detail and a little noise.
void PaintGameLike(DibSurface& surface) {
    const ImageView view = surface.Pixels();
    std::uint32_t seed = 2024;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>((seed >> 24) % 12);
            const bool stripe = ((x * 640 / view.width) / 9 + (y * 480 / view.height) / 6) % 4 == 0;
            view.At(x, y) = MakeBgra(static_cast<std::uint8_t>(x * 200 / view.width + noise),
                                     static_cast<std::uint8_t>(stripe ? 220 : y * 180 / view.height + noise),
                                     static_cast<std::uint8_t>(((x / 16 + y / 16) % 2) * 90 + noise));
        }
}

// The game-like picture in a bitmap of its own.
struct GamePicture {
    DibSurface surface;
    GamePicture(int width, int height) : surface(width, height) { PaintGameLike(surface); }
};

// A real top-level window at the top-left corner of the display showing the game-like picture, a
// window of this program: what composition copies through Win32Desktop::GetDC and CopyRect.
class PictureWindow {
public:
    PictureWindow(int width, int height)
        : m_picture(width, height),
          m_window("Orbelshutter bench: game picture", 0, 0, width, height, [this](HDC dc, const RECT& client) {
              ::BitBlt(dc, 0, 0, client.right, client.bottom, m_picture.surface.Dc(), 0, 0, SRCCOPY);
          }) {}

    WindowId Id() const { return ToWindowId(m_window.Hwnd()); }
    // True when the window reads back as the picture (it is shown and not covered).
    bool ReadsBack() {
        const WindowDcGuard dc(ToHwnd(Id()));
        if (!dc) return false;
        const ImageView picture = m_picture.surface.Pixels();
        for (int i = 0; i < 16; ++i) {
            const int x = (picture.width - 1) * i / 15, y = (picture.height - 1) * (15 - i) / 15;
            const Bgra p = picture.At(x, y);
            if (::GetPixel(dc.Get(), x, y) != RGB(p.r, p.g, p.b)) return false;
        }
        return true;
    }

    // True when `copy` is the picture, pixel for pixel (the fourth byte of a copy is not defined).
    bool Holds(const ImageView& copy) {
        const ImageView picture = m_picture.surface.Pixels();
        if (copy.Empty() || copy.width != picture.width || copy.height != picture.height) return false;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Bgra p = picture.At(x, y);
                const Bgra c = copy.At(x, y);
                if (c.r != p.r || c.g != p.g || c.b != p.b) return false;
            }
        return true;
    }

private:
    GamePicture m_picture;
    orb::testing::TestWindow m_window;
};

struct Sizes {
    int clientWidth, clientHeight, outWidth, outHeight;
};
// Both clients fit the bench's 2048 x 1536 display: a covered or off-screen part reads black.
constexpr Sizes kSizes[] = {{640, 480, 500, 375}, {1920, 1440, 1280, 960}};

CaptureSettings AllSlots() {
    CaptureSettings settings;
    settings.chkMosaic = {1, 1, 1, 1, 1, 1};
    return settings;
}

std::string SizeLabel(const Sizes& s) {
    return std::to_string(s.clientWidth) + "x" + std::to_string(s.clientHeight) + " -> " + std::to_string(s.outWidth) +
           "x" + std::to_string(s.outHeight) + ", six mosaics";
}

// Ours, the same work as the GDI calls below: the exact area average of the client pixels into
// picBuf, six mosaics. (picBuf keeps its bitmap between shots of one size, in both.)
void BM_ComposeOurs(benchmark::State& state) {
    const Sizes s = kSizes[state.range(0)];
    DibSurface screen(s.clientWidth, s.clientHeight);
    PaintGameLike(screen);
    DibSurface picBuf(s.outWidth, s.outHeight);
    FrameComposer composer(picBuf);
    const MosaicGrid grid = kFineGrid;
    for (auto _ : state) {
        AreaAverage(screen.Pixels(), PixelRect{0, 0, s.clientWidth, s.clientHeight}, picBuf.Pixels(),
                    PixelRect{0, 0, s.outWidth, s.outHeight});
        for (const SlotCorner& corner : kSlotCorners) {
            composer.ApplyMosaic(ReferenceFrame::XFraction(corner.x), ReferenceFrame::YFraction(corner.y), grid.width,
                                 grid.height);
        }
        benchmark::DoNotOptimize(picBuf.Pixels().bits);
    }
    state.SetLabel(SizeLabel(s));
}
BENCHMARK(BM_ComposeOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", &bench::Fastest);

// GDI as the old program did it: HALFTONE StretchBlt straight from the window's DC into picBuf,
// then for each slot a HALFTONE reduction into the 20 x 18 grid and a COLORONCOLOR enlargement back.
void BM_ComposeGdiHalftone(benchmark::State& state) {
    const Sizes s = kSizes[state.range(0)];
    DibSurface screen(s.clientWidth, s.clientHeight);
    PaintGameLike(screen);
    DibSurface picBuf(s.outWidth, s.outHeight);
    DibSurface picMosaic(20, 18);
    for (auto _ : state) {
        ::SetStretchBltMode(picBuf.Dc(), HALFTONE);
        ::SetBrushOrgEx(picBuf.Dc(), 0, 0, nullptr);
        ::StretchBlt(picBuf.Dc(), 0, 0, s.outWidth, s.outHeight, screen.Dc(), 0, 0, s.clientWidth, s.clientHeight,
                     SRCCOPY);
        for (const SlotCorner& corner : kSlotCorners) {
            const PixelRect area = SlotArea(s.outWidth, s.outHeight, ReferenceFrame::XFraction(corner.x),
                                            ReferenceFrame::YFraction(corner.y));
            ::SetStretchBltMode(picMosaic.Dc(), HALFTONE);
            ::StretchBlt(picMosaic.Dc(), 0, 0, 20, 18, picBuf.Dc(), area.x, area.y, area.width, area.height, SRCCOPY);
            ::SetStretchBltMode(picBuf.Dc(), COLORONCOLOR);
            ::StretchBlt(picBuf.Dc(), area.x, area.y, area.width, area.height, picMosaic.Dc(), 0, 0, 20, 18, SRCCOPY);
        }
        ::GdiFlush();
        benchmark::DoNotOptimize(picBuf.Pixels().bits);
    }
    state.SetLabel(SizeLabel(s));
}
BENCHMARK(BM_ComposeGdiHalftone)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", &bench::Fastest);

// The copy of the whole client area alone, a window of this program's: the window's DC taken, the
// copy into a kept DIB section, the DC released. (Another program's window costs far more under
// Wine: see BM_WholeShot and the tick's benchmarks.)
void BM_CopyWhole(benchmark::State& state) {
    const Sizes s = kSizes[state.range(0)];
    PictureWindow window(s.clientWidth, s.clientHeight);
    if (!window.ReadsBack()) state.SkipWithError("the picture window does not read back");
    Win32Desktop desktop;
    DibSurface into(s.clientWidth, s.clientHeight);
    const PixelRect whole{0, 0, s.clientWidth, s.clientHeight};
    for (auto _ : state) {
        const std::unique_ptr<IWindowDc> dc = desktop.GetDC(window.Id());
        if (!dc || !dc->CopyRect(whole, into)) state.SkipWithError("the copy failed");
        benchmark::DoNotOptimize(into.Pixels().bits);
    }
    if (!window.Holds(into.Pixels())) state.SkipWithError("the copy differs from the picture");
    state.SetLabel(std::to_string(s.clientWidth) + "x" + std::to_string(s.clientHeight));
}
BENCHMARK(BM_CopyWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", &bench::Fastest);

// The composition as a shot makes it: the copy of the whole client area from the real window
// (taken through Win32Desktop) and our composition; GDI's stretching needs no copy.
void BM_ComposeFrameWithCopy(benchmark::State& state) {
    const Sizes s = kSizes[state.range(0)];
    PictureWindow window(s.clientWidth, s.clientHeight);
    if (!window.ReadsBack()) state.SkipWithError("the picture window does not read back");
    Win32Desktop desktop;
    DibSurface picBuf, boxCopy, wholeCopy;
    FrameComposer composer(picBuf);
    const CaptureSettings settings = AllSlots();
    for (auto _ : state) {
        const GameWindow game{window.Id(), desktop.GetDC(window.Id()), ClientRect{0, 0, s.clientWidth, s.clientHeight}};
        GameLook look(game, settings, GameCopyBuffers{boxCopy, wholeCopy});
        const ShotPlan plan = MakeShotPlan(settings, ReadSettingNumbers(settings),
                                           OutputSize{static_cast<float>(s.outWidth), static_cast<float>(s.outHeight)});
        if (composer.ComposeFrame(look.Whole(), plan).picture == nullptr) state.SkipWithError("composition failed");
        benchmark::DoNotOptimize(picBuf.Pixels().bits);
    }
    state.SetLabel(SizeLabel(s));
}
BENCHMARK(BM_ComposeFrameWithCopy)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", &bench::Fastest);

// The test for a game that reads pure black, at its worst: a client area black but for its last
// pixel, so that every pixel is looked at (a drawn picture ends the test at its first drawn
// pixel). Against BM_ComposeFrameWithCopy, the copy and the composition it is part of.
void BM_PureBlackTestWorstCase(benchmark::State& state) {
    const Sizes s = kSizes[state.range(0)];
    Image client(s.clientWidth, s.clientHeight);
    client.At(s.clientWidth - 1, s.clientHeight - 1) = MakeBgra(0, 0, 1);
    for (auto _ : state) benchmark::DoNotOptimize(IsPureBlack(client.View()));
    state.SetLabel(std::to_string(s.clientWidth) + "x" + std::to_string(s.clientHeight));
}
BENCHMARK(BM_PureBlackTestWorstCase)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", &bench::Fastest);

// A fresh folder for the files the shots write.
std::string ShotFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"orb-imaging-bench-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return Narrow(folder) + "\\";
}

// Counts the JPEG writes of the size search and keeps the last quality. With `searchInLibrary`
// false it hides the library's size search, so the writer writes and measures each attempt.
class CountingLibrary : public IImageLibrary {
public:
    explicit CountingLibrary(IImageLibrary& inner) : m_inner(inner) {}
    bool Load() override { return m_inner.Load(); }
    DibHandle SurfaceToDib(ISurface& surface, int x, int y, int width, int height) override {
        return m_inner.SurfaceToDib(surface, x, y, width, height);
    }
    std::int32_t DIBtoPNG(const std::string& fileName, DibHandle dib) override {
        return m_inner.DIBtoPNG(fileName, dib);
    }
    std::int32_t DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality) override {
        ++writes;
        lastQuality = quality;
        return m_inner.DIBtoJPG(fileName, dib, quality);
    }
    void DeleteDIB(DibHandle dib) override { m_inner.DeleteDIB(dib); }
    bool CanSearchSize() override { return searchInLibrary && m_inner.CanSearchSize(); }
    std::int32_t DIBtoJPGUnderSize(const std::string& fileName, DibHandle dib, double maxBytes) override {
        ++writes;
        const std::int32_t quality = m_inner.DIBtoJPGUnderSize(fileName, dib, maxBytes);
        lastQuality = quality;
        return quality;
    }
    bool searchInLibrary = true;
    int writes = 0;
    int lastQuality = 0;

private:
    IImageLibrary& m_inner;
};

// The default shot (640 x 480 -> 500 x 375, no mosaic) of the game simulator's time-up screen,
// another program's window as the game is, made as the tick that found the end screen makes it
// (the real stages): a new device context, the whole client area copied, the screen recognised
// again in that copy, the composition into picBuf, the size search; with the quality the search
// settles on and its number of writes.
struct DefaultShot {
    orb::testing::GameSimProcess simulator{L"--size 640x480 --scene timeup --pos 700,40"};
    Win32Desktop desktop;
    fakes::FakeKeyboard keyboard;
    DibSurface picBuf, boxCopy, wholeCopy;
    ImgctlLibrary imgctl;
    CountingLibrary counting{imgctl};
    Win32FileSystem files;
    CaptureStages stages{StageServices{keyboard, picBuf, counting, files}};
    const CaptureSettings settings;
    const ShotPlan plan = MakeShotPlan(settings, ReadSettingNumbers(settings), OutputSize{500, 375});
    ISurface* frame = nullptr;
    std::string name;

    explicit DefaultShot(const char* reason)
        : name(MakeFileName(ShotFolder(), reason, LocalTime{2007, 3, 23, 14, 39, 0})) {}
    ~DefaultShot() { ::DeleteFileW(Widen(name + ".jpg").c_str()); }

    WindowId Game() const { return ToWindowId(simulator.Window()); }
    // The shot's picture, from a new look at the game; false when the game was not seen on its
    // end screen or nothing was composed.
    bool Compose() {
        const GameWindow game{Game(), desktop.GetDC(Game()), ClientRect{0, 0, 640, 480}};
        GameLook look(game, settings, GameCopyBuffers{boxCopy, wholeCopy});
        frame = stages.LookAndComposeShot(look, Trigger::TimeUp, plan).composed.picture;
        return frame != nullptr;
    }
    // The quality the search reaches for this picture (one whole write, counted apart).
    int SettledQuality() {
        counting.writes = 0;
        if (!Compose() || !stages.WriteImageFile(frame, name, plan)) return 0;
        return counting.lastQuality;
    }
};

// A whole shot at the default settings (640 x 480 -> 500 x 375, JPEG under 100 kB) as the tick that
// found the end screen makes it: the whole copy of the game, the second look, the composition,
// and the size search: by imgctl.dll in memory, writing only the chosen attempt (BM_WholeShot), or
// writing each attempt and measuring the file (BM_WholeShotWritingEachAttempt, what the program
// does with a library without the search).
void WholeShot(benchmark::State& state, bool searchInLibrary) {
    DefaultShot shot("TimeUp");
    if (shot.simulator.Window() == nullptr || !shot.Compose())
        state.SkipWithError("the simulator's end screen is not seen");
    shot.counting.searchInLibrary = searchInLibrary;
    shot.counting.writes = 0;
    int shots = 0;
    for (auto _ : state) {
        if (!shot.Compose()) state.SkipWithError("composition failed");
        if (!shot.stages.WriteImageFile(shot.frame, shot.name, shot.plan))
            state.SkipWithError("the shot was not written");
        ++shots;
    }
    if (shots > 0) {
        state.counters["writes"] = static_cast<double>(shot.counting.writes) / shots;
        state.counters["quality"] = shot.counting.lastQuality;
        state.counters["bytes"] = static_cast<double>(shot.files.FileLength(shot.name + ".jpg").value_or(0));
    }
}
void BM_WholeShot(benchmark::State& state) { WholeShot(state, true); }
BENCHMARK(BM_WholeShot)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", &bench::Fastest);
void BM_WholeShotWritingEachAttempt(benchmark::State& state) { WholeShot(state, false); }
BENCHMARK(BM_WholeShotWritingEachAttempt)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", &bench::Fastest);

// A whole shot while another program holds the earlier shot of the same name open throughout,
// sharing reads only (a picture viewer, a scanner that does not let go): the write tries again
// through all of FileReplace's pauses and fails. Against BM_WholeShot, the same shot written
// freely: the worst a held file costs a tick. (Each iteration waits about half a second: few
// iterations.)
void BM_WholeShotOverAHeldFile(benchmark::State& state) {
    DefaultShot shot("Held");
    if (!shot.Compose() || !shot.stages.WriteImageFile(shot.frame, shot.name, shot.plan))
        state.SkipWithError("the earlier shot was not written");
    UniqueFile hold(::CreateFileW(Widen(shot.name + ".jpg").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hold) state.SkipWithError("the earlier shot cannot be held");
    for (auto _ : state) {
        if (!shot.Compose()) state.SkipWithError("composition failed");
        if (shot.stages.WriteImageFile(shot.frame, shot.name, shot.plan))
            state.SkipWithError("the held file was replaced");
    }
}
BENCHMARK(BM_WholeShotOverAHeldFile)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", &bench::Fastest);

// The replacement alone, nothing held: a file of the default shot's length (67 kB) written beside
// the earlier one, flushed and moved over it. What the free write costs, before and after a change
// to the replacement.
void BM_ReplaceFileFreely(benchmark::State& state) {
    const std::wstring file = Widen(ShotFolder()) + L"replace.jpg";
    const std::string bytes(67'000, '\x5a');
    for (auto _ : state) {
        if (!WriteBesideThenReplace(file, bytes.data(), bytes.size())) state.SkipWithError("the write failed");
    }
    ::DeleteFileW(file.c_str());
}
BENCHMARK(BM_ReplaceFileFreely)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", &bench::Fastest);

// The floor of a shot: the raw calls of one copy of the game's whole client area (a new DC of the
// simulator's window, one BitBlt into a kept DIB section, GdiFlush, the DC released), one encode
// at the quality the search settles on, one file write. (The encode and the write go through
// imgctl.dll, as in the shot.)
void BM_ShotFloor(benchmark::State& state) {
    DefaultShot shot("Floor");
    const int quality = shot.SettledQuality();
    if (quality == 0) state.SkipWithError("the shot was not made");
    const HWND game = shot.simulator.Window();
    DibSurface copy(640, 480);
    for (auto _ : state) {
        const HDC dc = ::GetDC(game);
        ::BitBlt(copy.Dc(), 0, 0, 640, 480, dc, 0, 0, SRCCOPY);
        ::GdiFlush();
        ::ReleaseDC(game, dc);
        const DibHandle dib = shot.imgctl.SurfaceToDib(shot.picBuf, 0, 0, 500, 375);
        if (shot.imgctl.DIBtoJPG(shot.name + ".jpg", dib, quality) == 0) state.SkipWithError("the write failed");
        shot.imgctl.DeleteDIB(dib);
    }
    state.counters["quality"] = quality;
}
BENCHMARK(BM_ShotFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", &bench::Fastest);

// Where a shot's time goes beyond the floor: one encode and write of the default picture at each
// of the best qualities the size search tries (kSizeSearchQualities), with the file measured as
// the search measures it.
void BM_ShotEncodeAtQuality(benchmark::State& state) {
    DefaultShot shot("Quality");
    if (!shot.Compose()) state.SkipWithError("composition failed");
    const int quality = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const DibHandle dib = shot.imgctl.SurfaceToDib(shot.picBuf, 0, 0, 500, 375);
        if (shot.imgctl.DIBtoJPG(shot.name + ".jpg", dib, quality) == 0) state.SkipWithError("the write failed");
        shot.imgctl.DeleteDIB(dib);
        benchmark::DoNotOptimize(shot.files.FileLength(shot.name + ".jpg"));
    }
    state.counters["bytes"] = static_cast<double>(shot.files.FileLength(shot.name + ".jpg").value_or(0));
}
BENCHMARK(BM_ShotEncodeAtQuality)
    ->Arg(100)
    ->Arg(90)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", &bench::Fastest);

// Where the size search's time goes: the probe that rules an attempt out without encoding it
// (imgctl's own code, built into the bench), on the default shot's picture with its 100 kB limit.
// For 100 and 90 it stops as soon as the file is certain to pass the limit; for 80, which fits, it
// stops after an eighth of the picture, when the file looks likely to fit.
void BM_ShotProbeAtQuality(benchmark::State& state) {
    DefaultShot shot("Probe");
    if (!shot.Compose()) state.SkipWithError("composition failed");
    const ImageView pixels = shot.picBuf.Pixels();
    imgctl::Bitmap bitmap;
    bitmap.width = 500;
    bitmap.height = 375;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            const Bgra p = pixels.At(x, y);
            bitmap.pixels.push_back(static_cast<std::uint32_t>(p.b) | (static_cast<std::uint32_t>(p.g) << 8) |
                                    (static_cast<std::uint32_t>(p.r) << 16));
        }
    const int quality = static_cast<int>(state.range(0));
    imgctl::JpegProbe verdict{};
    for (auto _ : state) {
        verdict = imgctl::ProbeJpegLength(bitmap, quality, static_cast<std::size_t>(shot.plan.byteLimit));
        benchmark::DoNotOptimize(verdict);
    }
    state.counters["ruled_out"] = verdict == imgctl::JpegProbe::LongerThanLimit ? 1 : 0;
}
BENCHMARK(BM_ShotProbeAtQuality)
    ->Arg(100)
    ->Arg(90)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", &bench::Fastest);

}  // namespace
}  // namespace orb::win32
