#pragma once
// A fake image library for the imaging tests: records every call, and "writes" a file of a
// chosen length per JPEG quality into a FakeFileSystem so the size search can measure it. With
// `searchesSize` it also runs the size search itself, writing only the chosen quality.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "platform/ImageLibrary.h"
#include "shared/SizeSearch.h"

namespace orb::fakes {

class FakeImageLibrary : public IImageLibrary {
public:
    static constexpr int kPng = -1;  // the quality recorded for a PNG write

    struct Write {
        std::string fileName;
        DibHandle dib = 0;
        int quality = kPng;
        bool operator==(const Write&) const = default;
    };

    explicit FakeImageLibrary(FakeFileSystem& files) : m_files(files) {}

    // Settings of the fake.
    DibHandle handleToGive = 42;
    std::function<std::uint64_t(int quality)> jpegLength = [](int) { return std::uint64_t{1000}; };
    std::uint64_t pngLength = 5000;
    std::optional<int> failAtQuality;  // a JPEG write at this quality fails
    bool failPng = false;
    bool createFiles = true;    // false: writes succeed but leave nothing to measure
    bool searchesSize = false;  // true: CanSearchSize, and DIBtoJPGUnderSize works
    bool loadable = true;       // false: Load fails, as for a library of the other bitness

    // What happened.
    std::vector<PixelRect> dibRects;
    std::vector<Write> writes;
    std::vector<DibHandle> deleted;
    std::vector<double> searchLimits;  // maxBytes of each DIBtoJPGUnderSize call
    int loads = 0;                     // calls of Load

    std::vector<int> Qualities() const {
        std::vector<int> qualities;
        for (const Write& write : writes) qualities.push_back(write.quality);
        return qualities;
    }

    bool Load() override {
        ++loads;
        return loadable;
    }
    DibHandle SurfaceToDib(ISurface&, int x, int y, int width, int height) override {
        dibRects.push_back(PixelRect{x, y, width, height});
        return (width > 0 && height > 0) ? handleToGive : 0;
    }
    std::int32_t DIBtoPNG(const std::string& fileName, DibHandle dib) override {
        writes.push_back(Write{fileName, dib, kPng});
        if (dib == 0 || failPng) return 0;
        if (createFiles) m_files.AddFile(fileName, std::string(pngLength, 'p'));
        return 1;
    }
    std::int32_t DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality) override {
        writes.push_back(Write{fileName, dib, quality});
        if (dib == 0 || quality == failAtQuality) return 0;
        if (createFiles) m_files.AddFile(fileName, std::string(jpegLength(quality), 'j'));
        return 1;
    }
    void DeleteDIB(DibHandle dib) override { deleted.push_back(dib); }
    bool CanSearchSize() override { return searchesSize; }
    // Only the chosen quality is written (and recorded in `writes`); it fails as DIBtoJPG would.
    std::int32_t DIBtoJPGUnderSize(const std::string& fileName, DibHandle dib, double maxBytes) override {
        searchLimits.push_back(maxBytes);
        if (!searchesSize || dib == 0) return 0;
        int quality = kSizeSearchQualities.back();
        for (const int attempt : kSizeSearchQualities) {
            if (static_cast<double>(jpegLength(attempt)) <= maxBytes) {
                quality = attempt;
                break;
            }
        }
        return DIBtoJPG(fileName, dib, quality) != 0 ? quality : 0;
    }

private:
    FakeFileSystem& m_files;
};

}  // namespace orb::fakes
