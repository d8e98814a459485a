// Win32Desktop copies client areas through one DIB section that it keeps between shots: every
// copy must still be the window it was asked for, whatever was copied before and through which DC.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TestWindow.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Win32Desktop.h"

namespace orb::win32 {
namespace {

using orb::testing::TestWindow;

// A window showing a picture of its own, made from `seed`: neighbouring pixels and the two
// windows differ, so a stale or shifted copy cannot pass for a fresh one.
class PictureWindow {
public:
    PictureWindow(const std::string& title, int x, int y, int width, int height, std::uint32_t seed)
        : m_picture(MakePicture(width, height, seed)),
          m_window(title, x, y, width, height, [this](HDC dc, const RECT& client) {
              ::BitBlt(dc, 0, 0, client.right, client.bottom, m_picture->Dc(), 0, 0, SRCCOPY);
          }) {}

    WindowId Id() const { return ToWindowId(m_window.Hwnd()); }
    int Width() const { return m_picture->Width(); }
    int Height() const { return m_picture->Height(); }

    // Fails at the first pixel of `image` that is not this window's picture with the fourth byte 0.
    ::testing::AssertionResult IsCopiedIn(const Image& image) const {
        if (image.Width() != Width() || image.Height() != Height())
            return ::testing::AssertionFailure() << "size " << image.Width() << "x" << image.Height();
        const ImageView picture = m_picture->Pixels();
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                const Bgra p = picture.At(x, y);
                if (image.At(x, y) != MakeBgra(p.r, p.g, p.b))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    }

private:
    static std::unique_ptr<DibSurface> MakePicture(int width, int height, std::uint32_t seed) {
        auto picture = std::make_unique<DibSurface>(width, height);
        const ImageView view = picture->Pixels();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                view.At(x, y) = MakeBgra(static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                                         static_cast<std::uint8_t>(x + y));
            }
        return picture;
    }

    std::unique_ptr<DibSurface> m_picture;
    TestWindow m_window;
};

class CopyClientReuseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    }
    bool Copy(WindowId window, int width, int height, Image& target) {
        const std::unique_ptr<IWindowDc> dc = desktop.GetDC(window);
        return dc != nullptr && dc->CopyClient(width, height, target);
    }

    // Side by side and apart from the other tests' windows: a covered part reads as black.
    PictureWindow first{"Orbelshutter copy test 1", 560, 620, 120, 90, 1};
    PictureWindow second{"Orbelshutter copy test 2", 700, 620, 120, 90, 2};
    PictureWindow wide{"Orbelshutter copy test 3", 840, 620, 170, 60, 3};
    Win32Desktop desktop;
};

TEST_F(CopyClientReuseTest, EachCopyIsTheWindowAskedForWhateverWasCopiedBefore) {
    Image image;
    for (const PictureWindow* window : {&first, &second, &first, &wide, &second, &wide, &first}) {
        ASSERT_TRUE(Copy(window->Id(), window->Width(), window->Height(), image));
        EXPECT_TRUE(window->IsCopiedIn(image));
    }
}

TEST_F(CopyClientReuseTest, ATargetOfTheRightSizeIsOverwrittenWholeWithTheFourthByteZero) {
    Image image(first.Width(), first.Height(), Bgra{7, 8, 9, 255});
    ASSERT_TRUE(Copy(first.Id(), first.Width(), first.Height(), image));
    EXPECT_TRUE(first.IsCopiedIn(image));
    // The same image again, from the other window: nothing of the first copy stays.
    ASSERT_TRUE(Copy(second.Id(), second.Width(), second.Height(), image));
    EXPECT_TRUE(second.IsCopiedIn(image));
}

TEST_F(CopyClientReuseTest, DcsHandedOutTogetherEachCopyTheirOwnWindow) {
    const std::unique_ptr<IWindowDc> one = desktop.GetDC(first.Id());
    const std::unique_ptr<IWindowDc> two = desktop.GetDC(wide.Id());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    Image a, b;
    ASSERT_TRUE(one->CopyClient(first.Width(), first.Height(), a));
    ASSERT_TRUE(two->CopyClient(wide.Width(), wide.Height(), b));
    EXPECT_TRUE(first.IsCopiedIn(a));
    EXPECT_TRUE(wide.IsCopiedIn(b));
    ASSERT_TRUE(one->CopyClient(first.Width(), first.Height(), b));
    EXPECT_TRUE(first.IsCopiedIn(b));
}

TEST_F(CopyClientReuseTest, ADcStillCopiesAfterItsDesktopIsGone) {
    std::unique_ptr<IWindowDc> dc;
    {
        Win32Desktop shortLived;
        dc = shortLived.GetDC(second.Id());
    }
    ASSERT_NE(dc, nullptr);
    Image image;
    ASSERT_TRUE(dc->CopyClient(second.Width(), second.Height(), image));
    EXPECT_TRUE(second.IsCopiedIn(image));
}

TEST_F(CopyClientReuseTest, AFailedCopyOfAnEmptySizeLeavesTheNextCopyRight) {
    Image image;
    ASSERT_TRUE(Copy(first.Id(), first.Width(), first.Height(), image));
    EXPECT_FALSE(Copy(second.Id(), 0, second.Height(), image));
    ASSERT_TRUE(Copy(second.Id(), second.Width(), second.Height(), image));
    EXPECT_TRUE(second.IsCopiedIn(image));
}

}  // namespace
}  // namespace orb::win32
