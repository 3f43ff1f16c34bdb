// Device-independent bitmaps (the Windows BMP format) read from a resource's bytes or from a file, and the
// stretching copy of a bitmap into an 8-bit Surface with its colours matched to a palette.
//
// Read: 1, 4 and 8 bits per pixel with a colour table (uncompressed, RLE8 and RLE4), 16, 24 and 32 bits per
// pixel (uncompressed, 16 and 32 also with bit-field masks); bottom-up and top-down; with the 14-byte file
// header (a .bmp file) or without it (a packed DIB, as bitmap resources are stored). Everything
// else, and anything damaged (sizes that overflow, tables or pixels past the end, headers that lie), is
// "not a bitmap". The reader never trusts a size it has not checked against the bytes it was given.
//
// Colour matching: nearest palette entry by squared RGB distance, the lowest entry winning a tie (the
// pictures' colours were chosen against that rule). Results are cached per palette, so the colours of a picture are
// matched once; an indexed picture matches its colour table, not its pixels.
//
// Game thread (the cache is not locked). DecodeBitmap itself touches no shared state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/libraries.h"
#include "platform/video/video.h"

namespace platform {

// Limits of the reader: a picture larger than this on either side, or with more decoded bytes than the
// second limit, is refused (the game's largest picture is 640 x 480).
constexpr int kMaxBitmapSide = 16384;
constexpr std::size_t kMaxBitmapBytes = std::size_t{64} << 20;

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;                     // as stored
    int headerSize = 0;                       // size of the information header as stored (12, 40, 52, 56, 108, 124)
    bool indexed = false;                     // 1, 4, 8 bpp: `indices` into `colours`; otherwise `rgb`
    int colourCount = 0;                      // entries of the stored colour table that were read (at most 256)
    std::array<PaletteEntry, 256> colours{};  // red, green, blue; flags = the table's reserved byte;
                                              // entries past colourCount are black
    std::vector<std::uint8_t> indices;        // indexed: width x height, top row first
    std::vector<std::uint32_t> rgb;           // direct colour: 0x00RRGGBB, width x height, top row first
};

// Decodes a bitmap. False (and `out` reset) when the bytes are not a bitmap this reader accepts.
bool DecodeBitmap(const std::uint8_t* data, std::size_t size, Bitmap* out);

// A bitmap resource ("BITMAP" type) of a resource library. False when the library is null, has no such
// resource or it is not a bitmap.
bool LoadBitmapResource(ModuleHandle library, const char* name, Bitmap* out);
// A bitmap file of exactly this name (no extension added); when that does not exist, the name is matched
// without regard to case in its folder (platform/storage/file_names.h). A bare name (no '/') is looked for
// in the folders of the data search path (data_folders.h). False when missing or not a bitmap.
bool LoadBitmapFile(const char* name, Bitmap* out);

// The colour of a pixel as 0x00RRGGBB (tests, tools). Out of range: 0.
std::uint32_t BitmapPixelColour(const Bitmap& bitmap, int x, int y);

// Nearest entry of `palette` to (red, green, blue): squared distance, the lowest entry winning a tie.
// Cached per palette (the cache is rebuilt when a different palette is passed).
std::uint8_t NearestPaletteIndex(const Palette palette, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Stretches the part (x, y, width, height) of the bitmap over the whole of `dest` (nearest pixel), each
// colour matched to `palette`. width or height 0 mean the bitmap's own. Source pixels outside the bitmap
// leave their destination pixels as they were. kVideoInvalidParams for a null, empty or negative part,
// kVideoSurfaceLost for a lost surface; the surface is not restored here.
VideoResult StretchBitmapToSurface(Surface* dest, const Bitmap& bitmap, int x, int y, int width, int height,
                                   const Palette palette);

}  // namespace platform
