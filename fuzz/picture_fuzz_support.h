#pragma once
// What every picture fuzz target shares: the GUI application that Qt's image plugins and fonts need,
// and the one rule each loader must keep: it returns a real picture or throws PlatformError 481 (or 7, for
// a picture within the limits whose pixels the fuzzer's memory cannot hold).
// Anything else (another error, an empty picture, a crash, a leak, a hang) is a finding.

#include "platform/core/error.h"
#include "platform/pictures/picture.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline int startPictureFuzzer() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

template <typename Load> int fuzzPictureLoader(const uint8_t* data, size_t size, Load load) {
    // No copy: a read past the input's end is caught by the address sanitizer.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const platform::pictures::Picture picture = load(bytes);
        if (picture.isNull() || picture.image.format() != QImage::Format_ARGB32) std::abort();
    } catch (const platform::PlatformError& e) {
        if (e.number() != platform::err::InvalidPicture && e.number() != platform::err::OutOfMemory)
            std::abort();
    }
    return 0;
}

// One target: NAME_fuzz.cpp says VASTO_PICTURE_FUZZER(loader).
#define VASTO_PICTURE_FUZZER(loader)                                                                         \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                                     \
        return startPictureFuzzer();                                                                         \
    }                                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                                \
        return fuzzPictureLoader(data, size, [](const QByteArray& bytes) { return loader(bytes); });         \
    }
