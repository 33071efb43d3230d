// Mesa's EGL and software driver keep a few allocations until the process ends (an empty
// program that opens and closes an offscreen SDL GL context shows them too). The libraries
// stay loaded here so the leak checker can name them, and leaks allocated inside them are
// not reported; leaks in our own code still are.

#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepMesaLoaded {
    KeepMesaLoaded() {
        for (const char* name : {"libEGL_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
                                 "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(name, RTLD_NOW | RTLD_NODELETE);
        }
    }
} keepMesaLoaded;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libglapi.so\nleak:libgbm.so\n";
}
