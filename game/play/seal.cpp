// Zevoz ade Dide (slot 4): it drops in from above like a snow ball, now and then (one try every 100
// updates), hops down the board and turns every tessel it lands on back to unchanged. Nibbet catches it by
// touching it, for 150 points; it never hits him.
#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/scoring.h"

namespace play {

namespace {

constexpr int kEnterPicture = FirstPicture(kSealSlot);
constexpr int kSealRightInAir = display::kSealPictures.first;  // then right, left, left in the air
constexpr int kDropPicture = kSealRightInAir + 2;
// The picture by direction: the first for steps 1..7, the second for 8..15.
constexpr int kHopPicture[3][2] = {
    {0, 0}, {kSealRightInAir + 3, kSealRightInAir + 2}, {kSealRightInAir, kSealRightInAir + 1}};

CreatureSlot& Seal() { return Creatures.slot[kSealSlot]; }

void FallOff()
{
    CreatureSlot& c = Seal();
    MoveBehindBoard(kSealSlot);
    c.state = kFallingOff;
    c.countdown = 1;
    c.moving = 1;
}

// The seal has come down on (x, y): a cell off the playfield (never written) or an empty one makes it fall
// off; on a tessel, the board's rule turns the tessel back. A perch or another code carries it on.
void Lands(int x, int y)
{
    if (x < 0 || y < 0 || OffPlayColumns(x) || y >= board::kRows) {
        FallOff();
        return;
    }
    board::SealLands(x, y);
    if (board::CellCode(x, y) == board::kEmpty) FallOff();
}

void Gone(int countdown)
{
    CreatureSlot& c = Seal();
    c.moving = 0;
    c.inPlay = 0;
    c.countdown = countdown;
    c.state = kDeciding;
}

void Enter()
{
    CreatureSlot& c = Seal();
    levels::Cell start;
    if (!RandomBallStart(&start)) {
        c.moving = 0;
        c.countdown = 100;
        return;
    }
    c.state = kEntering;
    c.moving = 1;
    c.inPlay = 1;
    c.picture = kEnterPicture;
    c.cellX = start.x;
    c.cellY = start.y;
    board::Point at = board::SealEntryPoint(start.x, start.y);
    ShowOnBoard(SlotSprite(kSealSlot), at.x, at.y, kEnterPicture);
    audio::PlayEffect(audio::kSlotGreen);
    Creatures.sealCaught = 0;
    Creatures.sealFrames = 2;
}

void Hop()
{
    CreatureSlot& c = Seal();
    int sprite = SlotSprite(kSealSlot);
    c.step += 1;
    c.picture = kHopPicture[c.state][c.step <= 7 ? 0 : 1];
    SetSpritePicture(sprite, c.picture);
    HopSprite(sprite, c.state, c.step);
    c.countdown = 1;
    if (TouchesNibbet(sprite)) Creatures.sealCaught = 1;
    if (c.step < board::kHopSteps) return;
    audio::PlayEffect(audio::kSlotFloop);
    c.moving = 0;
    c.countdown = 10;
    c.state = kDeciding;
    Lands(c.cellX, c.cellY);
}

void RunState()
{
    CreatureSlot& c = Seal();
    int sprite = SlotSprite(kSealSlot);
    switch (c.state) {
    case kEntering:
        MoveSprite(sprite, 0, 4);
        c.picture = kDropPicture;
        SetSpritePicture(sprite, kDropPicture);
        if (TouchesNibbet(sprite)) Creatures.sealCaught = 1;
        if (HalfBottom(sprite) >= 19 * c.cellY + 29) {
            c.state = kDeciding;
            c.countdown = 20;
            c.moving = 0;
            if (!Creatures.sealCaught) Lands(c.cellX, c.cellY);
        }
        break;
    case kDeciding: {
        int d = RandomOneOrTwo();
        levels::Cell to = board::Neighbour(c.cellX, c.cellY, d);
        c.moving = 1;
        c.step = 0;
        c.cellX = to.x;
        c.cellY = to.y;
        c.state = d;
        Hop();
        break;
    }
    case 1:
    case 2: Hop(); break;
    case kFallingOff: {
        int behind = BehindSprite(kSealSlot);
        MoveSprite(behind, 0, 10);
        c.countdown = 0;
        if (board::SpriteScreenY(behind) > 510) {
            display::HideSprite(behind);
            Gone(100);
        }
        break;
    }
    case kThrownOff:
        MoveSprite(sprite, 0, -10);
        c.countdown = 0;
        if (board::SpriteScreenY(sprite) < -150) {
            Gone(100);
            display::HideSprite(sprite);
        }
        break;
    default: break;
    }
}

}  // namespace

void UpdateSeal()
{
    CreatureSlot& c = Seal();
    if (!c.moving) {
        c.countdown -= 1;
        if (c.countdown != 0) return;
        c.moving = 1;
        if (c.inPlay) return;
        if (frame::Rnd(14 - TheGame.round) != 2) {
            c.moving = 0;
            c.countdown = 100;
            return;
        }
        Enter();
        return;
    }
    RunState();
    if (Creatures.sealCaught) {
        audio::PlayEffect(audio::kSlotYeah);
        AwardPoints(150);
        Creatures.sealCaught = 0;
        Gone(100);
        display::HideSprite(SlotSprite(kSealSlot));
    }
}

}  // namespace play
