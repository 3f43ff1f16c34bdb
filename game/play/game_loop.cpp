// The game loop: levels and rounds from the start level until a round is not won, then the end of the
// game with the score table and the game-over screen.
#include "game/board/status.h"
#include "game/frame/run_state.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/play/scoring.h"
#include "game/settings/settings.h"
#include "game/ui/settings_dialogs.h"

namespace play {

namespace {

// The F2 and Alt+S keys act on the running game only.
void EndGame() { TheGame.lives = 0; }
void AddPoints(int points)
{
    // Alt+S: the points without the extra-life rule.
    TheGame.score += points;
    board::DrawScore(TheGame.score);
}

}  // namespace

frame::Task<> PlayGame()
{
    co_await PlayGameRounds();
    co_await FinishGame();
}

frame::Task<> PlayGameRounds()
{
    frame::Input.quickStart = 0;
    // Requests made before the game (F4 in the menu, Alt+I on the title, P in the editor) are not the
    // game's: they would end or win its first round.
    frame::Input.finishRound = 0;
    frame::Input.reset = 0;
    frame::Input.pause = 0;
    settings::Settings.cheatUsed = 0;
    if (!frame::QuitRequested) {
        TheGame.score = 0;
        TheGame.ballSlots = 3;
        TheGame.nextExtraLife = kExtraLifeStep;
        TheGame.higherDifficulty = 0;
    }
    frame::Hooks.EndRunningGame = EndGame;
    frame::Hooks.AddToScore = AddPoints;

    for (;;) {
        if (frame::QuitRequested) break;
        if (TheGame.round == 1) co_await IntroduceLevel();
        co_await PlayRound();
        if (!frame::QuitRequested) {
            TheGame.round += 1;
            if (TheGame.round > 4) {
                TheGame.level += 1;
                TheGame.round = 1;
            }
        }
        if (TheRound.roundFailed != 0) break;
    }
    frame::Hooks.EndRunningGame = nullptr;
    frame::Hooks.AddToScore = nullptr;
}

frame::Task<> FinishGame()
{
    // Lives of 0 or less: the game was lost (two losses in one tick, or F2 during a loss's freeze, can
    // leave them below 0). A set-up error ends the game without its screens.
    if (TheGame.lives <= 0 && !TheRound.setUpFailed) {
        if (settings::ScoreQualifies(TheGame.score)) {
            NewBestScore();
            ShowScoreTable();  // with its voice clip "LTT" and its song
            if (Screens.gameOver != nullptr) co_await Screens.gameOver();
        } else if (frame::QuitRequested) {
            // nothing more
        } else if (frame::Input.quickStart) {
            co_return;
        } else {
            if (Screens.gameOver != nullptr) co_await Screens.gameOver();
        }
    }
    if (!frame::Input.quickStart) frame::Input.startGame = 0;
}

}  // namespace play
