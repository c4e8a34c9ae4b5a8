// Pictures read a row at a time, and their area average, on arbitrary bytes: every row is read, or the
// picture is refused with error 481 (or 7 for want of memory).

#include "fuzz/picture_fuzz_support.h"
#include "platform/pictures/area_average.h"
#include "platform/pictures/picture_rows.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return startPictureFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        const auto rows = platform::pictures::openPictureRows(buffer, 256);
        const QImage icon = platform::pictures::areaAverage(*rows, QSize(32, 32), 0x000000);
        if (icon.size() != QSize(32, 32) || rows->size().isEmpty()) std::abort();
    } catch (const platform::PlatformError& e) {
        if (e.number() != platform::err::InvalidPicture && e.number() != platform::err::OutOfMemory)
            std::abort();
    }
    return 0;
}
