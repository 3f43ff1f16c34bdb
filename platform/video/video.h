// The exclusive 640 x 480 x 8 display the game was designed on, in software.
//
// The pipeline, end to end: the game composes its frame into the back buffer, an 8-bit Surface of ours;
// Flip converts those indices through the display palette into 32-bit colour, uploads them into an SDL
// streaming texture, draws that into a 640 x 480 render-target texture, lets the dialog layer draw its
// windows over it (platform/dialogs/dialog), and copies the render target letterboxed to the window. Headless,
// the same happens into the render target and tests capture it. On SDL's software renderer at a whole
// scale with no dialog open, Flip instead converts and scales only what changed straight into the
// window's framebuffer and sends only that to the display.
//
// Game thread only. Result codes keep the values of the interface the game was designed on, because the
// game turns them into its own error texts.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

using VideoResult = std::int32_t;
constexpr VideoResult kVideoOk = 0;
constexpr VideoResult kVideoNotImplemented = static_cast<VideoResult>(0x80004001);  // E_NOTIMPL
constexpr VideoResult kVideoGeneric = static_cast<VideoResult>(0x80004005);         // E_FAIL
constexpr VideoResult kVideoOutOfMemory = static_cast<VideoResult>(0x8007000E);     // E_OUTOFMEMORY
constexpr VideoResult kVideoInvalidParams = static_cast<VideoResult>(0x80070057);   // E_INVALIDARG
constexpr VideoResult kVideoInvalidMode = static_cast<VideoResult>(0x88760078);
constexpr VideoResult kVideoNoExclusiveMode = static_cast<VideoResult>(0x887600E1);
constexpr VideoResult kVideoSurfaceLost = static_cast<VideoResult>(0x887601C2);
constexpr VideoResult kVideoWasStillDrawing = static_cast<VideoResult>(0x8876021C);
constexpr VideoResult kVideoPrimaryExists = static_cast<VideoResult>(0x88760234);
constexpr VideoResult kVideoAlreadyCreated = static_cast<VideoResult>(0x88760232);

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};
using Palette = PaletteEntry[256];

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
};

// An 8-bit picture in memory. The game reads and writes `pixels` directly (row-major, `pitch` bytes a row).
// A lost surface keeps its size but its pixels are undefined until it is restored and refilled.
struct Surface {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<std::uint8_t> pixels;
    bool hasColourKey = false;  // source colour key: pixels of this index are left out by keyed copies
    std::uint8_t colourKey = 0;
    bool systemMemory = false;  // where the game asked it to live; no difference here but recorded
    bool lost = false;
};

// --- The display object and its set-up steps, in the order the game calls them. -----------------------
VideoResult CreateDisplay();                                          // "Create"
VideoResult SetExclusiveFullScreen();                                 // "SetCoopLevel": needs the main window
VideoResult SetDisplayMode(int width, int height, int bitsPerPixel);  // only 640 x 480 x 8 succeeds
VideoResult CreatePrimarySurface(int backBufferCount);  // "CreateSurface": the primary with one back buffer
VideoResult GetBackBuffer(Surface** backBuffer);        // "GetAttachedSurface"
bool DisplayExists();
void ReleasePrimarySurface();  // the back buffer goes with it
void ReleaseDisplay();

// --- Palettes. -------------------------------------------------------------------------------------------
// The 20 static colours of the system palette: entries 0-9 and 246-255 (the rest of `out` is untouched).
void GetSystemStaticColours(Palette out);
// Creates the display palette from 256 entries (8-bit, all 256 usable). Fails without a display.
VideoResult CreateDisplayPalette(const Palette entries);
void ReleaseDisplayPalette();
// Loads / reads the display palette's entries. Set fails while the palette does not exist.
VideoResult SetDisplayPaletteEntries(const Palette entries);
VideoResult GetDisplayPaletteEntries(Palette out);

// --- Surfaces. -------------------------------------------------------------------------------------------
// Creates an off-screen surface. Returns null when it cannot (zero or huge sizes, no memory).
Surface* CreateSurface(int width, int height, bool systemMemory);
void ReleaseSurface(Surface* surface);
// Restores a lost surface (its pixels must be refilled by the owner). kVideoSurfaceLost while the display
// itself is still lost (a test can hold it lost for a number of tries).
VideoResult RestoreSurface(Surface* surface);
VideoResult RestorePrimarySurface();

// Copies `source` (the part `sourceRect`) to `dest` at (x, y). With `keyed`, pixels equal to the source's
// colour key are left out. Both rectangles are clipped to their surfaces. Lost surfaces give kVideoSurfaceLost.
// Word-at-a-time for speed; see the benchmark bench/compose.
VideoResult CopyFast(Surface* dest, int x, int y, const Surface* source, const Rect& sourceRect, bool keyed);
// Stretching copy of `sourceRect` onto `destRect` (nearest pixel), keyed like CopyFast.
VideoResult CopyStretched(Surface* dest, const Rect& destRect, const Surface* source, const Rect& sourceRect,
                          bool keyed);
// Fills a rectangle (clipped) with one index; a null rect fills the whole surface.
VideoResult FillSurface(Surface* dest, const Rect* rect, std::uint8_t index);

// Shows the back buffer: converts through the display palette and presents (dialogs drawn over it).
// kVideoSurfaceLost when the surfaces are lost.
VideoResult Flip();
// Makes the surface "that dialogs are drawn on" visible. Here dialogs always draw over the last frame, so
// this only marks that a dialog is about to be shown.
void FlipToDialogSurface();

// --- Tests and tools. --------------------------------------------------------------------------------------
// Loses every surface at once (what a render-device reset does); `failedRestores` restore attempts fail
// before they succeed again.
void LoseAllSurfacesForTest(int failedRestores = 0);
// The picture last shown, as the player saw it: 640 x 480 RGB, 3 bytes a pixel, dialogs included.
bool CaptureShownPicture(std::vector<std::uint8_t>* rgb);
// The 8-bit back buffer as last flipped, before conversion, and the palette it was shown with.
bool CaptureShownIndices(std::vector<std::uint8_t>* indices, Palette palette);
// Number of flips since the display was created (tests count composed frames with it).
int FlipCount();
// The pictures presented so far (flips and dialog frames that showed something new): tests.
int PresentCount();
// Tests: flips take the direct path into the window's framebuffer (SDL's software renderer at a whole
// scale, no dialog open) under the dummy driver too, where they would leave the picture pending.
void PresentDirectlyWhenHeadlessForTest(bool direct);
// Benchmark: keyed copies a byte at a time instead of a machine word at a time (to measure the gain).
void UseBytewiseKeyedCopiesForBenchmark(bool bytewise);

}  // namespace platform
