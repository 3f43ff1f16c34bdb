// The bitmap reader (depths, row orders, headers, run-length pictures, hostile input), colour matching and
// the stretching copy into a surface.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "platform/storage/bitmap.h"
#include "tests/pictures/fixtures.h"
#include "tests/support/test_support.h"

namespace {

using pictures_fixtures::BmpSpec;
using pictures_fixtures::EncodeBmp;
using pictures_fixtures::Put16;
using pictures_fixtures::Put32;

// A picture whose every pixel differs from its neighbours, so a wrong row order, bit order or stride shows.
BmpSpec Pattern(int width, int height, int bits, bool topDown)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitsPerPixel = bits;
    spec.topDown = topDown;
    if (bits <= 8) {
        const int colours = 1 << bits;
        for (int i = 0; i < colours; ++i)
            spec.table.push_back({static_cast<std::uint8_t>(i * 7 + 1), static_cast<std::uint8_t>(255 - i),
                                  static_cast<std::uint8_t>(i * 3), 0});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                spec.pixels.push_back(static_cast<std::uint32_t>((x * 5 + y * 3 + 1) % colours));
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Channels of 0 or 255 only: exact in every depth, 16 bits included.
                const std::uint32_t r = ((x + y) & 1) ? 255 : 0, g = (x % 3 == 0) ? 255 : 0, b = (y & 1) ? 255 : 0;
                spec.pixels.push_back((r << 16) | (g << 8) | b);
            }
    }
    return spec;
}

std::uint32_t ExpectedColour(const BmpSpec& spec, int x, int y)
{
    const std::uint32_t v = spec.pixels[static_cast<std::size_t>(y) * spec.width + x];
    if (spec.bitsPerPixel > 8) return v;
    const platform::PaletteEntry& e = spec.table[v];
    return (static_cast<std::uint32_t>(e.red) << 16) | (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
}

TEST(BitmapReader, EveryDepthRowOrderAndOddWidth)
{
    const int sizes[][2] = {{1, 1}, {3, 2}, {5, 3}, {7, 1}, {13, 4}, {33, 2}};
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (bool topDown : {false, true})
            for (bool fileHeader : {true, false})
                for (const auto& size : sizes) {
                    BmpSpec spec = Pattern(size[0], size[1], bits, topDown);
                    spec.fileHeader = fileHeader;
                    std::vector<std::uint8_t> bytes = EncodeBmp(spec);
                    platform::Bitmap bitmap;
                    SCOPED_TRACE(testing::Message()
                                 << bits << " bpp " << size[0] << "x" << size[1]
                                 << (topDown ? " top-down" : " bottom-up") << (fileHeader ? " file" : " packed"));
                    ASSERT_TRUE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap));
                    EXPECT_EQ(bitmap.width, size[0]);
                    EXPECT_EQ(bitmap.height, size[1]);
                    EXPECT_EQ(bitmap.bitsPerPixel, bits);
                    EXPECT_EQ(bitmap.indexed, bits <= 8);
                    for (int y = 0; y < size[1]; ++y)
                        for (int x = 0; x < size[0]; ++x)
                            ASSERT_EQ(platform::BitmapPixelColour(bitmap, x, y), ExpectedColour(spec, x, y))
                                << "at " << x << "," << y;
                }
}

TEST(BitmapReader, ColourTableAndHeaderDetails)
{
    // A table shorter than the depth allows: pixels past it are black; the table is kept as read.
    BmpSpec spec;
    spec.width = 3;
    spec.bitsPerPixel = 8;
    spec.table = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    spec.pixels = {0, 1, 200};
    std::vector<std::uint8_t> bytes = EncodeBmp(spec);
    platform::Bitmap bitmap;
    ASSERT_TRUE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap));
    EXPECT_EQ(bitmap.colourCount, 2);
    EXPECT_EQ(bitmap.headerSize, 40);
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 0, 0), 0x0A141Eu);
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 1, 0), 0x28323Cu);
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 2, 0), 0u);

    // The last row may lack its padding, as some writers leave it out.
    BmpSpec odd = Pattern(5, 2, 8, false);
    bytes = EncodeBmp(odd);
    bytes.resize(bytes.size() - 3);
    EXPECT_TRUE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap));

    // The old 12-byte core header with its three-byte table entries.
    std::vector<std::uint8_t> core(14 + 12 + 2 * 3 + 4, 0);
    core[0] = 'B';
    core[1] = 'M';
    Put32(&core, 10, 14 + 12 + 6);
    Put32(&core, 14, 12);
    Put16(&core, 18, 2);  // width
    Put16(&core, 20, 1);  // height
    Put16(&core, 22, 1);
    Put16(&core, 24, 1);  // 1 bpp
    core[26] = 0xFF;      // entry 0 blue
    core[30] = 0xFF;      // entry 1 green
    core[32] = 0x40;      // pixels 0, 1
    ASSERT_TRUE(platform::DecodeBitmap(core.data(), core.size(), &bitmap));
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 0, 0), 0x0000FFu);
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 1, 0), 0x00FF00u);
}

TEST(BitmapReader, BitFieldsSixteenBitFiveSixFive)
{
    // 2 x 1, 16 bpp, masks 5-6-5: pure green and pure red.
    std::vector<std::uint8_t> bytes(14 + 40 + 12 + 4, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(&bytes, 10, 14 + 40 + 12);
    Put32(&bytes, 14, 40);
    Put32(&bytes, 18, 2);
    Put32(&bytes, 22, 1);
    Put16(&bytes, 26, 1);
    Put16(&bytes, 28, 16);
    Put32(&bytes, 30, 3);
    Put32(&bytes, 54, 0xF800);
    Put32(&bytes, 58, 0x07E0);
    Put32(&bytes, 62, 0x001F);
    Put16(&bytes, 66, 0x07E0);
    Put16(&bytes, 68, 0xF800);
    platform::Bitmap bitmap;
    ASSERT_TRUE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap));
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 0, 0), 0x00FF00u);
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 1, 0), 0xFF0000u);
}

// An 8- or 4-bit run-length picture of `width` x `height` with a 16-entry grey table and the given stream.
std::vector<std::uint8_t> RunLengthBmp(int bits, int width, int height, const std::vector<std::uint8_t>& stream)
{
    std::vector<std::uint8_t> bytes(14 + 40 + 16 * 4, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(&bytes, 10, static_cast<std::uint32_t>(bytes.size()));
    Put32(&bytes, 14, 40);
    Put32(&bytes, 18, static_cast<std::uint32_t>(width));
    Put32(&bytes, 22, static_cast<std::uint32_t>(height));
    Put16(&bytes, 26, 1);
    Put16(&bytes, 28, static_cast<std::uint32_t>(bits));
    Put32(&bytes, 30, bits == 8 ? 1 : 2);
    Put32(&bytes, 46, 16);
    for (int i = 0; i < 16; ++i)
        bytes[54 + 4 * i] = bytes[55 + 4 * i] = bytes[56 + 4 * i] = static_cast<std::uint8_t>(i);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

std::vector<int> Indices(const platform::Bitmap& bitmap)
{
    return std::vector<int>(bitmap.indices.begin(), bitmap.indices.end());
}

TEST(BitmapReader, RunLengthPictures)
{
    platform::Bitmap bitmap;
    // RLE8, 4 x 2 bottom-up. Bottom row: a run of 3 x 5, then a literal of 3 (7, 8, 6, one pad byte) of
    // which only the first fits (the rest is dropped at the edge, not wrapped), end of line. Top row: a move
    // of 2 to the right, a run of 3 x 9 cut at the edge, end of picture.
    std::vector<std::uint8_t> rle8 = RunLengthBmp(8, 4, 2, {3, 5, 0, 3, 7, 8, 6, 0, 0, 0, 0, 2, 2, 0, 3, 9, 0, 1});
    ASSERT_TRUE(platform::DecodeBitmap(rle8.data(), rle8.size(), &bitmap));
    EXPECT_EQ(Indices(bitmap), (std::vector<int>{0, 0, 9, 9, 5, 5, 5, 7}));

    // RLE4, 5 x 1: a run of 3 alternating 1 and 2, a literal of 3 (3, 4, 5) cut at the edge, end of picture.
    std::vector<std::uint8_t> rle4 = RunLengthBmp(4, 5, 1, {3, 0x12, 0, 3, 0x34, 0x50, 0, 1});
    ASSERT_TRUE(platform::DecodeBitmap(rle4.data(), rle4.size(), &bitmap));
    EXPECT_EQ(Indices(bitmap), (std::vector<int>{1, 2, 1, 3, 4}));

    // A stream cut short ends the picture there; what was never reached stays index 0.
    std::vector<std::uint8_t> cut = RunLengthBmp(8, 3, 1, {2, 4, 0});
    ASSERT_TRUE(platform::DecodeBitmap(cut.data(), cut.size(), &bitmap));
    EXPECT_EQ(Indices(bitmap), (std::vector<int>{4, 4, 0}));
}

TEST(BitmapReader, RefusesWhatIsNotASoundBitmap)
{
    const std::vector<std::uint8_t> good = EncodeBmp(Pattern(4, 3, 8, false));
    platform::Bitmap probe;
    ASSERT_TRUE(platform::DecodeBitmap(good.data(), good.size(), &probe));

    struct Case {
        const char* what;
        std::size_t at;  // where to write
        int width;       // 2 or 4 bytes
        std::uint32_t value;
    } cases[] = {
        {"zero width", 18, 4, 0},
        {"negative width", 18, 4, static_cast<std::uint32_t>(-4)},
        {"zero height", 22, 4, 0},
        {"height INT_MIN", 22, 4, 0x80000000u},
        {"width past the cap", 18, 4, 16385},
        {"height past the cap", 22, 4, 100000},
        {"both sides at the cap: too many bytes", 18, 4, 16384},
        {"bit count 2", 28, 2, 2},
        {"bit count 0", 28, 2, 0},
        {"unknown compression", 30, 4, 9},
        {"RLE8 on 24 bits", 28, 2, 24},
        {"colour table past the end", 46, 4, 1000},
        {"colour count overflowing", 46, 4, 0xFFFFFFFFu},
        {"header size lying (too big)", 14, 4, 4000},
        {"header size unknown", 14, 4, 41},
        {"pixel offset past the end", 10, 4, 100000},
        {"pixel offset inside the header", 10, 4, 20},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        if (std::strcmp(c.what, "RLE8 on 24 bits") == 0) Put32(&bytes, 30, 1);
        if (std::strcmp(c.what, "both sides at the cap: too many bytes") == 0) Put32(&bytes, 22, 16384);
        if (c.width == 2)
            Put16(&bytes, c.at, c.value);
        else
            Put32(&bytes, c.at, c.value);
        platform::Bitmap bitmap;
        bitmap.width = 77;
        EXPECT_FALSE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap)) << c.what;
        EXPECT_EQ(bitmap.width, 0) << c.what;
        EXPECT_TRUE(bitmap.indices.empty()) << c.what;
    }

    // Truncated anywhere before the last row's pixels, and inputs that are no bitmap at all.
    for (std::size_t keep : {std::size_t{1}, std::size_t{13}, std::size_t{20}, std::size_t{54}, good.size() - 5})
        EXPECT_FALSE(platform::DecodeBitmap(good.data(), keep, &probe)) << "cut to " << keep;
    const std::string text = "this is a text file, not a picture";
    EXPECT_FALSE(platform::DecodeBitmap(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &probe));
    EXPECT_FALSE(platform::DecodeBitmap(nullptr, 0, &probe));

    // A run-length picture that claims to be top-down.
    std::vector<std::uint8_t> rle = RunLengthBmp(8, 2, 1, {2, 1, 0, 1});
    Put32(&rle, 22, static_cast<std::uint32_t>(-1));
    EXPECT_FALSE(platform::DecodeBitmap(rle.data(), rle.size(), &probe));
}

TEST(BitmapFile, ExactNameFirstThenWithoutRegardToCase)
{
    // A bare name is found through the data search path, here in the player's data folder.
    std::filesystem::path dir = testing_support::PlayerDataDir();
    testing_support::WriteFileBytes(dir / "Q0", pictures_fixtures::SolidBmp(2, 2, 255, 0, 0));
    testing_support::WriteFileBytes(dir / "GRBOX.bmp", pictures_fixtures::SolidBmp(2, 2, 0, 255, 0));
    testing_support::WriteFileText(dir / "NOTBMP", "plain text");
    std::filesystem::create_directories(dir / "SP92");

    platform::Bitmap bitmap;
    EXPECT_TRUE(platform::LoadBitmapFile("Q0", &bitmap));
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 1, 1), 0xFF0000u);
    EXPECT_TRUE(platform::LoadBitmapFile("q0", &bitmap));
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 0, 0), 0xFF0000u);
    EXPECT_TRUE(platform::LoadBitmapFile((dir / "q0").c_str(), &bitmap));
    EXPECT_FALSE(platform::LoadBitmapFile("GRBOX", &bitmap));  // no extension is added
    EXPECT_TRUE(platform::LoadBitmapFile("grbox.BMP", &bitmap));
    EXPECT_FALSE(platform::LoadBitmapFile("NOTBMP", &bitmap));
    EXPECT_FALSE(platform::LoadBitmapFile("SP92", &bitmap));  // a folder of that name
    EXPECT_FALSE(platform::LoadBitmapFile("MISSING", &bitmap));
    EXPECT_FALSE(platform::LoadBitmapFile("", &bitmap));
}

TEST(BitmapResource, ReadFromALibraryByNameWithoutRegardToCase)
{
    std::vector<std::uint8_t> archive =
        pictures_fixtures::MakeZip({{"BITMAP/Sp92.bmp", pictures_fixtures::SolidBmp(3, 1, 0, 0, 255)},
                                    {"BITMAP/BROKEN.bmp", {'B', 'M', 1, 2, 3}}});
    platform::ModuleHandle library = platform::LoadResourceArchive(archive.data(), archive.size());
    ASSERT_NE(library, nullptr);
    platform::Bitmap bitmap;
    ASSERT_TRUE(platform::LoadBitmapResource(library, "SP92", &bitmap));
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(platform::BitmapPixelColour(bitmap, 2, 0), 0x0000FFu);
    EXPECT_FALSE(platform::LoadBitmapResource(library, "BROKEN", &bitmap));
    EXPECT_FALSE(platform::LoadBitmapResource(library, "SP93", &bitmap));
    EXPECT_FALSE(platform::LoadBitmapResource(nullptr, "SP92", &bitmap));
    platform::FreeModule(library);
}

TEST(ColourMatching, NearestBySquaredDistanceLowestEntryOnATie)
{
    platform::Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = {200, 200, 200, 0};  // far away from the colours asked for
    palette[3] = {10, 0, 0, 0};
    palette[7] = {0, 10, 0, 0};  // as far from (5, 5, 0) as entry 3: the lower entry wins
    palette[9] = {0, 0, 0, 0};
    palette[12] = {0, 0, 0, 0};  // a second black: entry 9 wins
    palette[20] = {250, 0, 0, 0};
    palette[21] = {250, 0, 0, 0};
    struct Case {
        int r, g, b, expected;
    } cases[] = {
        {5, 5, 0, 3}, {0, 0, 0, 9},    {1, 1, 1, 9},       {10, 0, 0, 3},
        {0, 9, 0, 7}, {255, 0, 0, 20}, {200, 200, 200, 0}, {180, 190, 255, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NearestPaletteIndex(palette, c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;

    // Against every entry of a full palette the search agrees with the plain scan.
    platform::Palette mixed;
    for (int i = 0; i < 256; ++i)
        mixed[i] = {static_cast<std::uint8_t>((i * 37) & 0xFF), static_cast<std::uint8_t>((i * 91) & 0xFF),
                    static_cast<std::uint8_t>((i * 13) & 0xF0), 0};
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 51) {
                int best = INT_MAX, bestIndex = -1;
                for (int i = 0; i < 256; ++i) {
                    const int dr = mixed[i].red - r, dg = mixed[i].green - g, db = mixed[i].blue - b;
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < best) best = d, bestIndex = i;
                }
                ASSERT_EQ(platform::NearestPaletteIndex(mixed, r, g, b), bestIndex) << r << "," << g << "," << b;
            }
    // Switching back to the first palette must not answer from the other palette's cache.
    EXPECT_EQ(platform::NearestPaletteIndex(palette, 5, 5, 0), 3);
}

platform::Surface MakeSurface(int width, int height, std::uint8_t fill)
{
    platform::Surface surface;
    surface.width = width;
    surface.height = height;
    surface.pitch = width + 3;  // a pitch wider than the picture, as real surfaces may have
    surface.pixels.assign(static_cast<std::size_t>(surface.pitch) * height, fill);
    return surface;
}

TEST(StretchCopy, SmallBitmapStretchedOverTheWholeSurface)
{
    platform::Palette grey;
    pictures_fixtures::GreyPalette(grey);
    // 2 x 2, 24 bits, grey levels 10, 20 / 30, 40 onto 5 x 4: each source pixel covers its share.
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitsPerPixel = 24;
    spec.pixels = {0x0A0A0A, 0x141414, 0x1E1E1E, 0x282828};
    std::vector<std::uint8_t> bytes = EncodeBmp(spec);
    platform::Bitmap bitmap;
    ASSERT_TRUE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap));
    platform::Surface surface = MakeSurface(5, 4, 99);
    ASSERT_EQ(platform::StretchBitmapToSurface(&surface, bitmap, 0, 0, 0, 0, grey), platform::kVideoOk);
    const int expected[4][5] = {{10, 10, 10, 20, 20}, {10, 10, 10, 20, 20}, {30, 30, 30, 40, 40}, {30, 30, 30, 40, 40}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(surface.pixels[y * surface.pitch + x], expected[y][x]) << x << "," << y;
    EXPECT_EQ(surface.pixels[5], 99);  // the pitch's padding is not written

    // A part of the bitmap (its right column) over the whole surface, and a part partly outside it: the
    // outside leaves the surface as it was.
    ASSERT_EQ(platform::StretchBitmapToSurface(&surface, bitmap, 1, 0, 1, 2, grey), platform::kVideoOk);
    EXPECT_EQ(surface.pixels[0], 20);
    EXPECT_EQ(surface.pixels[3 * surface.pitch + 4], 40);
    platform::Surface partly = MakeSurface(2, 1, 99);
    ASSERT_EQ(platform::StretchBitmapToSurface(&partly, bitmap, 1, 0, 2, 1, grey), platform::kVideoOk);
    EXPECT_EQ(partly.pixels[0], 20);
    EXPECT_EQ(partly.pixels[1], 99);

    // An indexed picture matches its table: entry 1 (grey 77) lands on palette entry 77.
    BmpSpec indexed;
    indexed.width = 1;
    indexed.table = {{0, 0, 0, 0}, {77, 77, 77, 0}};
    indexed.pixels = {1};
    bytes = EncodeBmp(indexed);
    ASSERT_TRUE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap));
    platform::Surface one = MakeSurface(3, 3, 0);
    ASSERT_EQ(platform::StretchBitmapToSurface(&one, bitmap, 0, 0, 0, 0, grey), platform::kVideoOk);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(one.pixels[y * one.pitch + x], 77);

    // Refusals: negative parts, lost or missing surfaces.
    EXPECT_EQ(platform::StretchBitmapToSurface(&one, bitmap, 0, 0, -1, 1, grey), platform::kVideoInvalidParams);
    EXPECT_EQ(platform::StretchBitmapToSurface(nullptr, bitmap, 0, 0, 0, 0, grey), platform::kVideoInvalidParams);
    one.lost = true;
    EXPECT_EQ(platform::StretchBitmapToSurface(&one, bitmap, 0, 0, 0, 0, grey), platform::kVideoSurfaceLost);
    EXPECT_EQ(platform::StretchBitmapToSurface(&partly, platform::Bitmap{}, 0, 0, 0, 0, grey),
              platform::kVideoInvalidParams);
}

}  // namespace
