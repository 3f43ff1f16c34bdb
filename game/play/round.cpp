#include "game/play/round.h"

#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/setup.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/forcefeedback/forcefeedback.h"
#include "game/levels/levelset.h"
#include "game/play/birds.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/scoring.h"
#include "game/settings/settings.h"
#include "game/shell/pump.h"
#include "game/shell/shell_state.h"
#include "game/ui/message_dialogs.h"
#include "platform/system/clock.h"
#include "platform/video/window.h"

#include <string>

namespace play {

Round TheRound;

namespace {

constexpr int kSlotPauseTurn = 2;  // the pulse of the pause picture turns ("BOING" while a round runs)
constexpr int kSlotFall = 17;      // "FALL"
constexpr int kSlotUhOh = 18;      // "UHOH"
constexpr int kSlotCrash = 19;     // "CRASH"
constexpr int kSlotDie = 20;       // "DIE2"
constexpr int kHitImage = 54;
constexpr int kFallImage = 67;
constexpr int kPauseSprite = 292;
constexpr int kPauseImage = 75;
constexpr int kFreezeFrames = 10;    // about half a second
constexpr int kFrozenPumpMode = -1;  // the frame pump leaves the pointer as it is

int g_ticking = 0;  // PlayRound is between its set-up and its end
int g_pausing = 0;  // PauseGame is running: its own pump passes must not open it again

void Freeze()
{
    for (int i = 0; i < kFreezeFrames; ++i) {
        shell::PumpFrame(kFrozenPumpMode);
        display::PresentIfDue();
    }
}

// The "!" over Nibbet's head, up and to the right of him.
void ShowExclamation(int image)
{
    const display::SpriteRecord& nibbet = display::Sprites[board::kNibbetSprite];
    int w = display::SpriteWidth(board::kNibbetSprite);
    int h = display::SpriteHeight(board::kNibbetSprite);
    int x = 2 * ((w / 2 + nibbet.X) / 2 + 25);
    int y = 2 * ((h / 2 + nibbet.Y) / 2 - 47);
    display::ShowSprite(board::kExclamationSprite, x, y, image);
    display::Sprites[board::kExclamationSprite].Centred = 1;
    display::Sprites[board::kExclamationSprite].OnBoard = 1;
}

void WarnAboutScrolling()
{
    if (settings::Settings.scrollingAllowed || !levels::RoundMustScroll()) return;
    ui::ShowMessage("You have Scrolling off and this screen\nrequires it on.  It will be turned on\nautomatically.",
                    "Warning:");
    ui::PlayClick();
    settings::Settings.scrollingAllowed = 1;
}

// A pass of the frame pump that cannot open the pause again.
void PausePump() { shell::PumpFrame(kFrozenPumpMode); }

}  // namespace

void ResetRound()
{
    TheRound = Round{};
    TheRound.updatesPerTick = TheGame.higherDifficulty ? 2 : 1;
}

bool RoundIsTicking() { return g_ticking != 0; }

bool RoundGoesOn()
{
    return !shell::QuitRequested && board::TheBoard.tesselsToChange > 0 && TheGame.lives > 0 && shell::GameMode;
}

void PlayRound()
{
    if (StartRound()) {
        do {
            Tick();
        } while (RoundGoesOn());
    }
    EndRound();
}

bool StartRound()
{
    // 1. The round's flags; the creatures' own (chaser, the Icys on the board) are reset with their slots.
    ResetRound();
    display::BallFrame = 41;
    display::ViewSprite = board::kNibbetSprite;
    shell::PauseScreen = PauseGame;

    // 2. The layout.
    levels::Set.currentLevel = TheGame.level;
    levels::Set.currentRound = TheGame.round;
    levels::LoadRound();

    // 3. A set that needs scrolling turns it on, once.
    WarnAboutScrolling();

    // 4. The screen: background, panel, score, lives, status animation.
    display::ClearAllSprites();
    board::PrepareRoundScreen(TheGame.level, TheGame.round, TheGame.score);
    // The six creature slots empty, their countdowns from the start.
    ResetCreatureSlots();
    ShowLives();
    board::ShowScoreDigits(TheGame.score);
    board::ResetStatusAnimation();

    // 5. The board. A round without a tessel to change ends the game at once.
    board::LevelRules rules{TheGame.jumpTwice, TheGame.changeBack};
    InstallBirdHooks();
    ResetBirds();
    if (!board::SetUpRound(rules, TheGame.score)) {
        TheRound.setUpFailed = 1;
    } else if (board::TheBoard.tesselsToChange == 0) {
        TheGame.lives = 0;
        board::TheBoard.tesselsToChange = 100;
    }

    // 6. Nibbet on his start cell, standing.
    PlaceNibbet(board::TheBoard.nibbetStart.x, board::TheBoard.nibbetStart.y);
    ClearHop();
    TheRound.falling = 0;
    TheRound.riding = 0;
    shell::Clicked = 0;
    if (shell::InputMode == 1) shell::PointerShown = 1;

    // 7. The ticks follow. After a set-up error none runs: Nibbet would stand on an undefined cell.
    g_ticking = TheRound.setUpFailed ? 0 : 1;
    return g_ticking != 0;
}

void EndRound()
{
    // 8. The end. The lives decide first: a board cleared in the tick that took the last life is lost.
    shell::PointerShown = 0;
    if (!TheRound.setUpFailed && board::TheBoard.tesselsToChange == 0 && TheGame.lives > 0) {
        TheRound.roundFailed = 0;
        // The round-complete sequence: Nibbet leaves, the board flies apart.
        CompleteRound();
    }
    g_ticking = 0;
    display::ViewSprite = 0;
}

void Tick()
{
    // A minimised window freezes the round: only the frame pump runs (it parks until the window is back).
    if (!platform::IsMinimised()) {
        // 1. The arrows of the status corner.
        board::AnimateArrows();
        // 2. The birds' wings, and the birds flying home.
        AnimateBirds();
        // 3. Alt+I: the round ends as won after this tick.
        if (shell::FinishRoundRequested) {
            shell::FinishRoundRequested = 0;
            board::TheBoard.tesselsToChange = 0;
            shell::KeyUpCode = 0;
        }
        // 4. The score digits' ripple.
        board::RippleScore();
        // 5. The frame.
        display::PresentIfDue();
        // 6. Input may start a hop.
        StartHopFromInput();
        // 7. The ride on a bird advances while riding.
        if (TheRound.riding) AdvanceRide();
        // 8. A used single-use bird shrinks away while vanishing.
        if (Birds.vanishing) AdvanceVanish();
        // 9. The creature updates, twice per tick at the higher difficulty.
        for (int update = 0; update < TheRound.updatesPerTick; ++update) {
            AdvanceHop();
            // The snow balls, the Icys and the seal as their options and the round allow, the chaser once
            // it has hatched.
            UpdateCreatures();
        }
        // 10. A touch costs a life, except while a bird carries him.
        if (TheRound.hit && !TheRound.riding) LoseLifeByHit();
        // 11. F4: the game ends as if the last life were lost.
        if (shell::ResetRequested) {
            shell::ResetRequested = 0;
            TheGame.lives = 0;
        }
    }
    // 12. The frame pump waits for the next 55 ms frame.
    shell::PumpFrame(TheRound.pointerMode);
}

void LoseLifeByHit()
{
    ShowExclamation(kHitImage);
    forcefeedback::Jolt(100, 0, 100);
    display::ComposeFrame();
    audio::PlayEffect(kSlotDie);
    Freeze();

    TheGame.lives -= 1;
    // The creatures leave the screen and every slot starts again.
    ClearCreatures();

    TheRound.hit = 0;
    display::HideSprite(board::kExclamationSprite);
    shell::KeyUpCode = 0;
    shell::KeyDownCode = 0;
    ShowLives();
}

void LoseLifeByFall()
{
    ShowExclamation(kFallImage);
    display::ComposeFrame();
    audio::PlayEffect(kSlotUhOh);
    Freeze();

    TheGame.lives -= 1;
    display::HideSprite(board::kExclamationSprite);

    // He drops behind the board: sprite 6 is drawn before the tessels.
    display::Sprites[board::kFallingSprite] = display::Sprites[board::kNibbetSprite];
    display::Sprites[board::kFallingSprite].Centred = 1;
    display::Sprites[board::kFallingSprite].OnBoard = 1;
    display::HideSprite(board::kNibbetSprite);
    display::ComposeFrame();
    audio::PlayEffect(kSlotFall);

    // The stick is held sideways and pulled ever harder down as he falls.
    forcefeedback::XSpring(0, 100, 100);
    for (int pull = 0; board::SpriteScreenY(board::kFallingSprite) < 500; pull = pull < 100 ? pull + 5 : 100) {
        forcefeedback::YSpring(pull, 100, 100);
        display::Sprites[board::kFallingSprite].Y += 10;
        shell::PumpFrame(0);
        display::PresentIfDue();
    }

    forcefeedback::XSpringClear();
    forcefeedback::YSpringClear();
    forcefeedback::Buffeting(50);
    display::HideSprite(board::kFallingSprite);
    audio::PlayEffect(kSlotCrash);
    platform::SleepMilliseconds(1000);

    // The creatures leave the screen and every slot starts again.
    ClearCreatures();

    PlaceNibbet(board::TheBoard.respawnX, board::TheBoard.respawnY);
    TheRound.falling = 0;
    TheRound.hit = 0;  // a touch in the same tick must not take a second life
    shell::KeyDownCode = 0;
    shell::KeyUpCode = 0;
    ShowLives();
    forcefeedback::Buffeting(0);
}

void PauseGame()
{
    if (!g_ticking || g_pausing) return;
    g_pausing = 1;

    std::string song = audio::currentSong;
    audio::StopMusic();

    display::ShowSprite(kPauseSprite, 320, 240, kPauseImage);
    display::Sprites[kPauseSprite].Centred = 1;
    int width = display::Images[kPauseImage].Width;
    int height = display::Images[kPauseImage].Height;
    double scale = 1.0;
    double change = 0.07;

    shell::KeyUpCode = 0;
    shell::KeyDownCode = 0;
    while (shell::JoyButton1 && !shell::QuitRequested) PausePump();
    shell::Clicked = 0;

    while (!shell::KeyUpCode && !shell::Clicked && !shell::JoyButton1 && !shell::QuitRequested) {
        PausePump();
        scale += change;
        if (change > 0 && scale >= 1.5) {
            change = -0.07;
        } else if (change < 0 && scale <= 0.5) {
            change = 0.07;
            audio::PlayEffect(kSlotPauseTurn);
        }
        display::SetSpriteSize(kPauseSprite, static_cast<int>(width * scale), static_cast<int>(height * scale));
        display::PresentIfDue();
    }

    // The click, key or button that ended the pause is not also a hop.
    shell::KeyUpCode = 0;
    shell::KeyDownCode = 0;
    shell::Clicked = 0;
    display::HideSprite(kPauseSprite);
    if (!song.empty()) audio::PlaySong(song.c_str());
    while (shell::JoyButton1 && !shell::QuitRequested) PausePump();
    g_pausing = 0;
}

}  // namespace play
