// The check of a written shot, apart from the rest of the support so that programs without
// GoogleTest (the memory benchmark's driver) can share that rest.
#include <gtest/gtest.h>

#include <wincodec.h>

#include "E2eSupport.h"
#include "platform/win32/Text.h"

namespace orb::e2e {

void ExpectShot(const fs::path& file, const char* reason, gamesim::GameScene scene, int clientWidth, int clientHeight,
                int width, int height, const CaptureSettings& settings) {
    SCOPED_TRACE(win32::Narrow(file.wstring()));
    EXPECT_EQ(ReasonOf(file), reason);
    const DecodedImage picture = DecodeImageFile(file);
    ASSERT_TRUE(picture.ok) << "the shot does not decode";
    EXPECT_EQ(picture.width, static_cast<UINT>(width));
    EXPECT_EQ(picture.height, static_cast<UINT>(height));
    if (picture.container == GUID_ContainerFormatPng) {
        const Image expected = ExpectedShot(scene, clientWidth, clientHeight, width, height, settings);
        EXPECT_EQ(CountMismatches(picture, expected), 0) << "the shot is not the game's picture at this size";
    }
}

}  // namespace orb::e2e
