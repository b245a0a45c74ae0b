// Keeps Mesa's software GL driver loaded until exit. EGL unloads it when the display goes,
// and LeakSanitizer then cannot name the driver's own leftover allocations (it reports them
// as "<unknown module>"); pinned, they carry the driver's name and lsan.supp matches them.
#include <dlfcn.h>

namespace {
[[maybe_unused]] void* const gPinned = [] {
    void* h = dlopen("libgallium_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_LOCAL);
    if (!h) h = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_LOCAL);
    return h;
}();
}  // namespace
