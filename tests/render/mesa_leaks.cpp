// Mesa's EGL unloads its software driver when the last display closes, and the few blocks
// the driver keeps for the whole process then look leaked (an empty program that opens and
// closes an offscreen SDL GL context shows them too). Keeping the driver loaded keeps those
// blocks reachable, so the leak checker reports only real leaks.

#include <dlfcn.h>

namespace {
struct KeepMesaDriverLoaded {
    KeepMesaDriverLoaded() {
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    }
} keepMesaDriverLoaded;
}  // namespace
