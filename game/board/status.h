// The screen of a round around the board: the background, the status corner (the target picture with its
// two sliding arrows, the level and round digits on their panel), the six score digits with their ripple,
// and the spare lives. All of it is sprites of the sprite table in screen pixels, centred.
//
// Called by: the round loop (PrepareRoundScreen, the tick's two animations), the round set-up
// (PlaceStatusCorner, ShowScoreDigits), scoring (DrawScore, DrawLives), the Construction Set
// (PrepareRoundScreen). The score and the lives belong to the game (play::Game); they come in as values,
// and keeping the lives at 2 with "Unlimited Lives" is the caller's (play::ShowLives). Game thread only.
#pragma once

#include "game/display/picture_numbers.h"
#include "game/display/sprite_numbers.h"
#include "game/frame/loop.h"

namespace board {

// Sprite numbers of the round's screen, inside the board's ranges of game/display/sprite_numbers.h.
constexpr int kFallingSprite = display::kCreatureBehindSprites.last;    // Nibbet (or creature 6) falling behind
constexpr int kExclamationSprite = display::kExclamationSprites.first;  // the "!" of a hit or a fall
constexpr int kFirstBirdSprite = display::kBirdSprites.first;           // bird b is 159 + b
constexpr int kNibbetSprite = display::kNibbetSprites.first;
constexpr int kLeavingSprite = kNibbetSprite + 1;  // Nibbet leaving at the end of a round
constexpr int kTargetLabelSprite = display::kStatusSprites.first;
constexpr int kLeftArrowSprite = 256;
constexpr int kRightArrowSprite = 257;
constexpr int kTargetSprite = 258;
constexpr int kFirstLifeSprite = 266;  // 266..269
constexpr int kPanelSprite = 270;
constexpr int kLevelDigitSprite = 276;
constexpr int kRoundDigitSprite = 277;
constexpr int kScoreLabelSprite = 280;
constexpr int kFirstScoreSprite = 281;  // 281..286, left to right
constexpr int kScoreDigits = 6;
static_assert(kFirstScoreSprite + kScoreDigits - 1 == display::kStatusSprites.last);
constexpr int kFirstTesselSprite = display::kBoardSprites.first;  // tessel n is 299 + n
constexpr int kScoreLabelImage = display::kScoreLabelPicture.first;
constexpr int kFirstDigitImage = display::kDigitPictures.first;  // digit d is 77 + d

// The per-tick animations of the status corner.
struct StatusAnimation {
    int arrowPhase = 0;                 // 0..19: the arrows slide in for 11 ticks, are away for 9
    int digitPhase[kScoreDigits] = {};  // 1..12 each, into the wave table; started 1..6 they ripple
    int parity = 0;                     // the digits' phase advances every second tick
};
extern StatusAnimation Status;

// Before each round and whenever the Construction Set redraws one: the round's background (dissolve,
// gradient, picture), the panel with the level and round digits, and outside the Construction Set the
// score label and digits. (Emptying the creature slots that goes with it is the round loop's.) A state:
// the dissolve takes passes.
frame::Task<> PrepareRoundScreen(int level, int round, long long score);
// The target picture of the tessel shape (imageBase + 3), its label and its two arrows.
void PlaceStatusCorner(int imageBase);
// Shows the six score digits at their rest positions (x = 230 + 30i, y = 450) with the digits of `score`.
void ShowScoreDigits(long long score);
// The digits of `score` into the six digit sprites (the last six digits, leading zeros as "0").
void DrawScore(long long score);
// The spare lives (lives - 1): up to 4 as small Nibbets, more as a Nibbet and a count of one or two digits.
void DrawLives(int lives);
// Arrow phase 0, digit phases 1..6, parity 0.
void ResetStatusAnimation();
// Tick step 1: the arrows slide towards the target picture, or wait below the screen.
void AnimateArrows();
// Tick step 4: the score digits ripple.
void RippleScore();

// The vertical screen position of sprite n by which gameplay tells it has left the screen: -500 when
// hidden; its Y, less half its stretched height when centred, moved by the view when on the board.
int SpriteScreenY(int sprite);

// Keeps the board view on Nibbet: when sprite 200 is shown, the view is its position; a hidden Nibbet
// (during the assembly, a fall, the round's end) leaves the view where it was instead of jumping to (0, 0).
void FollowNibbet();

}  // namespace board
