// The status corner: score digits, spare lives, the arrows' slide and the screen position of a sprite.
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/settings/settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The status corner is tested without drawing: the board functions write into the sprite table,
// and the tests read positions and picture numbers back from it. Small helpers turn the sprite
// records into digits or life icons that can be compared with a table. The tests share these
// global sprites, so each clears them first. The animation tests also reset the phases and then
// call the animation once per tick, because what they expect depends on the number of calls.
std::vector<int> ScoreImages()
{
    std::vector<int> digits;
    // Picture 77 is the digit 0, so picture 79 reads back as 2.
    for (int i = 0; i < board::kScoreDigits; ++i)
        digits.push_back(display::Sprites[board::kFirstScoreSprite + i].ImageNo - 77);
    return digits;
}

TEST(StatusTest, ScoreShowsTheLastSixDigits)
{
    // Short scores are filled with zeros on the left, and 1234567 loses its leading 1.
    struct Case {
        long long score;
        std::vector<int> digits;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0}}, {25, {0, 0, 0, 0, 2, 5}}, {999999, {9, 9, 9, 9, 9, 9}}, {1234567, {2, 3, 4, 5, 6, 7}}};
    display::ClearAllSprites();
    board::ShowScoreDigits(0);
    for (int i = 0; i < board::kScoreDigits; ++i) {
        EXPECT_EQ(display::Sprites[board::kFirstScoreSprite + i].X, 230 + 30 * i);
        EXPECT_EQ(display::Sprites[board::kFirstScoreSprite + i].Y, 450);
        EXPECT_TRUE(display::Sprites[board::kFirstScoreSprite + i].Centred);
    }
    for (const Case& c : cases) {
        board::DrawScore(c.score);
        EXPECT_EQ(ScoreImages(), c.digits) << c.score;
    }
}

struct Shown {
    int x;
    int image;  // -1: hidden
};

// A hidden sprite may still hold the position and picture of an earlier case, so it is reported as
// {0, -1} whatever its record says.
std::vector<Shown> LifeSprites()
{
    std::vector<Shown> out;
    for (int i = 0; i < 4; ++i) {
        const display::SpriteRecord& r = display::Sprites[board::kFirstLifeSprite + i];
        out.push_back(r.Shown ? Shown{r.X, r.ImageNo} : Shown{0, -1});
    }
    return out;
}

TEST(StatusTest, SpareLivesAsIconsOrACount)
{
    // The lives shown are the spare ones, lives - 1. Up to four appear as icons; from five on, one
    // icon is followed by a number: 6 lives give picture 77 + 5 = 82, and 12 give 11 as two
    // pictures 78. The number keeps two digits, so 101 lives show 00.
    struct Case {
        int lives;
        std::vector<Shown> sprites;
    } cases[] = {
        {0, {{0, -1}, {0, -1}, {0, -1}, {0, -1}}},       {1, {{0, -1}, {0, -1}, {0, -1}, {0, -1}}},
        {2, {{550, 0}, {0, -1}, {0, -1}, {0, -1}}},      {5, {{550, 0}, {580, 0}, {610, 0}, {640, 0}}},
        {6, {{550, 0}, {580, 82}, {0, -1}, {0, -1}}},    {10, {{550, 0}, {580, 86}, {0, -1}, {0, -1}}},
        {12, {{550, 0}, {580, 78}, {610, 78}, {0, -1}}}, {101, {{550, 0}, {580, 77}, {610, 77}, {0, -1}}},
    };
    display::ClearAllSprites();
    for (const Case& c : cases) {
        // The sprites are not cleared between cases, so going from 5 lives to 6 also checks that
        // the third and fourth icons are hidden again.
        board::DrawLives(c.lives);
        std::vector<Shown> got = LifeSprites();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i].image, c.sprites[i].image) << "lives " << c.lives << " sprite " << i;
            if (c.sprites[i].image >= 0) {
                EXPECT_EQ(got[i].x, c.sprites[i].x) << "lives " << c.lives << " sprite " << i;
                EXPECT_EQ(display::Sprites[board::kFirstLifeSprite + i].Y, 440);
            }
        }
    }
}

TEST(StatusTest, ArrowsSlideInAndWaitBelowTheScreen)
{
    display::ClearAllSprites();
    board::PlaceStatusCorner(89);
    EXPECT_EQ(display::Sprites[board::kTargetSprite].ImageNo, 92);
    board::ResetStatusAnimation();
    struct Seen {
        int leftX, rightX, y;
    };
    std::vector<Seen> seen;
    // Entry i of seen holds tick i + 1. The cycle has 20 phases: up to phase 10 the left arrow is
    // at 50 + 2 * phase and the right one at 160 - 2 * phase, so phase 1 gives 52 and 158.
    for (int tick = 1; tick <= 21; ++tick) {
        board::AnimateArrows();
        seen.push_back({display::Sprites[board::kLeftArrowSprite].X, display::Sprites[board::kRightArrowSprite].X,
                        display::Sprites[board::kLeftArrowSprite].Y});
    }
    EXPECT_EQ(seen[0].leftX, 52);
    EXPECT_EQ(seen[0].rightX, 158);
    EXPECT_EQ(seen[9].leftX, 70);  // phase 10: closest to the target
    EXPECT_EQ(seen[9].rightX, 140);
    EXPECT_EQ(seen[9].y, 72);
    EXPECT_EQ(seen[10].y, 690);  // phases 11..19 away
    EXPECT_EQ(seen[18].y, 690);
    EXPECT_EQ(seen[19].y, 72);  // phase 0 again
    EXPECT_EQ(seen[19].leftX, 50);
    EXPECT_EQ(display::Sprites[board::kLeftArrowSprite].ImageNo, 12);
}

TEST(StatusTest, ScoreDigitsRippleFromLeftToRight)
{
    display::ClearAllSprites();
    board::ShowScoreDigits(0);
    board::ResetStatusAnimation();
    board::RippleScore();  // first tick: phases 1..6 stay
    for (int i = 0; i < board::kScoreDigits; ++i) {
        // Entry i is the wave's height at phase i + 1, the phase of digit i after one tick. The
        // first digit thus stands at 2 * 220 = 440 and the last at 2 * 225 = 450.
        static const int wave[] = {1, 2, 3, 4, 5, 6};
        EXPECT_EQ(display::Sprites[board::kFirstScoreSprite + i].Y, 2 * (219 + wave[i]));
    }
    board::RippleScore();  // second tick: every phase one further (6 -> 7 is the wave's second 6)
    EXPECT_EQ(display::Sprites[board::kFirstScoreSprite].Y, 2 * (219 + 2));
    EXPECT_EQ(display::Sprites[board::kFirstScoreSprite + 5].Y, 2 * (219 + 6));
    // Both start values lie outside the wave, so the first tick replaces them. As y grows
    // downwards, lowest is the digit's top position on the screen.
    int lowest = 1000, highest = 0;
    for (int tick = 0; tick < 48; ++tick) {
        board::RippleScore();
        lowest = std::min(lowest, display::Sprites[board::kFirstScoreSprite + 2].Y);
        highest = std::max(highest, display::Sprites[board::kFirstScoreSprite + 2].Y);
    }
    EXPECT_EQ(lowest, 440);
    EXPECT_EQ(highest, 450);
}

TEST(StatusTest, ScreenYOfBoardAndScreenSprites)
{
    display::ClearAllSprites();
    display::ViewSprite = board::kNibbetSprite;
    display::ShowSprite(board::kNibbetSprite, 300, 260, 2);
    display::Sprites[board::kNibbetSprite].OnBoard = 1;
    display::ShowSprite(6, 300, 260, 2);
    display::Sprites[6].OnBoard = 1;
    display::Sprites[6].Centred = 1;
    display::ShowSprite(20, 10, 30, 2);
    // The setting is global, so it is put back at the end for the tests that follow.
    int saved = settings::Settings.scrollingAllowed;
    settings::Settings.scrollingAllowed = 1;
    // With scrolling on, the result is measured from the followed sprite: 260 - 260 + 180.
    EXPECT_EQ(board::SpriteScreenY(6), 180) << "a board sprite at Nibbet's own y";
    display::SetSpriteSize(6, 40, 30);
    EXPECT_EQ(board::SpriteScreenY(6), 165) << "less half its stretched height";
    EXPECT_EQ(board::SpriteScreenY(20), 30);
    settings::Settings.scrollingAllowed = 0;
    // Without scrolling the view no longer matters: the board's y is used, less half the height of
    // 30, plus 50.
    EXPECT_EQ(board::SpriteScreenY(6), 260 - 15 + 50);
    display::HideSprite(6);
    EXPECT_EQ(board::SpriteScreenY(6), -500);

    // A hidden Nibbet leaves the view where it was instead of pulling it to the corner.
    settings::Settings.scrollingAllowed = 1;
    display::HideSprite(board::kNibbetSprite);
    board::FollowNibbet();
    EXPECT_EQ(display::ViewX, 300);
    EXPECT_EQ(display::ViewY, 260);
    settings::Settings.scrollingAllowed = saved;
    display::ViewSprite = 0;
}

}  // namespace
