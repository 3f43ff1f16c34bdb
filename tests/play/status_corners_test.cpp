// The status corners that `tdrtool validate` keeps the default set's boards clear of (levels/validate.h)
// hold what the round loop really draws there: every status sprite, through the arrows' slide and the
// digits' ripple, with the most spare lives the corner shows; and the boxes it puts around tessels and
// perched birds hold their pictures. A picture or a position that grows past its box fails here.
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/levels/validate.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "tests/play/round_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StatusCorners = round_fixture::RoundTest;

bool Inside(const display::SpriteRecord& r, const levels::ScreenBox& b)
{
    return r.DestLeft >= b.left && r.DestTop >= b.top && r.DestRight <= b.right && r.DestBottom <= b.bottom;
}

TEST_F(StatusCorners, HoldEveryStatusSpriteAsTheRoundDrawsIt)
{
    std::vector<int> sprites = {board::kTargetLabelSprite, board::kLeftArrowSprite, board::kRightArrowSprite,
                                board::kTargetSprite, board::kScoreLabelSprite};
    for (int i = 0; i < 4; ++i) sprites.push_back(board::kFirstLifeSprite + i);
    for (int i = 0; i < board::kScoreDigits; ++i) sprites.push_back(board::kFirstScoreSprite + i);
    // 5 lives: four icons, the widest row; 20: an icon and two digits.
    for (int lives : {5, 20}) {
        for (int shape = 1; shape <= levels::kTesselShapes; ++shape) {
            levels::RoundLayout layout = round_fixture::SmallLayout();
            layout.tesselShape = shape;
            settings::Settings.lives = lives;
            ASSERT_TRUE(Start(layout));
            ASSERT_EQ(play::TheGame.lives, lives);
            // A whole cycle of the arrows (20 ticks) and of the digits' ripple (24).
            for (int tick = 0; tick < 48; ++tick) {
                Ticks(1);
                display::ComposeFrame();
                for (int n : sprites) {
                    const display::SpriteRecord& r = display::Sprites[n];
                    if (!r.Shown || r.DestTop >= display::kScreenHeight) continue;  // arrows wait below
                    bool held = false;
                    for (const levels::StatusCorner& corner : levels::kStatusCorners) held |= Inside(r, corner.box);
                    ASSERT_TRUE(held) << "sprite " << n << " at (" << r.DestLeft << ", " << r.DestTop << ")-("
                                      << r.DestRight << ", " << r.DestBottom << ") with " << lives << " lives, shape "
                                      << shape << ", tick " << tick;
                }
            }
            frame::Run(play::EndRound());
        }
    }
}

TEST_F(StatusCorners, BoxesOfTesselsAndBirdsHoldTheirPictures)
{
    for (int image = 89; image <= 132; ++image) {
        EXPECT_LE(display::Images[image].Width, 2 * levels::kTesselHalfWidth) << image;
        EXPECT_LE(display::Images[image].Height, 2 * levels::kTesselHalfHeight) << image;
    }
    for (int first : {46, 246}) {
        for (int image = first; image < first + 8; ++image) {
            EXPECT_LE(display::Images[image].Width, 2 * levels::kBirdHalfWidth) << image;
            EXPECT_LE(display::Images[image].Height, 2 * levels::kBirdHalfHeight) << image;
        }
    }
}

}  // namespace
