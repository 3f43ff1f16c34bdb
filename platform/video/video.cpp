// The 640 x 480 x 8 display in software; the pipeline is described at the top of video.h.
//
// Sections: state; surfaces and the keyed copies; the display object and its steps; palettes; flip and
// the render target; lost surfaces; capture.
//
// Flip exchanges the pixels of the primary and its back buffer, as a real flip chain does: after a flip
// the back buffer holds the picture shown before, which the game's tile dissolve relies on. The shown
// picture is then converted through a 256-entry lookup of 32-bit colours into the streaming texture
// (about 0.1 ms), drawn into the render target with the overlay (dialogs) over it, and copied
// letterboxed to the window.
#include "platform/video/video.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "platform/video/render_context.h"
#include "platform/video/window.h"

namespace platform {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMaxSide = 16384;

struct DisplayState {
    bool created = false;
    bool exclusive = false;
    bool modeSet = false;
    Surface* front = nullptr;  // the primary surface: its pixels are the picture shown
    Surface* back = nullptr;
    bool paletteExists = false;
    Palette palette{};
    std::uint32_t colours[256] = {};  // the palette as XRGB8888 (the top byte is set and ignored)
    Palette shownPalette{};           // the palette of the last flip
    bool lost = false;                // every surface is lost until a restore succeeds
    int pendingFailures = 0;          // restore attempts that still fail (tests)
    int flipCount = 0;
    int presentCount = 0;
    bool dialogSurface = false;
    bool bytewise = false;  // benchmark: keyed copies a byte at a time
};

DisplayState g_display;
std::unordered_set<Surface*> g_surfaces;

SDL_Texture* g_picture = nullptr;  // streaming texture: the converted game picture
SDL_Texture* g_target = nullptr;   // 640 x 480 render target: picture and overlay
bool g_pictureFilled = false;
bool g_targetCurrent = false;   // the render target holds the last presented picture
bool g_picturePending = false;  // headless: the last flip's picture is not in the textures yet
bool g_windowDamaged = true;    // exposed, resized or new textures: the whole window is drawn again
bool g_overlayShown = false;    // the last present drew the overlay over the picture
// What the window shows, to leave out presents that would show the same again (a still screen costs
// nothing then, which matters where the window's scaling is done in software).
std::vector<std::uint8_t> g_presentedIndices;
Palette g_presentedPalette{};
bool g_presentNeeded = true;     // the window must be drawn again (new textures, exposed, resized)
bool g_presentedUsed[256] = {};  // the entries the presented picture uses, once known
bool g_presentedUsedKnown = false;
OverlayDrawer g_overlay = nullptr;
bool g_directWhenHeadless = false;  // tests: the direct path into the dummy driver's framebuffer

// --- Surfaces and the keyed copies. ------------------------------------------------------------------------

// One row, leaving out pixels equal to `key`, eight pixels at a time: a byte of the word equals the key
// exactly when the same byte of (pixels ^ key word) is zero, found without branching per byte.
void KeyedRowWordwise(std::uint8_t* dest, const std::uint8_t* source, int count, std::uint8_t key)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t keyWord = kOnes * key;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t pixels;
        std::memcpy(&pixels, source + i, 8);
        std::uint64_t differs = pixels ^ keyWord;
        std::uint64_t keep = (((differs & kLow7) + kLow7) | differs) & kHigh;  // high bit: not the key
        // Branch-free: the edges of a picture mix kept and left-out pixels in most words, so a branch on
        // "all kept" or "none kept" would be mispredicted all along a sprite's outline.
        std::uint64_t mask = (keep >> 7) * 0xFF;
        std::uint64_t under;
        std::memcpy(&under, dest + i, 8);
        under = (under & ~mask) | (pixels & mask);
        std::memcpy(dest + i, &under, 8);
    }
    // The rest in one half word and at most three single pixels. (An overlapping last whole word would
    // read back bytes just stored, which the processor cannot forward: slower than this.)
    if (i + 4 <= count) {
        std::uint32_t pixels;
        std::memcpy(&pixels, source + i, 4);
        std::uint32_t differs = pixels ^ static_cast<std::uint32_t>(keyWord);
        std::uint32_t keep =
            (((differs & static_cast<std::uint32_t>(kLow7)) + static_cast<std::uint32_t>(kLow7)) | differs) &
            static_cast<std::uint32_t>(kHigh);
        std::uint32_t mask = (keep >> 7) * 0xFF;
        std::uint32_t under;
        std::memcpy(&under, dest + i, 4);
        under = (under & ~mask) | (pixels & mask);
        std::memcpy(dest + i, &under, 4);
        i += 4;
    }
    for (; i < count; ++i) {
        if (source[i] != key) dest[i] = source[i];
    }
}

void KeyedRowBytewise(std::uint8_t* dest, const std::uint8_t* source, int count, std::uint8_t key)
{
    for (int i = 0; i < count; ++i) {
        if (source[i] != key) dest[i] = source[i];
    }
}

Rect Intersect(const Rect& a, int width, int height)
{
    Rect r = a;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    return r;
}

bool IsPrimary(const Surface* surface)
{
    return surface != nullptr && (surface == g_display.front || surface == g_display.back);
}

Surface* NewSurface(int width, int height, bool systemMemory)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto* surface = new Surface;
    surface->width = width;
    surface->height = height;
    surface->pitch = width;
    surface->pixels.assign(static_cast<std::size_t>(width) * height, 0);
    surface->systemMemory = systemMemory;
    surface->lost = g_display.lost;
    g_surfaces.insert(surface);
    return surface;
}

void DeleteSurface(Surface* surface)
{
    if (surface == nullptr) return;
    g_surfaces.erase(surface);
    delete surface;
}

// --- Flip and the render target. ---------------------------------------------------------------------------

bool Headless()
{
    static const bool headless = [] {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    }();
    return headless;
}

bool EnsureTextures()
{
    SDL_Renderer* renderer = MainRenderer();
    if (renderer == nullptr) return false;
    if (g_picture == nullptr) {
        // XRGB8888 is the window's own format on X11 and what GL takes as it is: no conversion per pixel.
        g_picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
        if (g_picture == nullptr) return false;
        SDL_SetTextureScaleMode(g_picture, SDL_ScaleModeNearest);
        g_pictureFilled = false;
        g_presentNeeded = true;
        g_windowDamaged = true;
    }
    if (g_target == nullptr) {
        g_target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        if (g_target == nullptr) return false;
        // Nearest: the game's pixels stay crisp, and linear filtering in software costs twice the frame.
        SDL_SetTextureScaleMode(g_target, SDL_ScaleModeNearest);
        g_targetCurrent = false;
    }
    return true;
}

void ConvertIntoPicture(const Surface* shown, const std::uint32_t* colours)
{
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_picture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* in = shown->pixels.data() + static_cast<std::size_t>(y) * shown->pitch;
        auto* out =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch);
        // Two pixels a store: the conversion is bound by stores, not by the lookups. (Little-endian: the
        // first pixel is the low half.)
        static_assert(std::endian::native == std::endian::little, "the paired stores assume little-endian");
        for (int x = 0; x < kWidth; x += 2) {
            std::uint64_t pair = colours[in[x]] | (std::uint64_t{colours[in[x + 1]]} << 32);
            std::memcpy(out + x, &pair, 8);
        }
    }
    SDL_UnlockTexture(g_picture);
    g_pictureFilled = true;
}

// Whether the presented picture looks the same under both palettes: no pixel uses an entry whose colour
// differs. The colour cycling changes entries a still picture often does not use. A picture that uses a
// changed entry is usually found out within its first pixels; one that does not has the set of entries it
// uses noted, so that its further repeats compare 256 entries instead of its pixels.
bool SameColoursInUse(const Palette a, const Palette b)
{
    if (std::memcmp(a, b, sizeof(Palette)) == 0) return true;
    auto differs = [&](int i) { return a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue; };
    if (!g_presentedUsedKnown) {
        bool changed[256];
        for (int i = 0; i < 256; ++i) changed[i] = differs(i);
        for (std::uint8_t index : g_presentedIndices) {
            if (changed[index]) return false;
        }
        std::fill(std::begin(g_presentedUsed), std::end(g_presentedUsed), false);
        for (std::uint8_t index : g_presentedIndices) g_presentedUsed[index] = true;
        g_presentedUsedKnown = true;
        return true;
    }
    for (int i = 0; i < 256; ++i) {
        if (g_presentedUsed[i] && differs(i)) return false;
    }
    return true;
}

// Whether the renderer keeps what it drew in the window between presents (SDL's software renderer draws
// into the window's own framebuffer), so that the letterbox bars need drawing only once.
bool RendererKeepsWindow(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0;
}

}  // namespace

double PictureScale(int width, int height)
{
    double scale = std::min(static_cast<double>(width) / kWidth, static_cast<double>(height) / kHeight);
    SDL_Renderer* renderer = MainRenderer();
    if (scale >= 1.0 && renderer != nullptr && RendererKeepsWindow(renderer)) scale = std::floor(scale);
    return scale;
}

namespace {

// Copies the picture letterboxed to the window: through the render target, with the overlay drawn over it,
// while dialogs are open (and always headless, where the render target is what tests capture); otherwise
// straight from the picture's texture, one full-frame copy fewer.
void PresentTarget()
{
    SDL_Renderer* renderer = MainRenderer();
    if (renderer == nullptr || !EnsureTextures()) return;
    if (g_picturePending && g_display.front != nullptr) {
        // The picture of the last flip, under the colours it was flipped with.
        std::uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& entry = g_display.shownPalette[i];
            colours[i] =
                0xFF000000u | (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
        }
        ConvertIntoPicture(g_display.front, colours);
    }
    g_picturePending = false;
    if (!g_pictureFilled) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(g_picture, nullptr, &pixels, &pitch) == 0) {
            std::memset(pixels, 0, static_cast<std::size_t>(pitch) * kHeight);
            SDL_UnlockTexture(g_picture);
            g_pictureFilled = true;
        }
    }
    const bool throughTarget = Headless() || g_overlay != nullptr;
    if (throughTarget) {
        SDL_SetRenderTarget(renderer, g_target);
        SDL_RenderCopy(renderer, g_picture, nullptr, nullptr);
        if (g_overlay != nullptr) g_overlay();
        SDL_SetRenderTarget(renderer, nullptr);
    }
    g_targetCurrent = throughTarget;
    g_overlayShown = g_overlay != nullptr;
    ++g_display.presentCount;
    const bool damaged = g_windowDamaged;
    g_windowDamaged = false;
    // Headless nobody sees the window: the render target is the picture (tests capture it), and the
    // scaled copy in software would cost more than the whole frame.
    if (Headless()) return;
    if (damaged || !RendererKeepsWindow(renderer)) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    int width = kWidth;
    int height = kHeight;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        width = kWidth;
        height = kHeight;
    }
    double scale = PictureScale(width, height);
    SDL_Rect dest;
    dest.w = static_cast<int>(kWidth * scale);
    dest.h = static_cast<int>(kHeight * scale);
    dest.x = (width - dest.w) / 2;
    dest.y = (height - dest.h) / 2;
    SDL_RenderCopy(renderer, throughTarget ? g_target : g_picture, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

// --- The direct path: the software renderer's window framebuffer, written here. ---------------------------

// With no dialog open on SDL's software renderer, at a whole scale, the shown picture is converted and
// scaled in one step straight into the window's framebuffer, and only what changed since the last present
// (pixels of another index, or of an entry whose colour changed) is converted and sent to the display.
// SDL's own path would convert the whole picture into the texture, stretch it pixel by pixel into the
// framebuffer and send the whole window: at 1280 x 1024 most of the game's CPU. The picture's texture is
// left stale meanwhile (g_picturePending); the next present through the renderer converts it first.
constexpr int kMaxDirtyRects = 48;

int WholeScale(const SDL_Surface* surface)
{
    double scale = std::min(static_cast<double>(surface->w) / kWidth, static_cast<double>(surface->h) / kHeight);
    int whole = static_cast<int>(scale);
    return whole >= 1 && whole <= 8 ? whole : 0;
}

// The changed span [*first, *last) of row `y` against the presented picture, false when none.
bool DirtySpan(const std::uint8_t* now, const std::uint8_t* before, const bool* colourChanged, bool anyColourChanged,
               int* first, int* last)
{
    int x0 = 0;
    if (!anyColourChanged) {
        // Eight pixels at a time from each end: most rows of a game frame are unchanged or change in a
        // sprite's width.
        while (x0 + 8 <= kWidth && std::memcmp(now + x0, before + x0, 8) == 0) x0 += 8;
        while (x0 < kWidth && now[x0] == before[x0]) ++x0;
        if (x0 == kWidth) return false;
        int x1 = kWidth;
        while (x1 - 8 > x0 && std::memcmp(now + x1 - 8, before + x1 - 8, 8) == 0) x1 -= 8;
        while (x1 > x0 && now[x1 - 1] == before[x1 - 1]) --x1;
        *first = x0;
        *last = x1;
        return true;
    }
    auto dirty = [&](int x) { return now[x] != before[x] || colourChanged[now[x]]; };
    while (x0 < kWidth && !dirty(x0)) ++x0;
    if (x0 == kWidth) return false;
    int x1 = kWidth;
    while (x1 > x0 && !dirty(x1 - 1)) --x1;
    *first = x0;
    *last = x1;
    return true;
}

// Converts the picture's rectangle into the framebuffer at `scale`, offset by the letterbox.
void ConvertScaled(SDL_Surface* surface, const Surface* shown, const std::uint32_t* colours, const SDL_Rect& area,
                   int scale, int offsetX, int offsetY)
{
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const std::uint8_t* in = shown->pixels.data() + static_cast<std::size_t>(y) * shown->pitch;
        auto* first =
            reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(offsetY + y * scale) * surface->pitch) +
            offsetX;
        if (scale == 2) {
            // Two framebuffer pixels a store, into both rows at once (no second pass over the first row).
            auto* second = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(first) + surface->pitch);
            for (int x = area.x; x < area.x + area.w; ++x) {
                std::uint64_t pair = colours[in[x]] * 0x0000000100000001ull;
                std::memcpy(first + 2 * x, &pair, 8);
                std::memcpy(second + 2 * x, &pair, 8);
            }
            continue;
        }
        for (int x = area.x; x < area.x + area.w; ++x) {
            std::uint32_t colour = colours[in[x]];
            for (int i = 0; i < scale; ++i) first[scale * x + i] = colour;
        }
        auto* made = reinterpret_cast<std::uint8_t*>(first + scale * area.x);
        for (int i = 1; i < scale; ++i) {
            std::memcpy(made + static_cast<std::size_t>(i) * surface->pitch, made,
                        static_cast<std::size_t>(area.w) * scale * 4);
        }
    }
}

// Presents the shown picture by the direct path; false when the path does not apply (the caller then
// goes through the renderer).
bool PresentDirect()
{
    SDL_Renderer* renderer = MainRenderer();
    SDL_Window* window = MainSdlWindow();
    if ((Headless() && !g_directWhenHeadless) || g_overlay != nullptr || renderer == nullptr || window == nullptr ||
        g_display.front == nullptr || !RendererKeepsWindow(renderer)) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4 ||
        (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888)) {
        return false;
    }
    const int scale = WholeScale(surface);
    if (scale == 0) return false;
    const int offsetX = (surface->w - kWidth * scale) / 2;
    const int offsetY = (surface->h - kHeight * scale) / 2;
    const Surface* shown = g_display.front;
    const bool whole = g_presentNeeded || g_windowDamaged || g_presentedIndices.size() != shown->pixels.size();
    bool colourChanged[256] = {};
    bool anyColourChanged = false;
    for (int i = 0; i < 256 && !whole; ++i) {
        const PaletteEntry& a = g_presentedPalette[i];
        const PaletteEntry& b = g_display.palette[i];
        colourChanged[i] = a.red != b.red || a.green != b.green || a.blue != b.blue;
        anyColourChanged = anyColourChanged || colourChanged[i];
    }
    // The changed rows in bands, each band the union of its rows' spans.
    SDL_Rect bands[kMaxDirtyRects];
    int count = 0;
    if (whole) {
        bands[count++] = SDL_Rect{0, 0, kWidth, kHeight};
    } else {
        SDL_Rect band{0, 0, 0, 0};
        bool open = false;
        for (int y = 0; y < kHeight; ++y) {
            int first = 0;
            int last = 0;
            const std::size_t row = static_cast<std::size_t>(y) * shown->pitch;
            if (DirtySpan(shown->pixels.data() + row, g_presentedIndices.data() + row, colourChanged, anyColourChanged,
                          &first, &last)) {
                if (!open) {
                    band = SDL_Rect{first, y, last - first, 1};
                    open = true;
                } else {
                    int left = std::min(band.x, first);
                    int right = std::max(band.x + band.w, last);
                    band = SDL_Rect{left, band.y, right - left, y + 1 - band.y};
                }
            } else if (open) {
                if (count == kMaxDirtyRects) break;
                bands[count++] = band;
                open = false;
            }
        }
        if (open && count < kMaxDirtyRects) bands[count++] = band;
        if (count == kMaxDirtyRects) {
            // So many bands: one rectangle around all of them.
            bands[0] = SDL_Rect{0, 0, kWidth, kHeight};
            count = 1;
        }
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (g_windowDamaged) SDL_FillRect(surface, nullptr, 0);
    SDL_Rect sent[kMaxDirtyRects];
    for (int i = 0; i < count; ++i) {
        ConvertScaled(surface, shown, g_display.colours, bands[i], scale, offsetX, offsetY);
        sent[i] = SDL_Rect{offsetX + bands[i].x * scale, offsetY + bands[i].y * scale, bands[i].w * scale,
                           bands[i].h * scale};
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (g_windowDamaged) {
        SDL_UpdateWindowSurface(window);
    } else if (count > 0) {
        SDL_UpdateWindowSurfaceRects(window, sent, count);
    }
    g_windowDamaged = false;
    g_picturePending = true;  // the picture's texture is stale until the renderer needs it
    g_targetCurrent = false;
    g_overlayShown = false;
    ++g_display.presentCount;
    return true;
}

void MarkEverythingLost()
{
    g_display.lost = true;
    for (Surface* surface : g_surfaces) {
        surface->lost = true;
        std::fill(surface->pixels.begin(), surface->pixels.end(), std::uint8_t{0});
    }
}

VideoResult RestoreAttempt()
{
    if (g_display.pendingFailures > 0) {
        --g_display.pendingFailures;
        return kVideoSurfaceLost;
    }
    g_display.lost = false;
    return kVideoOk;
}

}  // namespace

// --- Surfaces. -------------------------------------------------------------------------------------------

Surface* CreateSurface(int width, int height, bool systemMemory) { return NewSurface(width, height, systemMemory); }

void ReleaseSurface(Surface* surface)
{
    if (surface == nullptr || IsPrimary(surface)) return;  // the primary pair goes with ReleasePrimarySurface
    DeleteSurface(surface);
}

VideoResult CopyFast(Surface* dest, int x, int y, const Surface* source, const Rect& sourceRect, bool keyed)
{
    if (dest == nullptr || source == nullptr) return kVideoInvalidParams;
    if (dest->lost || source->lost) return kVideoSurfaceLost;
    Rect src = Intersect(sourceRect, source->width, source->height);
    x += src.left - sourceRect.left;
    y += src.top - sourceRect.top;
    if (x < 0) {
        src.left -= x;
        x = 0;
    }
    if (y < 0) {
        src.top -= y;
        y = 0;
    }
    src.right = std::min(src.right, src.left + (dest->width - x));
    src.bottom = std::min(src.bottom, src.top + (dest->height - y));
    int width = src.right - src.left;
    int height = src.bottom - src.top;
    if (width <= 0 || height <= 0) return kVideoOk;
    bool useKey = keyed && source->hasColourKey;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in =
            source->pixels.data() + static_cast<std::size_t>(src.top + row) * source->pitch + src.left;
        std::uint8_t* out = dest->pixels.data() + static_cast<std::size_t>(y + row) * dest->pitch + x;
        if (!useKey) {
            std::memmove(out, in, static_cast<std::size_t>(width));
        } else if (g_display.bytewise) {
            KeyedRowBytewise(out, in, width, source->colourKey);
        } else {
            KeyedRowWordwise(out, in, width, source->colourKey);
        }
    }
    return kVideoOk;
}

VideoResult CopyStretched(Surface* dest, const Rect& destRect, const Surface* source, const Rect& sourceRect,
                          bool keyed)
{
    if (dest == nullptr || source == nullptr) return kVideoInvalidParams;
    if (dest->lost || source->lost) return kVideoSurfaceLost;
    Rect src = Intersect(sourceRect, source->width, source->height);
    long long sourceWidth = src.right - src.left;
    long long sourceHeight = src.bottom - src.top;
    long long destWidth = destRect.right - destRect.left;
    long long destHeight = destRect.bottom - destRect.top;
    if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0) return kVideoOk;
    Rect out = Intersect(destRect, dest->width, dest->height);
    if (out.right <= out.left || out.bottom <= out.top) return kVideoOk;
    bool useKey = keyed && source->hasColourKey;
    std::uint8_t key = source->colourKey;
    thread_local std::vector<int> columns;
    columns.resize(static_cast<std::size_t>(out.right - out.left));
    for (int dx = out.left; dx < out.right; ++dx) {
        columns[static_cast<std::size_t>(dx - out.left)] =
            src.left + static_cast<int>((dx - destRect.left) * sourceWidth / destWidth);
    }
    // Each row is gathered into a scratch row first, then laid down with the same keyed row copy as
    // CopyFast: no branch per pixel on the key.
    // Raw pointers in locals: byte stores may alias anything, so pointers read from memory (a vector's
    // data) would be read again after every store.
    thread_local std::vector<std::uint8_t> scratch;
    const int width = out.right - out.left;
    scratch.resize(static_cast<std::size_t>(width));
    std::uint8_t* const gathered = scratch.data();
    const int* const map = columns.data();
    const bool bytewise = g_display.bytewise;
    for (int dy = out.top; dy < out.bottom; ++dy) {
        int sy = src.top + static_cast<int>((dy - destRect.top) * sourceHeight / destHeight);
        const std::uint8_t* in = source->pixels.data() + static_cast<std::size_t>(sy) * source->pitch;
        std::uint8_t* row = dest->pixels.data() + static_cast<std::size_t>(dy) * dest->pitch + out.left;
        for (int i = 0; i < width; ++i) gathered[i] = in[map[i]];
        if (!useKey) {
            std::memcpy(row, gathered, static_cast<std::size_t>(width));
        } else if (bytewise) {
            KeyedRowBytewise(row, gathered, width, key);
        } else {
            KeyedRowWordwise(row, gathered, width, key);
        }
    }
    return kVideoOk;
}

VideoResult FillSurface(Surface* dest, const Rect* rect, std::uint8_t index)
{
    if (dest == nullptr) return kVideoInvalidParams;
    if (dest->lost) return kVideoSurfaceLost;
    Rect whole{0, 0, dest->width, dest->height};
    Rect area = Intersect(rect != nullptr ? *rect : whole, dest->width, dest->height);
    if (area.right <= area.left || area.bottom <= area.top) return kVideoOk;
    for (int y = area.top; y < area.bottom; ++y) {
        std::memset(dest->pixels.data() + static_cast<std::size_t>(y) * dest->pitch + area.left, index,
                    static_cast<std::size_t>(area.right - area.left));
    }
    return kVideoOk;
}

// --- The display object and its steps. ---------------------------------------------------------------------

VideoResult CreateDisplay()
{
    if (g_display.created) return kVideoAlreadyCreated;
    g_display.created = true;
    g_display.exclusive = false;
    g_display.modeSet = false;
    g_display.lost = false;
    g_display.pendingFailures = 0;
    g_display.flipCount = 0;
    return kVideoOk;
}

VideoResult SetExclusiveFullScreen()
{
    if (!g_display.created) return kVideoGeneric;
    if (!MainWindowExists()) return kVideoInvalidParams;
    g_display.exclusive = true;
    return kVideoOk;
}

VideoResult SetDisplayMode(int width, int height, int bitsPerPixel)
{
    if (!g_display.created) return kVideoGeneric;
    if (!g_display.exclusive) return kVideoNoExclusiveMode;
    if (width != kWidth || height != kHeight || bitsPerPixel != 8) return kVideoInvalidMode;
    g_display.modeSet = true;
    return kVideoOk;
}

VideoResult CreatePrimarySurface(int backBufferCount)
{
    if (!g_display.created) return kVideoGeneric;
    if (!g_display.exclusive) return kVideoNoExclusiveMode;
    if (!g_display.modeSet) return kVideoInvalidMode;
    if (backBufferCount != 1) return kVideoInvalidParams;
    if (g_display.front != nullptr) return kVideoPrimaryExists;
    g_display.front = NewSurface(kWidth, kHeight, false);
    g_display.back = NewSurface(kWidth, kHeight, false);
    if (g_display.front == nullptr || g_display.back == nullptr) {
        DeleteSurface(g_display.front);
        DeleteSurface(g_display.back);
        g_display.front = g_display.back = nullptr;
        return kVideoOutOfMemory;
    }
    EnsureTextures();  // headless without a renderer the display still works; it just shows nothing
    // Show black at once: start-up may wait in a message box of its own window before the first frame, and
    // a window never presented shows whatever the screen held before.
    PresentTarget();
    return kVideoOk;
}

VideoResult GetBackBuffer(Surface** backBuffer)
{
    if (backBuffer != nullptr) *backBuffer = nullptr;
    if (g_display.back == nullptr) return kVideoGeneric;
    if (backBuffer == nullptr) return kVideoInvalidParams;
    *backBuffer = g_display.back;
    return kVideoOk;
}

bool DisplayExists() { return g_display.created; }

void ReleasePrimarySurface()
{
    Surface* front = g_display.front;
    Surface* back = g_display.back;
    g_display.front = g_display.back = nullptr;
    DeleteSurface(front);
    DeleteSurface(back);
}

void ReleaseDisplay()
{
    ReleasePrimarySurface();
    ReleaseDisplayPalette();
    g_display.created = false;
    g_display.exclusive = false;
    g_display.modeSet = false;
    g_display.lost = false;
    g_display.pendingFailures = 0;
}

// --- Palettes. -------------------------------------------------------------------------------------------

void GetSystemStaticColours(Palette out)
{
    // The twenty reserved colours of the system palette the game was made for.
    static const std::uint8_t kStatic[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    for (int i = 0; i < 20; ++i) {
        int entry = i < 10 ? i : 236 + i;
        out[entry].red = kStatic[i][0];
        out[entry].green = kStatic[i][1];
        out[entry].blue = kStatic[i][2];
        out[entry].flags = 0;
    }
}

VideoResult CreateDisplayPalette(const Palette entries)
{
    if (!g_display.created) return kVideoGeneric;
    g_display.paletteExists = true;
    return SetDisplayPaletteEntries(entries);
}

void ReleaseDisplayPalette() { g_display.paletteExists = false; }

VideoResult SetDisplayPaletteEntries(const Palette entries)
{
    if (!g_display.paletteExists) return kVideoGeneric;
    for (int i = 0; i < 256; ++i) {
        g_display.palette[i] = entries[i];
        g_display.colours[i] = 0xFF000000u | (std::uint32_t{entries[i].red} << 16) |
                               (std::uint32_t{entries[i].green} << 8) | entries[i].blue;
    }
    return kVideoOk;
}

VideoResult GetDisplayPaletteEntries(Palette out)
{
    if (!g_display.paletteExists) return kVideoGeneric;
    for (int i = 0; i < 256; ++i) out[i] = g_display.palette[i];
    return kVideoOk;
}

// --- Flip. -----------------------------------------------------------------------------------------------

namespace {

// With TDR_REPORT_FIRST_FRAME set, the wall-clock time of the first composed frame presented is written
// to standard error, once ("first frame at SECONDS"): measurement scripts take exec-to-first-frame from
// it (bench/measure_window.sh).
void ReportFirstFrame()
{
    static bool reported = false;
    if (reported) return;
    reported = true;
    if (std::getenv("TDR_REPORT_FIRST_FRAME") == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "first frame at %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
}

}  // namespace

VideoResult Flip()
{
    if (g_display.front == nullptr) return kVideoGeneric;
    if (g_display.lost || g_display.front->lost || g_display.back->lost) return kVideoSurfaceLost;
    std::swap(g_display.front->pixels, g_display.back->pixels);
    ++g_display.flipCount;
    g_display.dialogSurface = false;
    std::copy(std::begin(g_display.palette), std::end(g_display.palette), std::begin(g_display.shownPalette));
    if (Headless() && !g_directWhenHeadless && g_overlay == nullptr && MainRenderer() != nullptr) {
        // Headless nobody sees the window: the picture reaches the textures only when something draws over
        // it (a dialog's overlay: PresentTarget converts it first). A capture reads the shown buffer under
        // the shown colours, which are the same pixels. A timedemo composes every frame and flips it at the
        // cost of the swap.
        g_picturePending = true;
        g_targetCurrent = false;
        g_presentNeeded = true;
        return kVideoOk;
    }
    if (EnsureTextures()) {
        bool same = !g_presentNeeded && g_presentedIndices == g_display.front->pixels &&
                    SameColoursInUse(g_presentedPalette, g_display.palette);
        if (!same) {
            if (!PresentDirect()) {
                ConvertIntoPicture(g_display.front, g_display.colours);
                PresentTarget();
            }
            ReportFirstFrame();
            g_presentedIndices = g_display.front->pixels;
            g_presentedUsedKnown = false;
            std::memcpy(g_presentedPalette, g_display.palette, sizeof g_presentedPalette);
            g_presentNeeded = false;
        }
    }
    return kVideoOk;
}

void FlipToDialogSurface() { g_display.dialogSurface = true; }

void SetOverlayDrawer(OverlayDrawer drawer)
{
    if (drawer != g_overlay) g_overlayShown = false;
    g_overlay = drawer;
    g_presentNeeded = true;
}

void NotifyWindowNeedsPresent()
{
    g_presentNeeded = true;
    g_windowDamaged = true;
}

void PresentOverlayFrame(bool overlayChanged)
{
    // The same dialogs over the same picture in an undamaged window: the window shows it already.
    if (!overlayChanged && g_overlayShown && !g_windowDamaged) return;
    PresentTarget();
    g_presentNeeded = true;  // the next flip draws the game picture again, without the dialogs' frame
}

SDL_Texture* RenderTarget()
{
    EnsureTextures();
    return g_target;
}

void ReleaseRenderTextures()
{
    if (g_picture != nullptr) SDL_DestroyTexture(g_picture);
    if (g_target != nullptr) SDL_DestroyTexture(g_target);
    g_picture = g_target = nullptr;
    g_pictureFilled = false;
}

// --- Lost surfaces. --------------------------------------------------------------------------------------

void NotifyRenderDeviceReset()
{
    // Every texture went with the device; they are made again at the next present. The game reloads its
    // pictures as after a loss of the surfaces it was designed on.
    g_picture = g_target = nullptr;
    g_pictureFilled = false;
    MarkEverythingLost();
}

void LoseAllSurfacesForTest(int failedRestores)
{
    MarkEverythingLost();
    g_display.pendingFailures = std::max(0, failedRestores);
}

VideoResult RestoreSurface(Surface* surface)
{
    if (surface == nullptr) return kVideoInvalidParams;
    if (!surface->lost) return kVideoOk;
    VideoResult result = RestoreAttempt();
    if (result == kVideoOk) surface->lost = false;
    return result;
}

VideoResult RestorePrimarySurface()
{
    if (g_display.front == nullptr) return kVideoGeneric;
    if (!g_display.lost && !g_display.front->lost && !g_display.back->lost) return kVideoOk;
    VideoResult result = RestoreAttempt();
    if (result == kVideoOk) g_display.front->lost = g_display.back->lost = false;
    return result;
}

// --- Capture. --------------------------------------------------------------------------------------------

bool CaptureShownPicture(std::vector<std::uint8_t>* rgb)
{
    if (rgb == nullptr || g_display.front == nullptr) return false;
    rgb->resize(static_cast<std::size_t>(kWidth) * kHeight * 3);  // every byte is written below
    SDL_Renderer* renderer = MainRenderer();
    // The render target holds the picture when the last present drew it through the target (a dialog's
    // overlay over it); else the conversion below gives the same colours.
    if (renderer != nullptr && g_target != nullptr && g_pictureFilled && g_targetCurrent) {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, g_target);
        int ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb->data(), kWidth * 3);
        SDL_SetRenderTarget(renderer, previous);
        if (ok == 0) return true;
    }
    // Without a renderer, or headless between presents: the shown buffer under the shown colours.
    const Surface* shown = g_display.front;
    // Each pixel is stored as four bytes, the fourth overwritten by the next pixel's (the last pixel of
    // the picture as three): one store a pixel.
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = g_display.shownPalette[i];
        colours[i] = std::uint32_t{entry.red} | (std::uint32_t{entry.green} << 8) | (std::uint32_t{entry.blue} << 16);
    }
    static_assert(std::endian::native == std::endian::little, "the four-byte stores assume little-endian");
    std::uint8_t* out = rgb->data();
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* in = shown->pixels.data() + static_cast<std::size_t>(y) * shown->pitch;
        const int whole = y + 1 < kHeight ? kWidth : kWidth - 1;
        for (int x = 0; x < whole; ++x, out += 3) std::memcpy(out, &colours[in[x]], 4);
        if (whole < kWidth) std::memcpy(out, &colours[in[whole]], 3);
    }
    return true;
}

bool CaptureShownIndices(std::vector<std::uint8_t>* indices, Palette palette)
{
    if (g_display.front == nullptr) return false;
    if (indices != nullptr) indices->assign(g_display.front->pixels.begin(), g_display.front->pixels.end());
    if (palette != nullptr) std::copy(std::begin(g_display.shownPalette), std::end(g_display.shownPalette), palette);
    return true;
}

int FlipCount() { return g_display.flipCount; }

int PresentCount() { return g_display.presentCount; }

void PresentDirectlyWhenHeadlessForTest(bool direct)
{
    g_directWhenHeadless = direct;
    g_presentNeeded = true;
}

void UseBytewiseKeyedCopiesForBenchmark(bool bytewise) { g_display.bytewise = bytewise; }

}  // namespace platform
