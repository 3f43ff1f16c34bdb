// Integers as bytes, least significant first: the byte order of the files the game reads and writes
// (RIFF WAVE, bitmaps, zip archives, the registry's DWORD values, the ranking protocol). Header-only, so
// that the asset generators and the tests' fixtures write with it without linking the platform.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Appends the low `bytes` bytes (1 to 4) of `value` to `out`, least significant first.
inline void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The value of `bytes` bytes (1 to 4) at `data`, least significant first. The caller has checked that
// they are there.
inline std::uint32_t ReadLittleEndian(const std::uint8_t* data, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[i];
    return value;
}
inline std::uint16_t ReadLe16(const std::uint8_t* data)
{
    return static_cast<std::uint16_t>(ReadLittleEndian(data, 2));
}
inline std::uint32_t ReadLe32(const std::uint8_t* data) { return ReadLittleEndian(data, 4); }

}  // namespace platform
