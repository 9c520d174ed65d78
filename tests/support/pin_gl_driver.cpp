// Keeps the system GL driver mapped until the test process exits. The driver is unloaded when
// the last GL context goes, and LeakSanitizer can then neither name nor suppress the driver's own
// allocations that outlive it; pinning it keeps its frames symbolised so tests/lsan.supp matches.
#include <dlfcn.h>

namespace {

struct PinGlDriver {
  PinGlDriver() {
    const char* libs[] = {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                          "libLLVM-15.so.1", "libEGL.so.1", "libGLESv2.so.2"};
    for (const char* lib : libs) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
} pin;

}  // namespace
