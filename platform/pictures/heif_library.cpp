#include "platform/pictures/heif_library.h"

#include "platform/core/error.h"

#include <QString>

#include <dlfcn.h>

namespace platform::pictures {

namespace {

// The library by its run-time name (a build for the tests may name one that is not there).
#ifndef VASTO_HEIF_LIBRARY
#error "VASTO_HEIF_LIBRARY names libheif's shared library, as libheif.so.1"
#endif
constexpr const char* LibraryName = VASTO_HEIF_LIBRARY;

struct Loaded {
    HeifLibrary calls;
    QString failure; // empty once loaded
};

Loaded load() {
    Loaded out;
    const auto fail = [&](const char* why) {
        out.failure = QStringLiteral("HEIC, HEIF and AVIF pictures cannot be read: %1 cannot be loaded (%2)")
                          .arg(QString::fromUtf8(LibraryName), QString::fromUtf8(why ? why : "unknown"));
        return out;
    };
    // Never unloaded: its codecs keep threads and tables of their own.
    void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) return fail(::dlerror());
#define VASTO_HEIF_RESOLVE(name)                                                                             \
    out.calls.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));                           \
    if (!out.calls.name) return fail("it has no " #name);
    VASTO_HEIF_CALLS(VASTO_HEIF_RESOLVE)
#undef VASTO_HEIF_RESOLVE
    if (out.calls.heif_init(nullptr).code != heif_error_Ok) return fail("heif_init failed");
    return out;
}

} // namespace

const HeifLibrary& heifLibrary() {
    static const Loaded loaded = load();
    if (!loaded.failure.isEmpty()) throw PlatformError(err::InvalidPicture, loaded.failure);
    return loaded.calls;
}

} // namespace platform::pictures
