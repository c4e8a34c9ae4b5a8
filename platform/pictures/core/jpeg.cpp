// JPEG rows straight from libjpeg: it scales in the frequency domain, so a photo read at 1/8 costs little
// more than its entropy decoding, and it is read from the device a block at a time.

#include "platform/pictures/core/jpeg.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace platform::pictures::core {

namespace {

// libjpeg's errors leave through longjmp, back into the call that started the work; its warnings (damaged
// data it can step over) are not ours to print.
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leave(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

void quiet(j_common_ptr) {}

// The device, a block at a time. Like decodeJpeg, it calls a file damaged unless an end marker follows the
// first scan's marker somewhere: every byte read is looked at for one.
struct Feed {
    jpeg_source_mgr manager;
    core::Source* input;
    std::int64_t scanAt = 0; // where the first scan's marker is, counted from the file's start
    std::int64_t read = 0;   // bytes read so far
    bool lastWasFF = false;  // the last byte read, for an end marker split between two blocks
    bool sawEnd = false;     // an end marker after the first scan's marker
    bool cutShort = false;   // the device ended before the picture did
    bool failed = false;     // it could not be read
    JOCTET buffer[64 << 10];

    // Reads the next block; false at the end of the device, or when it fails.
    bool readBlock() {
        const std::int64_t got = input->read(buffer, sizeof buffer);
        if (got <= 0) {
            (got < 0 ? failed : cutShort) = true;
            return false;
        }
        if (!sawEnd) {
            if (lastWasFF && buffer[0] == JPEG_EOI && read - 1 > scanAt) sawEnd = true;
            const JOCTET* const last = buffer + got - 1;
            for (const JOCTET* p = buffer + std::max<std::int64_t>(0, scanAt + 1 - read); p < last && !sawEnd;
                 ++p) {
                p = static_cast<const JOCTET*>(std::memchr(p, 0xFF, size_t(last - p)));
                if (!p) break;
                sawEnd = p[1] == JPEG_EOI;
            }
        }
        lastWasFF = buffer[got - 1] == 0xFF;
        read += got;
        manager.next_input_byte = buffer;
        manager.bytes_in_buffer = size_t(got);
        return true;
    }
};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

boolean fill(j_decompress_ptr info) {
    auto* s = reinterpret_cast<Feed*>(info->src);
    if (!s->readBlock()) {
        // An end marker stops libjpeg; it pads what is missing with grey, as the whole-file decoder does.
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        s->manager.next_input_byte = s->buffer;
        s->manager.bytes_in_buffer = 2;
    }
    return TRUE;
}

// Skipped bytes are read all the same: an end marker may be among them.
void skip(j_decompress_ptr info, long count) {
    auto* s = reinterpret_cast<Feed*>(info->src);
    while (count > 0 && size_t(count) > s->manager.bytes_in_buffer) {
        count -= long(s->manager.bytes_in_buffer);
        s->manager.bytes_in_buffer = 0;
        fill(info);
        if (s->cutShort || s->failed) return;
    }
    if (count <= 0) return;
    s->manager.next_input_byte += count;
    s->manager.bytes_in_buffer -= size_t(count);
}

// The largest of 8, 4 and 2 that still leaves `least` pixels each way; 1 when none does.
int scaleFor(JDIMENSION width, JDIMENSION height, int least) {
    for (int scale = 8; scale > 1; scale /= 2)
        if ((width + scale - 1) / scale >= JDIMENSION(least) &&
            (height + scale - 1) / scale >= JDIMENSION(least))
            return scale;
    return 1;
}

class JpegRows final : public Rows {
public:
    JpegRows(Source& device, std::int64_t scanAt) {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = leave;
        errors.manager.output_message = quiet;
        jpeg_create_decompress(&info);
        source.manager.init_source = startSource;
        source.manager.fill_input_buffer = fill;
        source.manager.skip_input_data = skip;
        source.manager.resync_to_restart = jpeg_resync_to_restart;
        source.manager.term_source = endSource;
        source.manager.bytes_in_buffer = 0;
        source.manager.next_input_byte = nullptr;
        source.input = &device;
        source.scanAt = scanAt;
        info.src = &source.manager;
    }
    ~JpegRows() override { jpeg_destroy_decompress(&info); }
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    // Reads the header alone.
    std::pair<int, int> header() {
        if (setjmp(errors.jump)) invalid();
        jpeg_read_header(&info, TRUE);
        checkSource();
        checkPictureSize(info.image_width, info.image_height);
        return {int(info.image_width), int(info.image_height)};
    }

    // Reads the header and starts decoding; false for a colour space only the whole-picture decoder turns
    // into RGB.
    bool start(int least) {
        if (setjmp(errors.jump)) invalid();
        jpeg_read_header(&info, TRUE);
        checkSource();
        checkPictureSize(info.image_width, info.image_height);
        if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
        const int scale = scaleFor(info.image_width, info.image_height, least);
        info.scale_num = 1;
        info.scale_denom = unsigned(scale);
        // Rgb's bytes in memory.
        info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        jpeg_start_decompress(&info);
        checkSource();
        setGeometry(int(info.image_width), int(info.image_height), scale);
        if (int(info.output_width) != width() || int(info.output_height) != height()) invalid();
        line.resize(info.output_width);
        return true;
    }

    const Rgb* next(int& y) override {
        if (finished) return nullptr;
        if (setjmp(errors.jump)) invalid();
        JSAMPROW row = reinterpret_cast<JSAMPROW>(line.data());
        if (jpeg_read_scanlines(&info, &row, 1) != 1) invalid();
        y = int(info.output_scanline) - 1;
        if (info.output_scanline == info.output_height) {
            jpeg_finish_decompress(&info); // reads the markers after the last scan
            finished = true;
            while (!source.sawEnd && source.readBlock()) {
            }
        }
        checkSource(finished);
        return line.data();
    }

private:
    // Once the device has ended, its last chance of an end marker has passed.
    void checkSource(bool ended = false) const {
        if (source.failed) throw Failure(Failure::Kind::Unreadable);
        if ((source.cutShort || ended) && !source.sawEnd) invalid();
    }

    jpeg_decompress_struct info{};
    Errors errors{};
    Feed source{};
    std::vector<Rgb> line;
    bool finished = false;
};

} // namespace

std::int64_t jpegFirstScan(Source& source) {
    const std::int64_t start = source.position();
    const std::int64_t scan = firstScanMarker(
        [&](std::int64_t at, std::uint8_t* m) { return source.seek(start + at) && source.read(m, 4) == 4; });
    return source.seek(start) ? scan : -1;
}

std::pair<int, int> jpegHeaderSize(Source& device) {
    const std::int64_t scanAt = jpegFirstScan(device);
    if (scanAt < 0) invalid();
    JpegRows rows(device, scanAt);
    return rows.header();
}

std::unique_ptr<Rows> openJpegRows(Source& device, int least) {
    // A file whose markers do not follow one another is damaged, as decodeJpeg sees it, before any decoding.
    const std::int64_t scanAt = jpegFirstScan(device);
    if (scanAt < 0) invalid();
    auto rows = std::make_unique<JpegRows>(device, scanAt);
    if (!rows->start(least)) return nullptr;
    return rows;
}

} // namespace platform::pictures::core
