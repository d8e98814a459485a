// Built into a test copy of imgctl.dll only: makes it import orbtestrt.dll at load time, as a
// library built with its compiler's runtime DLL does. The call at load keeps the import.
extern "C" __declspec(dllimport) int OrbTestRuntimeVersion();

namespace {
[[maybe_unused]] const int kRuntimeVersion = OrbTestRuntimeVersion();
}  // namespace
