// The board model: the bounded cell reader, hops allowed by cell code, the landing rules of every level,
// the seal's landing, and the geometry from cell to pixel and back.
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/display/sprites.h"

#include <gtest/gtest.h>

#include "tests/support/game_state.h"

namespace {

// The board and the sprites are global state, so each test starts from a reset, and the loops
// whose cases need a clean start call SetUp again themselves. Most tests write cell codes straight
// into the board, make one call of the board model, then compare the cell's code, the tessel's
// picture and the count of tessels still to change.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetGameState(); }

    // Puts one tessel with code `code` on (x, y) as the set-up would: tessel n, sprite 299 + n.
    static void PutTessel(int x, int y, char code, int n)
    {
        // The sprite is shown with the image base current at this call, so a test sets
        // TheBoard.imageBase before it and overrides ImageNo after it.
        board::SetCellCode(x, y, code);
        board::TheBoard.tesselRefs[y][x] = static_cast<unsigned char>(n + board::kTesselRefOffset);
        display::ShowSprite(299 + n, 0, 0, board::TheBoard.imageBase);
    }
};

TEST_F(BoardTest, CellCodeIsNoCellOffTheBoard)
{
    // With '.' in each cell of the board, a 0 from the reader can come only from its bounds check.
    for (int y = 0; y < board::kRows; ++y)
        for (int x = 0; x < board::kColumns; ++x) board::SetCellCode(x, y, '.');
    struct Case {
        int x, y;
        char expected;
    } cases[] = {
        {0, 0, '.'}, {49, 11, '.'}, {-1, 5, 0}, {50, 5, 0}, {5, -1, 0}, {5, 12, 0}, {-1, -1, 0}, {-1000, 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(board::CellCode(c.x, c.y), c.expected) << c.x << "," << c.y;
    board::SetCellCode(-1, 0, '+');  // ignored, and must not write before the array
    board::SetCellCode(50, 11, '+');
    // A write clamped to the nearest cell would show as '+' in one of these two corners.
    EXPECT_EQ(board::CellCode(0, 0), '.');
    EXPECT_EQ(board::CellCode(49, 11), '.');
}

TEST_F(BoardTest, HopsAreAllowedOnlyOntoTheFivePassableCodes)
{
    // 0 is also what CellCode gives off the board, so refusing that code refuses hops over the
    // edge.
    struct Case {
        char code;
        bool allowed;
    } cases[] = {{' ', true}, {'*', true}, {'.', true},  {'/', true},
                 {'+', true}, {0, false},  {'A', false}, {'x', false}};
    for (const Case& c : cases) {
        board::SetCellCode(4, 5, c.code);
        EXPECT_EQ(board::CanHopTo(4, 5, 0), c.allowed) << int(c.code);
        EXPECT_FALSE(board::CanHopTo(4, 5, 1)) << "never while riding";
    }
    // Up-left from column 0 of row 0 reads neither column -1 nor before the array.
    levels::Cell upLeft = board::Neighbour(0, 0, board::UpLeft);
    // Neighbour does not clamp: it hands back (-1, -1) and leaves the refusal to CanHopTo.
    EXPECT_EQ(upLeft.x, -1);
    EXPECT_EQ(upLeft.y, -1);
    EXPECT_FALSE(board::CanHopTo(upLeft.x, upLeft.y, 0));
    EXPECT_FALSE(board::CanHopTo(50, 5, 0));
}

TEST_F(BoardTest, NeighboursFollowTheFourDiagonals)
{
    // Rows grow downwards. 0 and 5 lie outside the four directions and give the start cell back.
    struct Case {
        int direction, x, y;
    } cases[] = {{board::DownLeft, 9, 6},
                 {board::DownRight, 11, 6},
                 {board::UpRight, 11, 4},
                 {board::UpLeft, 9, 4},
                 {0, 10, 5},
                 {5, 10, 5}};
    for (const Case& c : cases) {
        levels::Cell n = board::Neighbour(10, 5, c.direction);
        EXPECT_EQ(n.x, c.x) << c.direction;
        EXPECT_EQ(n.y, c.y) << c.direction;
    }
}

TEST_F(BoardTest, LandingRulesOfEveryCombination)
{
    // '.' is unchanged, '/' half changed, '+' finished. With jumpTwice, '.' becomes '/' (picture
    // 102, count still 7) and the next landing makes it '+' (picture 103, count 6), for 25 points
    // each. With changeBack, a finished tessel goes back to '/' or '.', the count rises to 8 and
    // no points are given.
    struct Case {
        char before;
        int jumpTwice, changeBack;
        char after;
        int imageOffset, countChange, points;
    } cases[] = {
        {'.', 0, 0, '+', 2, -1, 25}, {'.', 0, 1, '+', 2, -1, 25}, {'.', 1, 0, '/', 1, 0, 25},
        {'.', 1, 1, '/', 1, 0, 25},  {'/', 0, 0, '+', 2, -1, 25}, {'/', 1, 1, '+', 2, -1, 25},
        {'+', 0, 1, '.', 0, 1, 0},   {'+', 1, 1, '/', 1, 1, 0},   {'+', 0, 0, '+', -1, 0, 0},
        {'+', 1, 0, '+', -1, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        board::TheBoard.imageBase = 101;
        board::TheBoard.tesselsToChange = 7;
        board::TheBoard.rules = {c.jumpTwice, c.changeBack};
        // Tessel 200 has sprite 299 + 200 = 499, the one the lines below mark and check.
        PutTessel(6, 3, c.before, 200);
        display::Sprites[499].ImageNo = 999;  // unchanged picture shows as 999
        SCOPED_TRACE(testing::Message() << c.before << " twice " << c.jumpTwice << " back " << c.changeBack);
        EXPECT_EQ(board::LandOnTessel(6, 3), c.points);
        EXPECT_EQ(board::CellCode(6, 3), c.after);
        // An offset of -1 stands for a picture that must not be touched, so the 999 set above has
        // to survive.
        EXPECT_EQ(display::Sprites[499].ImageNo, c.imageOffset < 0 ? 999 : 101 + c.imageOffset);
        EXPECT_EQ(board::TheBoard.tesselsToChange, 7 + c.countChange);
    }
}

TEST_F(BoardTest, LandingOnSomethingElseChangesNothing)
{
    board::TheBoard.tesselsToChange = 3;
    for (char code : {' ', '*', '\0', 'x'}) {
        board::SetCellCode(2, 3, code);
        EXPECT_EQ(board::LandOnTessel(2, 3), 0);
        EXPECT_EQ(board::CellCode(2, 3), code);
    }
    EXPECT_EQ(board::LandOnTessel(-1, 3), 0);
    EXPECT_EQ(board::TheBoard.tesselsToChange, 3);
}

TEST_F(BoardTest, TheSealTurnsTesselsBack)
{
    // Just a finished tessel had left the count, so only '+' raises it, from 4 to 5; '/' was still
    // being counted.
    struct Case {
        char before;
        int countChange;
    } cases[] = {{'+', 1}, {'/', 0}, {'.', 0}};
    for (const Case& c : cases) {
        SetUp();
        board::TheBoard.imageBase = 93;
        board::TheBoard.tesselsToChange = 4;
        PutTessel(3, 2, c.before, 1);
        // 95 is the finished picture, base 93 + 2. It is set for '.' too, where it must stay: the
        // seal leaves an unchanged tessel's sprite alone.
        display::Sprites[300].ImageNo = 95;
        board::SealLands(3, 2);
        EXPECT_EQ(board::CellCode(3, 2), '.') << c.before;
        EXPECT_EQ(display::Sprites[300].ImageNo, c.before == '.' ? 95 : 93) << c.before;
        EXPECT_EQ(board::TheBoard.tesselsToChange, 4 + c.countChange) << c.before;
    }
}

TEST_F(BoardTest, TesselSpriteComesFromTheReference)
{
    PutTessel(1, 2, '.', 1);
    PutTessel(3, 2, '/', 200);
    EXPECT_EQ(board::TesselSprite(1, 2), 300);
    EXPECT_EQ(board::TesselSprite(3, 2), 499);
    board::SetCellCode(5, 2, '*');
    board::TheBoard.tesselRefs[2][5] = 3;  // a perch holds its bird number, not a tessel
    // The cell code decides, not the reference: 0 means there is no tessel sprite here.
    EXPECT_EQ(board::TesselSprite(5, 2), 0);
    EXPECT_EQ(board::TesselSprite(-1, 2), 0);
}

TEST(GeometryTest, CellsToPixels)
{
    // A column is 30 pixels and a row 38: cell (7, 4) gives 130 + 7 * 30 = 340 and 54 + 4 * 38 =
    // 206. The standing point lies 4 to the right and 36 above.
    struct Case {
        int x, y, tesselX, tesselY, standX, standY;
    } cases[] = {{0, 1, 130, 92, 134, 56},
                 {39, 10, 1300, 434, 1304, 398},
                 {7, 4, 340, 206, 344, 170},
                 {0, 11, 130, 472, 134, 436}};
    for (const Case& c : cases) {
        board::Point t = board::TesselPoint(c.x, c.y);
        board::Point s = board::StandingPoint(c.x, c.y);
        EXPECT_EQ(t.x, c.tesselX);
        EXPECT_EQ(t.y, c.tesselY);
        EXPECT_EQ(s.x, c.standX);
        EXPECT_EQ(s.y, c.standY);
    }
}

TEST(GeometryTest, AHopMovesOneColumnAndOneRow)
{
    struct Case {
        int direction, dx, dy;
    } cases[] = {
        {board::DownLeft, -30, 38}, {board::DownRight, 30, 38}, {board::UpRight, 30, -38}, {board::UpLeft, -30, -38}};
    for (const Case& c : cases) {
        int x = 0, y = 0, highest = 0;
        // The steps count from 1, and each table entry is doubled to give pixels.
        for (int step = 1; step <= board::kHopSteps; ++step) {
            x += 2 * board::kHopDX[c.direction][step];
            y += 2 * board::kHopDY[c.direction][step];
            if (y < highest) highest = y;
        }
        EXPECT_EQ(x, c.dx) << c.direction;
        EXPECT_EQ(y, c.dy) << c.direction;
        EXPECT_EQ(x, board::kDirectionStep[c.direction].dx * board::kColumnWidth);
        // A hop down first rises 18 pixels, then falls to 38 below its start; a hop up peaks at 58
        // and settles at 38 above.
        EXPECT_EQ(highest, c.dy > 0 ? -18 : -58) << "the arc of the hop";
    }
}

}  // namespace
