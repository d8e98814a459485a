#pragma once
// The image library imgctl.dll, looked up in the current working directory and loaded from there
// on first use. A missing library, or a file of that name without the four operations, makes
// every operation fail (0), never crash.
#include <string>

#include "platform/ImageLibrary.h"

namespace orb::win32 {

class ImgctlLibrary : public IImageLibrary {
public:
    ImgctlLibrary();
    ~ImgctlLibrary() override;
    ImgctlLibrary(const ImgctlLibrary&) = delete;
    ImgctlLibrary& operator=(const ImgctlLibrary&) = delete;

    DibHandle DCtoDIB(ISurface& surface, int x, int y, int width, int height) override;
    std::int32_t DIBtoPNG(const std::string& fileName, DibHandle dib, std::int32_t reserved) override;
    std::int32_t DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality,
                          std::int32_t reserved) override;
    void DeleteDIB(DibHandle dib) override;

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace orb::win32
