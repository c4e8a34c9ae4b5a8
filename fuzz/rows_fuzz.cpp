// Pictures read a row at a time, and their area average, on arbitrary bytes: every row is read, or the
// picture is refused with error 481 (or 7 for want of memory).
// Read from a file, as the tool reads them. Any input may declare a picture of the largest size, which costs
// a tenth of a second however few its bytes are; the decoders' limits are tested elsewhere, so an input
// declaring more than a megapixel is passed over here, and the fuzzer spends its time on what the bytes say.

#include "fuzz/picture_fuzz_support.h"
#include "platform/pictures/area_average.h"
#include "platform/pictures/picture_file.h"
#include "platform/pictures/picture_rows.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr qint64 mostPixels = 1 << 20;

namespace pics = platform::pictures;

// The input as a file, as the tool opens its pictures.
struct InputFile {
    int fd = memfd_create("rows", MFD_CLOEXEC);
    InputFile(const uint8_t* data, size_t size) {
        if (fd < 0 || write(fd, data, size) != ssize_t(size)) std::abort();
    }
    ~InputFile() { close(fd); }
    pics::PictureFile open() const {
        return pics::PictureFile::open(QStringLiteral("/proc/self/fd/%1").arg(fd), pics::FormatSet::Suite);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return startPictureFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InputFile input(data, size);
    try {
        const QSize declared = input.open().headerSize();
        if (qint64(declared.width()) * declared.height() > mostPixels) return -1; // not kept in the corpus
    } catch (const platform::PlatformError&) {
        // Its header already says it is no picture: the rows must say so too.
    }
    try {
        const auto rows = pics::openPictureRows(input.open(), 256, pics::FormatSet::Suite);
        const QImage icon = pics::areaAverage(*rows, QSize(32, 32), 0x000000);
        if (icon.size() != QSize(32, 32) || rows->size().isEmpty()) std::abort();
    } catch (const platform::PlatformError& e) {
        if (e.number() != platform::err::InvalidPicture && e.number() != platform::err::OutOfMemory)
            std::abort();
    }
    return 0;
}
