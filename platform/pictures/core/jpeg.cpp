// JPEG rows straight from libjpeg: it scales in the frequency domain, so a photo read at 1/8 costs little
// more than its entropy decoding, and it is read from the device a block at a time. The rows come out as
// the picture is shown: turned upright by its Exif orientation (a quarter turn from the small picture read
// at its scale), and in sRGB.

#include "platform/pictures/core/jpeg.h"

#include "platform/pictures/core/colour.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace platform::pictures::core {

namespace {

// libjpeg's errors leave through longjmp, back into the call that started the work; its warnings (damaged
// data it can step over) are not ours to print.
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool tooManyScans = false; // left through the progress monitor, past the last scan allowed
};

[[noreturn]] void leave(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

void quiet(j_common_ptr) {}

[[noreturn]] void refuseScans() {
    throw Failure(Failure::Kind::Invalid, tooManyScansText());
}

// Counts the scans libjpeg reads, and stops it past the last one allowed.
void watchScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= maxJpegScans) return;
    reinterpret_cast<Errors*>(info->err)->tooManyScans = true;
    leave(info);
}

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

// The source seen through a window of a few blocks, so that a walk over many small markers reads it a block
// at a time rather than a few bytes at a time.
class Window {
public:
    Window(Source& source, std::int64_t start) : source_(source), start_(start), bytes_(capacity) {}

    // The `count` bytes (at most 64 KB) at `at`, counted from the start; nullptr past the end, or when they
    // cannot be read.
    const std::uint8_t* at(std::int64_t at, std::size_t count) {
        if (at < from_ || at + std::int64_t(count) > from_ + std::int64_t(held_)) {
            if (!fill(at) || count > held_) return nullptr;
        }
        return bytes_.data() + (at - from_);
    }

    bool failed() const { return failed_; }

private:
    static constexpr std::size_t capacity = 128 << 10; // a whole marker segment, wherever it starts

    bool fill(std::int64_t at) {
        from_ = at;
        held_ = 0;
        if (!source_.seek(start_ + at)) return false;
        while (held_ < capacity) {
            const std::int64_t got = source_.read(bytes_.data() + held_, std::int64_t(capacity - held_));
            if (got < 0) failed_ = true;
            if (got <= 0) break;
            held_ += std::size_t(got);
        }
        return !failed_;
    }

    Source& source_;
    const std::int64_t start_;
    std::vector<std::uint8_t> bytes_;
    std::int64_t from_ = 0;
    std::size_t held_ = 0;
    bool failed_ = false;
};

// What the markers in front of the first scan tell.
struct Header {
    std::int64_t scanAt = -1; // where the first scan's marker is, counted from the start
    int orientation = 1;
    bool multiScan = false;        // progressive, or a first scan without every component
    std::vector<std::uint8_t> icc; // the colour profile, its chunks joined; empty: none
};

bool isFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A colour profile is kept in numbered chunks of up to 64 KB, in any order: it counts only when every
// chunk is there once and they agree on how many there are.
class ProfileChunks {
public:
    void add(const std::uint8_t* data, std::size_t size) {
        if (broken_) return;
        const int number = data[12], count = data[13];
        if (number == 0 || number > count || (count_ && count != count_)) {
            broken_ = true;
            return;
        }
        count_ = count;
        chunks_.resize(std::size_t(count));
        have_.resize(std::size_t(count));
        if (have_[std::size_t(number - 1)]) {
            broken_ = true;
            return;
        }
        have_[std::size_t(number - 1)] = true;
        chunks_[std::size_t(number - 1)].assign(data + 14, data + size);
    }

    std::vector<std::uint8_t> joined() const {
        std::vector<std::uint8_t> profile;
        if (broken_ || count_ == 0 || std::find(have_.begin(), have_.end(), false) != have_.end())
            return profile;
        for (const auto& chunk : chunks_)
            profile.insert(profile.end(), chunk.begin(), chunk.end());
        return profile;
    }

private:
    int count_ = 0;
    bool broken_ = false;
    std::vector<std::vector<std::uint8_t>> chunks_;
    std::vector<bool> have_;
};

// Walks the markers from the source's current position, to which it goes back.
Header readHeader(Source& source) {
    const std::int64_t start = source.position();
    Window window(source, start);
    Header header;
    bool sawFrame = false, progressive = false, sawExif = false;
    int components = 0;
    ProfileChunks profile;
    header.scanAt = firstScanMarker(
        [&](std::int64_t at, std::uint8_t* m) {
            const std::uint8_t* bytes = window.at(at, 4);
            if (bytes) std::memcpy(m, bytes, 4);
            return bytes != nullptr;
        },
        [&](std::uint8_t marker, std::int64_t at, int length) {
            const bool wanted =
                (isFrame(marker) && !sawFrame) || (marker == 0xE1 && !sawExif) || marker == 0xE2;
            if (!wanted) return;
            const std::size_t size = std::size_t(length - 2);
            const std::uint8_t* data = window.at(at + 4, size);
            if (!data) return; // cut off: the walk ends there
            if (isFrame(marker)) {
                sawFrame = true;
                progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
                if (size >= 6) components = data[5];
            } else if (marker == 0xE1) {
                if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
                    sawExif = true;
                    header.orientation = exifOrientation(data + 6, size - 6);
                }
            } else if (size >= 14 && std::memcmp(data, "ICC_PROFILE\0", 12) == 0) {
                profile.add(data, size);
            }
        });
    if (header.scanAt >= 0) {
        const std::uint8_t* scan = window.at(header.scanAt, 5);
        header.multiScan = progressive || (scan && scan[4] < components);
    }
    header.icc = profile.joined();
    if (window.failed()) throw Failure(Failure::Kind::Unreadable);
    if (!source.seek(start)) header.scanAt = -1;
    return header;
}

// Whether the scan markers from `scanAt` on (counted from the source's current position, to which it goes
// back) are more than maxJpegScans. Every scan libjpeg reads starts with one, so they are never fewer than
// its scans; counted before any decoding, a picture of too many is refused at once.
bool tooManyScans(Source& source, std::int64_t scanAt) {
    const std::int64_t start = source.position();
    if (!source.seek(start + scanAt)) return false;
    std::vector<std::uint8_t> block(256 << 10);
    int scans = 0;
    bool lastWasFF = false;
    std::int64_t got = 0;
    while (scans <= maxJpegScans && (got = source.read(block.data(), std::int64_t(block.size()))) > 0) {
        const std::uint8_t *p = block.data(), *const end = p + got;
        if (lastWasFF && *p == 0xDA) ++scans;
        while ((p = static_cast<const std::uint8_t*>(std::memchr(p, 0xFF, std::size_t(end - p))))) {
            if (++p == end) break;
            if (*p == 0xDA) ++scans;
        }
        lastWasFF = end[-1] == 0xFF;
    }
    if (got < 0 || !source.seek(start)) throw Failure(Failure::Kind::Unreadable);
    return scans > maxJpegScans;
}

// One side of the stored picture as it is read: `read` pixels at `scale`, the last of them standing for the
// `remainder` pixels of the picture left. Turned over, that partial pixel would come first; the shown pixels
// are put back on the grid from the start, so that the last of them is the partial one, each made of the two
// stored pixels it falls on, weighted by how much of it falls on each.
struct Side {
    struct Taps {
        int first, second, firstWeight, secondWeight, shift; // the weights add up to 1 << shift
    };
    int read = 1, scale = 1, remainder = 1;
    bool turned = false;

    // Whether some shown pixel is made of two stored ones.
    bool mixes() const { return turned && remainder != scale; }

    Taps taps(int shown) const {
        const int shift = std::countr_zero(unsigned(scale));
        if (!turned) return {shown, shown, scale, 0, shift};
        if (shown == read - 1) return {0, 0, scale, 0, shift};
        return {read - 2 - shown, read - 1 - shown, scale - remainder, remainder, shift};
    }
};

// Two pixels weighted as the taps say; opaque, as JPEG rows are.
inline Rgb mix(Rgb first, Rgb second, const Side::Taps& t) {
    if (t.secondWeight == 0) return first;
    if (t.firstWeight == 0) return second;
    const int half = (1 << t.shift) >> 1;
    const auto channel = [&](int a, int b) {
        return (a * t.firstWeight + b * t.secondWeight + half) >> t.shift;
    };
    return rgba(channel(red(first), red(second)), channel(green(first), green(second)),
                channel(blue(first), blue(second)));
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
    JpegRows(Source& device, Header header) : header_(std::move(header)) {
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
        source.scanAt = header_.scanAt;
        info.src = &source.manager;
        progress.progress_monitor = watchScans;
        info.progress = &progress;
    }
    ~JpegRows() override { jpeg_destroy_decompress(&info); }
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    // Reads the header alone: the size as shown.
    std::pair<int, int> header() {
        if (setjmp(errors.jump)) failed();
        jpeg_read_header(&info, TRUE);
        checkSource();
        checkPictureSize(info.image_width, info.image_height);
        if (orientationTransposes(header_.orientation))
            return {int(info.image_height), int(info.image_width)};
        return {int(info.image_width), int(info.image_height)};
    }

    // Reads the header and starts decoding; false for a colour space only the whole-picture decoder turns
    // into RGB.
    bool start(int least) {
        if (setjmp(errors.jump)) failed();
        jpeg_read_header(&info, TRUE);
        checkSource();
        checkPictureSize(info.image_width, info.image_height);
        if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
        if (info.num_components == 3) toSrgb = ToSrgb::fromProfile(header_.icc);
        const int scale = scaleFor(info.image_width, info.image_height, least);
        info.scale_num = 1;
        info.scale_denom = unsigned(scale);
        // Rgb's bytes in memory.
        info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        jpeg_start_decompress(&info);
        checkSource();
        const bool transposed = orientationTransposes(header_.orientation);
        const int fullWidth = int(transposed ? info.image_height : info.image_width),
                  fullHeight = int(transposed ? info.image_width : info.image_height);
        setGeometry(fullWidth, fullHeight, scale);
        readWidth = int(info.output_width);
        readHeight = int(info.output_height);
        if ((transposed ? readHeight : readWidth) != width() ||
            (transposed ? readWidth : readHeight) != height())
            invalid();
        const int o = header_.orientation;
        across = {readWidth, scale, int(info.image_width) - (readWidth - 1) * scale,
                  transposed ? o == 7 || o == 8 : o == 2 || o == 3};
        down = {readHeight, scale, int(info.image_height) - (readHeight - 1) * scale,
                transposed ? o == 6 || o == 7 : o == 3 || o == 4};
        line.resize(size_t(width()));
        for (auto* row : {&current, &turnedRow, &above})
            row->resize(size_t(readWidth));
        return true;
    }

    const Rgb* next(int& y) override {
        if (setjmp(errors.jump)) failed();
        const int orientation = header_.orientation;
        if (orientationTransposes(orientation)) {
            if (!finished) readWhole();
            if (shownRow == height()) return nullptr;
            y = shownRow++;
            // A shown row is a column of the stored picture: from its right for 7 and 8, read upwards for 6
            // and 7.
            const Side::Taps column = across.taps(y);
            if (!down.mixes() && column.secondWeight == 0) { // one stored pixel for each: a plain copy
                const Rgb* from = whole.data() + column.first;
                const std::ptrdiff_t step =
                    down.turned ? -std::ptrdiff_t(readWidth) : std::ptrdiff_t(readWidth);
                if (down.turned) from += std::ptrdiff_t(readHeight - 1) * readWidth;
                for (int x = 0; x < readHeight; ++x, from += step)
                    line[size_t(x)] = *from;
                return line.data();
            }
            for (int x = 0; x < readHeight; ++x) {
                const Side::Taps row = down.taps(x);
                const auto at = [&](int r, int c) {
                    return whole[size_t(r) * size_t(readWidth) + size_t(c)];
                };
                line[size_t(x)] =
                    mix(mix(at(row.first, column.first), at(row.first, column.second), column),
                        mix(at(row.second, column.first), at(row.second, column.second), column), row);
            }
            return line.data();
        }
        if (finished) return nullptr;
        const bool turnedAcross = across.turned, turnedDown = down.turned;
        Rgb* const read = turnedAcross || turnedDown ? current.data() : line.data();
        const int stored = decodeRow(read);
        if (turnedAcross) {
            Rgb* const into = turnedDown ? turnedRow.data() : line.data();
            for (int x = 0; x < readWidth; ++x) {
                const Side::Taps t = across.taps(x);
                into[x] = mix(read[t.first], read[t.second], t);
            }
        }
        if (!turnedDown) {
            y = stored;
            return line.data();
        }
        // Upside down, stored row j and the one above it make shown row (last - j): the stored picture's
        // partial last row is the top of the shown one, and the shown rows fall on the grid from there.
        std::vector<Rgb>& row = turnedAcross ? turnedRow : current;
        y = readHeight - 1 - stored;
        const Side::Taps t = down.taps(y); // the row above, and this one
        const std::vector<Rgb>& first = stored == 0 ? row : above;
        for (int x = 0; x < readWidth; ++x)
            line[size_t(x)] = mix(first[size_t(x)], row[size_t(x)], t);
        above.swap(row);
        return line.data();
    }

private:
    // Decodes the next stored row into `into`, in sRGB; its place counted from the top.
    int decodeRow(Rgb* into) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(into);
        if (jpeg_read_scanlines(&info, &row, 1) != 1) invalid();
        const int y = int(info.output_scanline) - 1;
        if (info.output_scanline == info.output_height) {
            jpeg_finish_decompress(&info); // reads the markers after the last scan
            finished = true;
            while (!source.sawEnd && source.readBlock()) {
            }
        }
        checkSource(finished);
        if (toSrgb) toSrgb->convert(into, readWidth);
        return y;
    }

    // The whole picture as stored, at the scale read, for an orientation that makes columns rows.
    void readWhole() {
        try {
            whole.resize(size_t(readWidth) * size_t(readHeight));
        } catch (const std::bad_alloc&) {
            throw Failure(Failure::Kind::NoMemory);
        }
        while (!finished)
            decodeRow(whole.data() + size_t(info.output_scanline) * size_t(readWidth));
    }

    [[noreturn]] void failed() const {
        if (errors.tooManyScans) refuseScans();
        if (source.failed) throw Failure(Failure::Kind::Unreadable);
        invalid();
    }

    // Once the device has ended, its last chance of an end marker has passed.
    void checkSource(bool ended = false) const {
        if (source.failed) throw Failure(Failure::Kind::Unreadable);
        if ((source.cutShort || ended) && !source.sawEnd) invalid();
    }

    const Header header_;
    jpeg_decompress_struct info{};
    Errors errors{};
    jpeg_progress_mgr progress{};
    Feed source{};
    std::unique_ptr<ToSrgb> toSrgb;
    int readWidth = 0, readHeight = 0; // the stored picture at the scale read
    Side across, down; // the stored picture's rows and columns, as read and turned to be shown
    std::vector<Rgb> line, whole, current, turnedRow, above;
    int shownRow = 0;
    bool finished = false;
};

} // namespace

int exifOrientation(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    // Every read below lies inside the bounds checked before it.
    const Bytes b(tiff, std::int64_t(size), little ? ByteOrder::Little : ByteOrder::Big);
    if (b.u16(2) != 42) return 1;
    const std::size_t first = b.u32(4); // the first directory, which describes the picture itself
    if (first > size - 2) return 1;
    const std::size_t entries = b.u16(std::int64_t(first));
    for (std::size_t i = 0; i < entries; ++i) {
        const std::int64_t at = std::int64_t(first + 2 + 12 * i);
        if (!b.has(at, 12)) break;
        if (b.u16(at) != 0x0112) continue;
        const unsigned value = b.u16(at + 8); // one SHORT, at the start of the value's four bytes
        return b.u16(at + 2) == 3 && b.u32(at + 4) >= 1 && value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

std::int64_t jpegFirstScan(Source& source) {
    return readHeader(source).scanAt;
}

std::pair<int, int> jpegHeaderSize(Source& device) {
    Header header = readHeader(device);
    if (header.scanAt < 0) invalid();
    JpegRows rows(device, std::move(header));
    return rows.header();
}

std::unique_ptr<Rows> openJpegRows(Source& device, int least) {
    // A file whose markers do not follow one another is damaged, as decodeJpeg sees it, before any decoding.
    Header header = readHeader(device);
    if (header.scanAt < 0) invalid();
    if (header.multiScan && tooManyScans(device, header.scanAt)) refuseScans();
    auto rows = std::make_unique<JpegRows>(device, std::move(header));
    if (!rows->start(least)) return nullptr;
    return rows;
}

std::string tooManyScansText() {
    return "too many scans: more than " + std::to_string(maxJpegScans) +
           " (real encoders write a few dozen at most)";
}

} // namespace platform::pictures::core
