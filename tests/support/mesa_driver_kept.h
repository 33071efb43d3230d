#pragma once
// Mesa's EGL unloads its software driver when the last display closes, and the few blocks
// the driver keeps for the whole process then look leaked to the leak checker. Keeping the
// driver loaded keeps those blocks reachable, so only real leaks are reported. Include this
// from one source file of every test program that opens a GL context.

#include <dlfcn.h>

namespace testing_support {
inline const bool kMesaDriverKept = [] {
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    return true;
}();
}  // namespace testing_support
