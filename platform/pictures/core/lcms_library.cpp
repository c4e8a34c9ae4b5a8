/*
 * Opens lcms2's shared library and looks up the functions listed in VASTO_LCMS_CALLS, handing out
 * the table only when every one was found.
 */
#include "platform/pictures/core/lcms_library.h"

#include <dlfcn.h>

namespace platform::pictures::core {

namespace {

#ifndef VASTO_LCMS_LIBRARY
#error "VASTO_LCMS_LIBRARY names lcms2's shared library, as liblcms2.so.2"
#endif

struct Loaded {
    LcmsLibrary calls;
    bool ok = false;
};

Loaded load() {
    Loaded out;
    // Never unloaded: transforms made by it may live as long as the program.
    void* library = ::dlopen(VASTO_LCMS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return out;
// Uses the enclosing function's `library` and `out`; the first name not found returns with ok
// still false.
#define VASTO_LCMS_RESOLVE(name)                                                                             \
    out.calls.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));                           \
    if (!out.calls.name) return out;
    VASTO_LCMS_CALLS(VASTO_LCMS_RESOLVE)
#undef VASTO_LCMS_RESOLVE
    out.ok = true;
    return out;
}

} // namespace

const LcmsLibrary* lcmsLibrary() {
    // A static local is initialised once even when threads race here, and a failed load is kept,
    // not retried.
    static const Loaded loaded = load();
    return loaded.ok ? &loaded.calls : nullptr;
}

} // namespace platform::pictures::core
