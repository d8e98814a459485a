// The main window on a Windows without the DPI functions of Windows 10 (7, 8, 8.1): the helper
// reports them missing, the window takes its DPI from its device context and its frame from
// AdjustWindowRectEx, and every control stands where the layout table puts it at that DPI.
// win32.all runs this at the display's 96 DPI; win32.dpi144 runs it again with Wine's LogPixels
// at 144 (ORB_TEST_SYSTEM_DPI tells the test which DPI the run was given).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LayoutChecks.h"
#include "TestWindow.h"
#include "platform/win32/WinDynCalls.h"
#include "shared/win32/Handles.h"
#include "ui/Program.h"

namespace orb::ui {
namespace {

using orb::testing::PumpMessages;

// The DPI this run was given (96 unless the environment says otherwise).
int RunDpi() {
    const char* text = std::getenv("ORB_TEST_SYSTEM_DPI");
    return text != nullptr ? std::atoi(text) : kDesignDpi;
}

int ScreenDpi() {
    win32::WindowDcGuard screen(nullptr);
    return screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
}

class OlderWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ScreenDpi(), RunDpi()) << "the run's DPI did not reach the display";
        // The window is to meet none of the newer functions, or it would not take the fallbacks.
        const win32::DynCalls& none = win32::DynCalls::Missing();
        ASSERT_EQ(none.GetDpiForWindow, nullptr);
        ASSERT_EQ(none.AdjustWindowRectExForDpi, nullptr);
        ASSERT_EQ(none.GetThreadDpiAwarenessContext, nullptr);
        ASSERT_EQ(none.GetWindowDpiAwarenessContext, nullptr);
        ASSERT_EQ(none.SetThreadDpiAwarenessContext, nullptr);
        ASSERT_EQ(none.GetAwarenessFromDpiAwarenessContext, nullptr);
        ASSERT_EQ(none.SetProcessDpiAwarenessContext, nullptr);
        ProgramServices forProgram = services.ForProgram();
        forProgram.dynCalls = &win32::DynCalls::Missing();
        program = Program::Start(::GetModuleHandleW(nullptr), SW_HIDE, forProgram);
        ASSERT_NE(program, nullptr);
        form = &program->Form();
        ::KillTimer(form->Hwnd(), FormMain::kTimer1);
        PumpMessages();
    }
    void TearDown() override {
        program.reset();
        PumpMessages();
    }

    Win32Services services;
    std::unique_ptr<Program> program;
    FormMain* form = nullptr;  // the program's window
};

TEST(DynCallsTest, TheSystemsLookupFindsTheNewerFunctionsWineHas) {
    EXPECT_NE(win32::DynCalls::System().GetDpiForWindow, nullptr);
    EXPECT_NE(win32::DynCalls::System().SetThreadDpiAwarenessContext, nullptr);
}

TEST_F(OlderWindowsTest, TheWindowTakesItsDeviceContextsDpiAndPlacesEveryControlByTheTable) {
    const int dpi = RunDpi();
    RECT client{};
    ASSERT_TRUE(::GetClientRect(form->Hwnd(), &client));
    EXPECT_EQ(client.right, ScaleToDpi(kClientWidth, dpi));
    EXPECT_EQ(client.bottom, ScaleToDpi(kClientHeight, dpi));
    for (const ControlDef& def : kFormLayout) {
        SCOPED_TRACE(def.name);
        const HWND control = form->Control(def.id);
        ASSERT_NE(control, nullptr);
        orb::testing::ExpectPlacedByTheTable(control, def, dpi);
    }
}

// The two fallbacks on their own, against the functions the system has.
TEST(DynCallsTest, FallbacksAgreeWithTheNewerFunctionsOnAWindowAtTheSystemsDpi) {
    orb::testing::TestWindow window("Orbelshutter dyn calls window", 10, 10, 200, 100, nullptr);
    const HWND hwnd = window.Hwnd();
    ASSERT_NE(hwnd, nullptr);
    const int fallbackDpi = win32::DpiOfWindow(hwnd, win32::DynCalls::Missing());
    EXPECT_EQ(fallbackDpi, ScreenDpi());
    EXPECT_EQ(win32::DpiOfWindow(nullptr, win32::DynCalls::Missing()), kDesignDpi);

    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT withFallback{0, 0, 369, 297};
    ASSERT_TRUE(win32::AdjustWindowRectForDpi(withFallback, kStyle, 0, fallbackDpi, win32::DynCalls::Missing()));
    RECT plain{0, 0, 369, 297};
    ASSERT_TRUE(::AdjustWindowRectEx(&plain, kStyle, FALSE, 0));
    EXPECT_EQ(withFallback.left, plain.left);
    EXPECT_EQ(withFallback.top, plain.top);
    EXPECT_EQ(withFallback.right, plain.right);
    EXPECT_EQ(withFallback.bottom, plain.bottom);
    EXPECT_LT(withFallback.top, 0) << "a caption lies above the client area";
}

// Making the process DPI aware at start, when the manifest has not: the decisions, with the
// functions of Windows 10 played by fakes that record what they were asked.
namespace fake {
DPI_AWARENESS g_threadAwareness = DPI_AWARENESS_UNAWARE;
std::vector<DPI_AWARENESS_CONTEXT> g_asked;  // what SetProcessDpiAwarenessContext was asked, in order
DPI_AWARENESS_CONTEXT g_accepted = nullptr;  // the one context it accepts

DPI_AWARENESS_CONTEXT WINAPI GetThreadContext() { return DPI_AWARENESS_CONTEXT_SYSTEM_AWARE; }
DPI_AWARENESS WINAPI AwarenessOf(DPI_AWARENESS_CONTEXT) { return g_threadAwareness; }
BOOL WINAPI SetProcessContext(DPI_AWARENESS_CONTEXT context) {
    g_asked.push_back(context);
    return context == g_accepted;
}
}  // namespace fake

struct EnsureCase {
    const char* name;
    DPI_AWARENESS thread;
    DPI_AWARENESS_CONTEXT accepted;
    win32::ProcessDpiAwareness expected;
    std::vector<DPI_AWARENESS_CONTEXT> asked;
};

TEST(DynCallsTest, AnUnawareProcessIsMadePerMonitorAwareWithTheBestContextTheSystemTakes) {
    const EnsureCase cases[] = {
        {"already aware",
         DPI_AWARENESS_PER_MONITOR_AWARE,
         DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2,
         win32::ProcessDpiAwareness::AlreadyAware,
         {}},
        {"v2 taken",
         DPI_AWARENESS_UNAWARE,
         DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2,
         win32::ProcessDpiAwareness::MadePerMonitorAware,
         {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2}},
        {"only v1 taken (Wine 8)",
         DPI_AWARENESS_UNAWARE,
         DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE,
         win32::ProcessDpiAwareness::MadePerMonitorAware,
         {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE}},
    };
    win32::DynCalls calls;
    calls.GetThreadDpiAwarenessContext = &fake::GetThreadContext;
    calls.GetAwarenessFromDpiAwarenessContext = &fake::AwarenessOf;
    calls.SetProcessDpiAwarenessContext = &fake::SetProcessContext;
    for (const EnsureCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::g_threadAwareness = c.thread;
        fake::g_accepted = c.accepted;
        fake::g_asked.clear();
        EXPECT_EQ(win32::EnsureProcessDpiAware(calls), c.expected);
        EXPECT_EQ(fake::g_asked, c.asked);
    }
}

// Without any of them (Windows 7, 8, 8.1) the process ends system aware through the Vista
// functions, the real ones: after this the process is DPI aware either way.
TEST(DynCallsTest, WithoutTheNewerFunctionsTheProcessIsMadeAwareThroughTheVistaFunctions) {
    const win32::ProcessDpiAwareness result = win32::EnsureProcessDpiAware(win32::DynCalls::Missing());
    EXPECT_TRUE(result == win32::ProcessDpiAwareness::AlreadyAware ||
                result == win32::ProcessDpiAwareness::MadeSystemAware);
    EXPECT_TRUE(::IsProcessDPIAware());
    EXPECT_EQ(win32::EnsureProcessDpiAware(win32::DynCalls::Missing()), win32::ProcessDpiAwareness::AlreadyAware);
}

}  // namespace
}  // namespace orb::ui
