// The library's own pictures and animation are built in: every number the dialogs use is there, drawn
// (not blank), and the animation moves.
#include <gtest/gtest.h>

#include "ranking/pictures.h"

namespace ranking_test {
namespace {

int OpaquePixels(const platform::DialogImage& image)
{
    int count = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) count += image.rgba[i] == 255;
    return count;
}

TEST(Pictures, EveryDialogPictureIsBuiltIn)
{
    for (int number : {148, 149, 150, 162, 163, 164}) {
        platform::DialogImage image = ranking::RankingPicture(number);
        ASSERT_EQ(image.width, 72) << number;
        ASSERT_EQ(image.height, 72) << number;
        ASSERT_EQ(image.rgba.size(), 72u * 72u * 4u) << number;
        EXPECT_GT(OpaquePixels(image), 72 * 72 / 2) << number;
    }
    EXPECT_EQ(ranking::RankingPicture(151).width, 0);
    EXPECT_EQ(ranking::RankingPicture(160).width, 0);  // the animation is not a picture
    // Distinct pictures, not one picture six times.
    EXPECT_NE(ranking::RankingPicture(148).rgba, ranking::RankingPicture(149).rgba);
}

TEST(Pictures, AnimationFramesMove)
{
    std::uint32_t frameMilliseconds = 0;
    std::vector<platform::DialogImage> frames = ranking::RankingAnimation(&frameMilliseconds);
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_GT(frameMilliseconds, 0u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].width, frames[0].width);
        EXPECT_NE(frames[i].rgba, frames[i - 1].rgba) << i;
    }
}

}  // namespace
}  // namespace ranking_test
