// The board of one round: 12 rows x 50 columns of cell codes, the tessel references, the counts the
// round is won by, the start cells copied from the round's layout, and the rules that change a tessel
// when something lands on it.
//
// Lifetime: rebuilt whole by each round's set-up (board/setup, SetUpRound) from levels::Layout; lives
// until the next set-up. Written by: the set-up; the landing rules below (LandOnTessel, SealLands); the
// birds (a perch "*" becomes " " when boarded and "*" again when a bird is home, through SetCellCode);
// the round loop (tesselsToChange for the skip-round key); the Construction Set (it edits the same layers).
// Read by: the player, every creature, the birds, the board drawing and the round loop.
//
// Every look at a neighbour goes through CellCode, which answers kNoCell (0) off the 12 x 50 board, so no
// creature can read outside it. (levels::LayoutCell answers a space off the layout instead: used for a
// neighbour it would turn a refused hop into a fall.) Game thread only.
#pragma once

#include "game/display/sprite_numbers.h"
#include "game/levels/levelset.h"

namespace board {

constexpr int kRows = 12;     // rows 0..11; the playfield is rows 1..10
constexpr int kColumns = 50;  // columns 0..49; the playfield is columns 0..39
constexpr int kFirstPlayRow = 1;
constexpr int kLastPlayRow = 10;
constexpr int kPlayColumns = 40;
constexpr int kMaxTessels = display::kBoardSprites.Count();  // tessel n is drawn by sprite 299 + n (300..499)
constexpr int kTesselRefOffset = 9;                          // tesselRefs holds n + 9 for tessel n
constexpr int kMaxBirds = levels::kMaxBirds;                 // birds 1..10, drawn by sprites 160..169
static_assert(kMaxBirds == display::kBirdSprites.Count());

// Cell codes.
constexpr char kEmpty = ' ';              // no tessel: a landing here falls off the board
constexpr char kUnchanged = '.';          // tessel in state 0
constexpr char kHalf = '/';               // tessel in state 1
constexpr char kFinished = '+';           // tessel in state 2
constexpr char kPerch = '*';              // a waiting bird
constexpr char kNoCell = 0;               // margins, and every other byte: a hop there is refused
constexpr char kFileEmpty = 'A';          // how a level file stores an empty cell
constexpr unsigned char kBlankRef = ' ';  // tesselRefs of a cell that is neither tessel nor perch

// The four diagonal directions every creature hops in.
enum Direction : int { DownLeft = 1, DownRight = 2, UpRight = 3, UpLeft = 4 };
struct Step {
    int dx;
    int dy;
};
// kDirectionStep[d] for d = 1..4 (entry 0 is no move).
constexpr Step kDirectionStep[5] = {{0, 0}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

// The rules of the current level (fixed by the level's scene, switched off by the game options).
struct LevelRules {
    int jumpTwice = 0;   // a tessel in state 0 goes to state 1 first and needs a second landing
    int changeBack = 0;  // landing on a finished tessel undoes it
};

struct Board {
    unsigned char cellCodes[kRows][kColumns] = {};   // [y][x]
    unsigned char tesselRefs[kRows][kColumns] = {};  // tessel n + 9, a perch's bird number 1..10, else kBlankRef
    int tesselsToChange = 0;  // tessels still in state 0 or 1: the round is won when it reaches 0
    int tesselCount = 0;      // tessels made by the set-up, 0..200
    int imageBase = 89;       // image of the state-0 picture of the round's tessel shape
    int singleUseBirds = 0;   // perched birds of type 'R' not used yet
    int respawnX = 0;         // Nibbet's start cell, where he comes back after a fall
    int respawnY = 0;
    LevelRules rules;  // copied from the game by the set-up; the landing rules read them

    // Start cells, copied from the layout by the set-up ((0, 0) is undefined).
    levels::Cell nibbetStart;
    levels::Cell leftIcyStart;
    levels::Cell rightIcyStart;
    int ballStarts = 0;                              // 0..9
    levels::Cell ballStart[levels::kMaxBallStarts];  // ballStart[n - 1]: snow ball start n
    int birdCount = 0;                               // birds of the layout, 0..10
    int birdPlaced[kMaxBirds + 1] = {};              // [b]: bird b perches on the board this round
    int discardedTessels = 0;                        // tessel codes past the 200th, made empty by the set-up
    int skippedBirds = 0;                            // birds the set-up left out: their start cell holds a tessel
    int birdsLandingOffTessels = 0;                  // perched birds whose landing cell holds no tessel: a ride
                                                     // there ends in a fall (the editor can delete the tessel)
};

extern Board TheBoard;

// The code of (x, y): kNoCell off the board (any x outside 0..49, y outside 0..11).
char CellCode(int x, int y);
// Writes a code; ignored off the board.
void SetCellCode(int x, int y, char code);
// The sprite of the tessel on (x, y), or 0 when the cell is no tessel (or off the board).
int TesselSprite(int x, int y);
// True for the three tessel codes.
bool IsTesselCode(char code);
// The cell one step in `direction` (1..4) from (x, y); other directions leave it where it is.
levels::Cell Neighbour(int x, int y, int direction);
// Nibbet may hop onto (x, y): rows 0..11, not riding, and the code is " ", "*", ".", "/" or "+".
bool CanHopTo(int x, int y, int riding);

// Nibbet lands on the tessel of (x, y) (table of the landing rules, under TheBoard.rules): changes its
// code, its sprite's picture and tesselsToChange; returns the points earned (25 or 0). The caller awards
// them (play::AwardPoints). A cell that is no tessel is left alone and earns nothing.
int LandOnTessel(int x, int y);
// The seal lands on (x, y): "+" and "/" go back to "." (with the sound "GREEN"); "." stays.
void SealLands(int x, int y);

}  // namespace board
