// Our imgctl.dll, loaded through ImgctlLibrary from the working directory (build/bin).
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "ImageDecoding.h"
#include "JpegSegments.h"
#include "ScratchFolder.h"
#include "capture/CaptureParameters.h"
#include "capture/CaptureStages.h"
#include "capture/CaptureTick.h"
#include "imaging/ImageWriter.h"
#include "platform/win32/AnsiCodePage.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/WinDynCalls.h"
#include "settings/TextValue.h"
#include "shared/win32/Handles.h"
#include "shared/win32/ImgctlExports.h"
#include "texts/Messages.h"

namespace orb::win32 {
namespace {

using Microsoft::WRL::ComPtr;

std::wstring CurrentFolder() { return CurrentDirectoryWide(); }

// Fresh folders of the test's own, and the current directory for a scope.
struct TempFolder : orb::testing::ScratchFolder {
    TempFolder() : ScratchFolder(L"orb-imgctl") {}
};
using orb::testing::CurrentDirectoryScope;

std::vector<std::uint8_t> ReadBytes(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.Get(), &size);
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty()) ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A picture decoded by WIC, or nullopt when it cannot be.
std::optional<orb::testing::DecodedImage> Decode(const std::wstring& path) {
    orb::testing::DecodedImage decoded = orb::testing::DecodeImageFile(path);
    if (!decoded.ok) return std::nullopt;
    return decoded;
}

// The frame header of a JPEG file: which SOF marker and each component's sampling byte (h << 4 | v).
struct FrameHeader {
    int marker = 0;
    std::vector<int> sampling;
};

std::optional<FrameHeader> ReadFrameHeader(const std::vector<std::uint8_t>& bytes) {
    std::optional<FrameHeader> found;
    orb::testing::ForEachJpegSegment(bytes, [&](int marker, orb::testing::JpegBytes payload) {
        if (marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 || marker == 0xCC) return true;
        // Precision, height, width, then the component count and three bytes per component.
        const std::size_t count = payload.size() > 5 ? payload[5] : 0;
        if (payload.size() < 6 + 3 * count) return false;
        FrameHeader header;
        header.marker = marker;
        for (std::size_t c = 0; c < count; ++c) header.sampling.push_back(payload[6 + 3 * c + 1]);
        found = header;
        return false;
    });
    return found;
}

// Gradients with fine detail and some noise, like a game screen: JPEG sizes depend on quality.
void PaintDetailed(DibSurface& surface) {
    const ImageView view = surface.Pixels();
    std::uint32_t seed = 12345;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>((seed >> 24) % 24);
            const bool stripe = ((x / 7) + (y / 5)) % 3 == 0;
            view.At(x, y) = MakeBgra(static_cast<std::uint8_t>((x * 255 / view.width + noise) % 256),
                                     static_cast<std::uint8_t>(stripe ? 230 : (y * 200 / view.height)),
                                     static_cast<std::uint8_t>((x * y / 37 + noise) % 256));
        }
}

class ImgctlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Exists(L"imgctl.dll")) << "run from the folder that holds imgctl.dll (build/bin)";
    }
    // A bitmap of the surface's whole area.
    DibHandle Copy(DibSurface& surface) {
        return library.SurfaceToDib(surface, 0, 0, surface.Width(), surface.Height());
    }
    std::vector<std::uint8_t> Jpeg(DibHandle dib, int quality, const std::wstring& name = L"shot.jpg") {
        EXPECT_NE(library.DIBtoJPG(folder.FileUtf8(name), dib, quality), 0) << "quality " << quality;
        return ReadBytes(folder.File(name));
    }

    ImgctlLibrary library;
    TempFolder folder;
};

TEST_F(ImgctlTest, PngHoldsExactlyThePixelsAsTwentyFourBitColour) {
    DibSurface surface(37, 23);  // 37 * 3 bytes: rows that need padding in a bitmap
    const ImageView view = surface.Pixels();
    std::uint32_t seed = 99;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            view.At(x, y) = Bgra{static_cast<std::uint8_t>(seed >> 8), static_cast<std::uint8_t>(seed >> 16),
                                 static_cast<std::uint8_t>(seed >> 24), 0};
        }
    const DibHandle dib = Copy(surface);
    ASSERT_NE(dib, 0);
    ASSERT_NE(library.DIBtoPNG(folder.FileUtf8(L"exact.png"), dib), 0);
    library.DeleteDIB(dib);

    const std::optional<orb::testing::DecodedImage> decoded = Decode(folder.File(L"exact.png"));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(IsEqualGUID(decoded->storedFormat, GUID_WICPixelFormat24bppBGR));
    ASSERT_EQ(decoded->width, 37u);
    ASSERT_EQ(decoded->height, 23u);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::uint8_t* p = &decoded->bgra[(static_cast<std::size_t>(y) * 37 + x) * 4];
            const Bgra expected = view.At(x, y);
            ASSERT_EQ((Bgra{p[0], p[1], p[2], 0}), expected) << x << "," << y;
        }
}

// A DC that does not draw into a 32-bit DIB section is copied through GDI, with the same result.
TEST_F(ImgctlTest, CopiesARectangleOfAnyKindOfDc) {
    DibSurface source(40, 30);
    PaintDetailed(source);
    UniqueDc otherDc(::CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 40;
    info.bmiHeader.biHeight = 30;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(otherDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(bitmap);
    SelectObjectGuard select(otherDc.Get(), bitmap.Get());
    ASSERT_TRUE(::BitBlt(otherDc.Get(), 0, 0, 40, 30, source.Dc(), 0, 0, SRCCOPY));

    class DcOnly : public ISurface {
    public:
        explicit DcOnly(HDC dc) : m_dc(dc) {}
        bool Resize(int, int) override { return false; }
        ImageView Pixels() override { return {}; }
        std::uintptr_t DeviceContext() override { return reinterpret_cast<std::uintptr_t>(m_dc); }

    private:
        HDC m_dc;
    } twentyFourBit(otherDc.Get());

    // The rectangle (5, 3, 10, 8) of both, through the two ways of copying.
    for (ISurface* surface : {static_cast<ISurface*>(&source), static_cast<ISurface*>(&twentyFourBit)}) {
        const DibHandle dib = library.SurfaceToDib(*surface, 5, 3, 10, 8);
        ASSERT_NE(dib, 0);
        ASSERT_NE(library.DIBtoPNG(folder.FileUtf8(L"part.png"), dib), 0);
        library.DeleteDIB(dib);
        const std::optional<orb::testing::DecodedImage> decoded = Decode(folder.File(L"part.png"));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, 10u);
        ASSERT_EQ(decoded->height, 8u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const std::uint8_t* p = &decoded->bgra[(static_cast<std::size_t>(y) * 10 + x) * 4];
                ASSERT_EQ((Bgra{p[0], p[1], p[2], 0}), source.Pixels().At(x + 5, y + 3)) << x << "," << y;
            }
    }
}

TEST_F(ImgctlTest, JpegFilesShrinkAsTheQualityFalls) {
    DibSurface surface(500, 375);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);
    ASSERT_NE(dib, 0);
    std::size_t previous = SIZE_MAX;
    for (int quality : {100, 75, 30, 10}) {
        const std::size_t size = Jpeg(dib, quality).size();
        EXPECT_LT(size, previous) << "quality " << quality;
        previous = size;
    }
    library.DeleteDIB(dib);
}

TEST_F(ImgctlTest, JpegIsBaselineWithTheStandardTablesOfItsQualityAndFullChromaFromNinety) {
    DibSurface surface(64, 48);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);
    struct Case {
        int quality;
        int luma;  // the Y component's sampling: 0x11 is 4:4:4, 0x22 is 4:2:0 (chroma 0x11 either way)
    };
    for (const Case c : {Case{100, 0x11}, Case{90, 0x11}, Case{89, 0x22}, Case{75, 0x22}, Case{10, 0x22}}) {
        const std::vector<std::uint8_t> bytes = Jpeg(dib, c.quality);
        EXPECT_EQ(orb::testing::ReadQuantTables(bytes), orb::testing::StandardQuantTables(c.quality))
            << "quality " << c.quality;
        const std::optional<FrameHeader> header = ReadFrameHeader(bytes);
        ASSERT_TRUE(header) << "quality " << c.quality;
        EXPECT_EQ(header->marker, 0xC0) << "quality " << c.quality;  // SOF0: baseline
        EXPECT_EQ(header->sampling, (std::vector<int>{c.luma, 0x11, 0x11})) << "quality " << c.quality;
    }
    library.DeleteDIB(dib);
}

TEST_F(ImgctlTest, JpegDecodesToThePictureInTheRightColours) {
    DibSurface surface(64, 48);
    const ImageView view = surface.Pixels();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) view.At(x, y) = x < 32 ? MakeBgra(220, 30, 10) : MakeBgra(20, 40, 200);
    const DibHandle dib = Copy(surface);
    Jpeg(dib, 100);
    library.DeleteDIB(dib);
    const std::optional<orb::testing::DecodedImage> decoded = Decode(folder.File(L"shot.jpg"));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 64u);
    ASSERT_EQ(decoded->height, 48u);
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{60, 40}}) {
        const std::uint8_t* p = &decoded->bgra[(static_cast<std::size_t>(y) * 64 + x) * 4];
        const Bgra expected = view.At(x, y);
        EXPECT_NEAR(p[0], expected.b, 4) << x << "," << y;
        EXPECT_NEAR(p[1], expected.g, 4) << x << "," << y;
        EXPECT_NEAR(p[2], expected.r, 4) << x << "," << y;
    }
}

TEST_F(ImgctlTest, QualitiesOutsideOneToHundredAreClamped) {
    DibSurface surface(64, 48);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);
    const std::vector<std::uint8_t> lowest = Jpeg(dib, 1, L"1.jpg");
    const std::vector<std::uint8_t> highest = Jpeg(dib, 100, L"100.jpg");
    EXPECT_NE(lowest, highest);
    EXPECT_EQ(Jpeg(dib, 0, L"0.jpg"), lowest);
    EXPECT_EQ(Jpeg(dib, -2147483647 - 1, L"min.jpg"), lowest);
    EXPECT_EQ(Jpeg(dib, 101, L"101.jpg"), highest);
    EXPECT_EQ(Jpeg(dib, 2147483647, L"max.jpg"), highest);
    library.DeleteDIB(dib);
}

TEST_F(ImgctlTest, JapaneseFileNamesWork) {
    DibSurface surface(16, 12);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);
    const std::wstring png = L"手動保存 10年01月01日 09時05分.png";
    const std::wstring jpg = L"生存 07年03月23日 14時39分.jpg";
    EXPECT_NE(library.DIBtoPNG(folder.FileUtf8(png), dib), 0);
    EXPECT_NE(library.DIBtoJPG(folder.FileUtf8(jpg), dib, 75), 0);
    library.DeleteDIB(dib);
    EXPECT_TRUE(Decode(folder.File(png)));
    EXPECT_TRUE(Decode(folder.File(jpg)));
    std::vector<std::wstring> names = folder.Names();
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expected{png, jpg};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(ImgctlTest, AnExistingFileIsReplacedOnlyBySuccess) {
    DibSurface surface(120, 90);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);

    // Over an existing file: replaced by the new content.
    const std::vector<std::uint8_t> best = Jpeg(dib, 100, L"same.jpg");
    const std::vector<std::uint8_t> small = Jpeg(dib, 10, L"same.jpg");
    EXPECT_LT(small.size(), best.size());
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"same.jpg"});

    // A folder that does not exist: nothing is written, and nothing is left anywhere.
    EXPECT_EQ(library.DIBtoJPG(folder.FileUtf8(L"missing\\shot.jpg"), dib, 75), 0);
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"missing\\shot.png"), dib), 0);
    EXPECT_FALSE(Exists(folder.File(L"missing")));

    // A target that cannot be replaced (read-only, or a folder): it stays as it was.
    ASSERT_TRUE(::SetFileAttributesW(folder.File(L"same.jpg").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(library.DIBtoJPG(folder.FileUtf8(L"same.jpg"), dib, 100), 0);
    EXPECT_EQ(ReadBytes(folder.File(L"same.jpg")), small);
    ASSERT_TRUE(::CreateDirectoryW(folder.File(L"taken.png").c_str(), nullptr));
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"taken.png"), dib), 0);

    // No temporary file is left behind by any of it.
    std::vector<std::wstring> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"same.jpg", L"taken.png"}));
    library.DeleteDIB(dib);
}

TEST_F(ImgctlTest, HandlesNameLiveBitmapsOnly) {
    DibSurface surface(8, 8);
    PaintDetailed(surface);
    const DibHandle first = Copy(surface);
    const DibHandle second = Copy(surface);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);

    library.DeleteDIB(first);
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"a.png"), first), 0);
    EXPECT_EQ(library.DIBtoJPG(folder.FileUtf8(L"a.jpg"), first, 75), 0);
    library.DeleteDIB(first);  // twice: ignored
    library.DeleteDIB(0);
    library.DeleteDIB(-5);
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"b.png"), 0), 0);
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"c.png"), 0x7FFFFFFF), 0);
    EXPECT_TRUE(folder.Names().empty());

    EXPECT_NE(library.DIBtoPNG(folder.FileUtf8(L"d.png"), second), 0);  // the other one lives on
    library.DeleteDIB(second);
}

TEST_F(ImgctlTest, RefusesEmptyAndImpossibleRectangles) {
    DibSurface surface(8, 8);
    EXPECT_EQ(library.SurfaceToDib(surface, 0, 0, 0, 8), 0);
    EXPECT_EQ(library.SurfaceToDib(surface, 0, 0, 8, 0), 0);
    EXPECT_EQ(library.SurfaceToDib(surface, 0, 0, -8, 8), 0);
    EXPECT_EQ(library.SurfaceToDib(surface, 0, 0, 1 << 20, 1 << 20), 0);  // far beyond any screen
    fakes::FakeSurface noDc(8, 8);
    EXPECT_EQ(library.SurfaceToDib(noDc, 0, 0, 8, 8), 0);
    const DibHandle dib = Copy(surface);
    ASSERT_NE(dib, 0);
    EXPECT_EQ(library.DIBtoPNG("", dib), 0);
    library.DeleteDIB(dib);
}

// Without a usable imgctl.dll in the working directory every operation fails, quietly.
void ExpectEveryCallFails(ImgctlLibrary& library, TempFolder& output) {
    DibSurface surface(8, 8);
    const DibHandle dib = library.SurfaceToDib(surface, 0, 0, 8, 8);
    EXPECT_EQ(dib, 0);
    EXPECT_EQ(library.DIBtoPNG(output.FileUtf8(L"x.png"), dib), 0);
    EXPECT_EQ(library.DIBtoJPG(output.FileUtf8(L"x.jpg"), 1, 75), 0);
    library.DeleteDIB(1);
    EXPECT_FALSE(Exists(output.File(L"x.png")));
    EXPECT_FALSE(Exists(output.File(L"x.jpg")));
}

TEST(ImgctlLoaderTest, AMissingLibraryFailsUntilItIsCopiedIn) {
    const std::wstring built = CurrentFolder() + L"\\imgctl.dll";
    ASSERT_TRUE(Exists(built));
    TempFolder empty;
    TempFolder output;
    CurrentDirectoryScope scope(empty.Path());
    ImgctlLibrary library;
    ExpectEveryCallFails(library, output);
    ExpectEveryCallFails(library, output);

    ASSERT_TRUE(::CopyFileW(built.c_str(), empty.File(L"imgctl.dll").c_str(), TRUE));
    DibSurface surface(8, 8);
    const DibHandle dib = library.SurfaceToDib(surface, 0, 0, 8, 8);
    EXPECT_NE(dib, 0);
    EXPECT_NE(library.DIBtoPNG(output.FileUtf8(L"late.png"), dib), 0);
    library.DeleteDIB(dib);
}

TEST(ImgctlLoaderTest, AFileThatIsNoLibraryFails) {
    TempFolder folder;
    TempFolder output;
    {
        UniqueFile fake(::CreateFileW(folder.File(L"imgctl.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(fake);
        const char text[] = "MZ this is not a library at all";
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(fake.Get(), text, sizeof(text), &written, nullptr));
    }
    CurrentDirectoryScope scope(folder.Path());
    ImgctlLibrary library;
    ExpectEveryCallFails(library, output);
}

TEST(ImgctlLoaderTest, ALibraryWithoutTheOperationsFails) {
    wchar_t system[MAX_PATH];
    ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    TempFolder folder;
    TempFolder output;
    ASSERT_TRUE(
        ::CopyFileW((std::wstring(system) + L"\\version.dll").c_str(), folder.File(L"imgctl.dll").c_str(), TRUE));
    CurrentDirectoryScope scope(folder.Path());
    ImgctlLibrary library;
    ExpectEveryCallFails(library, output);
}

TEST(ImgctlLoaderTest, AFolderNamedLikeTheLibraryFails) {
    TempFolder folder;
    TempFolder output;
    ASSERT_TRUE(::CreateDirectoryW(folder.File(L"imgctl.dll").c_str(), nullptr));
    CurrentDirectoryScope scope(folder.Path());
    ImgctlLibrary library;
    ExpectEveryCallFails(library, output);
}

// ---------------------------------------------------------------------------------------------
// The exports themselves: the four of the table (ANSI names), the wide ones and the size search.
// bin/ansi-only/imgctl.dll is built by the tests from the same sources with only the four
// exports of the table: a library that any caller written for that table could find.

std::wstring AnsiOnlyFolder() { return CurrentFolder() + L"\\ansi-only"; }

// A library loaded by its full path.
struct LoadedLibrary {
    explicit LoadedLibrary(const std::wstring& path) : module(::LoadLibraryW(path.c_str())) {}
    template <typename Function>
    Function Get(const char* name) const {
        return LookUpFunction<Function>(module.Get(), name);
    }
    bool Has(const char* name) const { return ::GetProcAddress(module.Get(), name) != nullptr; }
    UniqueHmodule module;
};

TEST(ImgctlExportsTest, TheTableExportsWithAnsiNamesWriteWhatTheWideOnesWrite) {
    LoadedLibrary ours(CurrentFolder() + L"\\imgctl.dll");
    LoadedLibrary tableOnly(AnsiOnlyFolder() + L"\\imgctl.dll");
    ASSERT_TRUE(ours.module);
    ASSERT_TRUE(tableOnly.module) << "the tests build bin/ansi-only/imgctl.dll";
    ASSERT_NE(ours.module.Get(), tableOnly.module.Get());
    for (const char* name : {"DCtoDIB", "DIBtoPNG", "DIBtoJPG", "DeleteDIB"}) {
        EXPECT_TRUE(ours.Has(name)) << name;
        EXPECT_TRUE(tableOnly.Has(name)) << name;
    }
    for (const char* name : {"DIBtoPNGW", "DIBtoJPGW", "DIBtoJPGUnderSizeW"}) {
        EXPECT_TRUE(ours.Has(name)) << name;
        EXPECT_FALSE(tableOnly.Has(name)) << name;
    }

    DibSurface surface(120, 90);
    PaintDetailed(surface);
    TempFolder folder;
    const std::string ansiFolder = Narrow(folder.Path());  // ASCII: the same text in any code page
    ASSERT_TRUE(std::all_of(ansiFolder.begin(), ansiFolder.end(), [](char c) { return c > 0; }));

    // Through our wide exports: the reference.
    const int dib = ours.Get<imgctl::DCtoDIBFunction>("DCtoDIB")(surface.Dc(), 0, 0, 120, 90);
    ASSERT_NE(dib, 0);
    ASSERT_NE(ours.Get<imgctl::DIBtoPNGWFunction>("DIBtoPNGW")(folder.File(L"wide.png").c_str(), dib, 0), 0);
    const std::vector<std::uint8_t> png = ReadBytes(folder.File(L"wide.png"));
    std::vector<std::vector<std::uint8_t>> jpegs;
    for (int quality : {100, 75, 10}) {
        ASSERT_NE(ours.Get<imgctl::DIBtoJPGWFunction>("DIBtoJPGW")(folder.File(L"wide.jpg").c_str(), dib, quality, 0),
                  0);
        jpegs.push_back(ReadBytes(folder.File(L"wide.jpg")));
    }
    ours.Get<imgctl::DeleteDIBFunction>("DeleteDIB")(dib);
    ASSERT_FALSE(png.empty());

    // Through the ANSI exports of our library and of the table-only one: the same bytes.
    for (const LoadedLibrary* library : {&ours, &tableOnly}) {
        const char* which = library == &ours ? "ours" : "table only";
        const int handle = library->Get<imgctl::DCtoDIBFunction>("DCtoDIB")(surface.Dc(), 0, 0, 120, 90);
        ASSERT_NE(handle, 0) << which;
        const std::string pngName = ansiFolder + "\\ansi.png";
        EXPECT_NE(library->Get<imgctl::DIBtoPNGFunction>("DIBtoPNG")(pngName.c_str(), handle, 0), 0) << which;
        EXPECT_EQ(ReadBytes(folder.File(L"ansi.png")), png) << which;
        int at = 0;
        for (int quality : {100, 75, 10}) {
            const std::string jpgName = ansiFolder + "\\ansi.jpg";
            EXPECT_NE(library->Get<imgctl::DIBtoJPGFunction>("DIBtoJPG")(jpgName.c_str(), handle, quality, 0), 0);
            EXPECT_EQ(ReadBytes(folder.File(L"ansi.jpg")), jpegs[at++]) << which << ", quality " << quality;
        }
        EXPECT_EQ(library->Get<imgctl::DIBtoPNGFunction>("DIBtoPNG")("", handle, 0), 0) << which;
        EXPECT_EQ(library->Get<imgctl::DIBtoJPGFunction>("DIBtoJPG")(nullptr, handle, 75, 0), 0) << which;
        library->Get<imgctl::DeleteDIBFunction>("DeleteDIB")(handle);
    }
    std::vector<std::wstring> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ansi.jpg", L"ansi.png", L"wide.jpg", L"wide.png"}));
}

// Pictures of different character for the size search.
void PaintSmooth(DibSurface& surface) {
    const ImageView view = surface.Pixels();
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            view.At(x, y) = MakeBgra(static_cast<std::uint8_t>(x * 255 / view.width),
                                     static_cast<std::uint8_t>(y * 255 / view.height), 128);
}

void PaintNoise(DibSurface& surface) {
    const ImageView view = surface.Pixels();
    std::uint32_t seed = 7;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            view.At(x, y) = MakeBgra(static_cast<std::uint8_t>(seed >> 8), static_cast<std::uint8_t>(seed >> 16),
                                     static_cast<std::uint8_t>(seed >> 24));
        }
}

// Flat for three quarters of its height, noise below: judged by its top, a file of this picture
// looks far smaller than it is.
void PaintFlatTopNoisyBottom(DibSurface& surface) {
    PaintNoise(surface);
    const ImageView view = surface.Pixels();
    for (int y = 0; y < view.height * 3 / 4; ++y)
        for (int x = 0; x < view.width; ++x) view.At(x, y) = MakeBgra(0x33, 0x66, 0x99);
}

// The library as one without the size search: the writer runs its loop of writes through it.
class WithoutSearch : public IImageLibrary {
public:
    explicit WithoutSearch(IImageLibrary& inner) : m_inner(inner) {}
    bool Load() override { return m_inner.Load(); }
    DibHandle SurfaceToDib(ISurface& surface, int x, int y, int width, int height) override {
        return m_inner.SurfaceToDib(surface, x, y, width, height);
    }
    std::int32_t DIBtoPNG(const std::string& fileName, DibHandle dib) override {
        return m_inner.DIBtoPNG(fileName, dib);
    }
    std::int32_t DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality) override {
        return m_inner.DIBtoJPG(fileName, dib, quality);
    }
    void DeleteDIB(DibHandle dib) override { m_inner.DeleteDIB(dib); }

private:
    IImageLibrary& m_inner;
};

// The limit text for a number of bytes: kilobytes with three decimals.
std::string KilobytesText(std::size_t bytes) {
    return std::to_string(bytes / 1000) + "." + std::to_string(1000 + bytes % 1000).substr(1);
}

TEST_F(ImgctlTest, TheSizeSearchWritesTheFileTheLoopOfWritesLeaves) {
    struct Picture {
        const char* name;
        int width;
        int height;
        void (*paint)(DibSurface&);
    };
    const Picture pictures[] = {{"detailed", 500, 375, PaintDetailed},
                                {"smooth", 320, 240, PaintSmooth},
                                {"noise", 160, 120, PaintNoise},
                                {"flat top, noisy bottom", 320, 240, PaintFlatTopNoisyBottom}};
    Win32FileSystem files;
    WithoutSearch loopLibrary(library);
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        DibSurface surface(picture.width, picture.height);
        picture.paint(surface);

        // Every attempt, written alone.
        std::map<int, std::vector<std::uint8_t>> attempts;
        const DibHandle dib = Copy(surface);
        ASSERT_NE(dib, 0);
        ASSERT_TRUE(library.CanSearchSize());
        for (int q = 100; q >= 10; q -= 10) attempts[q] = Jpeg(dib, q, L"attempt.jpg");
        library.DeleteDIB(dib);
        ASSERT_LT(attempts[10].size(), attempts[100].size());

        const std::vector<std::string> limits{
            "0",
            "abc",
            "-5",
            "1e400",                                  // nothing fits; everything fits
            KilobytesText(attempts[100].size()),      // the first attempt, exactly
            KilobytesText(attempts[100].size() - 1),  // one byte short: quality 90
            KilobytesText(attempts[90].size() - 1),   // and so on, each just missed
            KilobytesText(attempts[80].size() - 1),
            KilobytesText(attempts[100].size() / 2),  // the first attempts far too long
            KilobytesText(attempts[50].size()),       // half way down
            KilobytesText(attempts[10].size()),       // only quality 10 fits
            KilobytesText(attempts[10].size() - 1),   // even quality 10 misses: it stays
            "100"};
        for (const std::string& limitText : limits) {
            SCOPED_TRACE("limit " + limitText);
            const double limit = TextValue(limitText) * 1000.0;
            int expected = 100;
            while (expected > 10 && !(static_cast<double>(attempts[expected].size()) <= limit)) expected -= 10;

            CaptureSettings settings;
            settings.optFile = 2;
            settings.txtFileSize = limitText;
            const ShotPlan plan = MakeShotPlan(settings, ReadSettingNumbers(settings), OutputSize{});
            ImageWriter loop(loopLibrary, files);
            ImageWriter search(library, files);
            ASSERT_TRUE(loop.WriteImageFile(&surface, folder.FileUtf8(L"loop"), plan));
            ASSERT_TRUE(search.WriteImageFile(&surface, folder.FileUtf8(L"search"), plan));
            const std::vector<std::uint8_t> searched = ReadBytes(folder.File(L"search.jpg"));
            EXPECT_EQ(searched, ReadBytes(folder.File(L"loop.jpg")));
            EXPECT_EQ(searched, attempts[expected]) << "expected quality " << expected;
        }
    }
    std::vector<std::wstring> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"attempt.jpg", L"loop.jpg", L"search.jpg"}));
}

TEST_F(ImgctlTest, TheSizeSearchTellsTheQualityAndTakesAnyLimit) {
    DibSurface surface(200, 150);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);
    ASSERT_NE(dib, 0);
    const std::string name = folder.FileUtf8(L"search.jpg");
    const std::vector<std::uint8_t> best = Jpeg(dib, 100, L"100.jpg");
    const std::vector<std::uint8_t> worst = Jpeg(dib, 10, L"10.jpg");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double limit;
        int quality;
    };
    for (const Case c : {Case{infinity, 100}, Case{1e300, 100}, Case{static_cast<double>(best.size()), 100},
                         Case{nan, 10}, Case{0.0, 10}, Case{-1.0, 10}, Case{-infinity, 10}}) {
        EXPECT_EQ(library.DIBtoJPGUnderSize(name, dib, c.limit), c.quality) << c.limit;
        EXPECT_EQ(ReadBytes(folder.File(L"search.jpg")), c.quality == 100 ? best : worst) << c.limit;
    }
    library.DeleteDIB(dib);
}

// A failed search writes nothing and leaves an earlier file as it was.
TEST_F(ImgctlTest, AFailedSizeSearchLeavesEverythingAsItWas) {
    DibSurface surface(64, 48);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);
    const std::vector<std::uint8_t> earlier = Jpeg(dib, 50, L"same.jpg");
    ASSERT_TRUE(::SetFileAttributesW(folder.File(L"same.jpg").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(library.DIBtoJPGUnderSize(folder.FileUtf8(L"same.jpg"), dib, 1e9), 0);
    EXPECT_EQ(ReadBytes(folder.File(L"same.jpg")), earlier);
    EXPECT_EQ(library.DIBtoJPGUnderSize(folder.FileUtf8(L"missing\\shot.jpg"), dib, 1e9), 0);
    EXPECT_EQ(library.DIBtoJPGUnderSize("", dib, 1e9), 0);
    library.DeleteDIB(dib);
    EXPECT_EQ(library.DIBtoJPGUnderSize(folder.FileUtf8(L"gone.jpg"), dib, 1e9), 0);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"same.jpg"});
}

// ---------------------------------------------------------------------------------------------
// A library with only the table's exports, through the program's loader, under the system's
// code page (run once more under code page 932 by win32.cp932).

TEST(CodePageImgctl, AsciiNamesWorkThroughTheTableExports) {
    DibSurface surface(64, 48);
    PaintDetailed(surface);
    TempFolder output;
    std::vector<std::uint8_t> wide[2];
    {
        ImgctlLibrary ours;  // from build/bin: the wide exports
        const DibHandle dib = ours.SurfaceToDib(surface, 0, 0, 64, 48);
        ASSERT_NE(ours.DIBtoPNG(output.FileUtf8(L"wide.png"), dib), 0);
        ASSERT_NE(ours.DIBtoJPG(output.FileUtf8(L"wide.jpg"), dib, 60), 0);
        ours.DeleteDIB(dib);
        wide[0] = ReadBytes(output.File(L"wide.png"));
        wide[1] = ReadBytes(output.File(L"wide.jpg"));
    }
    CurrentDirectoryScope scope(AnsiOnlyFolder());
    ImgctlLibrary tableOnly;
    const DibHandle dib = tableOnly.SurfaceToDib(surface, 0, 0, 64, 48);
    ASSERT_NE(dib, 0);
    EXPECT_FALSE(tableOnly.CanSearchSize());
    EXPECT_NE(tableOnly.DIBtoPNG(output.FileUtf8(L"Shot 1.png"), dib), 0);
    EXPECT_NE(tableOnly.DIBtoJPG(output.FileUtf8(L"Shot 1.jpg"), dib, 60), 0);
    tableOnly.DeleteDIB(dib);
    EXPECT_EQ(ReadBytes(output.File(L"Shot 1.png")), wide[0]);
    EXPECT_EQ(ReadBytes(output.File(L"Shot 1.jpg")), wide[1]);
}

// A library with the table's four exports and only one of the two wide writes (built by the tests
// into bin/png-wide-only and bin/jpg-wide-only): the wide names are taken only as a pair, so both
// writes go through the table's ANSI exports, where a name the code page cannot hold is refused
// with nothing written; there is no size search.
TEST(CodePageImgctl, ALibraryWithOnlyOneOfTheWideWritesIsUsedThroughTheTableExports) {
    DibSurface surface(64, 48);
    PaintDetailed(surface);
    const std::wstring japanese = L"ザ保存 1";
    const bool holds = AnsiCodePage().Utf8ToAnsi(Narrow(japanese)).has_value();
    for (const wchar_t* folderName : {L"png-wide-only", L"jpg-wide-only"}) {
        SCOPED_TRACE(Narrow(folderName));
        TempFolder output;
        CurrentDirectoryScope scope(CurrentFolder() + L"\\" + folderName);
        ImgctlLibrary half;
        const DibHandle dib = half.SurfaceToDib(surface, 0, 0, 64, 48);
        ASSERT_NE(dib, 0) << "the tests build bin\\" << Narrow(folderName) << "\\imgctl.dll";
        EXPECT_FALSE(half.CanSearchSize());
        EXPECT_NE(half.DIBtoPNG(output.FileUtf8(L"Shot 1.png"), dib), 0);
        EXPECT_NE(half.DIBtoJPG(output.FileUtf8(L"Shot 1.jpg"), dib, 60), 0);
        EXPECT_EQ(half.DIBtoPNG(output.FileUtf8(japanese + L".png"), dib) != 0, holds);
        EXPECT_EQ(half.DIBtoJPG(output.FileUtf8(japanese + L".jpg"), dib, 60) != 0, holds);
        half.DeleteDIB(dib);
        std::vector<std::wstring> written{L"Shot 1.jpg", L"Shot 1.png"};
        if (holds) written.insert(written.end(), {japanese + L".jpg", japanese + L".png"});
        std::vector<std::wstring> names = output.Names();
        std::sort(written.begin(), written.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, written);
    }
}

// The tick of a hotkey shot, with the real stages, files and library, beside a fake game.
struct HotkeyShot {
    explicit HotkeyShot(const std::string& saveFolder, Choice format) {
        // A drawn picture: a game that reads pure black is not shot.
        desktop.screen.pixels = Image(640, 480, MakeBgra(20, 30, 90));
        settings.settings.chkKey = 1;
        settings.settings.cmbKey = "C";
        settings.settings.optFile = format;
        settings.settings.txtDir = saveFolder;
        keyboard.state['C'] = 0x8000;
    }
    fakes::FakeDesktop desktop;
    fakes::FakeKeyboard keyboard;
    fakes::FakeClock clock;  // 2007-03-23 14:39
    fakes::FakeNavi navi{clock};
    fakes::FakeSettings settings;
    Win32FileSystem files;
    DibSurface picBuf{640, 480};
    ImgctlLibrary library;
    fakes::FakeCopyBuffers copies;
    CaptureStages stages{StageServices{keyboard, picBuf, library, files}};
    CaptureTick tick{TickServices{fakes::kMainWindow, desktop, clock, navi, settings, files, library, ProgramFolder(),
                                  copies.Buffers()},
                     stages};
};

// Every shot name holds 年, 月, 日, 時 and 分. Through the table's exports such a name is written
// when the code page holds it (932) and refused in red, with nothing written, when it does not;
// through our wide exports it is written under any code page.
TEST(CodePageImgctl, ShotNamesThroughTheTableExportsFollowTheCodePage) {
    const char* lang = std::getenv("LANG");
    const bool japanese = lang != nullptr && std::string(lang).rfind("ja_JP", 0) == 0;
    if (japanese) {
        ASSERT_EQ(::GetACP(), 932u);
    }
    const std::string stem = std::string(kManualReason) + " 07年03月23日 14時39分";
    const bool holds = AnsiCodePage().Utf8ToAnsi(stem).has_value();
    EXPECT_EQ(holds, japanese || ::GetACP() == CP_UTF8) << "code page " << ::GetACP();

    for (const wchar_t* folderName : {L"ansi-only", L""}) {
        const bool tableOnly = folderName[0] != L'\0';
        CurrentDirectoryScope scope(tableOnly ? AnsiOnlyFolder() : CurrentFolder());
        for (const Choice format : {Choice{0}, Choice{1}, Choice{2}}) {
            SCOPED_TRACE(std::string(tableOnly ? "table only" : "ours") + ", format " + std::to_string(format));
            TempFolder output;
            HotkeyShot shot(Narrow(output.Path()), format);
            const TickOutcome outcome = shot.tick.Run();
            if (holds || !tableOnly) {
                EXPECT_EQ(outcome, TickOutcome::Captured);
                EXPECT_EQ(shot.navi.text, msg::kShotOk.text);
                EXPECT_FALSE(shot.navi.isError);
                EXPECT_EQ(output.Names(), std::vector<std::wstring>{Widen(stem + (format == 0 ? ".png" : ".jpg"))});
            } else {
                EXPECT_EQ(outcome, TickOutcome::WriteFailed);
                EXPECT_EQ(shot.navi.text, msg::kShotFailed.text);
                EXPECT_TRUE(shot.navi.isError);
                EXPECT_TRUE(output.Names().empty());
            }
        }
    }
}

}  // namespace
}  // namespace orb::win32
