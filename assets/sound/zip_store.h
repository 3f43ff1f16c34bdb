// The zip archive of the generated resource library, written by libzip: entries stored uncompressed, in the order
// given, all with one fixed time stamp and no extra fields, so the same entries always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound_gen {

struct ZipEntry {
    std::string name;  // "WAVE/BOING.wav"
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> StoredZip(const std::vector<ZipEntry>& entries);

}  // namespace sound_gen
