// The tick's look at the game through the real Win32 layer: rectangles of a window's client area
// copied through Win32Desktop's DC into DIB sections the tick keeps between ticks. Every copy
// must be the part of the window it was asked for, whatever was copied before and at whatever
// size, and a buffer is reused while the size stays.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TestWindow.h"
#include "game/GameWindow.h"
#include "platform/win32/DibSurface.h"
#include "platform/win32/Win32Desktop.h"
#include "recognition/GameLook.h"
#include "settings/CaptureSettings.h"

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

    // Fails at the first pixel of `copy` whose colour is not this window's picture at that place of
    // the client area (the fourth byte of a copy is not defined), or when the copy is not of the
    // window's client size or not of its area's size.
    ::testing::AssertionResult IsCopiedIn(const GameCopy& copy) const {
        if (copy.client != ClientRect{0, 0, Width(), Height()})
            return ::testing::AssertionFailure() << "client " << copy.client.Width() << "x" << copy.client.Height();
        if (copy.pixels.Empty() || copy.pixels.width != copy.area.width || copy.pixels.height != copy.area.height)
            return ::testing::AssertionFailure() << "size " << copy.pixels.width << "x" << copy.pixels.height;
        const ImageView picture = m_picture->Pixels();
        for (int y = 0; y < copy.area.height; ++y)
            for (int x = 0; x < copy.area.width; ++x) {
                const Bgra p = picture.At(copy.area.x + x, copy.area.y + y);
                const Bgra c = copy.pixels.At(x, y);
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

class GameLookWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (::GetDesktopWindow() == nullptr) GTEST_SKIP() << "no display";
    }
    // One tick's look at the window, into the kept buffers: its DC taken, nothing copied yet.
    struct Tick {
        Tick(Win32Desktop& desktop, const PictureWindow& window, GameLookWin32Test& test)
            : game{window.Id(), desktop.GetDC(window.Id()), desktop.GetClientRect(window.Id())},
              look(game, CaptureSettings{}, GameCopyBuffers{test.boxBuffer, test.wholeBuffer}) {}
        GameWindow game;
        GameLook look;
    };

    // Side by side and apart from the other tests' windows: a covered part reads as black. Sizes
    // that differ from the first in the width alone, in the height alone, and in both.
    PictureWindow first{"Orbelshutter copy test 1", 560, 620, 120, 90, 1};
    PictureWindow second{"Orbelshutter copy test 2", 700, 620, 120, 90, 2};
    PictureWindow wider{"Orbelshutter copy test 3", 840, 620, 170, 90, 3};
    PictureWindow taller{"Orbelshutter copy test 4", 1030, 620, 120, 130, 4};
    PictureWindow wide{"Orbelshutter copy test 5", 1170, 620, 170, 60, 5};
    Win32Desktop desktop;
    DibSurface boxBuffer;
    DibSurface wholeBuffer;
};

TEST_F(GameLookWin32Test, EachCopyIsThePartOfTheWindowAskedForWhateverWasCopiedBefore) {
    for (const PictureWindow* window : {&first, &second, &wider, &first, &taller, &first, &wide, &second, &wide}) {
        SCOPED_TRACE(::testing::Message() << window->Width() << " x " << window->Height());
        Tick tick(desktop, *window, *this);
        ASSERT_NE(tick.game.hDC, nullptr);
        const GameCopy& box = tick.look.Box();
        EXPECT_EQ(box.area, SampleBox(CaptureSettings{}, tick.game.clientRect));
        EXPECT_TRUE(window->IsCopiedIn(box));
        const GameCopy& whole = tick.look.Whole();
        EXPECT_TRUE(whole.IsWhole());
        EXPECT_TRUE(window->IsCopiedIn(whole));
    }
}

TEST_F(GameLookWin32Test, TickAfterTickTheSameBuffersAreCopiedInto) {
    const std::uint8_t* keptBox = nullptr;
    const std::uint8_t* keptWhole = nullptr;
    for (const PictureWindow* window : {&first, &second, &first}) {
        Tick tick(desktop, *window, *this);
        const GameCopy& box = tick.look.Box();
        const GameCopy& whole = tick.look.Whole();
        EXPECT_TRUE(window->IsCopiedIn(box));
        EXPECT_TRUE(window->IsCopiedIn(whole));
        if (keptBox != nullptr) {
            EXPECT_EQ(box.pixels.bits, keptBox) << "a new bitmap for a box of the same size";
            EXPECT_EQ(whole.pixels.bits, keptWhole) << "a new bitmap for a client area of the same size";
        }
        keptBox = box.pixels.bits;
        keptWhole = whole.pixels.bits;
    }
}

// Copies into buffers of their own stay as they were, whatever another look copies.
TEST_F(GameLookWin32Test, LooksWithBuffersOfTheirOwnDoNotDisturbEachOther) {
    Tick one(desktop, first, *this);
    DibSurface otherBox, otherWhole;
    GameWindow game{second.Id(), desktop.GetDC(second.Id()), desktop.GetClientRect(second.Id())};
    GameLook two(game, CaptureSettings{}, GameCopyBuffers{otherBox, otherWhole});
    const GameCopy& firstWhole = one.look.Whole();
    const GameCopy& secondWhole = two.Whole();
    EXPECT_NE(firstWhole.pixels.bits, secondWhole.pixels.bits);
    EXPECT_TRUE(first.IsCopiedIn(firstWhole));
    EXPECT_TRUE(second.IsCopiedIn(secondWhole));
}

TEST_F(GameLookWin32Test, ADcStillCopiesAfterItsDesktopIsGone) {
    std::unique_ptr<IWindowDc> dc;
    {
        Win32Desktop shortLived;
        dc = shortLived.GetDC(second.Id());
    }
    ASSERT_NE(dc, nullptr);
    DibSurface into(second.Width(), second.Height());
    const PixelRect all{0, 0, second.Width(), second.Height()};
    ASSERT_TRUE(dc->CopyRect(all, into));
    EXPECT_TRUE(second.IsCopiedIn(GameCopy{ClientRect{0, 0, second.Width(), second.Height()}, all, into.Pixels()}));
}

TEST_F(GameLookWin32Test, AFailedCopyOfAnEmptySizeLeavesTheNextCopyRight) {
    EXPECT_TRUE(first.IsCopiedIn(Tick(desktop, first, *this).look.Whole()));
    {
        const std::unique_ptr<IWindowDc> dc = desktop.GetDC(second.Id());
        ASSERT_NE(dc, nullptr);
        EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, 0, second.Height()}, wholeBuffer));
        EXPECT_FALSE(dc->CopyRect(PixelRect{0, 0, second.Width(), -1}, wholeBuffer));
    }
    EXPECT_TRUE(second.IsCopiedIn(Tick(desktop, second, *this).look.Whole()));
}

}  // namespace
}  // namespace orb::win32
