// The display device: the exclusive 640 x 480 x 8 display set up at start, its back buffer, the two
// palettes, the error texts of the display's result codes, and the restore after lost surfaces.
// Game thread only. The colour cycling and the gradients (display/background) write WorkingPalette; the
// picture conversion (display/catalogue) and the restores use LoadedPalette.
#pragma once

#include "platform/video/video.h"

namespace display {

extern platform::Palette WorkingPalette;  // the entries shown; cycling and gradients write into it
extern platform::Palette LoadedPalette;   // the entries as set up at start: pictures convert against it
extern platform::Surface* BackBuffer;     // the attached back buffer of the primary surface, or null

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The display steps of start-up, in order: "Create", "SetCoopLevel", "SetDisplayMode", "CreateSurface",
// "GetAttachedSurface", then the palette from the picture "ALL2". A failing step is reported with
// ReportDirectDrawError under its name (the palette as "CreatePalette") and false is returned; the caller
// then runs AbortStartup.
bool SetUpDisplay();

// Fills `entries` with the 3-3-2 colour cube, then the colour table of the named picture (a program
// resource first, then a bitmap file of that name), then the 20 static system colours, and creates the
// display palette from them. Returns the result of creating the palette.
platform::VideoResult LoadPaletteFromBitmap(const char* name, platform::Palette entries);

// The text shown for a result code ("Unknown Error!" for any code not in the table, "" for 0).
const char* DirectDrawErrorText(platform::VideoResult result);
// Message box over the main window: caption "Error: " + step, the result's text. Nothing for result 0.
void ReportDirectDrawError(platform::VideoResult result, const char* step);

// Restores everything after a loss: the palette and the primary surface, the notice box "GRBOX" on a
// black screen, every catalogue picture (display::RestoreCatalogueSurfaces), then hides the notice.
// Returns kVideoOk when all of it came back, else the failure (the primary surface's, or
// kVideoSurfaceLost for a picture) with the notice still shown; it never waits.
platform::VideoResult RestoreAllSurfaces();

}  // namespace display
