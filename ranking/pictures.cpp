/*
 * Turns the packed picture tables into dialog images that own a copy of their pixels, one for a
 * still picture or one per frame for the animation.
 */
#include "ranking/pictures.h"

#include "ranking/picture_data.h"

namespace ranking {

namespace {

// `frame` must lie between 0 and picture.frames - 1; it is not checked. A 10 by 5 picture takes
// 200 bytes, so frame 2 starts at byte 400.
platform::DialogImage Frame(const PackedPicture& picture, int frame)
{
    platform::DialogImage image;
    image.width = picture.width;
    image.height = picture.height;
    std::size_t size = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    const std::uint8_t* start = picture.rgba + size * static_cast<std::size_t>(frame);
    image.rgba.assign(start, start + size);
    return image;
}

}  // namespace

platform::DialogImage RankingPicture(int number)
{
    const PackedPicture* picture = FindPackedPicture(number);
    // Animations are refused too, not cut to their first frame.
    if (picture == nullptr || picture->frames != 1) return platform::DialogImage{};
    return Frame(*picture, 0);
}

std::vector<platform::DialogImage> RankingAnimation(std::uint32_t* frameMilliseconds)
{
    std::vector<platform::DialogImage> frames;
    const PackedPicture* animation = FindPackedPicture(160);
    *frameMilliseconds = 0;
    if (animation == nullptr) return frames;
    for (int frame = 0; frame < animation->frames; ++frame) frames.push_back(Frame(*animation, frame));
    *frameMilliseconds = static_cast<std::uint32_t>(animation->frameMilliseconds);
    return frames;
}

}  // namespace ranking
