#pragma once
// The image library (imgctl.dll): a drawing into a bitmap, a bitmap into a PNG or JPEG file.
#include <cstdint>
#include <string>

#include "platform/Surface.h"

namespace orb {

// The library's file, looked for in the working directory.
inline constexpr char kImageLibraryFile[] = "imgctl.dll";

// A bitmap handle of the library; 0 is no bitmap.
using DibHandle = std::int32_t;

class IImageLibrary {
public:
    virtual ~IImageLibrary() = default;
    // Loads the library if no usable one is loaded yet; true once one is loaded that can serve:
    // it loads into this program and has the four operations below. A missing file, a file that
    // is no library, a library of the other bitness or one without the operations gives false,
    // and a later call tries again (the player may copy the right file in while the program runs).
    // The operations below load it the same way on first use.
    virtual bool Load() = 0;
    // A bitmap holding a copy of the rectangle of the surface (the library's DCtoDIB on the
    // surface's drawing context); 0 when it fails.
    virtual DibHandle SurfaceToDib(ISurface& surface, int x, int y, int width, int height) = 0;
    // Nonzero when a PNG of the whole bitmap was written to `fileName` (UTF-8); 0 on failure.
    virtual std::int32_t DIBtoPNG(const std::string& fileName, DibHandle dib) = 0;
    // Nonzero when a JPEG at `quality` (1 to 100) was written to `fileName` (UTF-8); 0 on failure.
    virtual std::int32_t DIBtoJPG(const std::string& fileName, DibHandle dib, std::int32_t quality) = 0;
    virtual void DeleteDIB(DibHandle dib) = 0;

    // True when the library runs the JPEG size search itself (DIBtoJPGUnderSize).
    virtual bool CanSearchSize() { return false; }
    // Encodes JPEGs at each quality of kSizeSearchQualities and writes to `fileName` (UTF-8) only
    // the first whose length in bytes is at most `maxBytes` (compared as a double: 0, negative or
    // NaN limits fit nothing), or else the last one: the file that writing and measuring each
    // attempt with DIBtoJPG leaves. The quality written; 0 on failure, with nothing written.
    virtual std::int32_t DIBtoJPGUnderSize(const std::string& /*fileName*/, DibHandle /*dib*/, double /*maxBytes*/) {
        return 0;
    }
};

}  // namespace orb
