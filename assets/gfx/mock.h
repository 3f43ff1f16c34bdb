// Mock screens for reviewing the pictures together: a round (background with a round's gradient, the board,
// Nibbet, creatures, birds and the status corner), the title and the menu, laid out as the game places
// them, written as one PNG.
#pragma once

#include <string>

#include "assets/gfx/pictures.h"

namespace gfx {

bool WriteMockScreens(const PictureList& pictures, const std::string& path);
// The named picture at half size under each of the eight round gradients (colours 0-3 above, 4-7 below), as
// one PNG: how its flowing part looks whatever colour a round picks.
bool WriteGradientSheet(const PictureList& pictures, const std::string& name, const std::string& path);

}  // namespace gfx
