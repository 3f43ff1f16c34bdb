// PNG files of the generators (the contact sheet, the desktop icons, pictures to look at): the one PNG
// writer of the project, platform/video/png, under the names the drawing toolkit uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/png.h"

namespace gfx {

// Writes `rgb` (w x h pixels, 3 bytes each, top row first) as a PNG file. False when the file cannot be
// written or the size does not match.
inline bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb)
{
    return rgb.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3 &&
           platform::WritePng(path, w, h, 3, rgb.data());
}
// The same with an alpha channel: `rgba` has 4 bytes a pixel (the desktop icons).
inline bool WritePngRgba(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba)
{
    return rgba.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 &&
           platform::WritePng(path, w, h, 4, rgba.data());
}

}  // namespace gfx
