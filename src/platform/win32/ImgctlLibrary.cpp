#include "platform/win32/ImgctlLibrary.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/AnsiCodePage.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/WinDynCalls.h"
#include "shared/win32/Handles.h"
#include "shared/win32/ImgctlExports.h"

namespace orb::win32 {
namespace {

// The full path of imgctl.dll in the current working directory; empty when it cannot be built.
std::wstring LibraryPath() {
    std::wstring folder = CurrentDirectoryWide();
    if (folder.empty()) return {};
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder + Widen(kImageLibraryFile);
}

}  // namespace

struct ImgctlLibrary::Impl {
    UniqueHmodule module;
    imgctl::DCtoDIBFunction dcToDib = nullptr;
    imgctl::DeleteDIBFunction deleteDib = nullptr;
    // Either both wide writes or both ANSI ones; the search only beside the wide ones.
    imgctl::DIBtoPNGWFunction dibToPngW = nullptr;
    imgctl::DIBtoJPGWFunction dibToJpgW = nullptr;
    imgctl::DIBtoPNGFunction dibToPngA = nullptr;
    imgctl::DIBtoJPGFunction dibToJpgA = nullptr;
    imgctl::DIBtoJPGUnderSizeWFunction underSize = nullptr;
    AnsiCodePage ansi;  // the system's
    // Set by the constructor: whether the system has the flags that keep the library's own imports
    // to its folder and System32.
    const DynCalls* calls = nullptr;

    bool Load() {
        if (module) return true;
        const std::wstring path = LibraryPath();
        if (path.empty()) return false;
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;

        // Loaded by its full path only, never through the search path. Its own imports are looked
        // for beside it (a library may come with its runtime DLL) and in System32, not in the
        // program's folder or along PATH (FullPathLoadFlags). A broken file must fail quietly,
        // without the system's error box.
        UniqueHmodule candidate;
        {
            DWORD oldMode = 0;
            const BOOL modeSet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
            const ScopeExit restoreMode([&] {
                if (modeSet) ::SetThreadErrorMode(oldMode, nullptr);
            });
            candidate.Reset(::LoadLibraryExW(path.c_str(), nullptr, FullPathLoadFlags(*calls)));
        }
        if (!candidate) return false;

        // Every export the library has, each under the name and type of its declaration.
        struct Exports {
#define ORB_IMGCTL_MEMBER(name) imgctl::name##Function name = nullptr;
            ORB_IMGCTL_EXPORTS(ORB_IMGCTL_MEMBER)
#undef ORB_IMGCTL_MEMBER
        } found;
        const HMODULE m = candidate.Get();
#define ORB_IMGCTL_LOOKUP(name) found.name = LookUpFunction<imgctl::name##Function>(m, #name);
        ORB_IMGCTL_EXPORTS(ORB_IMGCTL_LOOKUP)
#undef ORB_IMGCTL_LOOKUP
        if (found.DCtoDIB == nullptr || found.DIBtoPNG == nullptr || found.DIBtoJPG == nullptr ||
            found.DeleteDIB == nullptr)
            return false;
        const bool wide = found.DIBtoPNGW != nullptr && found.DIBtoJPGW != nullptr;

        module = std::move(candidate);
        dcToDib = found.DCtoDIB;
        deleteDib = found.DeleteDIB;
        dibToPngW = wide ? found.DIBtoPNGW : nullptr;
        dibToJpgW = wide ? found.DIBtoJPGW : nullptr;
        dibToPngA = wide ? nullptr : found.DIBtoPNG;
        dibToJpgA = wide ? nullptr : found.DIBtoJPG;
        underSize = wide ? found.DIBtoJPGUnderSizeW : nullptr;
        return true;
    }
};

ImgctlLibrary::ImgctlLibrary(const DynCalls& calls) : m_impl(std::make_unique<Impl>()) { m_impl->calls = &calls; }

ImgctlLibrary::~ImgctlLibrary() = default;

bool ImgctlLibrary::Load() { return m_impl->Load(); }

DibHandle ImgctlLibrary::SurfaceToDib(ISurface& surface, int x, int y, int width, int height) {
    HDC dc = reinterpret_cast<HDC>(surface.DeviceContext());
    if (dc == nullptr || !m_impl->Load()) return 0;
    return m_impl->dcToDib(dc, x, y, width, height);
}

// Bitmaps come only from a loaded library: without one, the other operations have nothing to do.
// Through the ANSI exports, a name without an exact form in the code page is never passed on. The
// exports' last argument is reserved and takes 0.

std::int32_t ImgctlLibrary::DIBtoPNG(const std::string& fileName, DibHandle dib) {
    if (!m_impl->module) return 0;
    if (m_impl->dibToPngW != nullptr) return m_impl->dibToPngW(Widen(fileName).c_str(), dib, 0);
    const std::optional<std::string> ansi = m_impl->ansi.Utf8ToAnsi(fileName);
    return ansi ? m_impl->dibToPngA(ansi->c_str(), dib, 0) : 0;
}

std::int32_t ImgctlLibrary::DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality) {
    if (!m_impl->module) return 0;
    if (m_impl->dibToJpgW != nullptr) return m_impl->dibToJpgW(Widen(fileName).c_str(), dib, quality, 0);
    const std::optional<std::string> ansi = m_impl->ansi.Utf8ToAnsi(fileName);
    return ansi ? m_impl->dibToJpgA(ansi->c_str(), dib, quality, 0) : 0;
}

bool ImgctlLibrary::CanSearchSize() { return m_impl->module && m_impl->underSize != nullptr; }

std::int32_t ImgctlLibrary::DIBtoJPGUnderSize(const std::string& fileName, DibHandle dib, double maxBytes) {
    if (!CanSearchSize()) return 0;
    return m_impl->underSize(Widen(fileName).c_str(), dib, maxBytes, 0);
}

void ImgctlLibrary::DeleteDIB(DibHandle dib) {
    if (!m_impl->module) return;
    m_impl->deleteDib(dib);
}

}  // namespace orb::win32
