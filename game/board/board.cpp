/*
 * Keeps the round's cells, tessel pictures and win count in step as creatures land. Movers find a
 * target with Neighbour and test its code; LandOnTessel and SealLands then turn the code into a
 * new state through ChangeTessel, adjusting tesselsToChange themselves. All of it works on the
 * shared TheBoard, which must be set up first.
 */
#include "game/board/board.h"

#include "game/audio/sounds.h"
#include "game/display/sprites.h"

namespace board {

Board TheBoard;

namespace {

bool OnBoard(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }

// The picture offset of a tessel code from imageBase.
int StateOffset(char code) { return code == kUnchanged ? 0 : code == kHalf ? 1 : 2; }

// Does no bounds check: callers have already read a tessel code at (x, y), which proves the cell
// is on the board.
void ChangeTessel(int x, int y, char code)
{
    TheBoard.cellCodes[y][x] = static_cast<unsigned char>(code);
    int sprite = TesselSprite(x, y);
    if (sprite != 0) display::Sprites[sprite].ImageNo = TheBoard.imageBase + StateOffset(code);
}

}  // namespace

char CellCode(int x, int y)
{
    if (!OnBoard(x, y)) return kNoCell;
    return static_cast<char>(TheBoard.cellCodes[y][x]);
}

// Changes the code alone; the sprite's picture and tesselsToChange stay as they were.
void SetCellCode(int x, int y, char code)
{
    if (!OnBoard(x, y)) return;
    TheBoard.cellCodes[y][x] = static_cast<unsigned char>(code);
}

bool IsTesselCode(char code) { return code == kUnchanged || code == kHalf || code == kFinished; }

int TesselSprite(int x, int y)
{
    // The code must be tested first, because kBlankRef (32) and bird number 10 also fall in the
    // tessel range 10..209.
    if (!IsTesselCode(CellCode(x, y))) return 0;
    int ref = TheBoard.tesselRefs[y][x];
    if (ref <= kTesselRefOffset || ref > kTesselRefOffset + kMaxTessels) return 0;
    // Tessel 1 has ref 10 and gives sprite 300; tessel 200 has ref 209 and gives 499.
    return ref + 290;
}

levels::Cell Neighbour(int x, int y, int direction)
{
    if (direction < DownLeft || direction > UpLeft) return {x, y};
    return {x + kDirectionStep[direction].dx, y + kDirectionStep[direction].dy};
}

bool CanHopTo(int x, int y, int riding)
{
    if (riding) return false;
    char code = CellCode(x, y);
    return code == kEmpty || code == kPerch || IsTesselCode(code);
}

int LandOnTessel(int x, int y)
{
    char code = CellCode(x, y);
    const LevelRules& rules = TheBoard.rules;
    switch (code) {
    case kUnchanged:
        if (rules.jumpTwice) {
            ChangeTessel(x, y, kHalf);
        } else {
            ChangeTessel(x, y, kFinished);
            TheBoard.tesselsToChange -= 1;
        }
        return 25;
    case kHalf:
        ChangeTessel(x, y, kFinished);
        TheBoard.tesselsToChange -= 1;
        return 25;
    case kFinished:
        if (rules.changeBack) {
            // Under jumpTwice it drops one state only, so a single landing finishes it again.
            ChangeTessel(x, y, rules.jumpTwice ? kHalf : kUnchanged);
            TheBoard.tesselsToChange += 1;
        }
        return 0;
    default: return 0;
    }
}

void SealLands(int x, int y)
{
    char code = CellCode(x, y);
    if (code != kFinished && code != kHalf) return;
    // A half tessel is still counted as unfinished, so only a finished one raises the count.
    if (code == kFinished) TheBoard.tesselsToChange += 1;
    ChangeTessel(x, y, kUnchanged);
    audio::PlayEffect(audio::kSlotGreen);
}

}  // namespace board
