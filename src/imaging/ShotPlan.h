#pragma once
// Everything a shot needs to know about the settings, decided before the picture is made:
// the output size, the file format with its quality or size limit, and the mosaic.
#include <array>
#include <optional>

#include "game/GameWindow.h"
#include "game/OutputChoices.h"
#include "game/PlayerSlots.h"

namespace orb {

struct ShotPlan {
    OutputSize size;
    std::optional<FileFormat> format;       // nullopt: no format selected, nothing is written
    int quality = 0;                        // JpegQuality: the library clamps it to 1..100
    double byteLimit = 0;                   // JpegSizeLimit: a file of at most this many bytes fits
    std::array<bool, kSlotCount> mosaic{};  // the slots 1P to 6P to pixelate
    bool thorough = false;                  // coarser mosaic blocks
};

}  // namespace orb
