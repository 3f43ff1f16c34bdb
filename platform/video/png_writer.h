// A small PNG writer for captured pictures (tests' screenshots, the level tool's renders). Uncompressed
// deflate blocks, so it needs no compression library; pictures of 640 x 480 come to about 900 KB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Encodes 8-bit RGB (channels 3) or RGBA (channels 4) pixels, row-major, as a PNG file's bytes.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::uint8_t* pixels);
// Writes them to `path` (replacing it). False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels);

}  // namespace platform
