// Left Icy (slot 5) and Right Icy (slot 6): they rise from below the board onto their start tessels, then
// travel along the board's underside away from their side, a diagonal step up or two columns sideways
// every 25 updates, touching Nibbet from below, until they step off the board and drop away upwards.
// Right Icy is Left Icy's mirror; one walker serves both, told apart by a table of what differs.
#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/round.h"

namespace play {

namespace {

struct IcySide {
    int slot;
    int sign;            // +1 travels right, -1 left
    int restHalfBottom;  // it has risen when HalfBottom <= 19 x cellY + this
    int movingPicture;
    int restingPicture;
    int sound;
    int CreatureState::*onBoard;
};

constexpr display::PictureRange kLeftIcy = display::kLeftIcyPictures, kRightIcy = display::kRightIcyPictures;
constexpr IcySide kLeft{
    kLeftIcySlot, 1, 63, kLeftIcy.first, kLeftIcy.last, audio::kSlotUgg, &CreatureState::leftIcyOnBoard};
constexpr IcySide kRight{
    kRightIcySlot, -1, 60, kRightIcy.first, kRightIcy.last, audio::kSlotWw, &CreatureState::rightIcyOnBoard};

levels::Cell StartCell(const IcySide& side)
{
    return side.slot == kLeftIcySlot ? board::TheBoard.leftIcyStart : board::TheBoard.rightIcyStart;
}

board::Point EntryPoint(const IcySide& side, levels::Cell start)
{
    return side.slot == kLeftIcySlot ? board::LeftIcyEntryPoint(start.x, start.y)
                                     : board::RightIcyEntryPoint(start.x, start.y);
}

void Enter(const IcySide& side)
{
    CreatureSlot& c = Creatures.slot[side.slot];
    levels::Cell start = StartCell(side);
    c.inPlay = 1;
    c.moving = 1;
    c.state = kEntering;
    c.cellX = start.x;
    c.cellY = start.y;
    c.picture = FirstPicture(side.slot);
    board::Point at = EntryPoint(side, start);
    ShowOnBoard(SlotSprite(side.slot), at.x, at.y, c.picture);
    audio::PlayEffect(side.sound);
}

// The Icy's footing after a move: it hangs on under a cell of the playfield; an empty cell, column 0, row
// 1 (it would climb over the top) and the margin columns past the right end make it drop away.
bool LosesFooting(int x, int y)
{
    if (x < 1 || y < 2 || OffPlayColumns(x)) return true;
    return board::CellCode(x, y) == board::kEmpty;
}

void Move(const IcySide& side)
{
    CreatureSlot& c = Creatures.slot[side.slot];
    int sprite = SlotSprite(side.slot);
    c.picture = side.movingPicture;
    SetSpritePicture(sprite, c.picture);
    c.step += 1;
    int dx = 2 * side.sign + (c.state == 1 ? 2 * side.sign : 0);
    int dy = c.state == 2 ? -2 * board::kHopDY[board::DownLeft][c.step] : 0;
    MoveSprite(sprite, dx, dy);
    c.countdown = 1;
    if (TouchesNibbet(sprite)) TheRound.hit = 1;
    if (c.step < board::kHopSteps) return;
    // The grunt is drawn whether or not sound is on, so the random sequence does not depend on the setting.
    if (frame::Rnd(3) == 1) audio::PlayEffect(side.sound);
    c.moving = 0;
    c.countdown = 10;
    c.state = kDeciding;
    c.picture = side.restingPicture;
    SetSpritePicture(sprite, c.picture);
    if (LosesFooting(c.cellX, c.cellY)) {
        MoveBehindBoard(side.slot);
        c.state = kFallingOff;
        c.moving = 1;
    }
}

void DropAway(const IcySide& side)
{
    CreatureSlot& c = Creatures.slot[side.slot];
    int behind = BehindSprite(side.slot);
    // The behind-the-board sprite of Right Icy is also the one Nibbet falls with: once his fall has taken
    // it, the Icy is gone and the sprite is left to the fall.
    if (display::Sprites[behind].ImageNo != c.picture) {
        c.moving = 0;
        c.inPlay = 0;
        c.countdown = 100;
        c.state = kDeciding;
        Creatures.*side.onBoard = 0;
        return;
    }
    MoveSprite(behind, 0, -10);
    if (board::SpriteScreenY(behind) < -170) {
        display::HideSprite(behind);
        c.moving = 0;
        c.inPlay = 0;
        c.countdown = 100;
        c.state = kDeciding;
        Creatures.*side.onBoard = 0;
    }
}

void UpdateIcy(const IcySide& side)
{
    CreatureSlot& c = Creatures.slot[side.slot];
    if (!c.moving) {
        c.countdown -= 1;
        if (c.countdown != 0) return;
        c.moving = 1;
        if (c.inPlay) return;
        if (frame::Rnd(7 - TheGame.round) == 2) {
            c.moving = 0;
            c.countdown = 100;
            return;
        }
        Enter(side);
        return;
    }

    int sprite = SlotSprite(side.slot);
    switch (c.state) {
    case kEntering:
        MoveSprite(sprite, 0, -4);
        if (HalfBottom(sprite) <= 19 * c.cellY + side.restHalfBottom) {
            c.countdown = 20;
            c.state = kDeciding;
            c.moving = 0;
        }
        break;
    case kDeciding: {
        Creatures.*side.onBoard = 1;
        int d = RandomOneOrTwo();
        c.moving = 1;
        c.step = 0;
        c.state = d;
        if (d == 2) {
            c.cellX += side.sign;
            c.cellY -= 1;
        } else {
            c.cellX += 2 * side.sign;
        }
        Move(side);
        break;
    }
    case 1:
    case 2: Move(side); break;
    case kFallingOff: DropAway(side); break;
    default: break;
    }
}

}  // namespace

void UpdateLeftIcy() { UpdateIcy(kLeft); }
void UpdateRightIcy() { UpdateIcy(kRight); }

}  // namespace play
