// The creature slots: every creature that moves over the board besides Nibbet and the carrier birds lives in
// one of six fixed slots. Slots 1..3 are snow balls (balls.cpp; the ball of slot 1 hatches into the chaser,
// chaser.cpp), slot 4 is Zevoz ade Dide (seal.cpp), slot 5 Left Icy and slot 6 Right Icy (icys.cpp). They
// share the slot record, the spawn countdown and the clearing rules here.
//
// Lifetime: reset at the start of every round (ResetCreatureSlots, from the round screen) and emptied after
// every lost life (ClearCreatures). Written by the creature updates and by ClearCreatures only; read by the
// round loop, the birds and the end of a round (which moves the shown creature sprites off the screen).
//
// Sprites: slot s is drawn by sprite 89 + s (90..95), centred, on the board; while it falls off the board it
// is drawn by sprite s (1..6) instead, which the compositor draws behind the tessels. Game thread only.
#pragma once

#include "game/frame/loop.h"

namespace play {

constexpr int kCreatureSlots = 6;
constexpr int kChaserSlot = 1;  // the ball of slot 1 hatches into the chaser
constexpr int kMaxBallSlots = 3;
constexpr int kSealSlot = 4;
constexpr int kLeftIcySlot = 5;
constexpr int kRightIcySlot = 6;

// The slot's sprite while it is on the board, and while it falls behind the board.
constexpr int SlotSprite(int slot) { return 89 + slot; }
constexpr int BehindSprite(int slot) { return slot; }

// Values of CreatureSlot::state besides the hop directions 1..4.
constexpr int kEntering = -1;
constexpr int kDeciding = 0;
constexpr int kFallingOff = 5;
constexpr int kThrownOff = 6;

struct CreatureSlot {
    int inPlay = 0;   // the creature exists (entering, on the board, falling or being thrown off)
    int moving = 0;   // updated this update; when clear the slot only counts `countdown` down
    int state = 0;    // kEntering, kDeciding, 1..4 hopping in that direction, kFallingOff, kThrownOff
    int picture = 0;  // the creature's picture number
    int cellX = 0;    // the creature's cell (the target cell from the start of a hop)
    int cellY = 0;
    int countdown = 0;  // updates to wait while not moving
    int step = 0;       // hop step 0..15
};

struct CreatureState {
    CreatureSlot slot[kCreatureSlots + 1];  // slot[1..6]; slot[0] is not used
    int chaserActive = 0;                   // the ball of slot 1 has hatched: slot 1 is the chaser, no longer a ball
    int chaserMidHop = 0;                   // a chaser hop (or its fall) is in progress: a chaser step every update
    int chaserCountdown = 0;                // updates until the chaser's next decision
    int leftIcyOnBoard = 0;                 // set when the Icy first decides on the board, cleared when it has gone
    int rightIcyOnBoard = 0;
    int sealCaught = 0;  // Nibbet touched the seal in this update
    int sealFrames = 0;  // the seal's picture set; always 2 once it has entered
};

extern CreatureState Creatures;

// Countdown of slot s at the round start and after a loss: 150 for slot 1, 50 x s for the others.
int StartCountdown(int slot);

// Every slot empty with its start countdown, and the chaser, Icy and seal flags clear (round start).
void ResetCreatureSlots();

// One creature update after Nibbet's hop: the ball slots 1..ballSlots, Left Icy (its option on, round 2 or
// later), Right Icy (its option on, round 3 or later), the seal (its option on), and the chaser while it
// has hatched. Run once per tick, twice at the higher difficulty.
void UpdateCreatures();

// The parts of UpdateCreatures, one per kind.
void UpdateBallSlot(int slot);
void UpdateChaser();
// The way the chaser at (sx, sy) aims towards Nibbet at (nx, ny) (before its random draw of another way).
int ChaserAim(int sx, int sy, int nx, int ny);
void UpdateLeftIcy();
void UpdateRightIcy();
void UpdateSeal();

// Clears the creatures, in one of two ways:
// - while Nibbet is still marked as riding (a bird has just set him down): every snow ball on the board
//   (not the chaser) and the seal are thrown off upwards for 100 points each; the Icys stay;
// - otherwise (after a lost life): every creature leaves the screen in an animation of up to 40 frames,
//   then every slot is emptied and gets its start countdown.
frame::Task<> ClearCreatures();

// True when sprite `sprite` is shown and its position differs from Nibbet's (sprite 200) by less than 14
// pixels in both x and y: the touch that hits Nibbet (or catches the seal).
bool TouchesNibbet(int sprite);

}  // namespace play
