// The library's own pictures and its animation, generated at build time by assets/ranking and compiled in:
// 32-bit RGBA, row-major; an animation's frames lie one below the other.
#pragma once

#include <cstdint>

namespace ranking {

struct PackedPicture {
    int number;  // resource number (148, 149, 150, 162, 163, 164; 160 the animation)
    int width;
    int height;                // of one frame
    int frames;                // 1 for a picture
    int frameMilliseconds;     // animations: how long each frame shows
    const std::uint8_t* rgba;  // width * height * frames * 4 bytes
};

// Null when there is no such picture.
const PackedPicture* FindPackedPicture(int number);

}  // namespace ranking
