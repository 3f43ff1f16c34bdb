/*
 * Builds a PNG by hand: the signature, then an IHDR, one IDAT and an IEND chunk, each framed with
 * its length and CRC by PutChunk. The pixels are first laid out as filtered scanlines, then
 * wrapped in a zlib stream of uncompressed blocks, so the output is slightly larger than the raw
 * picture. EncodePng returns an empty vector for unusable arguments, which WritePng reports as
 * false before it opens the file.
 */
#include "platform/video/png_writer.h"

#include <cstdio>

namespace platform {

namespace {

// Table-driven CRC-32 with the reflected polynomial, as PNG chunks require. The table is filled on
// the first call.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // Inverted on entry and exit, so an earlier result passed as `crc` continues that checksum.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its integers high byte first: 640 (0x280) becomes 00 00 02 80.
void PutBig32(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    out->push_back(static_cast<std::uint8_t>(value >> 24));
    out->push_back(static_cast<std::uint8_t>(value >> 16));
    out->push_back(static_cast<std::uint8_t>(value >> 8));
    out->push_back(static_cast<std::uint8_t>(value));
}

// `type` must have at least four characters. The length counts the data alone, but the CRC covers
// type and data.
void PutChunk(std::vector<std::uint8_t>* out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an index, since the inserts may move the vector's storage.
    std::size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutBig32(out, Crc32(out->data() + start, out->size() - start));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::uint8_t* pixels)
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || pixels == nullptr) return {};
    std::vector<std::uint8_t> header;
    PutBig32(&header, static_cast<std::uint32_t>(width));
    PutBig32(&header, static_cast<std::uint32_t>(height));
    header.push_back(8);                      // bits per channel
    header.push_back(channels == 4 ? 6 : 2);  // RGBA or RGB
    header.push_back(0);                      // deflate
    header.push_back(0);                      // standard filters
    header.push_back(0);                      // no interlace
    PutChunk(&out, "IHDR", header);

    // The raw scanlines, each led by filter type 0.
    std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> raw;
    // One extra byte a row for the filter type: 640 x 480 RGB gives (1920 + 1) * 480 = 922080
    // bytes.
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = pixels + rowBytes * static_cast<std::size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::size_t offset = 0;
    do {
        // A stored block's length field has 16 bits, hence the limit. Those 922080 bytes take 15
        // blocks, the last of 4590.
        std::size_t length = raw.size() - offset < 65535 ? raw.size() - offset : 65535;
        bool last = offset + length == raw.size();
        // Bit 0 marks the final block and the zero bits above it mean "stored".
        zlib.push_back(last ? 1 : 0);
        // Length and its complement go low byte first, unlike the chunk fields: 4590 (0x11EE) is
        // written EE 11 11 EE.
        zlib.push_back(static_cast<std::uint8_t>(length));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        zlib.push_back(static_cast<std::uint8_t>(~length));
        zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    // Adler-32 runs over the scanlines with their filter bytes, not over the block headers.
    // Reducing at each step keeps both sums below 65536, so they pack into one word: bytes 0, 5
    // give a = 6, b = 7, stored as 00 07 00 06.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(&zlib, (b << 16) | a);
    PutChunk(&out, "IDAT", zlib);
    PutChunk(&out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels)
{
    std::vector<std::uint8_t> bytes = EncodePng(width, height, channels, pixels);
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed whether or not the write succeeded; a failed close also counts, as buffered data may
    // be lost there.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

}  // namespace platform
