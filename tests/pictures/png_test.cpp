// The one PNG encoder and decoder: pictures survive the round trip, and damaged or hostile bytes are
// refused without a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/video/png.h"

namespace {

// Makes pictures from a repeatable byte pattern, encodes them and decodes the result. The first
// test compares the decoded picture with the colour bytes it started from; the second damages
// copies of one valid encoding and expects no pixels back. An empty byte vector means failure on
// the encoding side, a false return on the decoding side.
std::vector<std::uint8_t> Pattern(int width, int height, int channels)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * channels));
    // The i / 7 term keeps the pattern from repeating after 256 bytes: byte 256 is 9472 + 36, cut
    // to 36, where byte 0 is 0.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
    return pixels;
}

TEST(Png, PicturesSurviveTheRoundTripAndAlphaIsDropped)
{
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        std::vector<std::uint8_t> pixels = Pattern(13, 7, channels);
        std::vector<std::uint8_t> bytes = platform::EncodePng(13, 7, channels, pixels.data());
        platform::PngPicture picture;
        ASSERT_TRUE(platform::DecodePng(bytes, &picture));
        EXPECT_EQ(picture.width, 13);
        EXPECT_EQ(picture.height, 7);
        std::vector<std::uint8_t> rgb;
        // With 4 channels the step is 4 but 3 bytes are copied: bytes 0 to 2 and 4 to 6 go in,
        // while 3 and 7, the alpha, stay out.
        for (std::size_t at = 0; at < pixels.size(); at += static_cast<std::size_t>(channels)) {
            rgb.insert(rgb.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
                       pixels.begin() + static_cast<std::ptrdiff_t>(at + 3));
        }
        EXPECT_EQ(picture.rgb, rgb);
    }
}

TEST(Png, UnusableInputIsRefused)
{
    std::vector<std::uint8_t> pixels = Pattern(16, 16, 3);
    std::vector<std::uint8_t> good = platform::EncodePng(16, 16, 3, pixels.data());
    ASSERT_FALSE(good.empty());

    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<std::uint8_t> corrupted = good;
    corrupted[50] ^= 0xFF;  // inside the picture data: its checksum no longer matches
    std::vector<std::uint8_t> huge = good;
    // Byte 16 is the high byte of the big-endian width, after 8 signature bytes and 8 of chunk
    // length and type, so the width 16 becomes 0x7F000010.
    huge[16] = 0x7F;  // width 2^31 - ...: beyond any picture the game writes
    std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    const std::vector<std::uint8_t>* refused[] = {&truncated, &corrupted, &huge, &notPng};
    for (const std::vector<std::uint8_t>* bytes : refused) {
        platform::PngPicture picture;
        EXPECT_FALSE(platform::DecodePng(*bytes, &picture));
        EXPECT_TRUE(picture.rgb.empty());
    }
    EXPECT_TRUE(platform::EncodePng(0, 16, 3, pixels.data()).empty());
    EXPECT_TRUE(platform::EncodePng(16, 16, 2, pixels.data()).empty());
    EXPECT_FALSE(platform::ReadPng("/nonexistent/picture.png", nullptr));
}

}  // namespace
