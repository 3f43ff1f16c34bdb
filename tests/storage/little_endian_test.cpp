// The little-endian reader against the writer, for every width and the values at its edges.
#include "platform/storage/little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(LittleEndian, ReadsBackWhatTheWriterWroteLeastSignificantFirst)
{
    struct Case {
        std::uint32_t value;
        int bytes;
        std::vector<std::uint8_t> written;
    };
    const Case cases[] = {
        {0x7Fu, 1, {0x7F}},
        {0xFFu, 1, {0xFF}},
        {0xBEEFu, 2, {0xEF, 0xBE}},
        {0x00ABCDEFu, 3, {0xEF, 0xCD, 0xAB}},
        {0x12345678u, 4, {0x78, 0x56, 0x34, 0x12}},
        {0xFFFFFFFFu, 4, {0xFF, 0xFF, 0xFF, 0xFF}},  // the top byte must not come back sign-extended
        {0x80000000u, 4, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::uint8_t> out;
        platform::AppendLittleEndian(out, c.value, c.bytes);
        EXPECT_EQ(out, c.written);
        EXPECT_EQ(platform::ReadLittleEndian(out.data(), c.bytes), c.value);
    }
    const std::uint8_t wave[] = {0x01, 0x00, 0x44, 0xAC, 0x00, 0x00};  // a format tag 1, then 44100
    EXPECT_EQ(platform::ReadLe16(wave), 1u);
    EXPECT_EQ(platform::ReadLe32(wave + 2), 44100u);
}

}  // namespace
