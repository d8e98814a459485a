#pragma once
// The world a capture tick runs in for the core tests: the fakes of the desktop, clock,
// navigator line, settings, files and image library, and the buffers the game is copied into,
// with the library and the program folder in place. A fixture adds its stages and the tick over
// them.
#include "Fakes.h"
#include "ImagingFakes.h"
#include "capture/CaptureTick.h"

namespace orb::fakes {

struct TickWorld {
    static constexpr char kProgramFolder[] = R"(C:\Tools)";

    TickWorld() {
        files.AddFile("imgctl.dll", "MZ");
        files.AddDirectory(kProgramFolder);
    }
    TickServices Services() {
        return TickServices{kMainWindow, desktop,        clock,           navi, settings, files,
                            library,     kProgramFolder, copies.Buffers()};
    }

    FakeDesktop desktop;
    FakeClock clock;
    FakeNavi navi{clock};
    FakeSettings settings;
    FakeFileSystem files;
    FakeImageLibrary library{files};
    FakeCopyBuffers copies;
};

}  // namespace orb::fakes
