#pragma once
// Image files as the tests read them back: decoded by the Windows Imaging Component.
#include <windows.h>

#include <filesystem>
#include <vector>

namespace orb::testing {

struct DecodedImage {
    bool ok = false;
    UINT width = 0, height = 0;
    GUID container{};        // GUID_ContainerFormatPng or GUID_ContainerFormatJpeg
    GUID storedFormat{};     // the pixel format the file holds (GUID_WICPixelFormat24bppBGR, ...)
    std::vector<BYTE> bgra;  // width * height * 4, top-down rows
};

DecodedImage DecodeImageFile(const std::filesystem::path& file);

}  // namespace orb::testing
