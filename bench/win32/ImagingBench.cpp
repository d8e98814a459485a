// The image path under Wine: our composition against GDI's HALFTONE stretching, and a whole shot
// against its floor. Run from the folder that holds imgctl.dll (build/bin).
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "imaging/Compose.h"
#include "imaging/FileNaming.h"
#include "imaging/ImageWriter.h"
#include "imaging/Resample.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "recognition/Signatures.h"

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

// The game window's DC, played by a surface: CopyClient is one BitBlt, as from a real window.
class SurfaceWindowDc : public IWindowDc {
public:
    explicit SurfaceWindowDc(DibSurface& screen) : m_screen(screen) {}
    std::uint32_t GetPixel(int x, int y) override { return ::GetPixel(m_screen.Dc(), x, y); }
    bool CopyClient(int width, int height, Image& target) override {
        if (m_copy.Width() != width || m_copy.Height() != height) m_copy.Resize(width, height);
        if (!::BitBlt(m_copy.Dc(), 0, 0, width, height, m_screen.Dc(), 0, 0, SRCCOPY)) return false;
        const ImageView bits = m_copy.Pixels();
        target.Resize(width, height);
        std::memcpy(&target.At(0, 0), bits.bits, static_cast<std::size_t>(width) * height * 4);
        return true;
    }

private:
    DibSurface& m_screen;
    DibSurface m_copy;
};

struct Sizes {
    int clientWidth, clientHeight, outWidth, outHeight;
};
constexpr Sizes kSizes[] = {{640, 480, 500, 375}, {2560, 1920, 1280, 960}};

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
    DibSurface picMosaic(20, 18);
    FrameComposer composer(picBuf, picMosaic);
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
BENCHMARK(BM_ComposeOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ComposeFrame as the tick runs it: the above plus the one copy of the client area (a BitBlt
// from the window's DC), which GDI's stretching does not need.
void BM_ComposeFrameWithCopy(benchmark::State& state) {
    const Sizes s = kSizes[state.range(0)];
    DibSurface screen(s.clientWidth, s.clientHeight);
    PaintGameLike(screen);
    DibSurface picBuf;
    DibSurface picMosaic(20, 18);
    FrameComposer composer(picBuf, picMosaic);
    const CaptureSettings settings = AllSlots();
    for (auto _ : state) {
        GameWindow game;
        game.hDC = std::make_unique<SurfaceWindowDc>(screen);
        game.clientRect = ClientRect{0, 0, s.clientWidth, s.clientHeight};
        composer.ComposeFrame(game, OutputSize{static_cast<float>(s.outWidth), static_cast<float>(s.outHeight)}, settings);
        if (!composer.FrameReady()) state.SkipWithError("composition failed");
        benchmark::DoNotOptimize(picBuf.Pixels().bits);
    }
    state.SetLabel(SizeLabel(s));
}
BENCHMARK(BM_ComposeFrameWithCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ComposeGdiHalftone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A fresh folder for the files the shots write.
std::string ShotFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"orb-imaging-bench-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return Narrow(folder) + "\\";
}

// Counts the JPEG writes of the size search and keeps the last quality.
class CountingLibrary : public IImageLibrary {
public:
    explicit CountingLibrary(IImageLibrary& inner) : m_inner(inner) {}
    DibHandle DCtoDIB(ISurface& surface, int x, int y, int width, int height) override {
        return m_inner.DCtoDIB(surface, x, y, width, height);
    }
    std::int32_t DIBtoPNG(const std::string& fileName, DibHandle dib, std::int32_t reserved) override {
        return m_inner.DIBtoPNG(fileName, dib, reserved);
    }
    std::int32_t DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality,
                          std::int32_t reserved) override {
        ++writes;
        lastQuality = quality;
        return m_inner.DIBtoJPG(fileName, dib, quality, reserved);
    }
    void DeleteDIB(DibHandle dib) override { m_inner.DeleteDIB(dib); }
    int writes = 0;
    int lastQuality = 0;

private:
    IImageLibrary& m_inner;
};

// The quality the size search settles on for the default shot, and its number of writes.
struct SearchResult {
    int quality = 0;
    int writes = 0;
};

// A whole shot at the default settings (640 x 480 -> 500 x 375, JPEG under 100 kB): copy,
// compose, the size search writing through imgctl.dll, and the file measured after each write.
void BM_WholeShot(benchmark::State& state) {
    DibSurface screen(640, 480);
    PaintGameLike(screen);
    DibSurface picBuf;
    DibSurface picMosaic(20, 18);
    FrameComposer composer(picBuf, picMosaic);
    ImgctlLibrary imgctl;
    CountingLibrary library(imgctl);
    Win32FileSystem files;
    ImageWriter writer(picBuf, library, files, &composer);
    const CaptureSettings settings;
    const std::string name = MakeFileName(ShotFolder(), "TimeUp", LocalTime{2007, 3, 23, 14, 39, 0});
    int shots = 0;
    for (auto _ : state) {
        GameWindow game;
        game.hDC = std::make_unique<SurfaceWindowDc>(screen);
        game.clientRect = ClientRect{0, 0, 640, 480};
        composer.ComposeFrame(game, OutputSize{500, 375}, settings);
        if (!writer.WriteImageFile(name, settings)) state.SkipWithError("the shot was not written");
        ++shots;
    }
    if (shots > 0) {
        state.counters["writes"] = static_cast<double>(library.writes) / shots;
        state.counters["quality"] = library.lastQuality;
        state.counters["bytes"] = static_cast<double>(files.FileLength(name + ".jpg").value_or(0));
    }
    ::DeleteFileW(Widen(name + ".jpg").c_str());
}
BENCHMARK(BM_WholeShot)->Unit(benchmark::kMillisecond);

// The floor of a shot: one copy of the client area, one encode at the quality the search settles
// on, one file write. (The encode and the write go through imgctl.dll, as in the shot.)
void BM_ShotFloor(benchmark::State& state) {
    DibSurface screen(640, 480);
    PaintGameLike(screen);
    DibSurface client(640, 480);
    DibSurface picBuf;
    DibSurface picMosaic(20, 18);
    // The composed picture the floor encodes, and the quality the search reaches for it.
    FrameComposer composer(picBuf, picMosaic);
    GameWindow game;
    game.hDC = std::make_unique<SurfaceWindowDc>(screen);
    game.clientRect = ClientRect{0, 0, 640, 480};
    const CaptureSettings settings;
    composer.ComposeFrame(game, OutputSize{500, 375}, settings);
    ImgctlLibrary imgctl;
    CountingLibrary counting(imgctl);
    Win32FileSystem files;
    ImageWriter writer(picBuf, counting, files, &composer);
    const std::string name = MakeFileName(ShotFolder(), "Floor", LocalTime{2007, 3, 23, 14, 39, 0});
    writer.WriteImageFile(name, settings);
    const int quality = counting.lastQuality;

    for (auto _ : state) {
        ::BitBlt(client.Dc(), 0, 0, 640, 480, screen.Dc(), 0, 0, SRCCOPY);
        ::GdiFlush();
        const DibHandle dib = imgctl.DCtoDIB(picBuf, 0, 0, 500, 375);
        if (imgctl.DIBtoJPG(name + ".jpg", dib, quality, 0) == 0) state.SkipWithError("the write failed");
        imgctl.DeleteDIB(dib);
    }
    state.counters["quality"] = quality;
    ::DeleteFileW(Widen(name + ".jpg").c_str());
}
BENCHMARK(BM_ShotFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orb::win32
