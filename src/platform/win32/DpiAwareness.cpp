#include "platform/win32/DpiAwareness.h"

namespace orb::win32 {
namespace {

template <typename Function>
Function Resolve(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    // Through the generic function pointer type, which converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

DpiAwarenessFunctions LookUp() {
    // user32 is loaded in every process that has windows; it is never unloaded.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    DpiAwarenessFunctions functions;
    functions.getWindowDpiAwarenessContext =
        Resolve<DpiAwarenessFunctions::GetWindowContext>(user32, "GetWindowDpiAwarenessContext");
    functions.setThreadDpiAwarenessContext =
        Resolve<DpiAwarenessFunctions::SetThreadContext>(user32, "SetThreadDpiAwarenessContext");
    if (!functions.Available()) return {};  // one without the other is of no use
    return functions;
}

}  // namespace

const DpiAwarenessFunctions& DpiAwarenessFunctions::System() noexcept {
    static const DpiAwarenessFunctions functions = LookUp();
    return functions;
}

}  // namespace orb::win32
