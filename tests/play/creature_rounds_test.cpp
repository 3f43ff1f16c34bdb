// The creatures in a running round (the tick, the real pictures): a touch costs a life and empties the
// slots, the higher difficulty runs them twice per tick, and a capture of a round with every creature on
// the board at once.
#include <functional>

#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "tests/play/round_fixture.h"
#include "tests/support/golden.h"

namespace {

using play::Creatures;
using round_fixture::RoundTest;

std::uint32_t SeedWhere(const std::function<bool()>& draws)
{
    for (std::uint32_t seed = 1;; ++seed) {
        frame::RndState = seed;
        if (draws()) return seed;
    }
}

class CreatureRounds : public RoundTest {
protected:
    static play::CreatureSlot& Slot(int s) { return Creatures.slot[s]; }

    // Runs one creature's own update until `done` (at most `limit` updates).
    static void UpdateUntil(const std::function<void()>& update, const std::function<bool()>& done, int limit = 400)
    {
        for (int i = 0; i < limit && !done(); ++i) update();
    }

    // A layout of 11 columns with every lattice cell a tessel, three ball starts and the Icys' starts
    // half-way up, so that every creature fits on the screen without scrolling.
    static levels::RoundLayout CrowdLayout()
    {
        levels::RoundLayout layout = round_fixture::SmallLayout();
        layout.startNibbet = {5, 8};
        layout.leftIcyStart = {2, 7};
        layout.rightIcyStart = {9, 6};
        layout.ballStarts = 3;
        layout.ballStart[0] = {3, 2};
        layout.ballStart[1] = {7, 2};
        layout.ballStart[2] = {5, 2};
        return layout;
    }
};

TEST_F(CreatureRounds, ATouchCostsALifeAndEmptiesTheSlots)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    int lives = play::TheGame.lives;
    // A ball resting up-left of Nibbet (on 5, 4), hopping down-right onto him.
    play::CreatureSlot& ball = Slot(2);
    ball.inPlay = 1;
    ball.moving = 1;
    ball.state = play::kDeciding;
    ball.cellX = 4;
    ball.cellY = 3;
    play::ShowOnBoard(play::SlotSprite(2), 132 + 30 * 4, 34 + 38 * 3, 41);
    frame::RndState = SeedWhere([] { return frame::Rnd(3) == 2; });
    for (int tick = 0; tick < 15 && play::TheGame.lives == lives; ++tick) Ticks(1);
    EXPECT_EQ(play::TheGame.lives, lives - 1);
    EXPECT_FALSE(play::TheRound.hit);
    EXPECT_FALSE(ball.inPlay);
    EXPECT_EQ(ball.countdown, play::StartCountdown(2));
    EXPECT_FALSE(display::Sprites[play::SlotSprite(2)].Shown);
    EXPECT_EQ(play::TheNibbet.nibbetX, 5) << "Nibbet stays where he was hit";
}

TEST_F(CreatureRounds, TheHigherDifficultyRunsTheCreaturesTwicePerTick)
{
    struct Case {
        int updatesPerTick, ticksToSpawn;
    } cases[] = {{1, 100}, {2, 50}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Start(round_fixture::SmallLayout()));
        play::TheRound.updatesPerTick = c.updatesPerTick;
        Ticks(c.ticksToSpawn - 1);
        EXPECT_FALSE(Slot(2).inPlay) << c.updatesPerTick;
        Ticks(1);
        EXPECT_TRUE(Slot(2).inPlay) << c.updatesPerTick;
        frame::Run(play::EndRound());
    }
}

TEST_F(CreatureRounds, EveryCreatureOnTheBoardAtOnce)
{
    settings::Settings.scrollingAllowed = 0;
    ASSERT_TRUE(Start(CrowdLayout()));
    play::TheGame.round = 3;  // both Icys may come

    // Two snow balls resting on starts, one of them about to hop, one mid-hop.
    for (int s = 2; s <= 3; ++s) {
        Slot(s).countdown = 1;
        frame::RndState = SeedWhere([s] { return frame::Rnd(4) == s - 1; });  // slot 2 on start 1, 3 on 2
        UpdateUntil([s] { play::UpdateBallSlot(s); },
                    [s] { return Slot(s).inPlay && Slot(s).state == play::kDeciding; });
    }
    Slot(3).moving = 1;
    Slot(3).countdown = 0;
    UpdateUntil([] { play::UpdateBallSlot(3); }, [] { return Slot(3).step >= 10; });
    // The chaser, hatched from the first ball on the right edge of the board.
    play::CreatureSlot& first = Slot(1);
    first.inPlay = 1;
    first.moving = 1;
    first.state = play::kDeciding;
    first.cellX = 10;
    first.cellY = 5;
    play::ShowOnBoard(play::SlotSprite(1), 132 + 300, 34 + 190, 41);
    frame::RndState = SeedWhere([] { return frame::Rnd(3) == 2; });
    play::UpdateBallSlot(1);
    ASSERT_TRUE(Creatures.chaserActive);
    // The seal, dropped in and resting.
    Slot(play::kSealSlot).countdown = 1;
    frame::RndState = SeedWhere([] { return frame::Rnd(11) == 2 && frame::Rnd(4) == 3; });
    UpdateUntil(play::UpdateSeal, [] { return Slot(play::kSealSlot).inPlay && Slot(play::kSealSlot).moving == 0; });
    // Both Icys, risen under their starts.
    for (int s : {play::kLeftIcySlot, play::kRightIcySlot}) {
        Slot(s).countdown = 1;
        frame::RndState = SeedWhere([] { return frame::Rnd(4) != 2; });
        auto update = s == play::kLeftIcySlot ? play::UpdateLeftIcy : play::UpdateRightIcy;
        UpdateUntil(update, [s] { return Slot(s).inPlay && Slot(s).state == play::kDeciding; });
    }
    for (int s = 1; s <= play::kCreatureSlots; ++s) {
        EXPECT_TRUE(Slot(s).inPlay) << s;
        EXPECT_TRUE(display::Sprites[play::SlotSprite(s)].Shown) << s;
    }
    // Each stands on its cell's top face (the Icys hang under theirs): the sprite's centre lies over the
    // cell's tessel centre, within the picture sizes of the art.
    struct Where {
        int slot, dy;  // sprite centre minus tessel centre
    } where[] = {{2, -20}, {1, -16}, {play::kSealSlot, -20}, {play::kLeftIcySlot, 54}, {play::kRightIcySlot, 48}};
    for (const Where& w : where) {
        const play::CreatureSlot& c = Slot(w.slot);
        board::Point tessel = board::TesselPoint(c.cellX, c.cellY);
        const display::SpriteRecord& r = display::Sprites[play::SlotSprite(w.slot)];
        EXPECT_EQ(r.Y - tessel.y, w.dy) << w.slot;
        EXPECT_LE(std::abs(r.X - tessel.x), 16) << w.slot;
    }
    display::ComposeFrame();
    testing_support::ExpectShownPictureMatchesGolden("creatures_all");
}

}  // namespace
