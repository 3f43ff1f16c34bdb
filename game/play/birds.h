// The carrier birds: up to ten per round, each perched on an empty cell beside the board with its wings
// beating. When Nibbet hops onto a perch ("*") the bird carries him through the air to its landing tessel,
// growing on the way out and shrinking on the way in; his landing throws the snow balls and the seal off
// the board. A bird of type 'R' vanishes after its flight; any other type flies home and perches again.
//
// Lifetime: every bird is reset by the round's set-up (through board::BirdCalls, set by InstallBirdHooks);
// the ride and the vanishing are cleared by ResetBirds at the round start. Written by this concern only;
// the round loop reads `riding` (play::Round), the end of a round reads `present` to shrink the birds.
// Sprites: bird b is drawn by sprite 159 + b (centred, on the board). Game thread only.
#pragma once

#include "game/board/board.h"
#include "game/board/status.h"
#include "game/frame/loop.h"

namespace play {

struct Bird {
    int present = 0;         // perched, carrying or flying home this round (cleared when an 'R' bird vanishes)
    int returning = 0;       // a bird of a type other than 'R' is flying home
    double homeScale = 1.0;  // size factor of the flight home
};

struct BirdState {
    Bird bird[board::kMaxBirds + 1];  // bird[1..10]; bird[0] is not used
    // The ride (one at a time; play::TheRound.riding says whether one is going on).
    int rideBird = 0;   // the bird being ridden, 1..10
    int rideFromX = 0;  // Nibbet's sprite position when he boarded
    int rideFromY = 0;
    int rideToX = 0;  // the point he is carried to, over the landing cell
    int rideToY = 0;
    double rideScale = 1.0;
    // The vanishing of a used 'R' bird. It has its own bird: another bird may be boarded meanwhile.
    int vanishing = 0;
    int vanishBird = 0;     // 1..10
    int vanishPercent = 0;  // 100 down to 0
    // The wings: one picture every second tick, four phases.
    int wingTick = 0;
    int wingPhase = 0;
};

extern BirdState Birds;

// The bird sprite of bird b.
constexpr int BirdSprite(int bird) { return board::kFirstBirdSprite - 1 + bird; }

// Sets the set-up's bird hooks (board::BirdCalls) to the birds' reset and animation; once, at start-up,
// and by tests that set up rounds.
void InstallBirdHooks();
// Round start: no ride, no vanishing, wings at rest, every bird absent until the set-up perches it.
void ResetBirds();
// The set-up's hook: bird b starts the round perched (placed 1) or absent.
void ResetBird(int bird, int placed);

// Once per tick and in every frame of the board's animations: one step of every flight home, then the wings.
void AnimateBirds();
// Nibbet has landed on a perch ("*"): the bird stored for that cell takes him up. A perch whose reference
// is no bird of this round boards nothing: the landing is then a fall (play::TheRound.falling).
void BoardBird();
// Once per tick while riding: the bird and Nibbet move 2 pixels per axis towards the landing point; there
// he lands (the tessel changes, the creatures are thrown off) and the bird vanishes or flies home.
frame::Task<> AdvanceRide();
// Once per tick while a used 'R' bird vanishes: it shrinks by 5 % of its size a tick, 20 ticks in all.
void AdvanceVanish();

}  // namespace play
