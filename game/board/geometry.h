// Where things stand on the board, in board pixels (the compositor shifts board sprites by the view: 50
// pixels down when scrolling is off, else so that the view point shows at screen (316, 180)), and the
// motion tables of a hop that Nibbet, the snow balls, the chaser and the seal share.
//
// One column is 30 pixels, one row 38. Pure functions and constant tables; read by everyone.
#pragma once

namespace board {

constexpr int kColumnWidth = 30;
constexpr int kRowHeight = 38;

struct Point {
    int x;
    int y;
};

// Centre of the tessel sprite on (x, y).
constexpr Point TesselPoint(int x, int y) { return {130 + kColumnWidth * x, 54 + kRowHeight * y}; }
// Nibbet standing on (x, y) (his sprite centre: his feet stand on the tessel's top face).
constexpr Point StandingPoint(int x, int y) { return {134 + kColumnWidth * x, 18 + kRowHeight * y}; }
// A perched bird of type 'R', and of any other type at round start.
constexpr Point SingleUsePerchPoint(int x, int y) { return {134 + kColumnWidth * x, 34 + kRowHeight * y}; }
constexpr Point ReturningPerchPoint(int x, int y) { return {130 + kColumnWidth * x, 34 + kRowHeight * y}; }
// The point a carrying bird flies Nibbet to, over landing cell (x, y).
constexpr Point RideTargetPoint(int x, int y) { return {130 + kColumnWidth * x, 18 + kRowHeight * y}; }
// Where creatures come in: a snow ball and the seal above their start, the Icys below theirs.
constexpr Point BallEntryPoint(int x, int y) { return {132 + kColumnWidth * x, kRowHeight * y - 186}; }
constexpr Point SealEntryPoint(int x, int y) { return {130 + kColumnWidth * x, kRowHeight * y - 186}; }
constexpr Point LeftIcyEntryPoint(int x, int y) { return {114 + kColumnWidth * x, 288 + kRowHeight * y}; }
constexpr Point RightIcyEntryPoint(int x, int y) { return {130 + kColumnWidth * x, 282 + kRowHeight * y}; }

// Hop motion, indexed [direction 1..4][step 1..15] (index 0 unused). A step moves a sprite by twice the
// table values; each direction's 15 steps add up to one column and one row.
constexpr int kHopSteps = 15;
extern const int kHopDX[5][kHopSteps + 1];
extern const int kHopDY[5][kHopSteps + 1];
extern const int kHopPicture[5][kHopSteps + 1];  // Nibbet's picture (display::kNibbetPictures) at each step

}  // namespace board
