#pragma once
// Bounds-checked reads of a file's bytes, in either byte order: any read past the end is an invalid picture.

#include "platform/pictures/core/pixels.h"

#include <cstdint>

namespace platform::pictures::core {

// Little-endian (Intel, "II" in a TIFF header) or big-endian (Motorola, "MM").
enum class ByteOrder { Little, Big };

class Bytes {
public:
    // `order`: how u16, u32 and s32 read; u16be and u32be read big-endian whatever it is.
    Bytes(const void* data, std::int64_t size, ByteOrder order = ByteOrder::Little)
        : data(static_cast<const std::uint8_t*>(data)), size(size), order(order) {}

    bool has(std::int64_t offset, std::int64_t count) const {
        return offset >= 0 && count >= 0 && offset <= size - count;
    }
    std::uint8_t u8(std::int64_t off) const {
        if (!has(off, 1)) invalid();
        return data[off];
    }
    std::uint16_t u16(std::int64_t off) const { return order == ByteOrder::Big ? u16be(off) : u16le(off); }
    std::uint32_t u32(std::int64_t off) const { return order == ByteOrder::Big ? u32be(off) : u32le(off); }
    std::int32_t s32(std::int64_t off) const { return std::int32_t(u32(off)); }
    std::uint16_t u16be(std::int64_t off) const {
        if (!has(off, 2)) invalid();
        return std::uint16_t(data[off] << 8 | data[off + 1]);
    }
    std::uint32_t u32be(std::int64_t off) const {
        if (!has(off, 4)) invalid();
        return std::uint32_t(data[off]) << 24 | std::uint32_t(data[off + 1]) << 16 |
               std::uint32_t(data[off + 2]) << 8 | std::uint32_t(data[off + 3]);
    }
    // For telling a file's kind from its first bytes, where a short header is no error: 0 past the end.
    std::uint16_t u16OrZero(std::int64_t off) const { return has(off, 2) ? u16(off) : 0; }
    std::uint32_t u32OrZero(std::int64_t off) const { return has(off, 4) ? u32(off) : 0; }
    std::uint32_t u32beOrZero(std::int64_t off) const { return has(off, 4) ? u32be(off) : 0; }

    const std::uint8_t* data;
    std::int64_t size;
    ByteOrder order;

private:
    std::uint16_t u16le(std::int64_t off) const {
        if (!has(off, 2)) invalid();
        return std::uint16_t(data[off] | data[off + 1] << 8);
    }
    std::uint32_t u32le(std::int64_t off) const {
        if (!has(off, 4)) invalid();
        return std::uint32_t(data[off]) | std::uint32_t(data[off + 1]) << 8 |
               std::uint32_t(data[off + 2]) << 16 | std::uint32_t(data[off + 3]) << 24;
    }
};

} // namespace platform::pictures::core
