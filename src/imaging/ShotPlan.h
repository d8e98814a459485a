#pragma once
// Everything a shot needs to know about the settings, decided before the picture is made:
// the output size, the file format with its quality or size limit, and the mosaic.
#include <array>
#include <optional>

#include "game/OutputChoices.h"
#include "game/PlayerSlots.h"

namespace orb {

// The output size in pixels, as 32-bit floats (computed in double precision, then stored); the
// picture is made WholeNumber(W) x WholeNumber(H).
struct OutputSize {
    float W = 0;
    float H = 0;
    bool operator==(const OutputSize&) const = default;
};

struct ShotPlan {
    OutputSize size;
    std::optional<FileFormat> format;       // nullopt: no format selected, nothing is written
    int quality = 0;                        // JpegQuality: the library clamps it to 1..100
    double byteLimit = 0;                   // JpegSizeLimit: a file of at most this many bytes fits
    std::array<bool, kSlotCount> mosaic{};  // the slots 1P to 6P to pixelate
    bool thorough = false;                  // coarser mosaic blocks
};

}  // namespace orb
