#include "game/play/round.h"

#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/setup.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/forcefeedback/forcefeedback.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/birds.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/scoring.h"
#include "game/settings/settings.h"
#include "game/ui/message_dialogs.h"
#include "platform/system/clock.h"
#include "platform/video/window.h"

#include <string>

namespace play {

Round TheRound;

namespace {

constexpr int kHitImage = display::kHitPicture.first;
constexpr int kFallImage = display::kFallPicture.first;
constexpr int kPauseSprite = display::kPauseSprites.first;
constexpr int kPauseImage = display::kPausePicture.first;
constexpr int kFreezeFrames = 10;    // about half a second
constexpr int kFrozenPumpMode = -1;  // the frame pump leaves the pointer as it is

int g_ticking = 0;  // PlayRound is between its set-up and its end

frame::Task<> Freeze()
{
    for (int i = 0; i < kFreezeFrames; ++i) {
        co_await frame::NextPass(kFrozenPumpMode);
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

}  // namespace

void ResetRound()
{
    TheRound = Round{};
    TheRound.updatesPerTick = TheGame.higherDifficulty ? 2 : 1;
}

bool RoundIsTicking() { return g_ticking != 0; }

bool RoundGoesOn()
{
    return !frame::QuitRequested && board::TheBoard.tesselsToChange > 0 && TheGame.lives > 0 && frame::GameMode;
}

frame::Task<> PlayRound()
{
    bool started = co_await StartRound();
    if (started) {
        do {
            co_await Tick();
        } while (RoundGoesOn());
    }
    co_await EndRound();
}

frame::Task<bool> StartRound()
{
    // 1. The round's flags; the creatures' own (chaser, the Icys on the board) are reset with their slots.
    ResetRound();
    display::BallFrame = display::kSnowBallPictures.first;
    display::ViewSprite = board::kNibbetSprite;
    frame::PauseScreen = PauseGame;

    // 2. The layout.
    levels::Set.currentLevel = TheGame.level;
    levels::Set.currentRound = TheGame.round;
    levels::LoadRound();

    // 3. A set that needs scrolling turns it on, once.
    WarnAboutScrolling();

    // 4. The screen: background, panel, score, lives, status animation.
    display::ClearAllSprites();
    co_await board::PrepareRoundScreen(TheGame.level, TheGame.round, TheGame.score);
    // The six creature slots empty, their countdowns from the start.
    ResetCreatureSlots();
    ShowLives();
    board::ShowScoreDigits(TheGame.score);
    board::ResetStatusAnimation();

    // 5. The board. A round without a tessel to change ends the game at once.
    board::LevelRules rules{TheGame.jumpTwice, TheGame.changeBack};
    InstallBirdHooks();
    ResetBirds();
    bool setUp = co_await board::SetUpRound(rules, TheGame.score);
    if (!setUp) {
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
    frame::Input.clicked = 0;
    if (frame::Input.inputMode == 1) frame::Input.pointerShown = 1;

    // 7. The ticks follow. After a set-up error none runs: Nibbet would stand on an undefined cell.
    g_ticking = TheRound.setUpFailed ? 0 : 1;
    co_return g_ticking != 0;
}

frame::Task<> EndRound()
{
    // 8. The end. The lives decide first: a board cleared in the tick that took the last life is lost.
    frame::Input.pointerShown = 0;
    if (!TheRound.setUpFailed && board::TheBoard.tesselsToChange == 0 && TheGame.lives > 0) {
        TheRound.roundFailed = 0;
        // The round-complete sequence: Nibbet leaves, the board flies apart.
        co_await CompleteRound();
    }
    g_ticking = 0;
    display::ViewSprite = 0;
}

frame::Task<> Tick()
{
    // A minimised window freezes the round: only the frame pump runs (it parks until the window is back).
    if (!platform::IsMinimised()) {
        // 1. The arrows of the status corner.
        board::AnimateArrows();
        // 2. The birds' wings, and the birds flying home.
        AnimateBirds();
        // 3. Alt+I: the round ends as won after this tick.
        if (frame::Input.finishRound) {
            frame::Input.finishRound = 0;
            board::TheBoard.tesselsToChange = 0;
            frame::Input.keyUp = 0;
        }
        // 4. The score digits' ripple.
        board::RippleScore();
        // 5. The frame.
        display::PresentIfDue();
        // 6. Input may start a hop.
        StartHopFromInput();
        // 7. The ride on a bird advances while riding.
        if (TheRound.riding) co_await AdvanceRide();
        // 8. A used single-use bird shrinks away while vanishing.
        if (Birds.vanishing) AdvanceVanish();
        // 9. The creature updates, twice per tick at the higher difficulty.
        for (int update = 0; update < TheRound.updatesPerTick; ++update) {
            co_await AdvanceHop();
            // The snow balls, the Icys and the seal as their options and the round allow, the chaser once
            // it has hatched.
            UpdateCreatures();
        }
        // 10. A touch costs a life, except while a bird carries him.
        if (TheRound.hit && !TheRound.riding) co_await LoseLifeByHit();
        // 11. F4: the game ends as if the last life were lost.
        if (frame::Input.reset) {
            frame::Input.reset = 0;
            TheGame.lives = 0;
        }
    }
    // 12. The frame pump waits for the next 55 ms frame.
    co_await frame::NextPass(TheRound.pointerMode);
}

frame::Task<> LoseLifeByHit()
{
    ShowExclamation(kHitImage);
    forcefeedback::Jolt(100, 0, 100);
    display::ComposeFrame();
    audio::PlayEffect(audio::kSlotDie);
    co_await Freeze();

    TheGame.lives -= 1;
    // The creatures leave the screen and every slot starts again.
    co_await ClearCreatures();

    TheRound.hit = 0;
    display::HideSprite(board::kExclamationSprite);
    frame::Input.keyUp = 0;
    TheRound.heldKey = 0;
    ShowLives();
}

frame::Task<> LoseLifeByFall()
{
    ShowExclamation(kFallImage);
    display::ComposeFrame();
    audio::PlayEffect(audio::kSlotUhOh);
    co_await Freeze();

    TheGame.lives -= 1;
    display::HideSprite(board::kExclamationSprite);

    // He drops behind the board: sprite 6 is drawn before the tessels.
    display::Sprites[board::kFallingSprite] = display::Sprites[board::kNibbetSprite];
    display::Sprites[board::kFallingSprite].Centred = 1;
    display::Sprites[board::kFallingSprite].OnBoard = 1;
    display::HideSprite(board::kNibbetSprite);
    display::ComposeFrame();
    audio::PlayEffect(audio::kSlotFall);

    // The stick is held sideways and pulled ever harder down as he falls.
    forcefeedback::XSpring(0, 100, 100);
    for (int pull = 0; board::SpriteScreenY(board::kFallingSprite) < 500; pull = pull < 100 ? pull + 5 : 100) {
        forcefeedback::YSpring(pull, 100, 100);
        display::Sprites[board::kFallingSprite].Y += 10;
        co_await frame::NextPass(0);
        display::PresentIfDue();
    }

    forcefeedback::XSpringClear();
    forcefeedback::YSpringClear();
    forcefeedback::Buffeting(50);
    display::HideSprite(board::kFallingSprite);
    audio::PlayEffect(audio::kSlotCrash);
    platform::SleepMilliseconds(1000);

    // The creatures leave the screen and every slot starts again.
    co_await ClearCreatures();

    PlaceNibbet(board::TheBoard.respawnX, board::TheBoard.respawnY);
    TheRound.falling = 0;
    TheRound.hit = 0;  // a touch in the same tick must not take a second life
    TheRound.heldKey = 0;
    frame::Input.keyUp = 0;
    ShowLives();
    forcefeedback::Buffeting(0);
}

frame::Task<> PauseGame()
{
    if (!g_ticking) co_return;

    std::string song = audio::currentSong;
    audio::StopMusic();

    display::ShowSprite(kPauseSprite, 320, 240, kPauseImage);
    display::Sprites[kPauseSprite].Centred = 1;
    int width = display::Images[kPauseImage].Width;
    int height = display::Images[kPauseImage].Height;
    double scale = 1.0;
    double change = 0.07;

    frame::Input.keyUp = 0;
    frame::Input.keyDown = 0;
    TheRound.heldKey = 0;
    while (frame::Input.joystick.button1 && !frame::QuitRequested) co_await frame::NextPass(kFrozenPumpMode);
    frame::Input.clicked = 0;

    while (!frame::Input.keyUp && !frame::Input.clicked && !frame::Input.joystick.button1 && !frame::QuitRequested) {
        co_await frame::NextPass(kFrozenPumpMode);
        scale += change;
        if (change > 0 && scale >= 1.5) {
            change = -0.07;
        } else if (change < 0 && scale <= 0.5) {
            change = 0.07;
            audio::PlayEffect(audio::kSlotIntro);
        }
        display::SetSpriteSize(kPauseSprite, static_cast<int>(width * scale), static_cast<int>(height * scale));
        display::PresentIfDue();
    }

    // The click, key or button that ended the pause is not also a hop.
    frame::Input.keyUp = 0;
    frame::Input.keyDown = 0;
    frame::Input.clicked = 0;
    TheRound.heldKey = 0;
    display::HideSprite(kPauseSprite);
    if (!song.empty()) audio::PlaySong(song.c_str());
    while (frame::Input.joystick.button1 && !frame::QuitRequested) co_await frame::NextPass(kFrozenPumpMode);
}

}  // namespace play
