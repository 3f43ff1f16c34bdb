// The contact sheet: every picture at its own size (backgrounds at half size) on a grey checkerboard, so that
// transparent pixels show, each with its catalogue number and name.
#pragma once

#include <string>

#include "assets/gfx/pictures.h"

namespace gfx {

bool WriteContactSheet(const PictureList& pictures, const std::string& path);

}  // namespace gfx
