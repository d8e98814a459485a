// orbtestrt.dll: the runtime DLL that a test copy of imgctl.dll imports (UsesRuntime.cpp).
extern "C" __declspec(dllexport) int OrbTestRuntimeVersion() { return 1; }
