#include "assets/sound/zip_store.h"

#include <zip.h>

namespace sound_gen {

namespace {

// 1 January 2000, 00:00, in the archive's DOS date and time fields.
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint16_t kDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;

// The archive libzip wrote into `buffer`, read back whole.
std::vector<std::uint8_t> ReadBack(zip_source_t* buffer)
{
    std::vector<std::uint8_t> out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return out;
    if (zip_source_open(buffer) != 0) return out;
    out.resize(static_cast<std::size_t>(stat.size));
    zip_int64_t read = zip_source_read(buffer, out.data(), stat.size);
    zip_source_close(buffer);
    if (read != static_cast<zip_int64_t>(stat.size)) out.clear();
    return out;
}

}  // namespace

// libzip writes it, as it writes the picture archive: every entry stored, with one fixed time stamp and
// the same attributes, so the same entries always give the same bytes.
std::vector<std::uint8_t> StoredZip(const std::vector<ZipEntry>& entries)
{
    std::vector<std::uint8_t> out;
    // libzip writes no file for an archive without entries; an empty archive is its end record alone.
    if (entries.empty()) return {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) return out;
    zip_source_keep(buffer);  // kept past zip_close, to read the archive back
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(buffer);
        zip_source_free(buffer);
        return out;
    }
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            ok = false;
            break;
        }
        auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, ZIP_CM_STORE, 0);
        zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0);
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, 0100644u << 16);
    }
    if (!ok) {
        zip_discard(archive);
    } else if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else {
        out = ReadBack(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

}  // namespace sound_gen
