// Integers as bytes, least significant first: the byte order of the files the game reads and writes
// (RIFF WAVE, bitmaps, zip archives, the registry's DWORD values). Header-only, so that the asset
// generators and the tests' fixtures write with it without linking the platform.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Appends the low `bytes` bytes (1 to 4) of `value` to `out`, least significant first.
inline void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace platform
