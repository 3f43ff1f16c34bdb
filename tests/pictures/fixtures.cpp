/*
 * Builds test input in memory, byte by byte. EncodeBmp sizes one zero-filled buffer up front for
 * the headers, colour table and padded rows, then overwrites bytes at computed offsets. Put16 and
 * Put32 neither grow the buffer nor check its bounds, so the space must exist before they are
 * called. SolidBmp goes through EncodeBmp, while MakeZip passes its entries on to the sound
 * library's zip writer.
 */
#include "tests/pictures/fixtures.h"

#include "assets/sound/zip_store.h"

namespace pictures_fixtures {

void Put16(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t value)
{
    (*out)[at] = static_cast<std::uint8_t>(value);
    (*out)[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> EncodeBmp(const BmpSpec& spec)
{
    const int bits = spec.bitsPerPixel;
    const bool indexed = bits <= 8;
    const std::size_t tableEntries = indexed ? spec.table.size() : 0;
    // Rounds each row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, hence 3 words or
    // 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(spec.width) * bits + 31) / 32 * 4;
    const std::size_t fileHeader = spec.fileHeader ? 14 : 0;
    const std::size_t offset = fileHeader + 40 + tableEntries * 4;
    // The zero fill matters: header fields not written below, row padding and the table's fourth
    // bytes stay 0, and the 1- and 4-bit cases OR into clean bytes.
    std::vector<std::uint8_t> out(offset + stride * spec.height, 0);
    if (spec.fileHeader) {
        out[0] = 'B';
        out[1] = 'M';
        Put32(&out, 2, static_cast<std::uint32_t>(out.size()));
        Put32(&out, 10, static_cast<std::uint32_t>(offset));
    }
    const std::size_t h = fileHeader;
    Put32(&out, h, 40);
    Put32(&out, h + 4, static_cast<std::uint32_t>(spec.width));
    // A negative height is how the format marks rows stored top first.
    Put32(&out, h + 8, static_cast<std::uint32_t>(spec.topDown ? -spec.height : spec.height));
    Put16(&out, h + 12, 1);
    Put16(&out, h + 14, static_cast<std::uint32_t>(bits));
    Put32(&out, h + 32, static_cast<std::uint32_t>(tableEntries));
    for (std::size_t i = 0; i < tableEntries; ++i) {
        out[h + 40 + 4 * i] = spec.table[i].blue;
        out[h + 40 + 4 * i + 1] = spec.table[i].green;
        out[h + 40 + 4 * i + 2] = spec.table[i].red;
    }
    for (int y = 0; y < spec.height; ++y) {
        // With height 3, picture row 0 lands in file row 2 unless the picture is top-down.
        const int fileRow = spec.topDown ? y : spec.height - 1 - y;
        std::uint8_t* row = out.data() + offset + stride * fileRow;
        for (int x = 0; x < spec.width; ++x) {
            const std::uint32_t v = spec.pixels[static_cast<std::size_t>(y) * spec.width + x];
            switch (bits) {
            // The leftmost pixel takes the highest bit: x = 9 sets bit 6 of byte 1.
            case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<std::uint8_t>(v); break;
            case 16: {
                // Keeps the top five bits of each channel, with bit 15 clear: 0xFF8000 gives 31,
                // 16, 0 and so 0x7E00.
                const std::uint32_t p = (((v >> 19) & 31) << 10) | (((v >> 11) & 31) << 5) | ((v >> 3) & 31);
                row[2 * x] = static_cast<std::uint8_t>(p);
                row[2 * x + 1] = static_cast<std::uint8_t>(p >> 8);
                break;
            }
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(v);
                row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                break;
            case 32:
                row[4 * x] = static_cast<std::uint8_t>(v);
                row[4 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                row[4 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                break;
            default: break;
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> SolidBmp(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.table = {{red, green, blue, 0}};
    spec.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    return EncodeBmp(spec);
}

std::vector<std::uint8_t> MakeZip(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries)
{
    std::vector<sound_gen::ZipEntry> stored;
    for (const auto& [name, data] : entries) stored.push_back({name, data});
    return sound_gen::StoredZip(stored);
}

void GreyPalette(platform::Palette out)
{
    // The caller must supply room for 256 entries.
    for (int i = 0; i < 256; ++i) {
        out[i].red = out[i].green = out[i].blue = static_cast<std::uint8_t>(i);
        out[i].flags = 0;
    }
}

}  // namespace pictures_fixtures
