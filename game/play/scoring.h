// Points and lives: the only way points are earned, and the redraw of the lives that keeps them at 2
// while "Unlimited Lives" is on.
//
// Called by: the landing rules' callers (the player), the creatures (balls and the seal thrown off, the
// seal caught, the chaser fallen), the end of a won round (single-use birds left over). Writes
// play::TheGame.score, lives and nextExtraLife. Game thread only.
#pragma once

#include "game/frame/loop.h"

namespace play {

// score += points; the score digits are redrawn; crossing nextExtraLife grants one life (at most one per
// award, the mark moves on by 5000), redraws the lives, composes a frame and plays "EXTRA".
void AwardPoints(int points);

// Draws the spare lives (board::DrawLives); with "Unlimited Lives" on, the lives are then set back to 2.
void ShowLives();

}  // namespace play

namespace play {

// --- The game and its progression. ------------------------------------------------------------------------

// A whole game from TheGame's level and round (the caller has reset the game and set the start level):
// each level begins with its scene, rounds follow while they are won, after level 8 the game goes on at
// level 1 at the higher difficulty. A game that ends with no lives left is lost: a qualifying score
// is entered in the score table, then the game-over screen; a set-up error or the player leaving ends it
// without them. Stale requests from before the game (F4, Alt+I, pause) are dropped at its start.
frame::Task<> PlayGame();
// PlayGame in its two parts: the rounds (up to the round that is not won), then the end of the game (the
// score table and the game-over screen when it was lost). A recorded game ends between them.
frame::Task<> PlayGameRounds();
frame::Task<> FinishGame();

// Before the first round of a level: the level's scene (Screens.levelScene), then the rules and snow ball
// slots it teaches (ApplyLevelRules: the options can only switch a rule off). A level past 8
// wraps to 1 and turns the higher difficulty on for the rest of the game.
frame::Task<> IntroduceLevel();

// The end of a won round: Nibbet flies off, the creatures leave, the birds shrink away, 1250 points for
// each single-use bird not used, then the board flies apart. After round 4 of level 8 the
// congratulation.
frame::Task<> CompleteRound();

// A new best score: the song, the voice, the name entry, then the score into the table (saved).
void NewBestScore();

// The score table (dialog 136) with its voice "LTT" and its own song: on opening, outside the
// Construction Set, the current song is put aside; "Return to Game" brings it back.
void ShowScoreTable();

constexpr int kBirdBonus = 1250;

}  // namespace play
