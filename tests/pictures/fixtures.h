// Small fixtures of the picture tests: BMP files written from a table of pixels, and zip archives written
// with stored (uncompressed) entries, so that a test shows exactly the bytes it feeds the readers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/video/video.h"

namespace pictures_fixtures {

struct BmpSpec {
    int width = 1;
    int height = 1;
    int bitsPerPixel = 8;  // 1, 4, 8 (indexed), 16, 24, 32 (direct, plain RGB layouts)
    bool topDown = false;
    bool fileHeader = true;                     // false: a packed DIB as resources hold them
    std::vector<platform::PaletteEntry> table;  // the colour table of an indexed picture
    std::vector<std::uint32_t> pixels;          // top row first: indices, or 0x00RRGGBB for direct colour
};

std::vector<std::uint8_t> EncodeBmp(const BmpSpec& spec);

// An indexed 8-bit picture of one colour (table entry 0), as the art library's pictures are.
std::vector<std::uint8_t> SolidBmp(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Little-endian writers for hand-made headers.
void Put16(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t value);
void Put32(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t value);

// A zip archive of stored entries (name, bytes), in order, written by the generated libraries' zip writer.
std::vector<std::uint8_t> MakeZip(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries);

// A palette whose entry i is (i, i, i): every grey level has exactly one entry.
void GreyPalette(platform::Palette out);

}  // namespace pictures_fixtures
