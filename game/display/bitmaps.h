// Pictures into surfaces: the bitmap operations of the display device. A named picture is read from the
// graphics library first and then from a bitmap file of that name; it is copied into an 8-bit surface with
// its colours matched to the LoadedPalette, so that every conversion matches against the same colours
// whatever the colour cycling has done to the shown palette. Used by the catalogue, the backgrounds and
// the restore after a loss. Game thread only.
#pragma once

#include <cstdint>

#include "platform/storage/bitmap.h"
#include "platform/video/video.h"

namespace display {

// Colours are the system's colour values: 0x00BBGGRR.
constexpr std::uint32_t kInvalidColour = 0xFFFFFFFF;
constexpr std::uint32_t Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

// Reads the named picture: a BITMAP resource of frame::GraphicsLibrary, else a bitmap file of exactly that
// name (matched without regard to case when it does not exist as spelt). False when neither is a bitmap.
bool LoadNamedBitmap(const char* name, platform::Bitmap* out);

// Restores the surface if it was lost, then stretches the part (x, y, width, height) of the bitmap over the
// whole surface (width or height 0: the bitmap's own), colours matched to LoadedPalette. kVideoGeneric
// when the surface or the bitmap is missing; a failed restore's result when the surface stays lost.
platform::VideoResult CopyBitmapToSurface(platform::Surface* surface, const platform::Bitmap* bitmap, int x, int y,
                                          int width, int height);

// The raw pixel value that `colour` becomes in the surface: the colour is written into the top-left pixel
// through the same matching as CopyBitmapToSurface, read back, and the old pixel put back. With
// kInvalidColour the current top-left pixel. kInvalidColour when the surface cannot be read (missing,
// empty or lost).
std::uint32_t MatchColour(platform::Surface* surface, std::uint32_t colour);

// The surface's source colour key becomes MatchColour(surface, colour). A surface that cannot be read
// keeps the key it had.
void SetTransparentColour(platform::Surface* surface, std::uint32_t colour);

// Registers the resources compiled into the program (the palette picture "ALL2") with the platform, once;
// start-up calls it before the display is set up. Further calls do nothing.
void RegisterProgramPictures();

}  // namespace display
