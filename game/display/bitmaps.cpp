// Pictures into surfaces; see bitmaps.h.
#include "game/display/bitmaps.h"

#include "game/display/device.h"
#include "game/frame/run_state.h"
#include "platform/storage/libraries.h"

// The program's own resources are generated at build time by assets/gfx; a build without them still
// links (then the palette falls back to the colour cube, as the display set-up allows).
#if __has_include("program_resources.h")
#include "program_resources.h"
#define TDR_HAVE_PROGRAM_RESOURCES 1
#endif

namespace display {

bool LoadNamedBitmap(const char* name, platform::Bitmap* out)
{
    if (name == nullptr || name[0] == '\0') {
        *out = platform::Bitmap{};
        return false;
    }
    if (platform::LoadBitmapResource(frame::GraphicsLibrary, name, out)) return true;
    return platform::LoadBitmapFile(name, out);
}

platform::VideoResult CopyBitmapToSurface(platform::Surface* surface, const platform::Bitmap* bitmap, int x, int y,
                                          int width, int height)
{
    if (surface == nullptr || bitmap == nullptr || bitmap->width <= 0 || bitmap->height <= 0)
        return platform::kVideoGeneric;
    if (surface->lost) {
        platform::VideoResult restored = platform::RestoreSurface(surface);
        if (restored != platform::kVideoOk) return restored;
    }
    return platform::StretchBitmapToSurface(surface, *bitmap, x, y, width, height, LoadedPalette);
}

std::uint32_t MatchColour(platform::Surface* surface, std::uint32_t colour)
{
    // The pixel cannot be read from a missing or lost surface: its lock fails.
    if (surface == nullptr || surface->lost || surface->width <= 0 || surface->height <= 0 || surface->pixels.empty())
        return kInvalidColour;
    std::uint8_t& topLeft = surface->pixels[0];
    if (colour == kInvalidColour) return topLeft;
    const std::uint8_t old = topLeft;
    topLeft = platform::NearestPaletteIndex(LoadedPalette, static_cast<std::uint8_t>(colour & 0xFF),
                                            static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                                            static_cast<std::uint8_t>((colour >> 16) & 0xFF));
    const std::uint32_t value = topLeft;  // masked to the surface's 8 bits per pixel by its type
    topLeft = old;
    return value;
}

void SetTransparentColour(platform::Surface* surface, std::uint32_t colour)
{
    const std::uint32_t key = MatchColour(surface, colour);
    if (key == kInvalidColour) return;
    surface->hasColourKey = true;
    surface->colourKey = static_cast<std::uint8_t>(key);
}

void RegisterProgramPictures()
{
    static int registered = 0;
    if (registered) return;
    registered = 1;
#ifdef TDR_HAVE_PROGRAM_RESOURCES
    platform::RegisterProgramResources(assets::kProgramResources, assets::kProgramResourceCount);
#endif
}

}  // namespace display
