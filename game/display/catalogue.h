// The image catalogue: 400 numbered pictures that sprites refer to by number, each an off-screen 8-bit
// surface converted once from a named bitmap (graphics library first, then a bitmap file of that name).
// Written by this concern and by the screens that load their own pictures into fixed slots.
#pragma once

#include "game/display/picture_numbers.h"
#include "platform/video/video.h"

namespace display {

constexpr int kPictureNameLength = 259;

struct ImageRecord {
    platform::Surface* Surface = nullptr;  // the picture, or none
    int Width = 0;                         // size recorded when it was loaded
    int Height = 0;
    char PictureName[kPictureNameLength + 1] = {};  // what it was loaded from; reloaded from it after a loss
};

extern ImageRecord Images[kImageCount];

}  // namespace display

namespace display {

// Makes a surface of the named picture (graphics library first, then a bitmap file of exactly that name).
// imageNo >= 0 records the name and size in that slot; -1 touches no slot (backgrounds). Null on failure.
platform::Surface* MakeImageSurface(int imageNo, const char* name);
// Releases the slot's surface, makes it anew from the name, black transparent.
void LoadImageSlot(int imageNo, const char* name);
// Releases the slot's surface (nothing when empty).
void FreeImageSlot(int imageNo);
// The one-time load after the choice screen, with its notice box; the intro's and the choice screen's
// pictures are released first.
void LoadCatalogue();
// The catalogue step of the restore after a loss: every filled slot restored and reloaded from its name.
// False, never waiting, when a slot cannot be restored yet (the display is held elsewhere).
bool RestoreCatalogueSurfaces();
// Releases every slot (shutdown).
void FreeAllImageSlots();

// Start-up's loading of the two resource libraries: frame::GraphicsLibrary = "TDRgr95.dll", then
// frame::SoundLibrary = "tdrsnd95.dll" (the platform finds their archives). A missing one is reported with
// the message dialog titled "Error:": the sound library's first, then the graphics library's. Start-up goes
// on either way: pictures are then read from bitmap files, and sounds are missing.
void LoadResourceLibraries();

// The pictures LoadCatalogue loads, in its order (tests and the art's completeness check read it). Every
// slot of the catalogue's ranges in game/display/picture_numbers.h is one of them, and each of them lies in
// one of those ranges (static_asserts beside the table).
struct CatalogueEntry {
    int imageNo;
    const char* name;
};
extern const CatalogueEntry kCatalogueEntries[];
extern const int kCatalogueEntryCount;
constexpr int kNoticeBoxImage = kNoticeBoxPicture.first;
constexpr int kPointerImage = kPointerPicture.first;

}  // namespace display
