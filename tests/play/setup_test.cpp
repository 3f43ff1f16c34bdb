// The round set-up on small layouts: sprites and start cells, the warnings, and the layouts it must
// mend (stray perches, birds on tessels, too many tessels, tessel shapes out of range).
#include "game/board/setup.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "tests/play/round_fixture.h"

namespace {

using round_fixture::RoundTest;

// Starts rounds on small layouts and checks what the set-up leaves in the board, the sprites, the
// round and game state and the recorded messages. A test changes a copy of SmallLayout and hands
// it to Start; the shape test writes levels::Layout itself and calls BuildBoard directly. The
// checks read shared globals such as TheBoard and Sprites, so they describe only the latest start.
// Row strings count columns from 0 but fill the board from row 1; tessels take sprites from 300 in
// reading order, birds from 160.
class SetUpTest : public RoundTest {};

TEST_F(SetUpTest, TesselsBirdsAndNibbetGetTheirSprites)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    round_fixture::SetRows(layout, {" . /", "  + ", "*   "});  // row 3: a perch at (0, 3)
    layout.birdCount = 1;
    layout.birds[0] = {{0, 3}, 'R', {1, 2}};
    layout.tesselShape = 2;
    ASSERT_TRUE(Start(layout));

    const board::Board& b = board::TheBoard;
    EXPECT_EQ(b.tesselCount, 3);
    EXPECT_EQ(b.tesselsToChange, 2) << "'.' and '/' are still to change";
    // Shapes are four pictures apart, starting at 89, so shape 2 begins at 89 + 4 * (2 - 1) = 93.
    // The first three pictures show '.', '/' and '+', and the fourth, 96, is the target checked
    // further down.
    EXPECT_EQ(b.imageBase, 93);
    EXPECT_EQ(b.singleUseBirds, 1);
    struct Tessel {
        int x, y, sprite, image;
    } tessels[] = {{1, 1, 300, 93}, {3, 1, 301, 94}, {2, 2, 302, 95}};
    for (const Tessel& t : tessels) {
        const display::SpriteRecord& r = display::Sprites[t.sprite];
        board::Point at = board::TesselPoint(t.x, t.y);
        EXPECT_TRUE(r.Shown && r.Centred && r.OnBoard) << t.sprite;
        EXPECT_EQ(r.X, at.x) << t.sprite;
        EXPECT_EQ(r.Y, at.y) << t.sprite;
        EXPECT_EQ(r.ImageNo, t.image) << t.sprite;
        EXPECT_FALSE(r.Stretched) << "the assembly ends at the tessels' own size";
        EXPECT_EQ(board::TesselSprite(t.x, t.y), t.sprite);
    }
    EXPECT_EQ(board::CellCode(0, 3), '*');
    // Indexed row first, then column, the reverse of CellCode(x, y). A perch holds its bird's
    // number counted from 1, so birds[0] appears as 1.
    EXPECT_EQ(b.tesselRefs[3][0], 1);
    // The wings beat during the assembly: a picture of the single-use bird's group facing right.
    EXPECT_GE(display::Sprites[160].ImageNo, 46);
    EXPECT_LE(display::Sprites[160].ImageNo, 49);
    EXPECT_EQ(display::Sprites[160].X, board::SingleUsePerchPoint(0, 3).x);
    EXPECT_FALSE(display::Sprites[160].Stretched);

    const display::SpriteRecord& nibbet = display::Sprites[board::kNibbetSprite];
    EXPECT_TRUE(nibbet.Shown);
    EXPECT_EQ(nibbet.X, board::StandingPoint(5, 4).x);
    EXPECT_EQ(nibbet.Y, board::StandingPoint(5, 4).y);
    EXPECT_EQ(nibbet.ImageNo, 2);
    EXPECT_EQ(b.respawnX, 5);
    EXPECT_EQ(b.respawnY, 4);
    EXPECT_EQ(play::TheNibbet.nibbetX, 5);
    EXPECT_EQ(display::Sprites[board::kTargetSprite].ImageNo, 96);

    // The margins: row 11 empty under the playfield, row 0 and columns 40..49 no cell.
    EXPECT_EQ(board::CellCode(3, 11), ' ');
    EXPECT_EQ(board::CellCode(3, 0), 0);
    EXPECT_EQ(board::CellCode(40, 5), 0);
    EXPECT_TRUE(round_fixture::Messages.empty());
}

TEST_F(SetUpTest, MissingStartCellsAreReportedAndNoTickRuns)
{
    struct Case {
        bool nibbet, balls, right, left;
        const char* text;
    } cases[] = {
        {false, true, true, true, "Nibbet Start Tessel is Undefined!\n"},
        {true, false, true, true, "No Snow Ball Starts have been defined!\n"},
        {true, true, false, false, "Right Icy's Start Tessel is Undefined!\nLeft Icy's Start Tessel is Undefined!\n"},
        {true, true, true, false, "Left Icy's Start Tessel is Undefined!\n"},
    };
    // Every case spoils a fresh layout, so faults don't add up. {0, 0} can mean "no start cell"
    // because row 0 is not part of the board.
    for (const Case& c : cases) {
        round_fixture::Messages.clear();
        levels::RoundLayout layout = round_fixture::SmallLayout();
        if (!c.nibbet) layout.startNibbet = {0, 0};
        if (!c.balls) layout.ballStarts = 0;
        if (!c.right) layout.rightIcyStart = {0, 0};
        if (!c.left) layout.leftIcyStart = {0, 0};
        EXPECT_FALSE(Start(layout)) << c.text;
        ASSERT_EQ(round_fixture::Messages.size(), 1u);
        EXPECT_EQ(round_fixture::Messages[0].title, "Warning!");
        EXPECT_EQ(round_fixture::Messages[0].text,
                  std::string(c.text) + "There are errors!\nGame will exit, go to Construction Set to fix them.\n");
        EXPECT_EQ(play::TheRound.setUpFailed, 1);
        EXPECT_EQ(play::TheGame.lives, 4) << "the error has its own flag; the lives stay";
        frame::Run(play::EndRound());
        EXPECT_EQ(play::TheRound.roundFailed, 1);
    }
}

TEST_F(SetUpTest, ARoundWithoutATesselToChangeEndsTheGame)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    round_fixture::SetRows(layout, {" + +", "  + "});
    // All three tessels are '+', which no longer needs changing. Start still succeeds, unlike with
    // a missing start cell, and the round is stopped by lives at 0. The count reads 100, so it
    // can't serve to recognise such a board.
    EXPECT_TRUE(Start(layout));
    EXPECT_EQ(play::TheGame.lives, 0);
    EXPECT_EQ(board::TheBoard.tesselsToChange, 100);
    EXPECT_FALSE(play::RoundGoesOn());
}

TEST_F(SetUpTest, StrayPerchesAndBirdsOnTesselsAreLeftOut)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    round_fixture::SetRows(layout, {" . * .", "*     ", " .   *"});
    layout.birdCount = 2;
    layout.birds[0] = {{1, 1}, 'G', {3, 1}};  // on a tessel: skipped, the tessel stays countable
    layout.birds[1] = {{5, 3}, 'G', {3, 1}};
    ASSERT_TRUE(Start(layout));
    const board::Board& b = board::TheBoard;
    EXPECT_EQ(b.skippedBirds, 1);
    // Bird numbers follow the layout's list, not the order of placing: with bird 1 skipped, the
    // second still has birdPlaced[2], sprite 161 and reference 2.
    EXPECT_EQ(b.birdPlaced[1], 0);
    EXPECT_EQ(b.birdPlaced[2], 1);
    EXPECT_FALSE(display::Sprites[160].Shown);
    // A returning bird whose landing lies to its left waits with the pictures facing left.
    EXPECT_GE(display::Sprites[161].ImageNo, 250);
    EXPECT_LE(display::Sprites[161].ImageNo, 253);
    EXPECT_EQ(board::CellCode(1, 1), '.');
    EXPECT_EQ(b.tesselsToChange, 3);
    EXPECT_EQ(board::CellCode(5, 3), '*');
    EXPECT_EQ(b.tesselRefs[3][5], 2);
    EXPECT_EQ(board::CellCode(3, 1), ' ') << "a '*' without a bird is an empty cell";
    EXPECT_EQ(board::CellCode(0, 2), ' ');
}

TEST_F(SetUpTest, TesselsPastTheTwoHundredthBecomeEmpty)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    std::vector<std::string> rows(10, std::string(40, '.'));  // 400 tessel codes
    round_fixture::SetRows(layout, rows);
    ASSERT_TRUE(Start(layout));
    const board::Board& b = board::TheBoard;
    EXPECT_EQ(b.tesselCount, 200);
    EXPECT_EQ(b.tesselsToChange, 200);
    // Rows 1 to 5 use up 5 * 40 = 200 tessels and the other 200 codes are dropped. The last one
    // kept has sprite 299 + 200 = 499 and reference 9 + 200 = 209.
    EXPECT_EQ(b.discardedTessels, 200);
    EXPECT_EQ(board::TesselSprite(39, 5), 499) << "the 200th tessel is the last of row 5";
    EXPECT_EQ(b.tesselRefs[5][39], 209);
    EXPECT_EQ(board::CellCode(0, 6), ' ');
    EXPECT_TRUE(display::Sprites[499].Shown);
    EXPECT_FALSE(display::Sprites[500].Shown) << "no tessel runs into the pointer's sprites";
    ASSERT_EQ(round_fixture::Messages.size(), 1u);
    EXPECT_EQ(round_fixture::Messages[0].title, "Warning!");

    // The last tessel changes its own picture.
    board::TheBoard.rules = {};
    // With the rules cleared, one landing takes '.' straight to the '+' picture, base + 2. Sprite
    // 498 is checked as well because a reference off by one would change the neighbour instead.
    board::LandOnTessel(39, 5);
    EXPECT_EQ(display::Sprites[499].ImageNo, b.imageBase + 2);
    EXPECT_EQ(display::Sprites[498].ImageNo, b.imageBase);
}

TEST_F(SetUpTest, TesselShapesOutOfRangeOrWithoutPicturesUseTheFirst)
{
    // The board holds the shape to its range itself, whatever the layout in memory says.
    struct Case {
        int shape, imageBase;
    } cases[] = {{1, 89}, {11, 129}, {0, 89}, {-5, 89}, {12, 129}, {200, 129}};
    // The shape is clamped to 1..11 before the base is worked out: -5 counts as 1 and gives 89,
    // 200 counts as 11 and gives 89 + 4 * 10 = 129.
    for (const Case& c : cases) {
        levels::Layout = round_fixture::SmallLayout();
        levels::Layout.tesselShape = c.shape;
        board::BuildBoard({});
        EXPECT_EQ(board::TheBoard.imageBase, c.imageBase) << c.shape;
        EXPECT_EQ(display::Sprites[board::kTargetSprite].ImageNo, c.imageBase + 3) << c.shape;
    }
    // A shape whose pictures are missing.
    display::ImageRecord saved = display::Images[109];
    // Shape 6 begins at 89 + 4 * 5 = 109, so blanking this record is enough to send the board back
    // to 89. The catalogue is global, so the record must be put back; the check before that is an
    // EXPECT, which does not leave the function on failure.
    display::Images[109] = display::ImageRecord{};
    levels::Layout.tesselShape = 6;
    board::BuildBoard({});
    EXPECT_EQ(board::TheBoard.imageBase, 89);
    display::Images[109] = saved;
}

}  // namespace
