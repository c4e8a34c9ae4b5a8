/*
 * Checks a bounds-checked reader of picture bytes against one fixed five-byte buffer. A table
 * pairs each read with a byte order and with the value it must give, or with none where it must
 * fail; one loop builds a fresh reader per row and checks either outcome. A second test asks the
 * reader directly which ranges fit in the buffer.
 */
#include "platform/pictures/core/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace core = platform::pictures::core;
using core::ByteOrder;

namespace {

// The values differ, so a wrong offset or a swapped order shows in the result. Only the last byte
// has its top bit set: a read that widened it as signed would give a negative number instead of
// 0x9A.
const std::uint8_t five[] = {0x12, 0x34, 0x56, 0x78, 0x9A};

// One read of the five bytes above: its value, or none where it must fail as an invalid picture.
struct ReadCase {
    const char* what;
    // 64 bits wide, so that unsigned 32-bit values such as 0x9A785634 and negative s32 results
    // both fit without changing.
    std::function<std::int64_t(const core::Bytes&)> read;
    // Given to the reader when it is built; the reads themselves take only an offset.
    ByteOrder order;
    std::optional<std::int64_t> value;
};

} // namespace

TEST(BoundsCheckedBytes, ReadEitherByteOrderUpToTheLastByteAndFailOnePastIt) {
    // Offsets sit on both sides of each limit: in five bytes a u16 fits up to offset 3 and a u32
    // up to offset 1. For example, u16(3) takes 0x78 and 0x9A, giving 0x9A78 little-endian and
    // 0x789A big-endian. The s32 row with the top bit expects -1703389644, the same bits as
    // 0x9A785634.
    const ReadCase cases[] = {
        {"u8 last byte", [](const core::Bytes& b) { return b.u8(4); }, ByteOrder::Little, 0x9A},
        {"u8 one past", [](const core::Bytes& b) { return b.u8(5); }, ByteOrder::Little, {}},
        {"u8 before the start", [](const core::Bytes& b) { return b.u8(-1); }, ByteOrder::Little, {}},
        {"u16 II", [](const core::Bytes& b) { return b.u16(0); }, ByteOrder::Little, 0x3412},
        {"u16 MM", [](const core::Bytes& b) { return b.u16(0); }, ByteOrder::Big, 0x1234},
        {"u16 II last two", [](const core::Bytes& b) { return b.u16(3); }, ByteOrder::Little, 0x9A78},
        {"u16 MM last two", [](const core::Bytes& b) { return b.u16(3); }, ByteOrder::Big, 0x789A},
        {"u16 II one past", [](const core::Bytes& b) { return b.u16(4); }, ByteOrder::Little, {}},
        {"u16 MM one past", [](const core::Bytes& b) { return b.u16(4); }, ByteOrder::Big, {}},
        {"u32 II", [](const core::Bytes& b) { return b.u32(0); }, ByteOrder::Little, 0x78563412},
        {"u32 MM", [](const core::Bytes& b) { return b.u32(0); }, ByteOrder::Big, 0x12345678},
        {"u32 II last four", [](const core::Bytes& b) { return b.u32(1); }, ByteOrder::Little, 0x9A785634},
        {"u32 MM last four", [](const core::Bytes& b) { return b.u32(1); }, ByteOrder::Big, 0x3456789A},
        {"u32 II one past", [](const core::Bytes& b) { return b.u32(2); }, ByteOrder::Little, {}},
        {"u32 MM one past", [](const core::Bytes& b) { return b.u32(2); }, ByteOrder::Big, {}},
        {"s32 II with the top bit", [](const core::Bytes& b) { return b.s32(1); }, ByteOrder::Little,
         std::int32_t(0x9A785634u)},
        {"s32 MM", [](const core::Bytes& b) { return b.s32(1); }, ByteOrder::Big, 0x3456789A},
        // The big-endian reads keep their order in a little-endian reader.
        {"u16be in II", [](const core::Bytes& b) { return b.u16be(3); }, ByteOrder::Little, 0x789A},
        {"u16be one past", [](const core::Bytes& b) { return b.u16be(4); }, ByteOrder::Little, {}},
        {"u32be in II", [](const core::Bytes& b) { return b.u32be(1); }, ByteOrder::Little, 0x3456789A},
        {"u32be one past", [](const core::Bytes& b) { return b.u32be(2); }, ByteOrder::Little, {}},
        // Telling a kind from a short header: 0 past the end, never a failure.
        {"u16OrZero MM last two", [](const core::Bytes& b) { return b.u16OrZero(3); }, ByteOrder::Big,
         0x789A},
        {"u16OrZero one past", [](const core::Bytes& b) { return b.u16OrZero(4); }, ByteOrder::Little, 0},
        {"u32OrZero II last four", [](const core::Bytes& b) { return b.u32OrZero(1); }, ByteOrder::Little,
         0x9A785634},
        {"u32OrZero one past", [](const core::Bytes& b) { return b.u32OrZero(2); }, ByteOrder::Big, 0},
        {"u32beOrZero last four", [](const core::Bytes& b) { return b.u32beOrZero(1); }, ByteOrder::Little,
         0x3456789A},
        {"u32beOrZero one past", [](const core::Bytes& b) { return b.u32beOrZero(2); }, ByteOrder::Little, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const core::Bytes b(five, sizeof five, c.order);
        if (c.value) {
            EXPECT_EQ(c.read(b), *c.value);
            continue;
        }
        try {
            c.read(b);
            // Reached only if the read returned; without it a missing failure would pass
            // unnoticed.
            ADD_FAILURE() << "read past the end";
        } catch (const core::Failure& f) {
            EXPECT_EQ(f.kind(), core::Failure::Kind::Invalid);
        }
    }
}

TEST(BoundsCheckedBytes, HasCountsExactlyToTheEnd) {
    const core::Bytes b(five, sizeof five);
    EXPECT_TRUE(b.has(0, 5));
    // An empty range may start right at the end, though no byte can be read there.
    EXPECT_TRUE(b.has(5, 0));
    EXPECT_FALSE(b.has(0, 6));
    EXPECT_FALSE(b.has(1, 5));
    // One byte from -1 would end at 0, inside the buffer, so checking the end alone would let it
    // through.
    EXPECT_FALSE(b.has(-1, 1));
    EXPECT_FALSE(b.has(0, -1));
    // An offset near the largest: no overflow makes it fit.
    EXPECT_FALSE(b.has(INT64_MAX, 2));
}
