// A minimal PNG writer (8-bit RGB, zlib-compressed) for the contact sheet and for looking at pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

// Writes `rgb` (w x h pixels, 3 bytes each, top row first) as a PNG file. False when the file cannot be
// written.
bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb);
// The same with an alpha channel: `rgba` has 4 bytes a pixel (the desktop icons).
bool WritePngRgba(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba);

}  // namespace gfx
