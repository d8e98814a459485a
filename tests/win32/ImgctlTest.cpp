// Our imgctl.dll, loaded through ImgctlLibrary from the working directory (build/bin).
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ImgctlLibrary.h"
#include "platform/win32/Text.h"

namespace orb::win32 {
namespace {

using Microsoft::WRL::ComPtr;

std::wstring CurrentFolder() {
    wchar_t buffer[MAX_PATH * 2];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 2, buffer);
    return std::wstring(buffer, length);
}

// A fresh folder under the temporary folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        m_path = std::wstring(temp) + L"orb-imgctl-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++counter);
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder() {
        for (const std::wstring& name : Names()) {
            const std::wstring path = m_path + L"\\" + name;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!::DeleteFileW(path.c_str())) ::RemoveDirectoryW(path.c_str());
        }
        ::RemoveDirectoryW(m_path.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }
    std::string FileUtf8(const std::wstring& name) const { return Narrow(File(name)); }
    // The names of everything in the folder.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        UniqueFindHandle find(::FindFirstFileW((m_path + L"\\*").c_str(), &data));
        if (!find) return names;
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (::FindNextFileW(find.Get(), &data));
        return names;
    }

private:
    std::wstring m_path;
};

// Changes the current directory for one test and goes back afterwards.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::wstring& folder) : m_previous(CurrentFolder()) {
        ::SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentDirectoryScope() { ::SetCurrentDirectoryW(m_previous.c_str()); }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::wstring m_previous;
};

std::vector<std::uint8_t> ReadBytes(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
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

// A picture decoded by WIC: its stored pixel format and its pixels as 24-bit BGR rows.
struct Decoded {
    GUID format{};
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint8_t> bgr;
};

std::optional<Decoded> Decode(const std::wstring& path) {
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<Decoded> result;
    {
        ComPtr<IWICImagingFactory> factory;
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        ComPtr<IWICFormatConverter> converter;
        Decoded decoded;
        if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetPixelFormat(&decoded.format)) &&
            SUCCEEDED(frame->GetSize(&decoded.width, &decoded.height)) &&
            SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
            SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr,
                                            0.0, WICBitmapPaletteTypeCustom))) {
            decoded.bgr.resize(static_cast<std::size_t>(decoded.width) * decoded.height * 3);
            if (SUCCEEDED(converter->CopyPixels(nullptr, decoded.width * 3, static_cast<UINT>(decoded.bgr.size()),
                                                decoded.bgr.data()))) {
                result = std::move(decoded);
            }
        }
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
    return result;
}

// The frame header of a JPEG file: which SOF marker and each component's sampling byte (h << 4 | v).
struct FrameHeader {
    int marker = 0;
    std::vector<int> sampling;
};

std::optional<FrameHeader> ReadFrameHeader(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const int marker = bytes[at + 1];
        const std::size_t length = (static_cast<std::size_t>(bytes[at + 2]) << 8) | bytes[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            FrameHeader header;
            header.marker = marker;
            const std::size_t count = bytes.at(at + 9);
            for (std::size_t c = 0; c < count; ++c) header.sampling.push_back(bytes.at(at + 10 + 3 * c + 1));
            return header;
        }
        at += 2 + length;
    }
    return std::nullopt;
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
        return library.DCtoDIB(surface, 0, 0, surface.Width(), surface.Height());
    }
    std::vector<std::uint8_t> Jpeg(DibHandle dib, int quality, const std::wstring& name = L"shot.jpg") {
        EXPECT_NE(library.DIBtoJPG(folder.FileUtf8(name), dib, quality, 0), 0) << "quality " << quality;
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
    ASSERT_NE(library.DIBtoPNG(folder.FileUtf8(L"exact.png"), dib, 0), 0);
    library.DeleteDIB(dib);

    const std::optional<Decoded> decoded = Decode(folder.File(L"exact.png"));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(IsEqualGUID(decoded->format, GUID_WICPixelFormat24bppBGR));
    ASSERT_EQ(decoded->width, 37u);
    ASSERT_EQ(decoded->height, 23u);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::uint8_t* p = &decoded->bgr[(static_cast<std::size_t>(y) * 37 + x) * 3];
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
        const DibHandle dib = library.DCtoDIB(*surface, 5, 3, 10, 8);
        ASSERT_NE(dib, 0);
        ASSERT_NE(library.DIBtoPNG(folder.FileUtf8(L"part.png"), dib, 0), 0);
        library.DeleteDIB(dib);
        const std::optional<Decoded> decoded = Decode(folder.File(L"part.png"));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, 10u);
        ASSERT_EQ(decoded->height, 8u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const std::uint8_t* p = &decoded->bgr[(static_cast<std::size_t>(y) * 10 + x) * 3];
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

TEST_F(ImgctlTest, JpegIsBaselineWithFullChromaFromQualityNinety) {
    DibSurface surface(64, 48);
    PaintDetailed(surface);
    const DibHandle dib = Copy(surface);
    struct Case {
        int quality;
        int luma;  // the Y component's sampling: 0x11 is 4:4:4, 0x22 is 4:2:0 (chroma 0x11 either way)
    };
    for (const Case c : {Case{100, 0x11}, Case{90, 0x11}, Case{89, 0x22}, Case{75, 0x22}, Case{10, 0x22}}) {
        const std::optional<FrameHeader> header = ReadFrameHeader(Jpeg(dib, c.quality));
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
    const std::optional<Decoded> decoded = Decode(folder.File(L"shot.jpg"));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 64u);
    ASSERT_EQ(decoded->height, 48u);
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{60, 40}}) {
        const std::uint8_t* p = &decoded->bgr[(static_cast<std::size_t>(y) * 64 + x) * 3];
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
    EXPECT_NE(library.DIBtoPNG(folder.FileUtf8(png), dib, 0), 0);
    EXPECT_NE(library.DIBtoJPG(folder.FileUtf8(jpg), dib, 75, 0), 0);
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
    EXPECT_EQ(library.DIBtoJPG(folder.FileUtf8(L"missing\\shot.jpg"), dib, 75, 0), 0);
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"missing\\shot.png"), dib, 0), 0);
    EXPECT_FALSE(Exists(folder.File(L"missing")));

    // A target that cannot be replaced (read-only, or a folder): it stays as it was.
    ASSERT_TRUE(::SetFileAttributesW(folder.File(L"same.jpg").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(library.DIBtoJPG(folder.FileUtf8(L"same.jpg"), dib, 100, 0), 0);
    EXPECT_EQ(ReadBytes(folder.File(L"same.jpg")), small);
    ASSERT_TRUE(::CreateDirectoryW(folder.File(L"taken.png").c_str(), nullptr));
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"taken.png"), dib, 0), 0);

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
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"a.png"), first, 0), 0);
    EXPECT_EQ(library.DIBtoJPG(folder.FileUtf8(L"a.jpg"), first, 75, 0), 0);
    library.DeleteDIB(first);  // twice: ignored
    library.DeleteDIB(0);
    library.DeleteDIB(-5);
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"b.png"), 0, 0), 0);
    EXPECT_EQ(library.DIBtoPNG(folder.FileUtf8(L"c.png"), 0x7FFFFFFF, 0), 0);
    EXPECT_TRUE(folder.Names().empty());

    EXPECT_NE(library.DIBtoPNG(folder.FileUtf8(L"d.png"), second, 0), 0);  // the other one lives on
    library.DeleteDIB(second);
}

TEST_F(ImgctlTest, RefusesEmptyAndImpossibleRectangles) {
    DibSurface surface(8, 8);
    EXPECT_EQ(library.DCtoDIB(surface, 0, 0, 0, 8), 0);
    EXPECT_EQ(library.DCtoDIB(surface, 0, 0, 8, 0), 0);
    EXPECT_EQ(library.DCtoDIB(surface, 0, 0, -8, 8), 0);
    EXPECT_EQ(library.DCtoDIB(surface, 0, 0, 1 << 20, 1 << 20), 0);  // far beyond any screen
    fakes::FakeSurface noDc(8, 8);
    EXPECT_EQ(library.DCtoDIB(noDc, 0, 0, 8, 8), 0);
    const DibHandle dib = Copy(surface);
    ASSERT_NE(dib, 0);
    EXPECT_EQ(library.DIBtoPNG("", dib, 0), 0);
    library.DeleteDIB(dib);
}

// Without a usable imgctl.dll in the working directory every operation fails, quietly.
void ExpectEveryCallFails(ImgctlLibrary& library, TempFolder& output) {
    DibSurface surface(8, 8);
    const DibHandle dib = library.DCtoDIB(surface, 0, 0, 8, 8);
    EXPECT_EQ(dib, 0);
    EXPECT_EQ(library.DIBtoPNG(output.FileUtf8(L"x.png"), dib, 0), 0);
    EXPECT_EQ(library.DIBtoJPG(output.FileUtf8(L"x.jpg"), 1, 75, 0), 0);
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
    const DibHandle dib = library.DCtoDIB(surface, 0, 0, 8, 8);
    EXPECT_NE(dib, 0);
    EXPECT_NE(library.DIBtoPNG(output.FileUtf8(L"late.png"), dib, 0), 0);
    library.DeleteDIB(dib);
}

TEST(ImgctlLoaderTest, AFileThatIsNoLibraryFails) {
    TempFolder folder;
    TempFolder output;
    {
        UniqueHandle fake(::CreateFileW(folder.File(L"imgctl.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
    ASSERT_TRUE(::CopyFileW((std::wstring(system) + L"\\version.dll").c_str(), folder.File(L"imgctl.dll").c_str(), TRUE));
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

}  // namespace
}  // namespace orb::win32
