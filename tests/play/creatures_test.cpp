// The creatures on small fixture boards: the snow balls' drop-in, hops and falls, the hatching of the
// chaser and its choice of cell, the Icys' crossing and leaving, the seal's landings and its catch, the
// two ways of clearing the creatures, and the options and rounds that let each kind in.
#include <functional>

#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "tests/play/creature_fixture.h"

namespace {

using creature_fixture::CreatureTest;
using play::Creatures;

// The first generator state from which `draws` holds (it runs the draws from that state).
std::uint32_t SeedWhere(const std::function<bool()>& draws)
{
    // Seeds are tried from 1 upwards without a limit, so draws that no seed can produce would loop
    // for ever. The trial moves the generator on; callers assign the result to RndState again so
    // that the code under test repeats the same draws.
    for (std::uint32_t seed = 1;; ++seed) {
        frame::RndState = seed;
        if (draws()) return seed;
    }
}

// The seed whose first Rnd(3) is `direction` (1 or 2): a ball's or the seal's next decision.
std::uint32_t SeedForHop(int direction)
{
    // 1 is a hop down-left and 2 one down-right. The seed holds for the very next decision, so it
    // must be set after anything else that draws.
    return SeedWhere([direction] { return frame::Rnd(3) == direction; });
}

// Every cell of the lattice (x + y odd) of rows `top`..`bottom` and columns 1..39 holds `code`.
void FillLattice(int top, int bottom, char code)
{
    // Writes bare codes, without tessel references, sprites or a change to tesselsToChange. That
    // suffices for creatures that read codes; tests that look at a tessel's picture or the count
    // use PutTessel. Row 1 gets columns 2, 4, 6 and so on, row 10 gets 1, 3, 5.
    for (int y = top; y <= bottom; ++y)
        for (int x = 1; x < board::kPlayColumns; ++x)
            if ((x + y) % 2 == 1) board::SetCellCode(x, y, code);
}

// The helpers set a creature straight into its resting state, skipping countdown and entry, so
// that a test begins with the decision it is about.
class CreatureRules : public CreatureTest {
protected:
    // A snow ball resting on (x, y) in `slot`, about to decide.
    static void RestBall(int slot, int x, int y)
    {
        // `moving` = 1 together with kDeciding means that the wait is over and the next update
        // hops. A ball that has just dropped in has `moving` = 0 and a countdown to run first.
        play::CreatureSlot& c = Slot(slot);
        c.inPlay = 1;
        c.moving = 1;
        c.state = play::kDeciding;
        c.cellX = x;
        c.cellY = y;
        play::ShowOnBoard(play::SlotSprite(slot), 132 + 30 * x, 34 + 38 * y, 41);
    }

    // The chaser resting on (x, y), deciding at its next update.
    static void RestChaser(int x, int y)
    {
        // The chaser is a ball's record changed in three places: it does not use `moving` for its
        // wait but a countdown of its own, and chaserActive marks slot 1 as the chaser.
        RestBall(play::kChaserSlot, x, y);
        Slot(1).moving = 0;
        Creatures.chaserActive = 1;
        Creatures.chaserCountdown = 1;
    }

    // The seal resting on (x, y), deciding at its next update.
    static void RestSeal(int x, int y)
    {
        play::CreatureSlot& c = Slot(play::kSealSlot);
        c.inPlay = 1;
        c.moving = 1;
        c.state = play::kDeciding;
        c.cellX = x;
        c.cellY = y;
        // The seal rests 2 pixels further left than a ball on the same cell, 130 instead of 132,
        // with picture 10.
        play::ShowOnBoard(play::SlotSprite(play::kSealSlot), 130 + 30 * x, 34 + 38 * y, 10);
    }

    static void Updates(int n, void (*update)())
    {
        for (int i = 0; i < n; ++i) update();
    }
    // A helper of its own, because UpdateBallSlot takes the slot number and so does not fit the
    // plain function pointer of Updates.
    static void BallUpdates(int slot, int n)
    {
        for (int i = 0; i < n; ++i) play::UpdateBallSlot(slot);
    }
};

TEST_F(CreatureRules, BallDropsInOnItsStartAndRests)
{
    AddBallStart(10, 3);
    // The start needs a tessel under it, or there would be nothing for the ball to come to rest
    // on.
    PutTessel(10, 3);
    struct Case {
        int slot, countdown;
    } cases[] = {{2, 100}, {3, 150}};
    for (const Case& c : cases) {
        // One update short of the countdown the slot must still be empty, and the next one fills
        // it. Slot 3's countdown is untouched by slot 2's updates, so both cases can share one
        // board.
        BallUpdates(c.slot, c.countdown - 1);
        EXPECT_FALSE(Slot(c.slot).inPlay) << c.slot;
        BallUpdates(c.slot, 1);
        ASSERT_TRUE(Slot(c.slot).inPlay) << c.slot;
        const display::SpriteRecord& ball = Sprite(play::SlotSprite(c.slot));
        EXPECT_TRUE(ball.Shown && ball.Centred && ball.OnBoard);
        EXPECT_EQ(ball.X, 132 + 30 * 10);
        EXPECT_EQ(ball.Y, 38 * 3 - 186);
        EXPECT_EQ(ball.ImageNo, 41);
        // It drops 4 pixels an update until its lower edge is just below the top face's centre.
        int updates = 0;
        while (Slot(c.slot).state == play::kEntering && updates < 200) {
            BallUpdates(c.slot, 1);
            ++updates;
        }
        // The ball enters at 38 * 3 - 186 = -72 and rests at 34 + 38 * 3 = 148. That is 220
        // pixels, or 55 updates of 4.
        EXPECT_EQ(updates, 55) << c.slot;
        // The ball is 24 pixels high and centred, so its lower edge lies 12 below its position:
        // 148 + 12 = 160 = 46 + 114.
        EXPECT_EQ(ball.Y + 12, 46 + 38 * 3);
        // At rest the ball waits 30 updates before its first hop, counted by the same field that
        // counted down to its entry.
        EXPECT_EQ(Slot(c.slot).moving, 0);
        EXPECT_EQ(Slot(c.slot).countdown, 30);
    }
}

TEST_F(CreatureRules, BallHopsDownTheBoardAndRollsOff)
{
    FillLattice(1, 10, board::kUnchanged);
    // From column 20 ten hops can lead no further than columns 10 to 30. Whatever the generator
    // draws, the ball meets neither side edge and leaves at the bottom.
    RestBall(2, 20, 1);
    const display::SpriteRecord& ball = Sprite(play::SlotSprite(2));
    int row = 1;
    int updates = 0;
    while (Slot(2).state != play::kFallingOff && updates < 1000) {
        BallUpdates(2, 1);
        ++updates;
        // A new row is checked when the ball is at rest again, so positions in the middle of a hop
        // do not count. The last landing, in row 11, changes the state to kFallingOff and is
        // checked after the loop.
        if (Slot(2).state == play::kDeciding && Slot(2).cellY != row) {
            // A hop is one row down and one column aside, and ends on the new cell's resting point.
            EXPECT_EQ(Slot(2).cellY, row + 1);
            EXPECT_EQ(ball.X, 132 + 30 * Slot(2).cellX);
            EXPECT_EQ(ball.Y, 34 + 38 * Slot(2).cellY);
            row = Slot(2).cellY;
        }
    }
    ASSERT_EQ(Slot(2).state, play::kFallingOff);
    EXPECT_EQ(Slot(2).cellY, 11);  // the empty row under the board
    // For the fall the picture changes from the slot's own sprite to its sprite behind the board,
    // so that the board covers it. Just one of the two is shown at a time.
    EXPECT_FALSE(ball.Shown);
    EXPECT_TRUE(Sprite(play::BehindSprite(2)).Shown);
    EXPECT_FALSE(play::TheRound.hit);
    while (Slot(2).inPlay && updates < 2000) {
        BallUpdates(2, 1);
        ++updates;
    }
    EXPECT_FALSE(Slot(2).inPlay);
    EXPECT_FALSE(Sprite(play::BehindSprite(2)).Shown);
    // A ball that rolled off comes back after 25 updates, sooner than the 100 it waited at the
    // start of the round.
    EXPECT_EQ(Slot(2).countdown, 25);
}

TEST_F(CreatureRules, BallFallsOnEmptyCellsColumnZeroAndTheMargin)
{
    struct Case {
        int x, y, direction;
        char target;
        bool falls;
    } cases[] = {
        {10, 4, 2, '.', false},  // a tessel carries it
        {10, 4, 1, ' ', true},   // an empty cell
        {10, 4, 2, 'x', false},  // another code carries it, as a tessel does
        {1, 4, 1, '.', true},    // column 0 throws balls off even under a tessel
        {39, 4, 2, 0, true},     // the margin right of the playfield
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, or the target cell of one case would still carry the ball
        // of the next.
        SetUp();
        int tx = c.x + (c.direction == 1 ? -1 : 1);
        // Just the cell the ball lands on is written; the one it rests on stays empty. What
        // decides is the target, and it is read at the landing, not at the start of the hop.
        board::SetCellCode(tx, c.y + 1, c.target);
        RestBall(2, c.x, c.y);
        frame::RndState = SeedForHop(c.direction);
        // 15 updates make one whole hop, the update that takes the decision included, so the
        // landing has just been judged.
        BallUpdates(2, 15);
        EXPECT_EQ(Slot(2).cellX, tx);
        EXPECT_EQ(Slot(2).state == play::kFallingOff, c.falls) << c.x << " " << c.direction << " " << int(c.target);
    }
}

TEST_F(CreatureRules, FirstBallHatchesIntoTheChaserUnlessItsCellStandsAlone)
{
    struct Case {
        bool neighbour;  // a tessel up-right of the ball's cell
        bool hatches;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SetUp();
        PutTessel(10, 5);
        if (c.neighbour) PutTessel(11, 4);
        RestBall(1, 10, 5);
        const display::SpriteRecord& ball = Sprite(play::SlotSprite(1));
        // A single update is enough, because the first ball hatches instead of hopping. Its cell
        // must therefore be unchanged.
        BallUpdates(1, 1);
        EXPECT_EQ(Slot(1).cellX, 10);
        EXPECT_EQ(Slot(1).cellY, 5);
        EXPECT_EQ(Creatures.chaserActive, c.hatches ? 1 : 0);
        if (c.hatches) {
            // The chaser stands 4 pixels left of and 4 below the place where the ball rested, as
            // its picture is a different one.
            EXPECT_EQ(ball.X, 132 + 300 - 4);
            EXPECT_EQ(ball.Y, 34 + 190 + 4);
            // The chaser waiting for its first hop no longer shows a ball's picture.
            EXPECT_TRUE(ball.ImageNo >= 18 && ball.ImageNo <= 25) << ball.ImageNo;
            EXPECT_EQ(Slot(1).state, play::kDeciding);
            EXPECT_EQ(Creatures.chaserCountdown, 3);
        } else {
            // With no tessel next to it the chaser would have nowhere to hop, so the ball falls
            // off from its own cell and chaserActive stays 0.
            EXPECT_EQ(Slot(1).state, play::kFallingOff);
            EXPECT_TRUE(Sprite(play::BehindSprite(1)).Shown);
        }
    }
}

TEST_F(CreatureRules, BallOfSlotOneHatchesBeforeAPerch)
{
    PutTessel(10, 5);
    PutTessel(11, 4);
    // Both cells below the ball are perches, so the outcome does not depend on the direction drawn
    // and no seed is needed. The tessel on (11, 4) is the neighbour that lets it hatch.
    board::SetCellCode(9, 6, board::kPerch);
    board::SetCellCode(11, 6, board::kPerch);
    RestBall(1, 10, 5);
    BallUpdates(1, 1);
    EXPECT_TRUE(Creatures.chaserActive);
    EXPECT_EQ(board::CellCode(9, 6), board::kPerch);
}

TEST_F(CreatureRules, ChaserAimsAtNibbet)
{
    struct Case {
        int nx, ny;
        bool upLeftOpen;
        int expected;
    } cases[] = {
        {14, 9, true, board::DownRight}, {6, 9, true, board::DownLeft},  {14, 1, true, board::UpRight},
        {6, 1, true, board::UpLeft},     {4, 5, true, board::UpLeft},    {16, 5, true, board::UpRight},
        {10, 9, true, board::UpLeft},    {10, 9, false, board::UpRight}, {10, 5, true, board::UpLeft},
    };
    // A first draw of anything but 2 makes the chaser follow its aim. One seed serves all the
    // cases, as it is set again just before each decision.
    std::uint32_t taken = SeedWhere([] { return frame::Rnd(5) != 2; });
    for (const Case& c : cases) {
        SetUp();
        // All four neighbours are tessels unless a case closes the one up-left, so the choice
        // follows from where Nibbet stands. On the same row the chaser goes up towards his side;
        // on the same column or cell it prefers up-left, and up-right if that is closed.
        for (int d = 1; d <= 4; ++d) {
            levels::Cell n = board::Neighbour(10, 5, d);
            if (d != board::UpLeft || c.upLeftOpen) PutTessel(n.x, n.y);
        }
        RestChaser(10, 5);
        PlaceNibbet(c.nx, c.ny);
        frame::RndState = taken;
        play::UpdateChaser();
        EXPECT_EQ(Slot(1).state, c.expected) << c.nx << "," << c.ny;
        // The flag is set by the deciding update itself, not when the chaser has left its cell.
        EXPECT_TRUE(Creatures.chaserMidHop);
    }
}

TEST_F(CreatureRules, ChaserSometimesOrWhenBlockedChoosesAtRandom)
{
    // Nibbet lies down-right. A first draw of 2 (one in five), or a blocked aim, makes the chaser draw a
    // direction: 1 up-right, 2 up-left, 3 down-left, 4 down-right; 0 is drawn again.
    struct Case {
        bool aimOpen;
        // `&&` stops at the first draw that does not match, so each row lists the draws in the
        // order the chaser makes them. With the aim blocked there is no draw for following it: the
        // first one is already a direction, which is why 4 and then 3 ends down-left.
        std::function<bool()> draws;
        int expected;
    } cases[] = {
        {true, [] { return frame::Rnd(5) == 2 && frame::Rnd(5) == 1; }, board::UpRight},
        {true, [] { return frame::Rnd(5) == 2 && frame::Rnd(5) == 0 && frame::Rnd(5) == 3; }, board::DownLeft},
        {false, [] { return frame::Rnd(5) == 2; }, board::UpLeft},
        {false, [] { return frame::Rnd(5) == 4 && frame::Rnd(5) == 3; }, board::DownLeft},  // 4 is blocked
    };
    for (const Case& c : cases) {
        SetUp();
        PutTessel(9, 4);
        PutTessel(11, 4);
        PutTessel(9, 6);
        // (11, 6) is the cell on the way to Nibbet at (14, 9). Leaving it empty blocks the aim,
        // while the other three neighbours stay open to a random choice.
        if (c.aimOpen) PutTessel(11, 6);
        RestChaser(10, 5);
        PlaceNibbet(14, 9);
        frame::RndState = SeedWhere(c.draws);
        play::UpdateChaser();
        EXPECT_EQ(Slot(1).state, c.expected);
    }
}

TEST_F(CreatureRules, ChaserWithNowhereToGoWaitsInsteadOfHanging)
{
    // The board: an isolated ball start in row 1. Row 0 holds no cells, so the ball hatches, and
    // no neighbour is one the chaser may enter.
    PutTessel(10, 1);
    // A perch is a cell, but not one the chaser may enter, and (11, 2) is empty. A search that
    // drew directions until one fitted would not return from here.
    board::SetCellCode(9, 2, board::kPerch);
    RestBall(1, 10, 1);
    BallUpdates(1, 1);
    ASSERT_TRUE(Creatures.chaserActive);
    // 300 updates hold many times the wait between two hops, so the chaser has had to decide again
    // and again without moving.
    Updates(300, play::UpdateChaser);
    EXPECT_EQ(Slot(1).state, play::kDeciding);
    EXPECT_EQ(Slot(1).cellX, 10);
    EXPECT_EQ(Slot(1).cellY, 1);
    EXPECT_FALSE(Creatures.chaserMidHop);
}

TEST_F(CreatureRules, ChaserWaitsLessBetweenHopsInLaterRounds)
{
    for (int round = 1; round <= 4; ++round) {
        SetUp();
        play::TheGame.round = round;
        FillLattice(1, 10, board::kUnchanged);
        RestChaser(10, 5);
        // Nibbet is far off, so the chaser keeps hopping and does not reach him. With every
        // lattice cell filled the wait is not affected by a blocked way.
        PlaceNibbet(30, 9);
        Updates(15, play::UpdateChaser);  // the decision and the whole hop
        ASSERT_EQ(Slot(1).state, play::kDeciding);
        int wait = 0;
        while (Slot(1).state == play::kDeciding && wait < 50) {
            play::UpdateChaser();
            ++wait;
        }
        // 13 updates in round 1, 11 in round 2, 9 in round 3 and 7 in round 4. The count includes
        // the update that starts the next hop.
        EXPECT_EQ(wait, 15 - 2 * round) << round;
    }
}

TEST_F(CreatureRules, ChaserFallsOffOntoAnEmptyCellWhileNibbetRides)
{
    PutTessel(10, 5);
    RestChaser(10, 5);
    PlaceNibbet(14, 9);
    // During a ride the chaser follows its aim without asking for a tessel: it hops down-right
    // onto the empty (11, 6). When Nibbet is not riding, an empty cell blocks the aim.
    play::TheRound.riding = 1;
    Updates(15, play::UpdateChaser);
    EXPECT_EQ(Slot(1).state, play::kFallingOff);
    // The points come with the landing on the empty cell, while the chaser's picture is still
    // falling behind the board.
    EXPECT_EQ(play::TheGame.score, 250);
    EXPECT_FALSE(Sprite(play::SlotSprite(1)).Shown);
    EXPECT_TRUE(Sprite(play::BehindSprite(1)).Shown);
    int updates = 0;
    while (Creatures.chaserActive && updates < 200) {
        play::UpdateChaser();
        ++updates;
    }
    EXPECT_FALSE(Creatures.chaserActive);
    EXPECT_FALSE(Slot(1).inPlay);
    // The slot is free for a ball again after 75 updates, half of its first countdown of 150.
    EXPECT_EQ(Slot(1).countdown, 75);
}

TEST_F(CreatureRules, HoppingBallsHitNibbetButDroppingAndRestingOnesDoNot)
{
    PutTessel(10, 5);
    PutTessel(11, 6);
    AddBallStart(11, 6);
    PlaceNibbet(11, 6);
    // Nibbet's sprite stands where a ball resting on his cell is centred.
    display::Sprites[board::kNibbetSprite].X = 132 + 30 * 11;
    display::Sprites[board::kNibbetSprite].Y = 34 + 38 * 6;
    Slot(3).countdown = 1;
    // One update enters, 55 drop the ball onto its cell and 30 are its rest, so this stops just
    // before it would hop. It has passed through Nibbet's place and stayed there without a hit.
    BallUpdates(3, 1 + 55 + 30);  // drops in onto his cell and rests there
    EXPECT_EQ(Slot(3).state, play::kDeciding);
    EXPECT_FALSE(play::TheRound.hit);

    RestBall(2, 10, 5);
    // The hop goes down-right from (10, 5) to Nibbet's cell. One update and then 14 more make it
    // whole, which separates the far start of the hop from its end.
    frame::RndState = SeedForHop(2);
    BallUpdates(2, 1);
    EXPECT_FALSE(play::TheRound.hit) << "at the start of its hop it is still far away";
    BallUpdates(2, 14);
    EXPECT_TRUE(play::TheRound.hit);
}

TEST_F(CreatureRules, SealTurnsTesselsBackWhereItLands)
{
    struct Case {
        // `toChange` is 1 just for '+', the finished tessel, which has to be changed again. A '/'
        // was still counted as unfinished, so turning it back leaves the count as it is.
        char before, after;
        int toChange;  // change of tesselsToChange
        bool fallsOff;
    } cases[] = {
        {'+', '.', 1, false}, {'/', '.', 0, false}, {'.', '.', 0, false}, {'*', '*', 0, false}, {' ', ' ', 0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // A tessel needs its reference and sprite, because the seal also resets the picture; the
        // other codes have none and are written alone.
        if (board::IsTesselCode(c.before)) {
            PutTessel(9, 6, c.before);
        } else {
            board::SetCellCode(9, 6, c.before);
        }
        // Taken after PutTessel, which adds unfinished tessels to the count itself, so the
        // difference shows the seal's landing alone.
        int before = board::TheBoard.tesselsToChange;
        RestSeal(10, 5);
        frame::RndState = SeedForHop(1);
        Updates(15, play::UpdateSeal);
        EXPECT_EQ(board::CellCode(9, 6), c.after) << c.before;
        EXPECT_EQ(board::TheBoard.tesselsToChange - before, c.toChange) << c.before;
        EXPECT_EQ(Slot(play::kSealSlot).state == play::kFallingOff, c.fallsOff) << c.before;
        if (board::IsTesselCode(c.after)) {
            EXPECT_EQ(Sprite(board::TesselSprite(9, 6)).ImageNo, board::TheBoard.imageBase) << c.before;
        }
    }
}

TEST_F(CreatureRules, SealPicturesFollowItsSteps)
{
    PutTessel(9, 6);
    RestSeal(10, 5);
    frame::RndState = SeedForHop(1);
    for (int step = 1; step <= 15; ++step) {
        play::UpdateSeal();
        // The update that decides is already step 1 of the hop. Steps 1 to 7 show picture 11,
        // steps 8 to 15 picture 10, the one the seal also rests with.
        EXPECT_EQ(Sprite(play::SlotSprite(play::kSealSlot)).ImageNo, step <= 7 ? 11 : 10) << step;
    }
}

TEST_F(CreatureRules, SealOffTheBoardFallsWithoutWriting)
{
    struct Case {
        // From column 0 a hop down-left ends in column -1, from column 39 one down-right ends in
        // column 40. The slot keeps that column, so a landing must test the cell before it uses it
        // as an index.
        int x, direction, tx;
    } cases[] = {{0, 1, -1}, {39, 2, 40}};
    for (const Case& c : cases) {
        SetUp();
        RestSeal(c.x, 5);
        frame::RndState = SeedForHop(c.direction);
        Updates(15, play::UpdateSeal);
        EXPECT_EQ(Slot(play::kSealSlot).cellX, c.tx);
        EXPECT_EQ(Slot(play::kSealSlot).state, play::kFallingOff) << c.tx;
        EXPECT_EQ(board::CellCode(c.tx, 6), board::kNoCell) << "nothing written";
        EXPECT_TRUE(Sprite(play::BehindSprite(play::kSealSlot)).Shown);
    }
}

TEST_F(CreatureRules, NibbetCatchesTheSealForPoints)
{
    PutTessel(9, 6);
    RestSeal(10, 5);
    PlaceNibbet(9, 6);
    // PlaceNibbet stands him on his own standing point. His sprite is moved to where a seal
    // resting on (9, 6) is drawn, so that the two are sure to meet during the hop.
    display::Sprites[board::kNibbetSprite].X = 130 + 30 * 9;
    display::Sprites[board::kNibbetSprite].Y = 34 + 38 * 6;
    frame::RndState = SeedForHop(1);
    int updates = 0;
    // The loop ends as soon as the slot is empty. The limit of 15 is one hop, so the catch has to
    // come before or at the landing.
    while (Slot(play::kSealSlot).inPlay && updates < 15) {
        play::UpdateSeal();
        ++updates;
    }
    EXPECT_FALSE(Slot(play::kSealSlot).inPlay);
    EXPECT_EQ(play::TheGame.score, 150);
    EXPECT_FALSE(Sprite(play::SlotSprite(play::kSealSlot)).Shown);
    // After a catch the seal waits 100 updates, half of the 200 it begins a round with.
    EXPECT_EQ(Slot(play::kSealSlot).countdown, 100);
    EXPECT_FALSE(play::TheRound.hit) << "the seal never hits";
}

TEST_F(CreatureRules, SealDroppingOntoNibbetIsCaughtBeforeItTurnsItsStartBack)
{
    AddBallStart(10, 5);
    // The start is a finished tessel, the one kind whose code a landing seal visibly changes, so
    // an unchanged code means that the seal did not land.
    PutTessel(10, 5, board::kFinished);
    PlaceNibbet(10, 5);
    display::Sprites[board::kNibbetSprite].X = 130 + 300;
    display::Sprites[board::kNibbetSprite].Y = 34 + 190;
    Slot(play::kSealSlot).countdown = 1;
    // The two draws let the seal in and put it on start 1, the sole start of this board.
    frame::RndState = SeedWhere([] { return frame::Rnd(13) == 2 && frame::Rnd(2) == 1; });
    play::UpdateSeal();
    ASSERT_TRUE(Slot(play::kSealSlot).inPlay);
    // While dropping in the seal shows picture 40, not the 10 and 11 of its hops.
    EXPECT_EQ(Sprite(play::SlotSprite(play::kSealSlot)).ImageNo, 40);
    Updates(80, play::UpdateSeal);
    EXPECT_EQ(play::TheGame.score, 150);
    EXPECT_EQ(board::CellCode(10, 5), board::kFinished);
}

// Adds one walk that serves both Icys: they follow the same states, mirrored, and differ in their
// entry point, pictures and direction.
class Icys : public CreatureRules {
protected:
    // Lets the Icy of `slot` enter at its next update and follows it across the board until it has gone,
    // checking every finished move against the cell it reports.
    void Cross(int slot, void (*update)(), int startX, int startY)
    {
        play::TheGame.round = 3;
        Slot(slot).countdown = 1;
        // The Icy enters unless this draw is 2. The range depends on the round: 4 in round 3, as
        // here, and 5 in round 2, as in IcyDropsAwayFromAnEmptyCell.
        frame::RndState = SeedWhere([] { return frame::Rnd(4) != 2; });
        update();
        ASSERT_TRUE(Slot(slot).inPlay);
        const display::SpriteRecord& icy = Sprite(play::SlotSprite(slot));
        board::Point entry = slot == play::kLeftIcySlot ? board::LeftIcyEntryPoint(startX, startY)
                                                        : board::RightIcyEntryPoint(startX, startY);
        EXPECT_EQ(icy.X, entry.x);
        EXPECT_EQ(icy.Y, entry.y);
        EXPECT_EQ(icy.ImageNo, slot == play::kLeftIcySlot ? 26 : 33);
        int updates = 0;
        while (Slot(slot).state == play::kEntering && updates < 200) {
            update();
            ++updates;
        }
        // The resting place is measured once, at the end of the entry, and later rests are
        // compared with it. A move that stops a pixel short would show here, as the error adds up
        // from cell to cell.
        int restY = icy.Y - 38 * startY;  // where it hangs under a cell, less the row
        int restX = icy.X - 30 * startX;
        // Turns the column difference into progress: the left Icy must gain columns and the right
        // one lose them.
        int sign = slot == play::kLeftIcySlot ? 1 : -1;
        int moves = 0;
        int lastX = startX;
        while (Slot(slot).state != play::kFallingOff && updates < 5000) {
            int before = Slot(slot).state;
            update();
            ++updates;
            const play::CreatureSlot& c = Slot(slot);
            // States 1 and 2 are the Icy's two moves. Going from one of them back to kDeciding is
            // a finished move, the moment at which sprite and cell must agree.
            if ((before == 1 || before == 2) && c.state == play::kDeciding) {
                EXPECT_EQ(icy.X, restX + 30 * c.cellX);
                EXPECT_EQ(icy.Y, restY + 38 * c.cellY);
                // On the lattice the next cell of the same row is two columns away and one in a
                // neighbouring row one column. A difference of 0 or less would mean that the Icy
                // turned back.
                EXPECT_TRUE((c.cellX - lastX) * sign == 1 || (c.cellX - lastX) * sign == 2)
                    << lastX << " to " << c.cellX << "," << c.cellY << " after " << updates;
                lastX = c.cellX;
                ++moves;
            }
        }
        ASSERT_EQ(Slot(slot).state, play::kFallingOff);
        const play::CreatureSlot& c = Slot(slot);
        // The board is full, so the Icy can drop away nowhere but past an edge: a side, or above
        // row 2.
        EXPECT_TRUE(c.cellX < 1 || c.cellY < 2 || c.cellX > 39) << c.cellX << "," << c.cellY;
        EXPECT_GT(moves, 2);
        EXPECT_FALSE(icy.Shown);
        EXPECT_TRUE(Sprite(play::BehindSprite(slot)).Shown);
        while (Slot(slot).inPlay && updates < 6000) {
            update();
            ++updates;
        }
        EXPECT_FALSE(Slot(slot).inPlay);
        // An Icy that has gone returns after 100 updates, sooner than its first entry at 250 or
        // 300.
        EXPECT_EQ(Slot(slot).countdown, 100);
        EXPECT_FALSE(Sprite(play::BehindSprite(slot)).Shown);
    }
};

TEST_F(Icys, LeftIcyCrossesToTheRightAndDropsAway)
{
    FillLattice(1, 10, board::kUnchanged);
    board::TheBoard.leftIcyStart = {3, 10};
    Cross(play::kLeftIcySlot, play::UpdateLeftIcy, 3, 10);
    EXPECT_FALSE(Creatures.leftIcyOnBoard);
}

TEST_F(Icys, RightIcyCrossesToTheLeftAndDropsAway)
{
    FillLattice(1, 10, board::kUnchanged);
    board::TheBoard.rightIcyStart = {36, 9};
    Cross(play::kRightIcySlot, play::UpdateRightIcy, 36, 9);
    EXPECT_FALSE(Creatures.rightIcyOnBoard);
}

TEST_F(Icys, TheRandomSequenceDoesNotDependOnTheSoundSetting)
{
    // The Icys' grunt after each move is drawn whether or not it can be heard.
    std::uint32_t finalState[2] = {};
    for (int sound = 0; sound <= 1; ++sound) {
        SetUp();
        // Set after SetUp, which switches the sound off, and once for each pass. All else, the
        // seed 7 included, is the same in both.
        settings::Settings.soundAllowed = sound;
        FillLattice(1, 10, board::kUnchanged);
        board::TheBoard.leftIcyStart = {3, 10};
        play::TheGame.round = 2;
        Slot(play::kLeftIcySlot).countdown = 1;
        frame::RndState = 7;
        for (int i = 0; i < 400; ++i) play::UpdateLeftIcy();
        finalState[sound] = frame::RndState;
    }
    // Equal states after 400 updates mean that both passes made the same number of draws. A grunt
    // drawn just when it is audible would shift everything that follows.
    EXPECT_EQ(finalState[0], finalState[1]);
}

TEST_F(Icys, IcyDropsAwayFromAnEmptyCell)
{
    // The start is the board's one tessel, so whichever move the Icy chooses ends on an empty
    // cell.
    PutTessel(10, 8);
    board::TheBoard.leftIcyStart = {10, 8};
    play::TheGame.round = 2;
    Slot(play::kLeftIcySlot).countdown = 1;
    frame::RndState = SeedWhere([] { return frame::Rnd(5) != 2; });
    int updates = 0;
    while (Slot(play::kLeftIcySlot).state != play::kFallingOff && updates < 200) {
        play::UpdateLeftIcy();
        if (Slot(play::kLeftIcySlot).state == 1 || Slot(play::kLeftIcySlot).state == 2) {
            EXPECT_TRUE(Creatures.leftIcyOnBoard);
        }
        ++updates;
    }
    EXPECT_EQ(Slot(play::kLeftIcySlot).state, play::kFallingOff);
    // It has left column 10, so it dropped away after a move and not from the tessel it entered
    // under.
    EXPECT_NE(Slot(play::kLeftIcySlot).cellX, 10);
}

TEST_F(Icys, RightIcysDropAwayEndsWhenNibbetsFallTakesItsSprite)
{
    // Right Icy drops away on sprite 6, the sprite Nibbet falls with.
    play::CreatureSlot& c = Slot(play::kRightIcySlot);
    c.inPlay = 1;
    c.moving = 1;
    c.state = play::kFallingOff;
    // The slot remembers the picture it drops away with, 33, the same as on the sprite. This is
    // the state before the sprite is taken over.
    c.picture = 33;
    play::ShowOnBoard(play::BehindSprite(play::kRightIcySlot), 400, 300, 33);
    play::UpdateRightIcy();
    // The Icy leaves upwards, 10 pixels an update: 300 becomes 290, since y grows down the screen.
    EXPECT_EQ(Sprite(6).Y, 290);
    // Nibbet falls: his picture moves to sprite 6.
    play::ShowOnBoard(board::kFallingSprite, 250, 200, 3);
    // Sprite 6 now shows picture 3 while the slot still holds 33. The update must give up the slot
    // and leave the sprite as it is, or Nibbet's fall would be moved or hidden.
    play::UpdateRightIcy();
    EXPECT_FALSE(c.inPlay);
    EXPECT_EQ(Sprite(6).X, 250);
    EXPECT_EQ(Sprite(6).Y, 200);
    EXPECT_EQ(Sprite(6).ImageNo, 3);
    play::UpdateRightIcy();
    EXPECT_EQ(Sprite(6).Y, 200) << "the Icy no longer moves Nibbet's falling picture";
}

TEST_F(CreatureRules, OptionsAndRoundsLetEachKindIn)
{
    struct Case {
        int round;
        int leftIcy, rightIcy, seal;
        bool leftRuns, rightRuns, sealRuns;
    } cases[] = {
        {1, 1, 1, 1, false, false, true}, {2, 1, 1, 1, true, false, true}, {3, 1, 1, 1, true, true, true},
        {4, 1, 1, 1, true, true, true},   {4, 0, 1, 1, false, true, true}, {4, 1, 0, 1, true, false, true},
        {4, 1, 1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        play::TheGame.round = c.round;
        settings::Settings.leftIcy = c.leftIcy;
        settings::Settings.rightIcy = c.rightIcy;
        settings::Settings.seal = c.seal;
        play::UpdateCreatures();
        // A single update changes the countdown of each kind that is let in, and leaves the others
        // at their starting 250, 300 and 200. The left Icy runs from round 2, the right one from
        // round 3, the seal from round 1, each if its option is on.
        EXPECT_EQ(Slot(play::kLeftIcySlot).countdown != 250, c.leftRuns) << c.round;
        EXPECT_EQ(Slot(play::kRightIcySlot).countdown != 300, c.rightRuns) << c.round;
        EXPECT_EQ(Slot(play::kSealSlot).countdown != 200, c.sealRuns) << c.round;
    }
}

TEST_F(CreatureRules, OnlyTheLevelsBallSlotsSpawn)
{
    AddBallStart(10, 3);
    play::TheGame.ballSlots = 2;
    // Round 1 keeps both Icys out and the next line the seal, so the ball slots are what runs
    // here.
    play::TheGame.round = 1;
    settings::Settings.seal = 0;
    bool secondSpawned = false;
    bool thirdSpawned = false;
    for (int i = 0; i < 400; ++i) {
        play::UpdateCreatures();
        // Remembered from update to update, because no tessel is put on the board: a ball that
        // came in has fallen off again before long and its slot may be empty at the end.
        secondSpawned = secondSpawned || Slot(2).inPlay;
        thirdSpawned = thirdSpawned || Slot(3).inPlay;
    }
    EXPECT_TRUE(secondSpawned);
    EXPECT_FALSE(thirdSpawned);
    // The third slot is not merely kept from spawning: its countdown of 150 has not moved in 400
    // updates.
    EXPECT_EQ(Slot(3).countdown, 150);
}

TEST_F(CreatureRules, ClearingAfterALossEmptiesEverySlot)
{
    RestBall(2, 10, 5);
    RestBall(3, 12, 5);
    RestChaser(20, 5);
    // Ball 2 is in the middle of its fall, with its picture on the sprite behind the board, so the
    // clearing has to hide both sprites of a slot.
    Slot(2).state = play::kFallingOff;
    play::MoveBehindBoard(2);
    RestSeal(14, 3);
    Creatures.leftIcyOnBoard = 1;
    Creatures.rightIcyOnBoard = 1;
    // Nibbet is not riding here, so every slot is emptied, the chaser's included. With `riding`
    // set the same call throws off some creatures and spares others, as the last test shows.
    frame::Run(play::ClearCreatures());
    for (int s = 1; s <= play::kCreatureSlots; ++s) {
        EXPECT_FALSE(Sprite(play::SlotSprite(s)).Shown) << s;
        EXPECT_FALSE(Sprite(play::BehindSprite(s)).Shown) << s;
        EXPECT_FALSE(Slot(s).inPlay) << s;
        EXPECT_EQ(Slot(s).state, 0) << s;
        // The slots start over with their full countdowns, not with the shorter ones that follow a
        // fall or a catch.
        EXPECT_EQ(Slot(s).countdown, play::StartCountdown(s)) << s;
    }
    EXPECT_EQ(Slot(1).countdown, 150);
    EXPECT_EQ(Slot(6).countdown, 300);
    EXPECT_FALSE(Creatures.chaserActive);
    EXPECT_FALSE(Creatures.leftIcyOnBoard || Creatures.rightIcyOnBoard);
}

TEST_F(CreatureRules, ALandingFromABirdThrowsTheBallsAndTheSealOff)
{
    RestChaser(20, 5);   // not thrown off
    RestBall(2, 10, 5);  // thrown off
    RestBall(3, 12, 1);  // still far up in its drop-in: stays
    // The ball counts as resting by its state, but its sprite is above the screen. Its height is
    // what spares it.
    display::Sprites[play::SlotSprite(3)].Y = -60;
    RestSeal(14, 3);  // thrown off
    // A resting seal with 20 updates still to wait: being thrown off must not wait for this
    // countdown.
    Slot(play::kSealSlot).moving = 0;
    Slot(play::kSealSlot).countdown = 20;
    // This flag makes ClearCreatures act as after a bird's landing. It is cleared again before the
    // updates below, as the ride is over by then.
    play::TheRound.riding = 1;
    frame::Run(play::ClearCreatures());
    // 100 points each for ball 2 and the seal; the chaser and ball 3 bring none.
    EXPECT_EQ(play::TheGame.score, 200);
    EXPECT_EQ(Slot(1).state, play::kDeciding);
    EXPECT_EQ(Slot(2).state, play::kThrownOff);
    EXPECT_EQ(Slot(3).state, play::kDeciding);
    EXPECT_EQ(Slot(play::kSealSlot).state, play::kThrownOff);
    play::TheRound.riding = 0;
    // They rise off the top of the screen and their slots empty, the seal at once though it was resting.
    for (int i = 0; i < 60 && Slot(2).inPlay; ++i) play::UpdateBallSlot(2);
    for (int i = 0; i < 60 && Slot(play::kSealSlot).inPlay; ++i) play::UpdateSeal();
    EXPECT_FALSE(Slot(2).inPlay);
    // A ball thrown off stays away for 150 updates, much longer than the 25 after it rolls off by
    // itself.
    EXPECT_EQ(Slot(2).countdown, 150);
    EXPECT_FALSE(Slot(play::kSealSlot).inPlay);
    EXPECT_TRUE(Creatures.chaserActive);
}

}  // namespace
