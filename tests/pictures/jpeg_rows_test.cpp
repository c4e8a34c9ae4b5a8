// JPEG rows as the picture is shown: turned upright by its Exif orientation, in sRGB from the colour profile
// it carries, its header walked however many markers it has, and refused when it has more scans than any
// encoder writes. The pictures are made here with libjpeg, their markers written by hand.

#include "platform/pictures/core/jpeg.h"
#include "platform/pictures/loader.h"
#include "tests/pictures/batch_runner.h"
#include "tests/pictures/colour_profiles.h"
#include "tests/pictures/gui_application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace core = platform::pictures::core;
using core::Rgb;
using core::rgba;

namespace {

// Encodes small pictures as JPEG in memory, hands the bytes to the reader, and compares the rows
// that come back with colours worked out here. jpegOf makes the file, MemorySource serves it,
// readAll and rowsOf gather the rows into one image, and expectQuarters checks that image quarter
// by quarter within a tolerance. Where a colour profile is involved, the expected colours start
// from what the same picture decodes to without one, so JPEG loss does not count as a conversion
// error. The JpegRowsTool tests write such files to a temporary folder and run the batch tool on
// them.
class MemorySource final : public core::Source {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t read(void* into, std::int64_t count) override {
        // A position past the end makes the difference negative, so the count is held at zero and
        // the read gives nothing. With size 10, position 12 and count 4, min gives -2 and max
        // lifts it to 0.
        const std::int64_t n = std::max<std::int64_t>(0, std::min(count, size() - position_));
        std::memcpy(into, bytes_.data() + position_, size_t(n));
        position_ += n;
        return n;
    }
    bool seek(std::int64_t position) override {
        // A negative position is refused and the old one kept. A position past the end is
        // accepted, and the next read then returns 0.
        if (position < 0) return false;
        position_ = position;
        return true;
    }
    std::int64_t position() const override { return position_; }
    std::int64_t size() const override { return std::int64_t(bytes_.size()); }

private:
    std::string bytes_;
    std::int64_t position_ = 0;
};

struct Marker {
    int code; // JPEG_APP0 + n, JPEG_COM
    std::string data;
};

// One keeps libjpeg's default sequential file with its components interleaved in a single scan.
// Progressive takes libjpeg's own script of successive refinements, and OneForEachComponent stays
// sequential but stores each component in a scan of its own.
enum class Scans { One, Progressive, OneForEachComponent };

// The picture as a JPEG of quality 100 with every channel at full resolution, so that flat colours come back
// within a step; `markers` follow the JFIF header in their order.
std::string jpegOf(const core::Image& picture, const std::vector<Marker>& markers = {},
                   Scans scans = Scans::One) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which can itself report an
    // error. The standard handler ends the process on a fatal error, so a mistake in these
    // settings stops the whole test program.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null pointer and a zero size tell jpeg_mem_dest to allocate the buffer itself and enlarge
    // it as needed. The caller must free it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which must be set first, and they overwrite quality,
    // sampling and scan settings, so those come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // The defaults halve the chroma in both directions, which would mix colours across the borders
    // between quarters. A factor of 1 for every component keeps each pixel's own chroma.
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    // Declared outside the branch that fills it because libjpeg keeps only the pointer in
    // scan_info and reads the script until jpeg_finish_compress.
    jpeg_scan_info oneEach[3];
    if (scans == Scans::Progressive) jpeg_simple_progression(&info);
    if (scans == Scans::OneForEachComponent) {
        // Each scan names one component and carries coefficients 0 to 63 at full precision, so
        // three scans hold the complete picture without any progressive refinement.
        for (int c = 0; c < 3; ++c)
            oneEach[c] = {1, {c, 0, 0, 0}, 0, 63, 0, 0};
        info.scan_info = oneEach;
        info.num_scans = 3;
    }
    jpeg_start_compress(&info, TRUE);
    // libjpeg takes extra markers only between jpeg_start_compress and the first scanline. Written
    // here, they also come before the picture data, where the header walk can meet them.
    for (const Marker& m : markers)
        jpeg_write_marker(&info, m.code, reinterpret_cast<const JOCTET*>(m.data.data()),
                          unsigned(m.data.size()));
    std::vector<unsigned char> row(size_t(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb p = picture.row(y)[x];
            // JCS_RGB wants three bytes in the order red, green, blue, so the packed pixel is
            // taken apart here and its alpha is dropped.
            row[size_t(x) * 3] = std::uint8_t(core::red(p));
            row[size_t(x) * 3 + 1] = std::uint8_t(core::green(p));
            row[size_t(x) * 3 + 2] = std::uint8_t(core::blue(p));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // The final buffer address and length are stored in `out` and `size` when compression
    // finishes, so neither may be used before this call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied before the buffer is freed. jpeg_destroy_compress releases libjpeg's
    // own memory but not this buffer.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// Two bytes in the chosen order: 0x0112 becomes 01 12 when big and 12 01 when not.
std::string u16(unsigned v, bool big) {
    return big ? std::string{char(v >> 8), char(v & 0xFF)} : std::string{char(v & 0xFF), char(v >> 8)};
}
std::string u32(unsigned v, bool big) {
    // The halves change places as well as the bytes inside them. 38 becomes 00 00 00 26 when big
    // and 26 00 00 00 when not.
    return big ? u16(v >> 16, true) + u16(v & 0xFFFF, true) : u16(v & 0xFFFF, false) + u16(v >> 16, false);
}

// An Exif block as a camera writes it: its maker's name, then the orientation, of `type` (3: SHORT).
std::string tiffWith(unsigned orientation, bool big = false, unsigned type = 3) {
    std::string t = big ? "MM" : "II";
    // The directory starts at byte 8 and its two-byte count ends at 10. Two entries of 12 bytes
    // follow, at 10 and 22, then the four-byte link at 34, which puts the maker's name at 38. The
    // damaged blocks further down are cut and patched by these offsets.
    t += u16(42, big) + u32(8, big) + u16(2, big);
    t += u16(0x010F, big) + u16(2, big) + u32(6, big) + u32(38, big); // Make, at 38
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order, with
    // the padding after it. In little-endian order the same four bytes read as a LONG also give
    // the orientation, so with type 4 only the type tells the entries apart.
    t += u16(0x0112, big) + u16(type, big) + u32(1, big) + u16(orientation, big) + u16(0, big);
    t += u32(0, big);
    // The length 6 takes in the closing zero byte, matching the count of 6 in the Make entry.
    return t + std::string("Phone", 6);
}

Marker exif(unsigned orientation, bool big = false) {
    // The signature is built with an explicit length because a plain C string would end at its
    // first zero byte and lose both.
    return {JPEG_APP0 + 1, std::string("Exif\0\0", 6) + tiffWith(orientation, big)};
}

// The picture's quarters in four colours, each a whole number of blocks.
constexpr Rgb red = rgba(220, 30, 30), green = rgba(30, 200, 40), blue = rgba(40, 50, 210),
              white = rgba(250, 250, 250);

core::Image quarters(int width, int height, Rgb topLeft = red, Rgb topRight = green, Rgb bottomLeft = blue,
                     Rgb bottomRight = white) {
    // The four colours are given in reading order: top left, top right, bottom left, bottom right.
    // expectQuarters indexes its colours the same way.
    core::Image image{width, height, std::vector<Rgb>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[size_t(y) * size_t(width) + size_t(x)] =
                y < height / 2 ? (x < width / 2 ? topLeft : topRight)
                               : (x < width / 2 ? bottomLeft : bottomRight);
    return image;
}

core::Image readAll(core::Rows& rows) {
    core::Image image{rows.width(), rows.height(),
                      std::vector<Rgb>(size_t(rows.width()) * size_t(rows.height()))};
    int y = -1;
    // Rows may arrive in any order, since each is placed by the number that next() puts in `y`.
    // What is checked is that no row comes twice and none is left out.
    std::vector<bool> seen(size_t(rows.height()));
    while (const Rgb* row = rows.next(y)) {
        EXPECT_FALSE(seen[size_t(y)]) << "row " << y << " came twice";
        seen[size_t(y)] = true;
        std::copy_n(row, rows.width(), image.pixels.data() + size_t(y) * size_t(rows.width()));
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "rows missing";
    return image;
}

core::Image rowsOf(const std::string& jpeg, int least) {
    // The source must outlive the rows that read from it, so they are read to the end here and
    // only the finished image leaves the function.
    MemorySource source(jpeg);
    const auto rows = core::openJpegRows(source, least);
    if (!rows) return {};
    return readAll(*rows);
}

bool near(Rgb a, Rgb b, int within) {
    // Compares channel by channel and ignores alpha, which the profile test checks separately.
    return std::abs(core::red(a) - core::red(b)) <= within &&
           std::abs(core::green(a) - core::green(b)) <= within &&
           std::abs(core::blue(a) - core::blue(b)) <= within;
}

std::string hex(Rgb p) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(p & 0xFFFFFF));
    return text;
}

// Every pixel of each quarter of `image` is that quarter's colour, within `within`.
void expectQuarters(const core::Image& image, const Rgb* colours, int within) {
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The lower half adds 2 and the right half adds 1, so the bottom right quarter is
            // colour 3.
            const Rgb want = colours[(y < image.height / 2 ? 0 : 2) + (x < image.width / 2 ? 0 : 1)];
            const Rgb got = image.row(y)[x];
            // Every wrong pixel is counted, but only the first three are printed, so a picture
            // turned the wrong way does not flood the log. The total appears in the check after
            // the loops.
            if (!near(got, want, within) && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << hex(got) << ", not " << hex(want);
        }
    EXPECT_EQ(wrong, 0);
}

// How each orientation shows a picture stored as red | green over blue | white, as every viewer shows it.
struct Shown {
    unsigned orientation;
    bool turned; // width and height trade places
    Rgb quarters[4];
};
// The colours are in reading order after turning. For orientation 6 the stored picture turns a
// quarter clockwise: its left column, red over blue, becomes the top row read from the bottom up,
// giving blue, red, then white, green.
const Shown orientations[] = {
    {1, false, {red, green, blue, white}}, {2, false, {green, red, white, blue}},
    {3, false, {white, blue, green, red}}, {4, false, {blue, white, red, green}},
    {5, true, {red, blue, green, white}},  {6, true, {blue, red, white, green}},
    {7, true, {white, green, blue, red}},  {8, true, {green, white, red, blue}},
};

TEST(JpegRows, EachExifOrientationShowsThePictureUprightAtFullSizeAndScaled) {
    for (const Shown& o : orientations)
        for (const bool big : {false, true})
            for (const int least : {1 << 20, 8}) { // at full size, and at 1/8
                SCOPED_TRACE("orientation " + std::to_string(o.orientation) + (big ? " MM" : " II") +
                             " least " + std::to_string(least));
                // The sides differ, so a missing exchange of width and height shows in the size as
                // well as in the colours. At 1/8 the quarters are still 8 x 4 pixels before
                // turning, one for each block.
                MemorySource source(jpegOf(quarters(128, 64), {exif(o.orientation, big)}));
                const auto rows = core::openJpegRows(source, least);
                ASSERT_TRUE(rows);
                EXPECT_EQ(rows->fullWidth(), o.turned ? 64 : 128);
                EXPECT_EQ(rows->fullHeight(), o.turned ? 128 : 64);
                // With `least` at 8 the shorter side, 64, divided by 8 gives exactly 8, so the
                // largest reduction is expected. With 1 << 20, far beyond either side, the scale
                // must stay at 1.
                EXPECT_EQ(rows->scale(), least == 8 ? 8 : 1);
                expectQuarters(readAll(*rows), o.quarters, 3);
                // Reading the rows moved the source, so it goes back to the start before the
                // header is read on its own. The size from the header must be the turned one at
                // full scale, even when the rows came reduced.
                source.seek(0);
                EXPECT_EQ(core::jpegHeaderSize(source), (std::pair{rows->fullWidth(), rows->fullHeight()}));
            }
}

TEST(JpegRows, AnOrientationThatCannotBeReadLeavesThePictureAsStored) {
    // A sound block with orientation 6, the base for most cases. If a damaged copy were still
    // obeyed, the 64 x 32 picture would come out 32 wide.
    const std::string tiff = tiffWith(6);
    struct Case {
        const char* what;
        std::string block;
    };
    // Byte 22 is the tag of the orientation entry, and 0x0131 makes it some other entry. Cutting
    // at 26 keeps its tag and type but loses count and value. Bytes 4 to 7 hold the directory's
    // offset, and 4000 lies far past the block's 44 bytes.
    const Case cases[] = {
        {"no orientation in the picture's directory", tiffWith(6).replace(22, 2, u16(0x0131, false))},
        {"orientation 0", tiffWith(0)},
        {"orientation 9", tiffWith(9)},
        {"orientation as a LONG", tiffWith(6, false, 4)},
        {"cut off inside the entry", tiff.substr(0, 26)},
        {"a directory past the end", tiff.substr(0, 4) + u32(4000, false) + tiff.substr(8)},
        {"no byte order", "XX" + tiff.substr(2)},
        {"not 42", tiff.substr(0, 2) + u16(43, false) + tiff.substr(4)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each block is tried on the parser alone and then inside a whole JPEG, so the fallback to
        // 1 is checked in both places.
        EXPECT_EQ(
            core::exifOrientation(reinterpret_cast<const std::uint8_t*>(c.block.data()), c.block.size()), 1);
        const core::Image shown = rowsOf(
            jpegOf(quarters(64, 32), {{JPEG_APP0 + 1, std::string("Exif\0\0", 6) + c.block}}), 1 << 20);
        EXPECT_EQ(shown.width, 64);
        expectQuarters(shown, orientations[0].quarters, 3);
    }
    // Only the first Exif block counts, and only an Exif block.
    EXPECT_EQ(rowsOf(jpegOf(quarters(64, 32), {exif(1), exif(6)}), 1 << 20).width, 64);
    // An APP1 marker with another signature must not use up the place of the first Exif block. The
    // real one after it still turns the picture, making it 32 wide.
    EXPECT_EQ(rowsOf(jpegOf(quarters(64, 32),
                            {{JPEG_APP0 + 1, "http://ns.adobe.com/xap/1.0/" + tiffWith(6)}, exif(6)}),
                     1 << 20)
                  .width,
              32);
}

std::string greyProfile() {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    // The profile holds its own copy of the curve, so the curve can be freed before the profile is
    // written out.
    cmsFreeToneCurve(curve);
    return colour_profiles::bytesOf(profile);
}

// The profile as numbered chunks: chunk `number` of `count`.
Marker chunk(const std::string& data, int number, int count) {
    // Number and count are one byte each, numbered from 1, after a signature of 12 bytes that
    // includes its closing zero.
    return {JPEG_APP0 + 2, std::string("ICC_PROFILE\0", 12) + char(number) + char(count) + data};
}

std::vector<Marker> inChunks(const std::string& profile, int count, bool reversed = false) {
    std::vector<Marker> markers;
    // Rounded up so that `count` pieces cover the whole profile: 10 bytes in 3 chunks give a step
    // of 4 and pieces of 4, 4 and 2. Reversing changes the order in the file, while each chunk
    // keeps its number.
    const size_t step = (profile.size() + size_t(count) - 1) / size_t(count);
    for (int i = 0; i < count; ++i)
        markers.push_back(chunk(profile.substr(size_t(i) * step, step), i + 1, count));
    if (reversed) std::reverse(markers.begin(), markers.end());
    return markers;
}

// A Display P3 colour in sRGB, by the textbook matrix between the two (both white at D65).
Rgb p3InSrgb(Rgb p3) {
    // The matrix holds for linear light only, so values are decoded first and encoded again
    // afterwards. Display P3 and sRGB share this curve, so one pair of functions serves both.
    const auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto encoded = [](double c) {
        // A P3 colour outside sRGB gives a value below 0 or above 1 here, which is brought to the
        // nearest end before the power is taken.
        c = std::clamp(c, 0.0, 1.0);
        return int(std::lround(255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055)));
    };
    const double r = linear(core::red(p3)), g = linear(core::green(p3)), b = linear(core::blue(p3));
    // Each row of the matrix adds up to 1, so greys stay grey: 128, 128, 128 comes back unchanged.
    // The orange 200, 120, 60 becomes about 213, 115, 42.
    return rgba(encoded(1.2249401 * r - 0.2249404 * g), encoded(-0.0420569 * r + 1.0420571 * g),
                encoded(-0.0196376 * r - 0.0786361 * g + 1.0982735 * b));
}

TEST(JpegRows, APictureWithAColourProfileComesOutInSrgb) {
    // Colours inside both gamuts, far enough apart in each that a conversion missed or done twice shows.
    const Rgb colours[4] = {rgba(200, 120, 60), rgba(40, 170, 90), rgba(90, 80, 190), rgba(128, 128, 128)};
    const core::Image picture = quarters(64, 64, colours[0], colours[1], colours[2], colours[3]);
    // What the picture's own values decode to, and those values taken as Display P3.
    const core::Image stored = rowsOf(jpegOf(picture), 1 << 20);
    Rgb asStored[4], inSrgb[4];
    for (int q = 0; q < 4; ++q) {
        // Samples a point inside each 32 x 32 quarter. For q = 3 that is row 40, column 40.
        asStored[q] = stored.row(q < 2 ? 8 : 40)[q % 2 ? 40 : 8];
        inSrgb[q] = p3InSrgb(asStored[q]);
    }
    // Without a visible difference between the two sets of colours, the cases below would pass
    // whether or not the profile was applied.
    ASSERT_FALSE(near(inSrgb[0], asStored[0], 5)) << "the colours must show the conversion";
    const std::string p3 = colour_profiles::displayP3();
    struct Case {
        const char* what;
        std::vector<Marker> markers;
        bool converted;
    };
    std::vector<Marker> missingOne = inChunks(p3, 3);
    // Chunks 1 and 3 remain, and both still say there are three.
    missingOne.erase(missingOne.begin() + 1);
    std::vector<Marker> disagreeing = inChunks(p3, 3);
    // The third chunk claims a total of 4 while the first two claim 3.
    disagreeing[2] = chunk(p3.substr(p3.size() - 10), 3, 4);
    std::vector<Marker> twice = inChunks(p3, 2);
    twice.push_back(twice[1]);
    // A profile that cannot be put together or does not fit the picture is no error: the rows must
    // come out with the stored colours. The damaged profile keeps 100 real bytes, fewer than the
    // 128 of an ICC header.
    const Case cases[] = {
        {"one chunk", inChunks(p3, 1), true},
        {"three chunks", inChunks(p3, 3), true},
        {"three chunks, last first", inChunks(p3, 3, true), true},
        {"a profile with tables of its own", inChunks(colour_profiles::displayP3AsTable(), 2), true},
        {"no profile", {}, false},
        {"a chunk missing", missingOne, false},
        {"chunks that disagree on their count", disagreeing, false},
        {"a chunk twice", twice, false},
        {"a damaged profile", {chunk(p3.substr(0, 100) + std::string(300, 'x'), 1, 1)}, false},
        {"a grey profile in a colour picture", {chunk(greyProfile(), 1, 1)}, false},
    };
    for (const Case& c : cases)
        for (const unsigned orientation : {1u, 6u}) {
            SCOPED_TRACE(std::string(c.what) + ", orientation " + std::to_string(orientation));
            std::vector<Marker> markers = c.markers;
            markers.push_back(exif(orientation));
            const core::Image shown = rowsOf(jpegOf(picture, markers), 1 << 20);
            const Rgb(&want)[4] = c.converted ? inSrgb : asStored;
            // Turned a quarter to the right, the left quarters come to the top.
            const Rgb turned[4] = {want[2], want[0], want[3], want[1]};
            expectQuarters(shown, orientation == 1 ? want : turned, 2);
            EXPECT_EQ(core::alpha(shown.pixels[0]), 255);
        }
}

// A grey progressive JPEG of `scans` scans with no data in them, the first of a picture's scans written
// again and again: a few bytes each, and each a pass over the whole picture.
std::string emptyScans(int width, int height, int scans) {
    std::string j = "\xFF\xD8";
    j += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    // Height comes before width, both in big-endian order whatever the machine. The explicit
    // lengths keep the zero bytes inside the literals.
    j += std::string("\xFF\xC2\x00\x0B\x08", 5) + u16(unsigned(height), true) + u16(unsigned(width), true) +
         std::string("\x01\x01\x11\x00", 4);
    j += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string(1, '\0');
    // Every scan costs 10 bytes, so 1000 of them make a 10,000 byte file that asks for 1000 passes
    // over 16384 x 8192 pixels.
    for (int i = 0; i < scans; ++i)
        j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    return j + "\xFF\xD9";
}

TEST(JpegRows, MoreScansThanAnyEncoderWritesAreRefusedSayingSo) {
    struct Case {
        int width, height, scans;
        bool refused;
    };
    // The first two cases stand on either side of the limit: exactly maxJpegScans is still read,
    // one more is refused.
    const Case cases[] = {{64, 64, core::maxJpegScans, false},
                          {64, 64, core::maxJpegScans + 1, true},
                          {16384, 8192, 1000, true},
                          {16384, 8192, 10000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scans) + " scans of " + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        MemorySource source(emptyScans(c.width, c.height, c.scans));
        try {
            const auto rows = core::openJpegRows(source, 256);
            // Reached when openJpegRows has not thrown, so a refusal has to come from opening the
            // file. One raised later, while rows are read, fails this check.
            EXPECT_FALSE(c.refused);
            ASSERT_TRUE(rows);
            EXPECT_EQ(readAll(*rows).width, c.width);
        } catch (const core::Failure& f) {
            EXPECT_TRUE(c.refused) << f.what();
            EXPECT_EQ(f.kind(), core::Failure::Kind::Invalid);
            EXPECT_NE(std::string(f.what()).find("too many scans: more than 500"), std::string::npos)
                << f.what();
        }
    }
    // Real pictures of many scans are read as they are.
    const core::Image picture = quarters(96, 64);
    for (const Scans scans : {Scans::Progressive, Scans::OneForEachComponent}) {
        SCOPED_TRACE(scans == Scans::Progressive ? "progressive" : "a scan for each component");
        for (const int least : {1 << 20, 8})
            expectQuarters(rowsOf(jpegOf(picture, {exif(1)}, scans), least), orientations[0].quarters, 3);
    }
}

TEST(JpegRows, TheMarkersAreWalkedHoweverManyThereAre) {
    // A quarter of a million empty comments (a megabyte) in front of the orientation and the profile.
    std::vector<Marker> markers(250000, Marker{JPEG_COM, ""});
    // Orientation 8 makes 64 x 32 into 32 x 64, so the size shows that this marker was reached
    // behind the comments, and the colour shows the same for the profile.
    markers.push_back(exif(8));
    for (const Marker& m : inChunks(colour_profiles::displayP3(), 3))
        markers.push_back(m);
    // One colour in all four quarters lets pixel 0 of the turned picture be compared with pixel 0
    // of the stored one.
    const core::Image picture =
        quarters(64, 32, rgba(200, 120, 60), rgba(200, 120, 60), rgba(200, 120, 60), rgba(200, 120, 60));
    const core::Image stored = rowsOf(jpegOf(picture), 1 << 20),
                      shown = rowsOf(jpegOf(picture, markers), 1 << 20);
    EXPECT_EQ(shown.width, 32);
    EXPECT_EQ(shown.height, 64);
    EXPECT_TRUE(near(shown.pixels[0], p3InSrgb(stored.pixels[0]), 2)) << hex(shown.pixels[0]);
}

class JpegRowsTool : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApplication(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A failed ASSERT here ends this helper but not the test that called it; the test is still
    // marked as failed.
    void write(const QString& name, const std::string& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(JpegRowsTool, InfoGivesTheSizeAsShown) {
    QStringList files{"info"};
    QString expected;
    for (const Shown& o : orientations) {
        const QString name = QStringLiteral("o%1.jpg").arg(o.orientation);
        write(name, jpegOf(quarters(400, 200), {exif(o.orientation)}));
        files << path(name);
        expected += path(name) +
                    (o.turned ? QStringLiteral(": JPEG 200 x 400\n") : QStringLiteral(": JPEG 400 x 200\n"));
    }
    // One run covers the eight files, so the output must also list them in the order they were
    // given.
    const Outcome r = batch(files);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, expected);
}

TEST_F(JpegRowsTool, TheIconIsUprightAndInSrgbTheSameOnBothPaths) {
    // Turned a quarter, in Display P3, a colour for each quarter.
    const Rgb colours[4] = {rgba(200, 120, 60), rgba(40, 170, 90), rgba(90, 80, 190), rgba(250, 250, 250)};
    const core::Image picture = quarters(512, 256, colours[0], colours[1], colours[2], colours[3]);
    std::vector<Marker> markers = inChunks(colour_profiles::displayP3(), 2);
    markers.push_back(exif(6));
    write(QStringLiteral("phone.jpg"), jpegOf(picture, markers));
    ASSERT_EQ(batch({"icon", path("phone.jpg"), path("phone.ico")}).status, 0);
    // Folder mode is the tool's other path.
    ASSERT_EQ(QDir().mkpath(path("out")), true);
    const Outcome folder = batch({"icon", "--out", path("out"), path("phone.jpg")});
    ASSERT_EQ(folder.status, 0) << folder.err.toStdString();
    // Byte for byte, so the two paths must agree on the whole icon file and not just on its look.
    EXPECT_EQ(read(QStringLiteral("phone.ico")), read(QStringLiteral("out/phone.ico")));

    const QImage icon = platform::pictures::loadPicture(path("phone.ico")).image;
    ASSERT_EQ(icon.size(), QSize(32, 32));
    const core::Image stored = rowsOf(jpegOf(picture), 1 << 20);
    // Expected colours come from the middle of each stored quarter, at a quarter and three
    // quarters of 512 x 256, and are then put in the order of a clockwise turn.
    Rgb want[4];
    for (int q = 0; q < 4; ++q)
        want[q] = p3InSrgb(stored.row(q < 2 ? 64 : 192)[q % 2 ? 384 : 128]);
    const Rgb turned[4] = {want[2], want[0], want[3], want[1]};
    // The quarters' middles, away from where they meet.
    for (int q = 0; q < 4; ++q) {
        const Rgb got = icon.pixel(q % 2 ? 24 : 8, q < 2 ? 8 : 24);
        EXPECT_TRUE(near(got, turned[q], 2))
            << "quarter " << q << ": " << hex(got) << ", not " << hex(turned[q]);
    }
}

TEST_F(JpegRowsTool, AScanBombIsRefusedByNameAndTheOtherPicturesAreMade) {
    write(QStringLiteral("bomb.jpg"), emptyScans(16384, 8192, 1000));
    write(QStringLiteral("good.jpg"), jpegOf(quarters(64, 64), {}, Scans::Progressive));
    const Outcome one = batch({"icon", path("bomb.jpg"), path("bomb.ico")});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(
        one.err.trimmed(),
        QStringLiteral("picsmith-batch: %1: too many scans: more than 500 (real encoders write a few dozen "
                       "at most)")
            .arg(path("bomb.jpg")));
    // The refusal must leave no output file behind.
    EXPECT_FALSE(QFile::exists(path("bomb.ico")));
    ASSERT_TRUE(QDir().mkpath(path("out")));
    const Outcome folder = batch({"icon", "--out", path("out"), path("bomb.jpg"), path("good.jpg")});
    // One refused picture makes the whole run report 1, yet good.ico must still be written.
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(folder.err.contains(path("bomb.jpg") + QStringLiteral(": too many scans")))
        << folder.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("out/good.ico")));
    EXPECT_FALSE(QFile::exists(path("out/bomb.ico")));
}

} // namespace
