/*
 * Produces what lies behind the sprites: a picture drawn in a band of palette entries, the
 * gradients and colour cycling that fill that band, the falling snow, and the dissolve between
 * rounds. Gradients are written to WorkingPalette and take effect only when it is sent to the
 * display. SetRoundBackground ties the parts together, going to black before it changes colours
 * and picture. The snow keeps its own clock and is moved from within its drawing.
 */
#include "game/display/background.h"

#include <cstring>

#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"

namespace display {

platform::Surface* BackgroundSurface = nullptr;
char BackgroundName[260] = {};
Snowflake Flakes[kFlakeCount];
// The clock value at which the next snow step is due, in milliseconds.
std::uint32_t SnowStepTime = 0;
int SnowActive = 0;

namespace {

constexpr int kCycleCount = kCycleLast - kCycleFirst + 1;  // 41
constexpr int kSnowStep = 100;                             // milliseconds between snow steps
constexpr int kLargeFlakeImage = kLargeFlakePicture.first;
constexpr int kFirstSmallFlakeImage = kSmallFlakePictures.first;  // four frames per kind
constexpr int kDissolveTile = 9;                                  // grid of the dissolve, pixels

// The rainbow of background colour 1, entries 180-220, all 41 given (it does not mirror).
constexpr std::uint8_t kRainbow[kCycleCount][3] = {
    {126, 0, 124}, {104, 0, 102}, {82, 0, 80},   {60, 0, 60},  {40, 0, 58},   {20, 0, 58},   {0, 0, 58},
    {0, 0, 80},    {0, 0, 102},   {0, 0, 126},   {0, 14, 84},  {0, 30, 42},   {0, 46, 0},    {0, 70, 0},
    {0, 96, 0},    {0, 122, 0},   {32, 106, 0},  {64, 92, 0},  {96, 78, 0},   {102, 90, 0},  {110, 102, 0},
    {118, 114, 0}, {126, 126, 0}, {126, 108, 0}, {126, 90, 0}, {126, 72, 0},  {126, 54, 0},  {126, 48, 0},
    {126, 44, 0},  {126, 38, 0},  {126, 34, 0},  {106, 22, 0}, {86, 10, 0},   {68, 0, 0},    {86, 0, 0},
    {106, 0, 0},   {126, 0, 0},   {126, 0, 40},  {126, 0, 82}, {126, 0, 124}, {126, 0, 124},
};

// Writes the three colour parts only; whatever else a palette entry holds is left as it is.
void SetColour(int entry, int red, int green, int blue)
{
    WorkingPalette[entry].red = static_cast<std::uint8_t>(red);  // 8-bit arithmetic: modulo 256
    WorkingPalette[entry].green = static_cast<std::uint8_t>(green);
    WorkingPalette[entry].blue = static_cast<std::uint8_t>(blue);
}

void CopyColour(int to, int from)
{
    WorkingPalette[to].red = WorkingPalette[from].red;
    WorkingPalette[to].green = WorkingPalette[from].green;
    WorkingPalette[to].blue = WorkingPalette[from].blue;
}

}  // namespace

// --- The background picture. --------------------------------------------------------------------------------

void FreeBackgroundPicture()
{
    if (BackgroundSurface != nullptr) platform::ReleaseSurface(BackgroundSurface);
    BackgroundSurface = nullptr;
}

void SetBackgroundPicture(const char* name)
{
    // The old surface is released before the new one is made, so this module holds at most one
    // background surface at a time.
    FreeBackgroundPicture();
    if (name == nullptr) name = "";
    std::strncpy(BackgroundName, name, sizeof BackgroundName - 1);
    // strncpy adds no terminator when the name fills the buffer, so the last byte is set by hand.
    BackgroundName[sizeof BackgroundName - 1] = '\0';
    // Converted under the loaded palette, so the matching does not depend on the current gradient.
    platform::SetDisplayPaletteEntries(LoadedPalette);
    BackgroundSurface = MakeImageSurface(-1, BackgroundName);
    // Puts the working colours back on the display. This is also what makes a gradient just
    // written by WriteGradient visible.
    platform::SetDisplayPaletteEntries(WorkingPalette);
}

// Makes the surface again from the remembered name, for when the old one can no longer be used. An
// empty name means there is nothing to restore.
void ReloadBackgroundPicture()
{
    if (BackgroundName[0] == '\0') return;
    FreeBackgroundPicture();
    BackgroundSurface = MakeImageSurface(-1, BackgroundName);
}

// Types 1 and 2 each have one fixed picture and ignore the style. For other types the style picks
// from the table, whose last two are swapped: 7 gives BG8 and 8 gives BG7. A style outside 1 to 8
// gives BG1.
const char* RoundBackgroundName(int backgroundType, int style)
{
    if (backgroundType == 1) return "BIGBLANK";
    if (backgroundType == 2) return "TDRBKG1";
    static const char* const kStyles[] = {"BG1", "BG1", "BG2", "BG3", "BG4", "BG5", "BG6", "BG8", "BG7"};
    return style >= 1 && style <= 8 ? kStyles[style] : "BG1";
}

frame::Task<> SetRoundBackground(int backgroundType, int style, int colour)
{
    // The screen has to be black before the next two calls, or the old picture would be seen in
    // the new colours. WriteGradient must precede SetBackgroundPicture, which sends the palette to
    // the display.
    co_await DissolveToBlack();
    WriteGradient(colour);
    SetBackgroundPicture(RoundBackgroundName(backgroundType, style));
}

// --- Gradients and cycling. -------------------------------------------------------------------------------

void WriteGradient(int colour)
{
    // An unknown colour leaves the band as it was, so the previous gradient stays.
    if (colour < 0 || colour > 7) return;
    if (colour == 1) {
        for (int i = 0; i < kCycleCount; ++i)
            SetColour(kCycleFirst + i, kRainbow[i][0], kRainbow[i][1], kRainbow[i][2]);
        return;
    }
    for (int k = 0; k <= 20; ++k) {
        int entry = kCycleFirst + k;
        switch (colour) {
        // Each formula climbs evenly over the 21 entries and stays within 255: here green goes
        // from 75 at k = 0 to 175 at k = 20.
        case 0: SetColour(entry, 250, (k + 15) * 5, 0); break;                // "Orange"
        case 2: SetColour(entry, (k + 20) * 5, 0, 0); break;                  // "Red"
        case 3: SetColour(entry, (k + 40) * 4, (k + 40) * 4, 0); break;       // "Yellow"
        case 4: SetColour(entry, 0, (k + 20) * 5, 0); break;                  // "Green"
        case 5: SetColour(entry, k * 7 + 100, 0, k * 7 + 100); break;         // "Purple"
        case 6: SetColour(entry, k * 6 + 75, k * 6 + 75, k * 6 + 75); break;  // "Grey"
        case 7: SetColour(entry, 0, 0, (k + 20) * 6); break;                  // "Blue"
        default: break;
        }
    }
    // Entry 201 takes the colour of 199 and entry 220 that of 180, so the two ends of the band
    // match and cycling shows no jump.
    for (int j = 1; j <= 20; ++j) CopyColour(200 + j, 200 - j);  // rises to entry 200, falls back
}

// Unlike WriteGradient this sends the palette itself. The colours rise from 20 to 180, and entry
// 220 ends up with the colour of 181.
void WriteIntroGradient()
{
    for (int k = 0; k <= 20; ++k) SetColour(kCycleFirst + k, k * 8 + 20, k * 8 + 20, 0);
    for (int j = 0; j < 20; ++j) CopyColour(201 + j, 200 - j);  // 200 and 201 both the brightest
    platform::SetDisplayPaletteEntries(WorkingPalette);
}

void CycleColours()
{
    if (frame::GameInProgress && !settings::Settings.backgroundAllowed) return;
    // Starts from what the display holds now, so changes to WorkingPalette that were not sent yet
    // are lost here.
    platform::GetDisplayPaletteEntries(WorkingPalette);
    // Kept aside because the loop overwrites this entry at once; it closes the ring at the last
    // entry. After 41 calls every colour is back where it began.
    platform::PaletteEntry first = WorkingPalette[kCycleFirst];
    for (int entry = kCycleFirst; entry < kCycleLast; ++entry) CopyColour(entry, entry + 1);
    WorkingPalette[kCycleLast].red = first.red;
    WorkingPalette[kCycleLast].green = first.green;
    WorkingPalette[kCycleLast].blue = first.blue;
    platform::SetDisplayPaletteEntries(WorkingPalette);
}

// --- Snow. --------------------------------------------------------------------------------------------------

void ScatterSnowflake(int flake)
{
    if (flake < 0 || flake >= kFlakeCount) return;
    Snowflake& f = Flakes[flake];
    // The draws happen in this order; replays depend on it.
    f.FlakeX = frame::Rnd(320);
    f.FlakeY = frame::Rnd(200);
    f.FlakeDX = frame::Rnd(3) * 2 - 2;
    f.FlakeDY = (frame::Rnd(3) + 1) * 3;
    int kind = frame::Rnd(5);
    // Each kind owns four pictures in a row: kind 2 uses the first small picture plus 8 to plus
    // 11. FlakeLastImage marks where its animation starts over.
    f.FlakeLastImage = kFirstSmallFlakeImage + 4 * kind + 3;
    f.FlakeImage = kFirstSmallFlakeImage + 4 * kind + frame::Rnd(3);
    // Large flakes replace the values above only after those draws were made, so each one takes
    // two draws more than a small flake.
    if (flake < kLargeFlakes) {
        f.FlakeImage = f.FlakeLastImage = kLargeFlakeImage;
        f.FlakeDX = frame::Rnd(3) * 4 - 4;
        f.FlakeDY = (frame::Rnd(3) + 1) * 5;
    }
}

void ScatterAllSnowflakes()
{
    for (int flake = 0; flake < kFlakeCount; ++flake) ScatterSnowflake(flake);
}

void MoveSnow()
{
    std::uint32_t now = platform::Milliseconds();
    // Taking the difference as a signed number keeps the test right when the millisecond counter
    // wraps past its top.
    std::int32_t ahead = static_cast<std::int32_t>(SnowStepTime - now);
    // Waits only while the due time is less than one step ahead. With 60 ms to go nothing moves; a
    // gap of 100 or more means the clock and the due time no longer belong together, and the snow
    // steps at once.
    if (ahead > 0 && ahead < kSnowStep) return;
    SnowStepTime = now + kSnowStep;
    for (int flake = 0; flake < kFlakeCount; ++flake) {
        Snowflake& f = Flakes[flake];
        f.FlakeX += f.FlakeDX;
        f.FlakeY += f.FlakeDY;
        if (f.FlakeX > 320) f.FlakeX = 0;
        if (f.FlakeX < 0) f.FlakeX = 320;
        if (f.FlakeY > 240) ScatterSnowflake(flake);  // reappears at a random place, not at the top
        if (flake >= kLargeFlakes) {
            f.FlakeImage += 1;
            // One past the last picture minus 4 is the first picture of the same kind.
            if (f.FlakeImage > f.FlakeLastImage) f.FlakeImage -= 4;
        }
    }
}

void DrawSnow()
{
    if (frame::EditorMode || !settings::Settings.snowAllowed) return;
    // Runs on every drawn frame, but the time test inside keeps the speed of the snow apart from
    // the frame rate.
    MoveSnow();
    if (BackBuffer == nullptr) return;
    for (const Snowflake& f : Flakes) {
        if (f.FlakeImage < 0 || f.FlakeImage >= kImageCount) continue;
        const ImageRecord& image = Images[f.FlakeImage];
        if (image.Surface == nullptr) continue;
        int x = 2 * f.FlakeX;
        int y = 2 * f.FlakeY;
        platform::Rect source{0, 0, image.Width, image.Height};
        if (x < 0) {
            source.left -= x;
            x = 0;
        }
        if (y < 0) {
            source.top -= y;
            y = 0;
        }
        // The last column and row of the screen stay free of snow.
        if (x + (source.right - source.left) > kScreenWidth - 1) source.right = source.left + (kScreenWidth - 1 - x);
        if (y + (source.bottom - source.top) > kScreenHeight - 1) source.bottom = source.top + (kScreenHeight - 1 - y);
        // A flake wholly past the right or bottom edge has been cut to an empty or negative area
        // by now and is skipped.
        if (source.right <= source.left || source.bottom <= source.top) continue;
        platform::CopyFast(BackBuffer, x, y, image.Surface, source, true);
    }
}

// --- The dissolve. ------------------------------------------------------------------------------------------

frame::Task<> DissolveToBlack()
{
    // Both buffers show the scene without snow before the tiles go over it.
    int snow = SnowActive;
    SnowActive = 0;
    ComposeFrame();
    ComposeFrame();
    // Restored before the early return below, so snow is not left switched off when there is no
    // back buffer.
    SnowActive = snow;
    if (BackBuffer == nullptr) co_return;

    for (int tile = kDissolvePictures.first; tile <= kDissolvePictures.last; ++tile) {
        const ImageRecord& image = Images[tile];
        // A missing picture skips only its tiles; the flip and the pass still happen, so the
        // dissolve keeps its length.
        if (image.Surface != nullptr) {
            platform::Rect source{0, 0, kDissolveTile, kDissolveTile};
            for (int y = 0; y < kScreenHeight; y += kDissolveTile) {
                for (int x = 0; x < kScreenWidth; x += kDissolveTile) {
                    platform::CopyFast(BackBuffer, x, y, image.Surface, source, true);
                }
            }
        }
        // The buffers are not cleared between the pictures: each flip shows the tiles laid over what that
        // buffer held before.
        platform::Flip();
        co_await frame::NextInnerPass(0);
    }
    // Fills the whole buffer with colour 0, covering whatever the tiles left showing.
    platform::FillSurface(BackBuffer, nullptr, 0);
    platform::Flip();
}

}  // namespace display
