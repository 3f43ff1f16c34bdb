// The image catalogue: 400 numbered pictures that sprites refer to by number, each an off-screen 8-bit
// surface converted once from a named bitmap (graphics library first, then a bitmap file of that name).
// Written by this concern and by the screens that load their own pictures into fixed slots.
#pragma once

#include "platform/video.h"

namespace display {

constexpr int kImageCount = 400;
constexpr int kPictureNameLength = 259;

struct ImageRecord {
    platform::Surface* Surface = nullptr;   // the picture, or none
    int Width = 0;                          // size recorded when it was loaded
    int Height = 0;
    char PictureName[kPictureNameLength + 1] = {};  // what it was loaded from; reloaded from it after a loss
};

extern ImageRecord Images[kImageCount];

}  // namespace display
