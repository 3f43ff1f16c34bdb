// Bitmap reader and colour matching. Sections: byte reading; header parsing; pixel decoding (plain, RLE);
// public readers; colour matching with its cache; the stretching copy.
//
// The reader is our own rather than SDL's: it must refuse hostile input precisely (every size is checked
// in 64-bit arithmetic against the bytes present before anything is allocated or read), it must read the
// packed DIBs of resources as well as files, and it must keep the colour table of an indexed picture so
// that the table, not every pixel, is matched to the palette.
#include "platform/storage/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/storage/data_folders.h"
#include "platform/storage/file_names.h"

namespace platform {

namespace {

// --- Byte reading ---------------------------------------------------------------------------------------

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;

// A colour channel given by a bit mask, widened to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t maximum = 0;  // the mask shifted down: the channel's full value

    static Channel From(std::uint32_t mask)
    {
        Channel channel;
        channel.mask = mask;
        if (mask == 0) return channel;
        while (((mask >> channel.shift) & 1u) == 0) ++channel.shift;
        channel.maximum = mask >> channel.shift;
        return channel;
    }
    std::uint32_t Extract(std::uint32_t value) const
    {
        if (maximum == 0) return 0;
        std::uint64_t part = (value & mask) >> shift;
        // A mask with holes can give more than its top; clamp rather than wrap.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(255, (part * 255 + maximum / 2) / maximum));
    }
};

// --- Header parsing -------------------------------------------------------------------------------------

struct Layout {
    int width = 0;
    int rows = 0;
    bool bottomUp = true;
    int bitsPerPixel = 0;
    std::uint32_t compression = kCompressionRgb;
    int headerSize = 0;
    Channel red, green, blue;
    std::uint64_t pixelOffset = 0;  // from the start of the bytes given
    std::uint64_t stride = 0;
};

bool KnownHeaderSize(std::uint32_t size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ParseHeaders(const std::uint8_t* data, std::size_t size, Layout* layout, Bitmap* out)
{
    std::uint64_t dibStart = 0;
    bool fileHeader = false;
    std::uint64_t declaredOffset = 0;
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        fileHeader = true;
        declaredOffset = U32(data + 10);
        dibStart = 14;
    }
    if (size < dibStart + 4) return false;
    const std::uint8_t* dib = data + dibStart;
    const std::uint64_t dibSize = size - dibStart;
    const std::uint32_t headerSize = U32(dib);
    if (!KnownHeaderSize(headerSize) || headerSize > dibSize) return false;
    layout->headerSize = static_cast<int>(headerSize);

    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, colourUsed = 0;
    std::uint32_t compression = kCompressionRgb;
    std::uint64_t entrySize = 4;
    if (headerSize == 12) {
        width = U16(dib + 4);
        height = U16(dib + 6);
        bits = U16(dib + 10);
        entrySize = 3;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    } else {
        width = S32(dib + 4);
        height = S32(dib + 8);
        bits = U16(dib + 14);
        compression = U32(dib + 16);
        colourUsed = U32(dib + 32);
    }
    const bool bottomUp = height > 0;
    const std::int64_t rows = height < 0 ? -height : height;  // 64-bit: INT_MIN negates safely
    if (width <= 0 || rows <= 0 || width > kMaxBitmapSide || rows > kMaxBitmapSide) return false;

    switch (bits) {
    case 1:
    case 4:
    case 8:
        if (!(compression == kCompressionRgb || (compression == kCompressionRle8 && bits == 8) ||
              (compression == kCompressionRle4 && bits == 4)))
            return false;
        break;
    case 16:
    case 32:
        if (compression != kCompressionRgb && compression != kCompressionBitFields) return false;
        break;
    case 24:
        if (compression != kCompressionRgb) return false;
        break;
    default: return false;
    }
    const bool rle = compression == kCompressionRle8 || compression == kCompressionRle4;
    if (rle && !bottomUp) return false;  // run-length pictures are bottom-up by definition

    // Bit-field masks: after a 40-byte header, inside the longer ones.
    std::uint64_t masksBytes = 0;
    if (compression == kCompressionBitFields) {
        const std::uint8_t* masks = dib + 40;
        if (headerSize == 40) {
            masksBytes = 12;
            if (dibSize < 40 + masksBytes) return false;
        }
        layout->red = Channel::From(U32(masks));
        layout->green = Channel::From(U32(masks + 4));
        layout->blue = Channel::From(U32(masks + 8));
    } else if (bits == 16) {
        layout->red = Channel::From(0x7C00);
        layout->green = Channel::From(0x03E0);
        layout->blue = Channel::From(0x001F);
    } else if (bits == 32) {
        layout->red = Channel::From(0x00FF0000);
        layout->green = Channel::From(0x0000FF00);
        layout->blue = Channel::From(0x000000FF);
    }

    // Colour table: indexed pictures use it; direct-colour ones may carry one that is skipped.
    std::uint64_t tableEntries = colourUsed;
    if (bits <= 8 && tableEntries == 0) tableEntries = std::uint64_t{1} << bits;
    const std::uint64_t tableStart = headerSize + masksBytes;
    const std::uint64_t tableEnd = tableStart + tableEntries * entrySize;  // at most 2^32 * 4: no overflow
    if (tableEnd > dibSize) return false;
    if (bits <= 8) {
        const int count = static_cast<int>(std::min<std::uint64_t>(tableEntries, 256));
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* entry = dib + tableStart + static_cast<std::uint64_t>(i) * entrySize;
            out->colours[i].blue = entry[0];
            out->colours[i].green = entry[1];
            out->colours[i].red = entry[2];
            out->colours[i].flags = entrySize == 4 ? entry[3] : 0;
        }
        out->colourCount = count;
    }

    if (fileHeader) {
        // The declared offset must lie past the headers and inside the file.
        if (declaredOffset < dibStart + headerSize + masksBytes || declaredOffset > size) return false;
        layout->pixelOffset = declaredOffset;
    } else {
        layout->pixelOffset = tableEnd;
    }

    layout->width = static_cast<int>(width);
    layout->rows = static_cast<int>(rows);
    layout->bottomUp = bottomUp;
    layout->bitsPerPixel = static_cast<int>(bits);
    layout->compression = compression;
    layout->stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;

    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows);
    const std::uint64_t decodedBytes = bits <= 8 ? pixels : pixels * 4;
    if (decodedBytes > kMaxBitmapBytes) return false;

    if (!rle) {
        // Every row must be present; only the padding of the last row may be missing.
        const std::uint64_t lastRow = (static_cast<std::uint64_t>(width) * bits + 7) / 8;
        const std::uint64_t needed = layout->stride * static_cast<std::uint64_t>(rows - 1) + lastRow;
        if (needed > size - layout->pixelOffset) return false;
    }
    return true;
}

// --- Pixel decoding -------------------------------------------------------------------------------------

void DecodePlain(const std::uint8_t* data, const Layout& layout, Bitmap* out)
{
    const int width = layout.width;
    for (int row = 0; row < layout.rows; ++row) {
        const std::uint8_t* source = data + layout.pixelOffset + layout.stride * static_cast<std::uint64_t>(row);
        const int y = layout.bottomUp ? layout.rows - 1 - row : row;
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        switch (layout.bitsPerPixel) {
        case 1:
            for (int x = 0; x < width; ++x) out->indices[base + x] = (source[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                out->indices[base + x] = (x & 1) ? (source[x >> 1] & 0x0F) : (source[x >> 1] >> 4);
            break;
        case 8: std::memcpy(&out->indices[base], source, static_cast<std::size_t>(width)); break;
        case 16:
            for (int x = 0; x < width; ++x) {
                std::uint32_t v = U16(source + 2 * x);
                out->rgb[base + x] =
                    (layout.red.Extract(v) << 16) | (layout.green.Extract(v) << 8) | layout.blue.Extract(v);
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = source + 3 * x;
                out->rgb[base + x] =
                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
            }
            break;
        case 32:
            for (int x = 0; x < width; ++x) {
                std::uint32_t v = U32(source + 4 * x);
                out->rgb[base + x] =
                    (layout.red.Extract(v) << 16) | (layout.green.Extract(v) << 8) | layout.blue.Extract(v);
            }
            break;
        default: break;
        }
    }
}

// Run-length pictures (8 and 4 bits). Pixels the data never reaches stay index 0; data that ends early
// ends the picture there, as the system's reader tolerated writers that left out the end marker.
void DecodeRunLength(const std::uint8_t* data, std::size_t size, const Layout& layout, Bitmap* out)
{
    const bool four = layout.compression == kCompressionRle4;
    const int width = layout.width;
    const int rows = layout.rows;
    std::size_t at = static_cast<std::size_t>(layout.pixelOffset);
    int x = 0;
    int row = 0;  // 0 = bottom row
    auto put = [&](std::uint8_t index) {
        if (x < width && row < rows)
            out->indices[static_cast<std::size_t>(rows - 1 - row) * static_cast<std::size_t>(width) + x] = index;
        if (x < width) ++x;  // pixels past the right edge are dropped, never wrapped
    };
    while (row < rows && at + 2 <= size) {
        const std::uint8_t count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            break;
        } else if (value == 2) {  // move right and up
            if (at + 2 > size) break;
            x = std::min(width, x + data[at]);
            row = std::min(rows, row + data[at + 1]);
            at += 2;
        } else {  // a literal run of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1u) / 2u : value;
            if (at + bytes > size) break;
            for (int i = 0; i < value; ++i) {
                const std::uint8_t byte =
                    data[at + (four ? static_cast<std::size_t>(i / 2) : static_cast<std::size_t>(i))];
                put(four ? ((i & 1) ? (byte & 0x0F) : (byte >> 4)) : byte);
            }
            at += bytes + (bytes & 1);
        }
    }
}

}  // namespace

// --- Public readers -------------------------------------------------------------------------------------

bool DecodeBitmap(const std::uint8_t* data, std::size_t size, Bitmap* out)
{
    *out = Bitmap{};
    if (data == nullptr || size == 0) return false;
    Layout layout;
    if (!ParseHeaders(data, size, &layout, out)) {
        *out = Bitmap{};
        return false;
    }
    out->width = layout.width;
    out->height = layout.rows;
    out->bitsPerPixel = layout.bitsPerPixel;
    out->headerSize = layout.headerSize;
    out->indexed = layout.bitsPerPixel <= 8;
    const std::size_t pixels = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.rows);
    if (out->indexed)
        out->indices.assign(pixels, 0);
    else
        out->rgb.assign(pixels, 0);
    if (layout.compression == kCompressionRle8 || layout.compression == kCompressionRle4)
        DecodeRunLength(data, size, layout, out);
    else
        DecodePlain(data, layout, out);
    return true;
}

bool LoadBitmapResource(ModuleHandle library, const char* name, Bitmap* out)
{
    *out = Bitmap{};
    std::vector<std::uint8_t> bytes;
    if (!FindResourceData(library, "BITMAP", name, &bytes)) return false;
    return DecodeBitmap(bytes.data(), bytes.size(), out);
}

bool LoadBitmapFile(const char* name, Bitmap* out)
{
    *out = Bitmap{};
    if (name == nullptr || name[0] == '\0') return false;
    // A bare name is a data file of the game, found through the data search path; never the current
    // directory.
    std::string path = std::strchr(name, '/') != nullptr ? ResolveFileName(name) : FindDataFile(name);
    if (path.empty()) return false;
    std::vector<std::uint8_t> bytes;
    // A picture file is at most its pixels plus headers and a full table; anything far larger is not one.
    if (!ReadWholeFile(path, kMaxBitmapBytes + (std::size_t{1} << 20), &bytes)) return false;
    return DecodeBitmap(bytes.data(), bytes.size(), out);
}

std::uint32_t BitmapPixelColour(const Bitmap& bitmap, int x, int y)
{
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return 0;
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) + x;
    if (!bitmap.indexed) return at < bitmap.rgb.size() ? bitmap.rgb[at] : 0;
    if (at >= bitmap.indices.size()) return 0;
    const PaletteEntry& entry = bitmap.colours[bitmap.indices[at]];
    return (static_cast<std::uint32_t>(entry.red) << 16) | (static_cast<std::uint32_t>(entry.green) << 8) | entry.blue;
}

// --- Colour matching ------------------------------------------------------------------------------------

namespace {

// The matcher of one palette. The colour cube is cut into 16 x 16 x 16 cells; the first time a colour of a
// cell is asked for, the cell gets the list of the entries that can be nearest to any colour inside it
// (those whose nearest point of the cell is no farther than the best entry's farthest point), so a search
// looks at a handful of entries instead of 256. A direct-mapped cache in front answers repeated colours.
// The lists keep entry order, so the lowest entry still wins a tie.
struct Matcher {
    static constexpr int kCellBits = 4;                 // 16 cells per channel
    static constexpr int kCellSide = 256 >> kCellBits;  // 16 colour steps per cell
    static constexpr int kCells = 1 << (3 * kCellBits);
    static constexpr std::size_t kCacheSize = std::size_t{1} << 18;
    static constexpr std::uint32_t kFilled = 0x01000000;

    std::uint8_t rgb[256 * 3] = {};
    std::vector<std::int32_t> cellStart = std::vector<std::int32_t>(kCells, -1);  // into `candidates`, -1: not built
    std::vector<std::uint16_t> cellCount = std::vector<std::uint16_t>(kCells, 0);
    std::vector<std::uint8_t> candidates;
    std::vector<std::uint32_t> keys = std::vector<std::uint32_t>(kCacheSize, 0);  // colour | kFilled
    std::vector<std::uint8_t> values = std::vector<std::uint8_t>(kCacheSize, 0);

    void Build(const PaletteEntry* palette)
    {
        for (int i = 0; i < 256; ++i) {
            rgb[3 * i] = palette[i].red;
            rgb[3 * i + 1] = palette[i].green;
            rgb[3 * i + 2] = palette[i].blue;
        }
        std::fill(cellStart.begin(), cellStart.end(), -1);
        std::fill(cellCount.begin(), cellCount.end(), 0);
        candidates.clear();
        std::fill(keys.begin(), keys.end(), 0);
    }

    bool Same(const PaletteEntry* palette) const
    {
        for (int i = 0; i < 256; ++i)
            if (rgb[3 * i] != palette[i].red || rgb[3 * i + 1] != palette[i].green || rgb[3 * i + 2] != palette[i].blue)
                return false;
        return true;
    }

    void BuildCell(int cell)
    {
        const int low[3] = {(cell >> (2 * kCellBits)) * kCellSide, ((cell >> kCellBits) & (kCellSide - 1)) * kCellSide,
                            (cell & (kCellSide - 1)) * kCellSide};
        int nearest[256];
        int bound = INT_MAX;
        for (int i = 0; i < 256; ++i) {
            int nearDistance = 0, farDistance = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = rgb[3 * i + c];
                const int lo = low[c], hi = low[c] + kCellSide - 1;
                const int inside = v < lo ? lo - v : (v > hi ? v - hi : 0);
                const int far = std::max(v - lo, hi - v);
                nearDistance += inside * inside;
                farDistance += far * far;
            }
            nearest[i] = nearDistance;
            bound = std::min(bound, farDistance);
        }
        cellStart[cell] = static_cast<std::int32_t>(candidates.size());
        for (int i = 0; i < 256; ++i)
            if (nearest[i] <= bound) candidates.push_back(static_cast<std::uint8_t>(i));
        cellCount[cell] = static_cast<std::uint16_t>(candidates.size() - static_cast<std::size_t>(cellStart[cell]));
    }

    std::uint8_t Search(int red, int green, int blue)
    {
        const int cell = ((red >> (8 - kCellBits)) << (2 * kCellBits)) | ((green >> (8 - kCellBits)) << kCellBits) |
                         (blue >> (8 - kCellBits));
        if (cellStart[cell] < 0) BuildCell(cell);
        const std::uint8_t* list = candidates.data() + cellStart[cell];
        int best = INT_MAX;
        int bestIndex = 0;
        for (int k = 0; k < cellCount[cell]; ++k) {
            const int i = list[k];
            const int dr = rgb[3 * i] - red, dg = rgb[3 * i + 1] - green, db = rgb[3 * i + 2] - blue;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < best) {  // ascending entries: an equal distance keeps the lower entry
                best = distance;
                bestIndex = i;
            }
        }
        return static_cast<std::uint8_t>(bestIndex);
    }

    std::uint8_t Match(std::uint32_t colour)
    {
        colour &= 0x00FFFFFF;
        const std::size_t slot = ((colour * 2654435761u) >> 14) & (kCacheSize - 1);
        if (keys[slot] == (colour | kFilled)) return values[slot];
        const std::uint8_t index = Search(static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                                          static_cast<int>(colour & 0xFF));
        keys[slot] = colour | kFilled;
        values[slot] = index;
        return index;
    }
};

std::unique_ptr<Matcher> g_matcher;  // the palette last matched against (game thread)

Matcher& MatcherFor(const PaletteEntry* palette)
{
    if (!g_matcher) {
        g_matcher = std::make_unique<Matcher>();
        g_matcher->Build(palette);
    } else if (!g_matcher->Same(palette)) {
        g_matcher->Build(palette);
    }
    return *g_matcher;
}

}  // namespace

std::uint8_t NearestPaletteIndex(const Palette palette, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return MatcherFor(palette).Match((static_cast<std::uint32_t>(red) << 16) |
                                     (static_cast<std::uint32_t>(green) << 8) | blue);
}

// --- The stretching copy --------------------------------------------------------------------------------

VideoResult StretchBitmapToSurface(Surface* dest, const Bitmap& bitmap, int x, int y, int width, int height,
                                   const Palette palette)
{
    if (dest == nullptr || bitmap.width <= 0 || bitmap.height <= 0) return kVideoInvalidParams;
    if (dest->lost) return kVideoSurfaceLost;
    if (width == 0) width = bitmap.width;
    if (height == 0) height = bitmap.height;
    if (width < 0 || height < 0) return kVideoInvalidParams;
    const int destWidth = dest->width;
    const int destHeight = dest->height;
    if (destWidth <= 0 || destHeight <= 0 || dest->pitch < destWidth ||
        dest->pixels.size() < static_cast<std::size_t>(dest->pitch) * static_cast<std::size_t>(destHeight))
        return kVideoInvalidParams;
    const std::size_t expected = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    if ((bitmap.indexed ? bitmap.indices.size() : bitmap.rgb.size()) < expected) return kVideoInvalidParams;

    Matcher& matcher = MatcherFor(palette);
    std::uint8_t tableMatch[256];
    if (bitmap.indexed)
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& c = bitmap.colours[i];
            tableMatch[i] = matcher.Match((static_cast<std::uint32_t>(c.red) << 16) |
                                          (static_cast<std::uint32_t>(c.green) << 8) | c.blue);
        }

    // Source column of every destination column, -1 where it falls outside the bitmap.
    std::vector<int> sourceColumn(static_cast<std::size_t>(destWidth));
    for (int dx = 0; dx < destWidth; ++dx) {
        const std::int64_t sx = x + static_cast<std::int64_t>(dx) * width / destWidth;
        sourceColumn[dx] = (sx >= 0 && sx < bitmap.width) ? static_cast<int>(sx) : -1;
    }
    for (int dy = 0; dy < destHeight; ++dy) {
        const std::int64_t sy = y + static_cast<std::int64_t>(dy) * height / destHeight;
        if (sy < 0 || sy >= bitmap.height) continue;
        std::uint8_t* target =
            dest->pixels.data() + static_cast<std::size_t>(dy) * static_cast<std::size_t>(dest->pitch);
        const std::size_t rowBase = static_cast<std::size_t>(sy) * static_cast<std::size_t>(bitmap.width);
        if (bitmap.indexed) {
            const std::uint8_t* row = bitmap.indices.data() + rowBase;
            for (int dx = 0; dx < destWidth; ++dx)
                if (sourceColumn[dx] >= 0) target[dx] = tableMatch[row[sourceColumn[dx]]];
        } else {
            const std::uint32_t* row = bitmap.rgb.data() + rowBase;
            std::uint32_t lastColour = 0xFFFFFFFF;
            std::uint8_t lastIndex = 0;
            for (int dx = 0; dx < destWidth; ++dx) {
                if (sourceColumn[dx] < 0) continue;
                const std::uint32_t colour = row[sourceColumn[dx]];
                if (colour != lastColour) {  // runs of one colour are the common case in the game's art
                    lastColour = colour;
                    lastIndex = matcher.Match(colour);
                }
                target[dx] = lastIndex;
            }
        }
    }
    return kVideoOk;
}

}  // namespace platform
