#include "assets/sound/zip_store.h"

namespace sound_gen {

namespace {

// 1 January 2000, 00:00, in the archive's DOS date and time fields.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes)
{
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> StoredZip(const std::vector<ZipEntry>& entries)
{
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> central;
    for (const ZipEntry& entry : entries) {
        const std::uint32_t crc = Crc32(entry.bytes);
        const std::uint32_t size = static_cast<std::uint32_t>(entry.bytes.size());
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        Put32(out, 0x04034B50);  // local file header
        Put16(out, 10);          // version needed: 1.0, stored
        Put16(out, 0);           // flags
        Put16(out, 0);           // method: stored
        Put16(out, kDosTime);
        Put16(out, kDosDate);
        Put32(out, crc);
        Put32(out, size);
        Put32(out, size);
        Put16(out, static_cast<std::uint32_t>(entry.name.size()));
        Put16(out, 0);  // no extra field
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());

        Put32(central, 0x02014B50);  // central directory header
        Put16(central, 0x0314);      // made by: Unix, 2.0
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, kDosTime);
        Put16(central, kDosDate);
        Put32(central, crc);
        Put32(central, size);
        Put32(central, size);
        Put16(central, static_cast<std::uint32_t>(entry.name.size()));
        Put16(central, 0);               // extra
        Put16(central, 0);               // comment
        Put16(central, 0);               // disk
        Put16(central, 0);               // internal attributes
        Put32(central, 0100644u << 16);  // external attributes: a regular file, rw-r--r--
        Put32(central, offset);
        central.insert(central.end(), entry.name.begin(), entry.name.end());
    }
    const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    Put32(out, 0x06054B50);  // end of central directory
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

}  // namespace sound_gen
