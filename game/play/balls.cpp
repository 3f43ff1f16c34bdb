// The snow balls of slots 1..3: they drop onto a ball start, rest, then hop down the board one diagonal
// at a time, left or right at random, until they roll off an edge. The ball of slot 1 does not step onto
// an empty cell or a perch: it hatches into the chaser there (chaser.cpp), or falls off when its cell
// stands alone. A ball is deadly only while it hops.
#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/round.h"

namespace play {

namespace {

constexpr int kFirstBallPicture = 41;
// The chaser's picture as it stands after hatching, until its first hop picks one by direction.
constexpr int kHatchedChaserPicture = 18;

// Where a ball's hop lands it off the board: an empty cell, column 0 (a rule of the game: the left column
// throws balls off even under a tessel), or the margin columns past the playfield's right end.
bool BallFallsAt(int x, int y) { return x < 1 || OffPlayColumns(x) || board::CellCode(x, y) == board::kEmpty; }

void StartFallingOff(int slot)
{
    CreatureSlot& c = Creatures.slot[slot];
    c.moving = 1;
    c.state = kFallingOff;
    c.countdown = 0;
    MoveBehindBoard(slot);
}

void Spawn(int slot)
{
    CreatureSlot& c = Creatures.slot[slot];
    levels::Cell start;
    if (!RandomBallStart(&start)) {
        c.moving = 0;
        c.countdown = 30;
        return;
    }
    c.inPlay = 1;
    c.moving = 1;
    c.state = kEntering;
    c.picture = kFirstBallPicture;
    c.cellX = start.x;
    c.cellY = start.y;
    board::Point at = board::BallEntryPoint(start.x, start.y);
    ShowOnBoard(SlotSprite(slot), at.x, at.y, kFirstBallPicture);
}

// Slot 1's ball would step onto an empty cell or a perch: it stays where it is and either falls off (its
// cell has nothing around it) or hatches into the chaser.
void HatchOrFall(int slot, int fromX, int fromY)
{
    CreatureSlot& c = Creatures.slot[slot];
    c.cellX = fromX;
    c.cellY = fromY;
    bool alone = true;
    for (int d = 1; d <= 4; ++d) {
        levels::Cell n = board::Neighbour(fromX, fromY, d);
        if (board::CellCode(n.x, n.y) != board::kEmpty) alone = false;
    }
    if (alone) {
        StartFallingOff(slot);
        return;
    }
    Creatures.chaserActive = 1;
    int sprite = SlotSprite(slot);
    MoveSprite(sprite, -4, 4);
    // The ball's rolling picture goes at once: a chaser waiting for its first hop must not look like a ball.
    c.picture = kHatchedChaserPicture;
    SetSpritePicture(sprite, kHatchedChaserPicture);
    c.state = kDeciding;
    c.moving = 0;
    c.step = 0;
    Creatures.chaserCountdown = 3;
    Creatures.chaserMidHop = 0;
    audio::PlayEffect(audio::kSlotBoing);
}

void Hop(int slot)
{
    CreatureSlot& c = Creatures.slot[slot];
    int sprite = SlotSprite(slot);
    c.step += 1;
    HopSprite(sprite, c.state, c.step);
    c.countdown = 0;
    if (TouchesNibbet(sprite)) TheRound.hit = 1;
    if (c.step < board::kHopSteps) return;
    audio::PlayEffect(audio::kSlotFloop);
    c.moving = 0;
    c.countdown = 1;
    c.state = kDeciding;
    if (BallFallsAt(c.cellX, c.cellY)) StartFallingOff(slot);
}

}  // namespace

void UpdateBallSlot(int slot)
{
    CreatureSlot& c = Creatures.slot[slot];
    // Slot 1 is the chaser's while it has hatched; UpdateChaser moves it.
    if (slot == kChaserSlot && Creatures.chaserActive) return;

    if (!c.moving) {
        c.countdown -= 1;
        if (c.countdown != 0) return;
        c.moving = 1;
        if (c.inPlay) return;
        if (TheRound.riding) {
            c.moving = 0;
            c.countdown = 30;
            return;
        }
        Spawn(slot);
        return;
    }

    int sprite = SlotSprite(slot);
    if (c.state != kFallingOff) {
        c.picture = display::BallFrame;
        SetSpritePicture(sprite, display::BallFrame);
    }
    switch (c.state) {
    case kEntering:
        MoveSprite(sprite, 0, 4);
        if (HalfBottom(sprite) >= 19 * c.cellY + 23) {
            c.state = kDeciding;
            c.countdown = 30;
            c.moving = 0;
            audio::PlayEffect(audio::kSlotFloop);
        }
        break;
    case kDeciding: {
        int d = RandomOneOrTwo();
        int fromX = c.cellX;
        int fromY = c.cellY;
        levels::Cell to = board::Neighbour(fromX, fromY, d);
        c.state = d;
        c.moving = 1;
        c.step = 0;
        c.cellX = to.x;
        c.cellY = to.y;
        if (slot == kChaserSlot) {
            char code = board::CellCode(to.x, to.y);
            if (code == board::kEmpty || code == board::kPerch) {
                HatchOrFall(slot, fromX, fromY);
                break;
            }
        }
        Hop(slot);
        break;
    }
    case 1:
    case 2: Hop(slot); break;
    case kFallingOff:
        MoveSprite(BehindSprite(slot), 0, 10);
        if (board::SpriteScreenY(BehindSprite(slot)) > 510) {
            display::HideSprite(BehindSprite(slot));
            c.moving = 0;
            c.inPlay = 0;
            c.state = kDeciding;
            c.countdown = 25;
            if (slot == kChaserSlot) Creatures.chaserActive = 0;
        }
        break;
    case kThrownOff:
        MoveSprite(sprite, 0, -10);
        if (board::SpriteScreenY(sprite) < -150) {
            display::HideSprite(sprite);
            c.moving = 0;
            c.inPlay = 0;
            c.state = kDeciding;
            c.countdown = 75 * slot;
        }
        break;
    default: break;
    }
}

}  // namespace play
