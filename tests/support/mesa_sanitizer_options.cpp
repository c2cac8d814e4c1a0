// Leak checking for a program that opens OpenGL windows. Mesa's EGL and software rasteriser,
// which SDL loads for the offscreen driver, keep allocations for the life of the process; they
// are kept loaded here so that the leak report can name them, and their allocations are not
// reported. The engine's own allocations are still checked.
#include <dlfcn.h>

namespace {

struct SKeepMesaLoaded {
    SKeepMesaLoaded() {
        dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    }
} keepMesaLoaded;

} // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n";
}
