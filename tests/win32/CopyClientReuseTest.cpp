// Win32Desktop copies client areas into one DIB section that it keeps between ticks and hands out
// in place: every copy must still be the window it was asked for, whatever was copied before and
// through which DC, and a copy must stay as it was while its DC lives.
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

    // Fails at the first pixel of `copy` whose colour is not this window's picture (the fourth
    // byte of a copy is not defined).
    ::testing::AssertionResult IsCopiedIn(const ImageView& copy) const {
        if (copy.Empty() || copy.width != Width() || copy.height != Height())
            return ::testing::AssertionFailure() << "size " << copy.width << "x" << copy.height;
        const ImageView picture = m_picture->Pixels();
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                const Bgra p = picture.At(x, y);
                const Bgra c = copy.At(x, y);
                if (c.r != p.r || c.g != p.g || c.b != p.b)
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
    // A DC of the window, as one tick takes it, and its copy of the whole client area.
    struct Look {
        std::unique_ptr<IWindowDc> dc;
        ImageView copy;
    };
    Look LookAt(const PictureWindow& window) {
        Look look{desktop.GetDC(window.Id()), {}};
        if (look.dc) look.copy = look.dc->CopyClient(window.Width(), window.Height());
        return look;
    }

    // Side by side and apart from the other tests' windows: a covered part reads as black.
    PictureWindow first{"Orbelshutter copy test 1", 560, 620, 120, 90, 1};
    PictureWindow second{"Orbelshutter copy test 2", 700, 620, 120, 90, 2};
    PictureWindow wide{"Orbelshutter copy test 3", 840, 620, 170, 60, 3};
    Win32Desktop desktop;
};

TEST_F(CopyClientReuseTest, EachCopyIsTheWindowAskedForWhateverWasCopiedBefore) {
    for (const PictureWindow* window : {&first, &second, &first, &wide, &second, &wide, &first}) {
        const Look look = LookAt(*window);
        ASSERT_NE(look.dc, nullptr);
        EXPECT_TRUE(window->IsCopiedIn(look.copy));
    }
}

TEST_F(CopyClientReuseTest, TickAfterTickTheSameBufferIsCopiedInto) {
    const std::uint8_t* kept = nullptr;
    for (const PictureWindow* window : {&first, &second, &first}) {
        const Look look = LookAt(*window);
        EXPECT_TRUE(window->IsCopiedIn(look.copy));
        if (kept != nullptr) {
            EXPECT_EQ(look.copy.bits, kept) << "a new bitmap for a client area of the same size";
        }
        kept = look.copy.bits;
    }
}

TEST_F(CopyClientReuseTest, ACopyStaysAsItWasWhileItsDcLivesWhateverOtherDcsCopy) {
    const Look one = LookAt(first);
    const Look two = LookAt(second);  // the same size: it would land in the same buffer if shared
    ASSERT_NE(one.dc, nullptr);
    ASSERT_NE(two.dc, nullptr);
    EXPECT_NE(one.copy.bits, two.copy.bits);
    EXPECT_TRUE(first.IsCopiedIn(one.copy));
    EXPECT_TRUE(second.IsCopiedIn(two.copy));
    const ImageView again = one.dc->CopyClient(first.Width(), first.Height());
    EXPECT_TRUE(first.IsCopiedIn(again));
    EXPECT_TRUE(second.IsCopiedIn(two.copy));
}

TEST_F(CopyClientReuseTest, ADcStillCopiesAfterItsDesktopIsGone) {
    std::unique_ptr<IWindowDc> dc;
    {
        Win32Desktop shortLived;
        dc = shortLived.GetDC(second.Id());
    }
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(second.IsCopiedIn(dc->CopyClient(second.Width(), second.Height())));
}

TEST_F(CopyClientReuseTest, AFailedCopyOfAnEmptySizeLeavesTheNextCopyRight) {
    EXPECT_TRUE(first.IsCopiedIn(LookAt(first).copy));
    {
        const std::unique_ptr<IWindowDc> dc = desktop.GetDC(second.Id());
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(dc->CopyClient(0, second.Height()).Empty());
        EXPECT_TRUE(dc->CopyClient(second.Width(), -1).Empty());
    }
    EXPECT_TRUE(second.IsCopiedIn(LookAt(second).copy));
}

}  // namespace
}  // namespace orb::win32
