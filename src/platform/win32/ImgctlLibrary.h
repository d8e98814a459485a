#pragma once
// The image library imgctl.dll, looked up in the current working directory and loaded from there
// by its full path, by the settings check or on first use, and kept loaded; when it cannot be
// loaded, see IImageLibrary::Load. Its own imports are looked for in its folder and in System32.
// A library of the other bitness fails to load with error 193.
//
// Any library with the four exports of the table (file names in the ANSI code page) works. When
// the library also has the wide-name exports (ours does), they are used, and so is its size
// search when it has one. With the ANSI exports alone, a name that the code page cannot hold is
// refused (0, nothing written) rather than passed on and written under a wrong name.
#include <memory>
#include <string>

#include "platform/ImageLibrary.h"
#include "platform/win32/WinDynCalls.h"

namespace orb::win32 {

class ImgctlLibrary : public IImageLibrary {
public:
    // `calls` tells whether the system has the LOAD_LIBRARY_SEARCH_* flags; tests hand in
    // DynCalls::Missing() for a Windows 7 without them.
    explicit ImgctlLibrary(const DynCalls& calls = DynCalls::System());
    ~ImgctlLibrary() override;
    ImgctlLibrary(const ImgctlLibrary&) = delete;
    ImgctlLibrary& operator=(const ImgctlLibrary&) = delete;

    bool Load() override;
    DibHandle SurfaceToDib(ISurface& surface, int x, int y, int width, int height) override;
    std::int32_t DIBtoPNG(const std::string& fileName, DibHandle dib) override;
    std::int32_t DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality) override;
    void DeleteDIB(DibHandle dib) override;
    // True once a library with the size-search export is loaded.
    bool CanSearchSize() override;
    std::int32_t DIBtoJPGUnderSize(const std::string& fileName, DibHandle dib, double maxBytes) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace orb::win32
