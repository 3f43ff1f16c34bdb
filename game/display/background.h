// The background picture behind all sprites and the effects over it: the colour gradients of the cycling
// range (palette entries 180-220) and their rotation, the drifting snowflakes, and the tile dissolve.
// Game thread only. The compositor (display/sprites) calls CycleColours and DrawSnow at every frame.
#pragma once

#include <cstdint>

#include "game/frame/loop.h"
#include "platform/video/video.h"

namespace display {

constexpr int kCycleFirst = 180;  // the cycling range, 41 entries
constexpr int kCycleLast = 220;
constexpr int kFlakeCount = 50;
constexpr int kLargeFlakes = 30;  // flakes 0-29 are large ("LSNOW"), 30-49 small animated ones

extern platform::Surface* BackgroundSurface;  // the background picture, or null (then the frame is black)
extern char BackgroundName[260];              // its name, to reload it after a loss

struct Snowflake {
    int FlakeX = 0;   // 0-320, half-resolution units
    int FlakeY = 0;   // 0-240
    int FlakeDX = 0;  // move per step, half-resolution units
    int FlakeDY = 0;
    int FlakeImage = 0;      // catalogue image drawn
    int FlakeLastImage = 0;  // last frame of the flake's animation
};
extern Snowflake Flakes[kFlakeCount];
extern std::uint32_t SnowStepTime;  // clock time of the next snow step (0 at start)
extern int SnowActive;              // set while the front end runs: the compositor draws snow only then

// Releases the current background, remembers the name and makes the new one under the LoadedPalette.
void SetBackgroundPicture(const char* name);
// Remakes the background from its remembered name (after a loss). Nothing without a name.
void ReloadBackgroundPicture();
// Releases the background picture (shutdown).
void FreeBackgroundPicture();
// A round's background: dissolve, gradient of `colour` (0-7, others none), picture by type and style.
frame::Task<> SetRoundBackground(int backgroundType, int style, int colour);
// The background picture's name for a round's type and style ("BG1".."BG8", "BIGBLANK", "TDRBKG1").
const char* RoundBackgroundName(int backgroundType, int style);
// Writes the gradient of a background colour 0-7 into the WorkingPalette's cycling range.
void WriteGradient(int colour);
// Writes the intro's own yellow into the cycling range and shows it at once.
void WriteIntroGradient();
// One cycling step (skipped during a game with BackgroundAllowed off).
void CycleColours();

void ScatterSnowflake(int flake);
void ScatterAllSnowflakes();
void MoveSnow();
void DrawSnow();

// Covers the screen with the nine tile pictures kDissolvePictures (320-328) in turn, one a pass, then black: a state whose
// passes open no option window (frame::NextInnerPass).
frame::Task<> DissolveToBlack();

}  // namespace display
