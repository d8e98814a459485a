// The game window is read in its own DPI awareness: while Win32Desktop reads a window (its client
// rectangle, its DC and everything read through it) the thread runs in that window's awareness,
// and the caller's awareness is back afterwards, whatever failed. Wine does not stretch DPI-unaware
// windows, so what is checked here is the thread's side of it, not the pictures Windows would give.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "GameSimProcess.h"
#include "TestWindow.h"
#include "platform/win32/DpiAwareness.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/DibSurface.h"
#include "recognition/PixelMatch.h"

namespace orb::win32 {
namespace {

using orb::testing::GameSimProcess;
using orb::testing::PumpMessages;
using orb::testing::TestWindow;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr COLORREF kFill = RGB(30, 140, 220);

void Fill(HDC dc, const RECT& client) {
    UniqueGdiObject brush(::CreateSolidBrush(kFill));
    ::FillRect(dc, &client, static_cast<HBRUSH>(brush.Get()));
}

// The system's functions (the tests need them; the build's headers do not declare them).
const DynCalls& Calls() { return DynCalls::System(); }

bool Same(DPI_AWARENESS_CONTEXT a, DPI_AWARENESS_CONTEXT b) {
    using AreEqualFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    static const auto areEqual = LookUpSystemFunction<AreEqualFn>(L"user32.dll", "AreDpiAwarenessContextsEqual");
    return areEqual != nullptr && areEqual(a, b) != FALSE;
}

DPI_AWARENESS_CONTEXT ThreadContext() { return Calls().GetThreadDpiAwarenessContext(); }
DPI_AWARENESS_CONTEXT WindowContext(HWND window) { return Calls().GetWindowDpiAwarenessContext(window); }

const char* Name(DPI_AWARENESS_CONTEXT context) {
    switch (Calls().GetAwarenessFromDpiAwarenessContext(context)) {
        case DPI_AWARENESS_UNAWARE: return "unaware";
        case DPI_AWARENESS_SYSTEM_AWARE: return "system aware";
        case DPI_AWARENESS_PER_MONITOR_AWARE: return "per-monitor aware";
        default: return "invalid";
    }
}

// The calling thread in `context` for the test's lifetime (the test's own doing, not the code's
// under test).
class ThreadIn {
public:
    explicit ThreadIn(DPI_AWARENESS_CONTEXT context) : m_previous(Calls().SetThreadDpiAwarenessContext(context)) {}
    ~ThreadIn() {
        if (m_previous != nullptr) Calls().SetThreadDpiAwarenessContext(m_previous);
    }
    ThreadIn(const ThreadIn&) = delete;
    ThreadIn& operator=(const ThreadIn&) = delete;
    bool Set() const { return m_previous != nullptr; }

private:
    DPI_AWARENESS_CONTEXT m_previous;
};

// A window made while the thread runs in `context`: it keeps that awareness.
std::unique_ptr<TestWindow> WindowIn(DPI_AWARENESS_CONTEXT context, const char* title) {
    const ThreadIn creating(context);
    return std::make_unique<TestWindow>(title, 600, 500, kWidth, kHeight, &Fill);
}

struct AwarenessCase {
    const char* name;
    DPI_AWARENESS_CONTEXT window;  // the game window's awareness
    DPI_AWARENESS_CONTEXT caller;  // the thread's before the reads: never the window's
};
void PrintTo(const AwarenessCase& c, std::ostream* os) { *os << c.name; }

class ReadsInTheWindowsAwareness : public ::testing::TestWithParam<AwarenessCase> {
protected:
    void SetUp() override {
        ASSERT_NE(Calls().SetThreadDpiAwarenessContext, nullptr) << "the system has no per-thread DPI awareness";
        ASSERT_NE(Calls().GetWindowDpiAwarenessContext, nullptr);
        ASSERT_TRUE(m_caller.Set());
        m_window = WindowIn(GetParam().window, "Orbelshutter DPI window 5c1e");
        ASSERT_NE(m_window->Hwnd(), nullptr);
        // What the checks below rest on: the window has the awareness it was made in, and the
        // thread another one, so that a switch and a restore both show.
        ASSERT_TRUE(Same(WindowContext(m_window->Hwnd()), GetParam().window)) << Name(WindowContext(m_window->Hwnd()));
        ASSERT_TRUE(Same(ThreadContext(), GetParam().caller)) << Name(ThreadContext());
        ASSERT_FALSE(Same(GetParam().window, GetParam().caller));
    }

    WindowId Id() const { return ToWindowId(m_window->Hwnd()); }
    void ExpectCaller(const char* when) const {
        EXPECT_TRUE(Same(ThreadContext(), GetParam().caller)) << when << ": " << Name(ThreadContext());
    }
    void ExpectWindow(const char* when) const {
        EXPECT_TRUE(Same(ThreadContext(), GetParam().window)) << when << ": " << Name(ThreadContext());
    }

    ThreadIn m_caller{GetParam().caller};
    std::unique_ptr<TestWindow> m_window;
    Win32Desktop desktop;
};

TEST_P(ReadsInTheWindowsAwareness, WhileTheDcIsHeldAndNotAfter) {
    {
        const std::unique_ptr<IWindowDc> dc = desktop.GetDC(Id());
        ASSERT_NE(dc, nullptr);
        ExpectWindow("with the DC taken");
        DibSurface into(kWidth, kHeight);
        ASSERT_TRUE(dc->CopyRect(PixelRect{0, 0, kWidth, kHeight}, into));
        const ImageView copy = into.Pixels();
        EXPECT_EQ(ColorAt(copy, 3, 4), kFill);
        EXPECT_EQ(ColorAt(copy, kWidth - 1, kHeight - 1), kFill);
        ExpectWindow("after the copy");
    }
    ExpectCaller("after the DC is released");
}

TEST_P(ReadsInTheWindowsAwareness, ClientRectangleLeavesTheCallersAwareness) {
    EXPECT_EQ(desktop.GetClientRect(Id()), (ClientRect{0, 0, kWidth, kHeight}));
    ExpectCaller("after the client rectangle");
}

TEST_P(ReadsInTheWindowsAwareness, TheGuardSwitchesForItsLifetime) {
    {
        const ThreadDpiAwarenessGuard guard(m_window->Hwnd());
        EXPECT_TRUE(guard.Active());
        ExpectWindow("inside the guard");
    }
    ExpectCaller("after the guard");
    // Moved: restored once, by the guard that holds it last.
    {
        ThreadDpiAwarenessGuard outer;
        {
            ThreadDpiAwarenessGuard inner(m_window->Hwnd());
            outer = std::move(inner);
            EXPECT_FALSE(inner.Active());
        }
        ExpectWindow("after the moved-from guard ended");
        outer.Reset();
        ExpectCaller("after Reset");
    }
    ExpectCaller("after both guards");
}

TEST_P(ReadsInTheWindowsAwareness, AWindowDestroyedWhileItsDcIsHeldLeavesTheCallersAwareness) {
    std::unique_ptr<IWindowDc> dc = desktop.GetDC(Id());
    ASSERT_NE(dc, nullptr);
    ExpectWindow("with the DC taken");
    const WindowId gone = Id();
    m_window.reset();  // the game closes between two reads
    PumpMessages();
    DibSurface into(kWidth, kHeight);
    dc->CopyRect(PixelRect{0, 0, kWidth, kHeight}, into);  // whatever it gives, it must not disturb the awareness
    dc.reset();
    ExpectCaller("after the DC of a destroyed window is released");

    // The window is gone: nothing to switch to, and nothing changes.
    EXPECT_EQ(desktop.GetClientRect(gone), ClientRect{});
    ExpectCaller("after the client rectangle of a destroyed window");
    EXPECT_EQ(desktop.GetDC(gone), nullptr);
    ExpectCaller("after asking a destroyed window for its DC");
    const ThreadDpiAwarenessGuard guard(ToHwnd(gone));
    EXPECT_FALSE(guard.Active());
    ExpectCaller("inside a guard for a destroyed window");
}

TEST_P(ReadsInTheWindowsAwareness, WithoutTheFunctionsNothingChanges) {
    {
        const ThreadDpiAwarenessGuard guard(m_window->Hwnd(), DynCalls::Missing());  // before Windows 10 1607
        EXPECT_FALSE(guard.Active());
        ExpectCaller("inside a guard without the functions");
    }
    ExpectCaller("after it");
}

INSTANTIATE_TEST_SUITE_P(
    Awareness, ReadsInTheWindowsAwareness,
    ::testing::Values(
        AwarenessCase{"UnawareGameAwareCaller", DPI_AWARENESS_CONTEXT_UNAWARE, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE},
        AwarenessCase{"AwareGameUnawareCaller", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, DPI_AWARENESS_CONTEXT_UNAWARE},
        AwarenessCase{"SystemAwareGameAwareCaller", DPI_AWARENESS_CONTEXT_SYSTEM_AWARE,
                      DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards of one thread, ended in the reverse order of their start, give back each one's previous.
TEST(ThreadDpiAwarenessGuardTest, NestedGuardsUnwindInOrder) {
    const ThreadIn caller(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    ASSERT_TRUE(caller.Set());
    const auto unaware = WindowIn(DPI_AWARENESS_CONTEXT_UNAWARE, "Orbelshutter DPI window unaware");
    const auto system = WindowIn(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, "Orbelshutter DPI window system");
    {
        const ThreadDpiAwarenessGuard first(unaware->Hwnd());
        EXPECT_TRUE(Same(ThreadContext(), DPI_AWARENESS_CONTEXT_UNAWARE)) << Name(ThreadContext());
        {
            const ThreadDpiAwarenessGuard second(system->Hwnd());
            EXPECT_TRUE(Same(ThreadContext(), DPI_AWARENESS_CONTEXT_SYSTEM_AWARE)) << Name(ThreadContext());
        }
        EXPECT_TRUE(Same(ThreadContext(), DPI_AWARENESS_CONTEXT_UNAWARE)) << Name(ThreadContext());
    }
    EXPECT_TRUE(Same(ThreadContext(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) << Name(ThreadContext());
}

// The simulator's --dpi switch makes the game window of another process unaware or aware, and
// this process reads that awareness from outside, as the tool does.
struct SimulatorCase {
    const wchar_t* argument;
    DPI_AWARENESS expected;  // per-monitor: v2 on Windows, v1 under Wine 8 (which has no v2)
};

TEST(GameSimDpiTest, TheSwitchSetsTheWindowsAwarenessSeenFromAnotherProcess) {
    if (::GetFileAttributesW(GameSimProcess::Path().c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "gamesim.exe is not built beside the tests";
    const SimulatorCase cases[] = {
        {L"unaware", DPI_AWARENESS_UNAWARE},
        {L"aware", DPI_AWARENESS_PER_MONITOR_AWARE},
    };
    const ThreadIn caller(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);  // neither of the two
    ASSERT_TRUE(caller.Set());
    for (const SimulatorCase& c : cases) {
        SCOPED_TRACE(Narrow(c.argument));
        const GameSimProcess game(std::wstring(L"--size 320x240 --pos 20,40 --dpi ") + c.argument);
        ASSERT_NE(game.Window(), nullptr);
        const DPI_AWARENESS_CONTEXT seen = WindowContext(game.Window());
        EXPECT_EQ(Calls().GetAwarenessFromDpiAwarenessContext(seen), c.expected) << Name(seen);
        Win32Desktop desktop;
        {
            const std::unique_ptr<IWindowDc> dc = desktop.GetDC(ToWindowId(game.Window()));
            ASSERT_NE(dc, nullptr);
            EXPECT_TRUE(Same(ThreadContext(), seen)) << "with the game's DC: " << Name(ThreadContext());
        }
        EXPECT_TRUE(Same(ThreadContext(), DPI_AWARENESS_CONTEXT_SYSTEM_AWARE)) << Name(ThreadContext());
    }
}

}  // namespace
}  // namespace orb::win32
