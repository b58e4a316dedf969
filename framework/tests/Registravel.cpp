// A library that asks to be registered, as a COM server does.
extern "C" __attribute__((visibility("default"))) long DllRegisterServer() { return 0; }
extern "C" __attribute__((visibility("default"))) long DllUnregisterServer() { return 0; }
