#include "game/play/scoring.h"

#include "game/audio/sounds.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/play/game.h"
#include "game/settings/settings.h"

namespace play {

namespace {

constexpr int kSlotExtra = 14;  // "EXTRA"

}  // namespace

void AwardPoints(int points)
{
    TheGame.score += points;
    board::DrawScore(TheGame.score);
    if (TheGame.score < TheGame.nextExtraLife) return;
    TheGame.nextExtraLife += kExtraLifeStep;
    TheGame.lives += 1;
    ShowLives();
    display::ComposeFrame();
    audio::PlayEffect(kSlotExtra);
}

void ShowLives()
{
    board::DrawLives(TheGame.lives);
    if (settings::Settings.unlimitedLives) TheGame.lives = 2;
}

}  // namespace play
