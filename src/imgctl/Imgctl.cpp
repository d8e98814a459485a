// imgctl.dll: the exported operations and the table of bitmaps behind the handles.
#include "shared/win32/ImgctlExports.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "ImgctlInternal.h"
#include "shared/SizeSearch.h"
#include "shared/win32/DibInfo.h"
#include "shared/win32/FileReplace.h"
#include "shared/win32/Handles.h"
#include "shared/win32/Utf16.h"

namespace orb::imgctl {
namespace {

using orb::win32::SelectObjectGuard;
using orb::win32::UniqueDc;

// Handles are small positive numbers handed out in turn; 0 never names a bitmap. A bitmap is
// shared with the encoder that uses it, so DeleteDIB during a write cannot pull it away.
class BitmapTable {
public:
    int Add(std::shared_ptr<const Bitmap> bitmap) {
        std::lock_guard lock(m_mutex);
        do {
            m_last = m_last == INT_MAX ? 1 : m_last + 1;
        } while (m_bitmaps.count(m_last) != 0);
        m_bitmaps.emplace(m_last, std::move(bitmap));
        return m_last;
    }
    std::shared_ptr<const Bitmap> Find(int handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_bitmaps.find(handle);
        return it == m_bitmaps.end() ? nullptr : it->second;
    }
    void Remove(int handle) {
        std::lock_guard lock(m_mutex);
        m_bitmaps.erase(handle);
    }

private:
    std::mutex m_mutex;
    std::map<int, std::shared_ptr<const Bitmap>> m_bitmaps;
    int m_last = 0;
};

BitmapTable& Bitmaps() {
    static BitmapTable table;
    return table;
}

// Copies through GDI: BitBlt into a top-down 32-bit DIB section of our own. (Reading the bits
// of a DC's own DIB section directly would save little, and GetObject does not tell whether
// such a section runs top-down or bottom-up.)
bool CopyThroughGdi(HDC dc, int x, int y, Bitmap& bitmap) {
    UniqueDc memoryDc(::CreateCompatibleDC(dc));
    if (!memoryDc) return false;
    const orb::win32::TopDownDib dib = orb::win32::CreateTopDownDib(memoryDc.Get(), bitmap.width, bitmap.height);
    if (!dib.bitmap) return false;
    {
        SelectObjectGuard select(memoryDc.Get(), dib.bitmap.Get());
        if (!select.Selected()) return false;
        if (!::BitBlt(memoryDc.Get(), 0, 0, bitmap.width, bitmap.height, dc, x, y, SRCCOPY)) return false;
        ::GdiFlush();
    }
    std::memcpy(bitmap.pixels.data(), dib.bits, bitmap.pixels.size() * sizeof(std::uint32_t));
    return true;
}

int CopyRectangle(HDC dc, int x, int y, int width, int height) {
    if (dc == nullptr || width <= 0 || height <= 0) return 0;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels) return 0;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!CopyThroughGdi(dc, x, y, *bitmap)) return 0;
    return Bitmaps().Add(std::move(bitmap));
}

enum class Encoder { Png, Jpeg };

// No default: the compiler names an encoder without its case.
bool Encode(const Bitmap& bitmap, Encoder encoder, int quality, std::vector<std::uint8_t>& bytes) {
    switch (encoder) {
        case Encoder::Png: return EncodePng(bitmap, bytes);
        case Encoder::Jpeg: return EncodeJpeg(bitmap, std::clamp(quality, 1, 100), bytes);
    }
    return false;
}

int Write(const wchar_t* fileName, int dib, Encoder encoder, int quality) {
    if (fileName == nullptr || fileName[0] == L'\0') return 0;
    const std::shared_ptr<const Bitmap> bitmap = Bitmaps().Find(dib);
    if (!bitmap) return 0;
    std::vector<std::uint8_t> bytes;
    if (!Encode(*bitmap, encoder, quality, bytes) || bytes.empty()) return 0;
    // The name as the caller gave it: the replacement makes its extended-length form, so that a
    // long folder works through every export, the ANSI ones too once their name is widened.
    return orb::win32::WriteBesideThenReplace(fileName, bytes.data(), bytes.size()) ? 1 : 0;
}

// The longest file that can be at most `maxBytes` long; longer attempts are stopped early.
std::size_t MaxLength(double maxBytes) {
    if (!(maxBytes >= 0)) return 0;  // negative or NaN: nothing fits
    if (maxBytes >= 1e15) return SIZE_MAX;
    return static_cast<std::size_t>(maxBytes);
}

// The size search in memory. An attempt that the probe shows to be too long is not encoded; the
// others stop as soon as their output passes the limit. The one written is the first that fits,
// or the last, encoded whole: DIBtoJPG's bytes at its quality.
int WriteUnderSize(const wchar_t* fileName, int dib, double maxBytes) {
    if (fileName == nullptr || fileName[0] == L'\0') return 0;
    const std::shared_ptr<const Bitmap> bitmap = Bitmaps().Find(dib);
    if (!bitmap) return 0;
    const std::size_t maxLength = MaxLength(maxBytes);
    std::vector<std::uint8_t> bytes;
    int quality = 0;
    for (const int attempt : kSizeSearchQualities) {
        const bool last = attempt == kSizeSearchQualities.back();
        if (!last && ProbeJpegLength(*bitmap, attempt, maxLength) == JpegProbe::LongerThanLimit) continue;
        const JpegOutcome outcome = EncodeJpegAtMost(*bitmap, attempt, last ? SIZE_MAX : maxLength, bytes);
        if (outcome == JpegOutcome::Failed) return 0;
        if (last || (outcome == JpegOutcome::Encoded && static_cast<double>(bytes.size()) <= maxBytes)) {
            quality = attempt;
            break;
        }
    }
    if (quality == 0 || bytes.empty()) return 0;
    return orb::win32::WriteBesideThenReplace(fileName, bytes.data(), bytes.size()) ? quality : 0;
}

// A name in the system's ANSI code page as UTF-16; empty when it is empty or not valid there.
std::wstring FromAnsi(const char* name) {
    if (name == nullptr) return {};
    return orb::win32::ToUtf16(CP_ACP, MB_ERR_INVALID_CHARS, name);
}

// Runs an export's work: no exception leaves the library, a failure of any kind is the result 0.
template <typename Work>
auto NoThrow(Work work) noexcept -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        if constexpr (!std::is_void_v<decltype(work())>) return 0;
    }
}

}  // namespace
}  // namespace orb::imgctl

// The exports, each through NoThrow.
using orb::imgctl::Encoder;
using orb::imgctl::FromAnsi;
using orb::imgctl::NoThrow;

extern "C" int WINAPI DCtoDIB(HDC dc, int x, int y, int width, int height) {
    return NoThrow([&] { return orb::imgctl::CopyRectangle(dc, x, y, width, height); });
}

extern "C" int WINAPI DIBtoPNG(const char* ansiName, int dib, int /*reserved*/) {
    return NoThrow([&] { return orb::imgctl::Write(FromAnsi(ansiName).c_str(), dib, Encoder::Png, 0); });
}

extern "C" int WINAPI DIBtoJPG(const char* ansiName, int dib, int quality, int /*reserved*/) {
    return NoThrow([&] { return orb::imgctl::Write(FromAnsi(ansiName).c_str(), dib, Encoder::Jpeg, quality); });
}

extern "C" int WINAPI DIBtoPNGW(const wchar_t* fileName, int dib, int /*reserved*/) {
    return NoThrow([&] { return orb::imgctl::Write(fileName, dib, Encoder::Png, 0); });
}

extern "C" int WINAPI DIBtoJPGW(const wchar_t* fileName, int dib, int quality, int /*reserved*/) {
    return NoThrow([&] { return orb::imgctl::Write(fileName, dib, Encoder::Jpeg, quality); });
}

extern "C" int WINAPI DIBtoJPGUnderSizeW(const wchar_t* fileName, int dib, double maxBytes, int /*reserved*/) {
    return NoThrow([&] { return orb::imgctl::WriteUnderSize(fileName, dib, maxBytes); });
}

extern "C" void WINAPI DeleteDIB(int dib) {
    NoThrow([&] { orb::imgctl::Bitmaps().Remove(dib); });
}
