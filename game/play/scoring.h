// Points and lives: the only way points are earned, and the redraw of the lives that keeps them at 2
// while "Unlimited Lives" is on.
//
// Called by: the landing rules' callers (the player), the creatures (balls and the seal thrown off, the
// seal caught, the chaser fallen), the end of a won round (single-use birds left over). Writes
// play::TheGame.score, lives and nextExtraLife. Game thread only.
#pragma once

namespace play {

// score += points; the score digits are redrawn; crossing nextExtraLife grants one life (at most one per
// award, the mark moves on by 5000), redraws the lives, composes a frame and plays "EXTRA".
void AwardPoints(int points);

// Draws the spare lives (board::DrawLives); with "Unlimited Lives" on, the lives are then set back to 2.
void ShowLives();

}  // namespace play
