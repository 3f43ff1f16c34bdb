// Fuzz target of the bitmap reader: any bytes are either refused or decoded into a picture whose sizes
// agree with its pixels, and the stretching copy of what was decoded stays inside its surface.
#include <cstddef>
#include <cstdint>

#include "platform/storage/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::Bitmap bitmap;
    if (!platform::DecodeBitmap(data, size, &bitmap)) {
        if (bitmap.width != 0 || !bitmap.indices.empty() || !bitmap.rgb.empty()) __builtin_trap();
        return 0;
    }
    const std::size_t pixels = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > platform::kMaxBitmapSide ||
        bitmap.height > platform::kMaxBitmapSide || bitmap.colourCount < 0 || bitmap.colourCount > 256)
        __builtin_trap();
    if ((bitmap.indexed ? bitmap.indices.size() : bitmap.rgb.size()) != pixels) __builtin_trap();

    // Copy it, stretched, into a small surface with a pitch wider than its width, from an odd part.
    platform::Palette palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7), 0};
    platform::Surface surface;
    surface.width = 7;
    surface.height = 5;
    surface.pitch = 9;
    surface.pixels.assign(static_cast<std::size_t>(surface.pitch) * surface.height, 0);
    const int x = size > 0 ? data[size - 1] % 5 - 2 : 0;
    platform::StretchBitmapToSurface(&surface, bitmap, x, -x, bitmap.width + x, bitmap.height, palette);
    platform::StretchBitmapToSurface(&surface, bitmap, 0, 0, 0, 0, palette);
    return 0;
}
