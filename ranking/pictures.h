// The library's pictures and animation as dialog images (from the tables of picture_data.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace ranking {

// Picture 148, 149, 150, 162, 163 or 164; an empty image for any other number.
platform::DialogImage RankingPicture(int number);
// The frames of animation 160 and how long each shows; empty when missing.
std::vector<platform::DialogImage> RankingAnimation(std::uint32_t* frameMilliseconds);

}  // namespace ranking
