// The creature slots: every creature that moves over the board besides Nibbet and the carrier birds lives in
// one of six fixed slots. Slots 1..3 are snow balls (balls.cpp; the ball of slot 1 hatches into the chaser,
// chaser.cpp), slot 4 is Zevoz ade Dide (seal.cpp), slot 5 Left Icy and slot 6 Right Icy (icys.cpp). They
// share the slot record, the spawn countdown and the clearing rules here; what differs between the kinds
// (slot, sprites, first picture, start countdown, option, first round, update) is a row of kCreatureKinds.
//
// Lifetime: reset at the start of every round (ResetCreatureSlots, from the round screen) and emptied after
// every lost life (ClearCreatures). Written by the creature updates and by ClearCreatures only; read by the
// round loop, the birds and the end of a round (which moves the shown creature sprites off the screen).
//
// Sprites: slot s is drawn by its row's sprite (90..95), centred, on the board; while it falls off the board
// it is drawn by its row's behind sprite (1..6) instead, which the compositor draws behind the tessels.
// Game thread only.
#pragma once

#include "game/display/picture_numbers.h"
#include "game/frame/loop.h"
#include "game/settings/settings.h"

namespace play {

constexpr int kCreatureSlots = 6;
constexpr int kChaserSlot = 1;  // the ball of slot 1 hatches into the chaser
constexpr int kMaxBallSlots = 3;
constexpr int kSealSlot = 4;
constexpr int kLeftIcySlot = 5;
constexpr int kRightIcySlot = 6;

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

// The flags of single kinds, apart from the slots so that the table of kinds can name them.
struct CreatureFlags {
    int chaserActive = 0;     // the ball of slot 1 has hatched: slot 1 is the chaser, no longer a ball
    int chaserMidHop = 0;     // a chaser hop (or its fall) is in progress: a chaser step every update
    int chaserCountdown = 0;  // updates until the chaser's next decision
    int leftIcyOnBoard = 0;   // set when the Icy first decides on the board, cleared when it has gone
    int rightIcyOnBoard = 0;
    int sealCaught = 0;  // Nibbet touched the seal in this update
    int sealFrames = 0;  // the seal's picture set; always 2 once it has entered
};

struct CreatureState : CreatureFlags {
    CreatureSlot slot[kCreatureSlots + 1] = {};  // slot[1..6]; slot[0] is not used
};

extern CreatureState Creatures;

// Every slot empty with its start countdown, and the chaser, Icy and seal flags clear (round start).
void ResetCreatureSlots();

// One creature update after Nibbet's hop: every row of kCreatureKinds whose kind runs (CreatureKindRuns), in
// the table's order. Run once per tick, twice at the higher difficulty.
void UpdateCreatures();

// The parts of UpdateCreatures, one per kind.
void UpdateBallSlot(int slot);
void UpdateChaser();
// The way the chaser at (sx, sy) aims towards Nibbet at (nx, ny) (before its random draw of another way).
int ChaserAim(int sx, int sy, int nx, int ny);
void UpdateLeftIcy();
void UpdateRightIcy();
void UpdateSeal();

// --- The table of creature kinds. -------------------------------------------------------------------------

// One kind of creature in one slot. Several rows may share a slot (the chaser is the hatched ball of slot 1);
// they then share its sprites and start countdown.
struct CreatureKind {
    const char* name;
    int slot;
    int sprite;                           // drawn on the board, centred
    int behindSprite;                     // drawn while it falls off, behind the tessels
    int firstPicture;                     // its picture as it enters, in a creature range of picture_numbers.h
    int startCountdown;                   // the slot's countdown at the round start and after a loss
    int settings::GameSettings::*option;  // runs only while this option is on (nullptr: always)
    int firstRound;                       // runs from this round of a level on
    int ballNumber;                       // the nth snow ball: runs only while the level has n ball slots (0: any)
    int CreatureFlags::*onlyWhile;        // runs only while this flag is set (nullptr: always)
    int CreatureFlags::*excludedBy;       // neither runs nor is thrown off while this flag is set (nullptr: never)
    bool thrownOff;                       // a landing bird throws it off the board
    int CreatureFlags::*onBoard;          // cleared when a bird sets Nibbet down (nullptr: none)
    void (*update)(int slot);
};

// In update order: every ball before the Icys, the seal and the chaser, as the recordings fix the order of
// the random draws.
inline constexpr CreatureKind kCreatureKinds[] = {
    {"snow ball 1", 1, 90, 1, display::kSnowBallPictures.first, 150, nullptr, 1, 1, nullptr,
     &CreatureFlags::chaserActive, true, nullptr, UpdateBallSlot},
    {"snow ball 2", 2, 91, 2, display::kSnowBallPictures.first, 100, nullptr, 1, 2, nullptr, nullptr, true, nullptr,
     UpdateBallSlot},
    {"snow ball 3", 3, 92, 3, display::kSnowBallPictures.first, 150, nullptr, 1, 3, nullptr, nullptr, true, nullptr,
     UpdateBallSlot},
    {"Left Icy", kLeftIcySlot, 94, 5, display::kLeftIcyPictures.first, 250, &settings::GameSettings::leftIcy, 2, 0,
     nullptr, nullptr, false, &CreatureFlags::leftIcyOnBoard, [](int) { UpdateLeftIcy(); }},
    {"Right Icy", kRightIcySlot, 95, 6, display::kRightIcyPictures.last, 300, &settings::GameSettings::rightIcy, 3, 0,
     nullptr, nullptr, false, &CreatureFlags::rightIcyOnBoard, [](int) { UpdateRightIcy(); }},
    {"Zevoz ade Dide", kSealSlot, 93, 4, display::kSealEntryPicture.first, 200, &settings::GameSettings::seal, 1, 0,
     nullptr, nullptr, true, nullptr, [](int) { UpdateSeal(); }},
    {"chaser", kChaserSlot, 90, 1, display::kChaserPictures.first, 150, nullptr, 1, 0, &CreatureFlags::chaserActive,
     nullptr, false, nullptr, [](int) { UpdateChaser(); }},
};

// The first row of slot `slot` (every slot 1..kCreatureSlots has one).
constexpr const CreatureKind& SlotKind(int slot)
{
    for (const CreatureKind& k : kCreatureKinds)
        if (k.slot == slot) return k;
    return kCreatureKinds[0];
}

// The slot's sprite while it is on the board, and while it falls behind the board.
constexpr int SlotSprite(int slot) { return SlotKind(slot).sprite; }
constexpr int BehindSprite(int slot) { return SlotKind(slot).behindSprite; }

// The row of the hatched ball of slot 1.
constexpr const CreatureKind& ChaserKind()
{
    for (const CreatureKind& k : kCreatureKinds)
        if (k.onlyWhile == &CreatureFlags::chaserActive) return k;
    return kCreatureKinds[0];
}

// The picture the slot's creature enters with.
constexpr int FirstPicture(int slot) { return SlotKind(slot).firstPicture; }

// Countdown of slot s at the round start and after a loss.
constexpr int StartCountdown(int slot) { return SlotKind(slot).startCountdown; }

// Whether the kind is updated in this update: its option, round, ball count and flags allow it.
bool CreatureKindRuns(const CreatureKind& kind);

// Clears the creatures, in one of two ways:
// - while Nibbet is still marked as riding (a bird has just set him down): every kind marked thrownOff (the
//   snow balls on the board, not the chaser, and the seal) is thrown off upwards for 100 points each; the
//   Icys stay, but their onBoard flags clear;
// - otherwise (after a lost life): every creature leaves the screen in an animation of up to 40 frames,
//   then every slot is emptied and gets its start countdown.
frame::Task<> ClearCreatures();

// True when sprite `sprite` is shown and its position differs from Nibbet's (sprite 200) by less than 14
// pixels in both x and y: the touch that hits Nibbet (or catches the seal).
bool TouchesNibbet(int sprite);

}  // namespace play
