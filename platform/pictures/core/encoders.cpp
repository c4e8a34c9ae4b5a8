#include "platform/pictures/core/encoders.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>

namespace platform::pictures::core {

namespace {

void put16(Bytes8& b, int v) {
    b.push_back((unsigned char)(v & 0xFF));
    b.push_back((unsigned char)((v >> 8) & 0xFF));
}
void put32(Bytes8& b, std::int64_t v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int((v >> 16) & 0xFFFF));
}
void append(Bytes8& b, const Bytes8& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// BITMAPINFOHEADER; icons leave the resolution at zero, as icon readers expect.
void putInfoHeader(Bytes8& b, int width, int height, int bpp, std::int64_t imageSize, int pixelsPerMetre) {
    put32(b, 40);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, bpp);
    put32(b, 0);
    put32(b, imageSize);
    put32(b, pixelsPerMetre);
    put32(b, pixelsPerMetre);
    put32(b, 0);
    put32(b, 0);
}

std::int64_t rowBytes24(int width) {
    return (std::int64_t(width) * 3 + 3) / 4 * 4;
}

// Rows bottom-up, blue-green-red, each padded to four bytes.
void putRows24(Bytes8& b, const Image& rgb) {
    const std::int64_t stride = rowBytes24(rgb.width);
    for (int y = rgb.height - 1; y >= 0; --y) {
        const Rgb* line = rgb.row(y);
        const std::size_t start = b.size();
        for (int x = 0; x < rgb.width; ++x) {
            b.push_back((unsigned char)blue(line[x]));
            b.push_back((unsigned char)green(line[x]));
            b.push_back((unsigned char)red(line[x]));
        }
        b.resize(start + std::size_t(stride), 0);
    }
}

// The AND mask, bottom-up, a bit a pixel, each row padded to four bytes: set where alpha is below half.
void putMask(Bytes8& b, const Image& image) {
    const std::size_t stride = std::size_t(image.width + 31) / 32 * 4;
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        b.resize(start + stride, 0);
        const Rgb* line = image.row(y);
        for (int x = 0; x < image.width; ++x)
            if (alpha(line[x]) < 128) b[start + std::size_t(x >> 3)] |= (unsigned char)(0x80 >> (x & 7));
    }
}

// A 32-bit image as an ICO entry: its info header, the colour rows with alpha and the AND mask, bottom-up.
void putDibEntry(Bytes8& b, const Image& image) {
    const std::int64_t maskStride = (std::int64_t(image.width) + 31) / 32 * 4;
    putInfoHeader(b, image.width, 2 * image.height, 32,
                  std::int64_t(image.width) * image.height * 4 + maskStride * image.height, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const Rgb* line = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            const Rgb px = alpha(line[x]) == 0 ? 0 : line[x];
            b.push_back((unsigned char)blue(px));
            b.push_back((unsigned char)green(px));
            b.push_back((unsigned char)red(px));
            b.push_back((unsigned char)alpha(px));
        }
    }
    putMask(b, image);
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes8*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void pngFlush(png_structp) {}

// An image as PNG, RGBA at 8 bits, at zlib's level 1: nearly as small as its default, many times faster.
// On a little-endian machine the rows are Rgb's bytes as they are, blue first, which libpng takes as they
// stand.
void putPng(Bytes8& out, const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw Failure(Failure::Kind::NoMemory);
    }
    constexpr bool bgra = std::endian::native == std::endian::little;
    std::vector<unsigned char> copy;
    if (!bgra) {
        copy.resize(image.pixels.size() * 4);
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            const Rgb px = image.pixels[i];
            copy[4 * i] = (unsigned char)blue(px);
            copy[4 * i + 1] = (unsigned char)green(px);
            copy[4 * i + 2] = (unsigned char)red(px);
            copy[4 * i + 3] = (unsigned char)alpha(px);
        }
    }
    std::vector<png_bytep> pointers(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        pointers[std::size_t(y)] =
            bgra ? (png_bytep)(image.row(y)) : copy.data() + std::size_t(y) * std::size_t(image.width) * 4;
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_compression_level(png, 1);
    // Runs alone, in large blocks: a photo's rows repeat little beyond runs of one colour, which a flat logo
    // is made of, so looking further back costs twice the time for a larger file. A small window: an icon's
    // rows are short, and the tool's memory stays near the picture's.
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_window_bits(png, 13);
    png_set_compression_mem_level(png, 8);
    png_set_filter(png, 0, PNG_FILTER_SUB); // one cheap filter: trying all five costs more than it saves
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_BGR, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace

Bytes8 encodeIco32(const Image& icon) {
    Image colour{icon.width, icon.height, icon.pixels};
    for (Rgb& px : colour.pixels)
        px = alpha(px) < 128 ? rgba(0, 0, 0, 0) : (px | 0xFF000000u);
    Bytes8 entry;
    Bytes8 mask;
    putMask(mask, colour);
    const std::int64_t xorSize = rowBytes24(icon.width) * icon.height;
    putInfoHeader(entry, icon.width, 2 * icon.height, 24, xorSize + std::int64_t(mask.size()), 0);
    putRows24(entry, colour);
    append(entry, mask);
    Bytes8 b;
    put16(b, 0); // ICONDIR
    put16(b, 1);
    put16(b, 1);
    b.push_back((unsigned char)icon.width); // ICONDIRENTRY
    b.push_back((unsigned char)icon.height);
    b.push_back(0);
    b.push_back(0);
    put16(b, 1);
    put16(b, 24);
    put32(b, std::int64_t(entry.size()));
    put32(b, 22);
    append(b, entry);
    return b;
}

Bytes8 encodeIcoImages(const std::vector<Image>& images) {
    for (const Image& image : images)
        if (image.width < 1 || image.height < 1 || image.width > 256 || image.height > 256) invalid();
    // The directory first, its sizes and offsets filled in as each image is put after it.
    Bytes8 b;
    put16(b, 0); // ICONDIR
    put16(b, 1);
    put16(b, int(images.size()));
    b.resize(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        const std::size_t start = b.size();
        if (image.width == 256 && image.height == 256)
            putPng(b, image);
        else
            putDibEntry(b, image);
        Bytes8 entry; // ICONDIRENTRY: 0 stands for 256
        entry.push_back((unsigned char)(image.width & 0xFF));
        entry.push_back((unsigned char)(image.height & 0xFF));
        entry.push_back(0);
        entry.push_back(0);
        put16(entry, 1);
        put16(entry, 32);
        put32(entry, std::int64_t(b.size() - start));
        put32(entry, std::int64_t(start));
        std::copy(entry.begin(), entry.end(), b.begin() + std::ptrdiff_t(6 + 16 * i));
    }
    return b;
}

Bytes8 encodeBmp24(const Image& image) {
    const std::int64_t imageSize = rowBytes24(image.width) * image.height;
    Bytes8 b;
    b.reserve(std::size_t(54 + imageSize));
    b.push_back('B');
    b.push_back('M');
    put32(b, 54 + imageSize);
    put32(b, 0);
    put32(b, 54);
    putInfoHeader(b, image.width, image.height, 24, imageSize, 3780); // 96 dpi
    putRows24(b, image);
    return b;
}

} // namespace platform::pictures::core
