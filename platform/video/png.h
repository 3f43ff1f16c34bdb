// PNG files of pictures: the tests' captures and golden pictures, the level tool's renders, the art
// generators' sheets and icons. One encoder and one decoder, both on libpng.
//
// Any thread; no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Encodes 8-bit RGB (channels 3) or RGBA (channels 4) pixels, row-major, top row first, as a PNG file's
// bytes. Empty when the size or channel count is unusable.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::uint8_t* pixels);
// Writes them to `path` (replacing it). False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels);

// A decoded picture: 8-bit RGB, 3 bytes a pixel, top row first.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
// Decodes any PNG (palette, grey and 16-bit are converted, alpha is dropped). False for bytes
// that are not a whole, sound PNG or a picture larger than 16384 x 16384.
bool DecodePng(const std::vector<std::uint8_t>& bytes, PngPicture* picture);
// Reads and decodes the file at `path`; false when it is missing or not a sound PNG.
bool ReadPng(const std::string& path, PngPicture* picture);

}  // namespace platform
