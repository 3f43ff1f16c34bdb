// A minimal PNG writer; see png.h.
#include "assets/gfx/png.h"

#include <zlib.h>

#include <cstdio>

namespace gfx {
namespace {

// Appends the most significant byte first, as PNG requires: 496 (0x1F0) becomes 00 00 01 F0.
void Be32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(v >> 24), out.push_back((v >> 16) & 0xFF), out.push_back((v >> 8) & 0xFF), out.push_back(v & 0xFF);
}

// The length field counts `data` alone, so an empty chunk such as IEND still takes 12 bytes:
// length, type and CRC.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    Be32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Be32(out, static_cast<std::uint32_t>(crc));
}

// `pixels` holds w x h pixels of `channels` bytes: PNG colour type 2 (RGB) or 6 (RGBA).
bool WritePixels(const std::string& path, int w, int h, int channels, const std::vector<std::uint8_t>& pixels)
{
    // A 40 x 40 RGB picture has 120 bytes a row, 121 with the filter byte, so `raw` ends at 4840.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * channels;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    // Worst-case size; compress2 replaces it with the real length, and the resize then keeps
    // unused tail bytes out of IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w)), Be32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing comes first so that a short write still releases the file; its result counts because
    // buffered bytes may fail only when flushed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb)
{
    return WritePixels(path, w, h, 3, rgb);
}

bool WritePngRgba(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba)
{
    return WritePixels(path, w, h, 4, rgba);
}

}  // namespace gfx
