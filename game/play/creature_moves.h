// What the creature kinds share besides the slot record: showing and moving their sprites, the picture
// heights their arrival tests use, the behind-the-board switch of a fall, the random ball start, and the
// footing rules of the playfield's edges. Internal to game/play's creature files.
#pragma once

#include "game/levels/levelset.h"

namespace play {

// Shows `sprite` centred on the board at (x, y) with `picture`, unstretched.
void ShowOnBoard(int sprite, int x, int y, int picture);
// Moves a sprite by (dx, dy) pixels; the picture stays.
void MoveSprite(int sprite, int dx, int dy);
// Moves a sprite by step `step` (1..15) of a hop in `direction`: twice the hop tables' values.
void HopSprite(int sprite, int direction, int step);
// A random 1 or 2: Rnd(3) drawn again until it is one of them (the balls' and the seal's down-left or
// down-right, the Icys' sideways or diagonal move).
int RandomOneOrTwo();
void SetSpritePicture(int sprite, int picture);
// The height of a catalogue picture (0 when it holds none).
int PictureHeight(int picture);
// (h div 2 + y) div 2 of the sprite: half its bottom edge's board y, which the arrival tests compare
// with the cell's row (h the height of the sprite's picture).
int HalfBottom(int sprite);
// The creature of `slot` goes behind the board: its behind sprite takes the slot sprite's position and
// picture, and the slot sprite is hidden.
void MoveBehindBoard(int slot);
// A ball start drawn at random: r = Rnd(count + 1), drawn again until 1 <= r <= count. False (and no
// draw) when the round has no ball start, which its set-up refuses anyway.
bool RandomBallStart(levels::Cell* start);
// A cell of the margin columns 40..49 (or beyond). The creatures that walk there (a ball hopping right from
// column 39, the seal, Left Icy) treat it as empty: they fall or drop away rather than walk on outside the
// board.
bool OffPlayColumns(int x);

}  // namespace play
