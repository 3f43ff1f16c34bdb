// The front end's loop (title, menu, games) and the main menu with its score banner.
#include "game/screens/front_end.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/audio/music.h"
#include "game/audio/songs.h"
#include "game/audio/sounds.h"
#include "game/board/setup.h"
#include "game/board/status.h"
#include "game/display/background.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/levels/set_actions.h"
#include "game/play/game.h"
#include "game/play/scoring.h"
#include "game/replay/replay.h"
#include "game/settings/settings.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/select_dialogs.h"
#include "platform/system/clock.h"
#include "platform/system/wall_clock.h"
#include "platform/video/joystick.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"

namespace screens {

// Runs the cycle of title, menu and games until a quit is requested or game mode ends. Control
// passes through shared flags more than through return values: the pump leaves keys and clicks in
// `shell`, the menu turns them into settings or a start request, and the outer loop acts on that
// request. Most clicks become key codes, so pointer and keyboard go through the same handling. A
// game runs plainly or wrapped in a recording, and its score comes back for the banner of the next
// menu.
FrontEndState FrontEnd;

namespace {

constexpr int kBanner = 80;  // the score banner; its six digits are sprites 81-86
constexpr int kHighlight = 55;
constexpr int kLevelDigit = 56;  // the start level chosen with Level, beside the button's word
constexpr int kControlMarker = 50;
constexpr int kEnterKey = 13;

// The twelve-step wave the banner's digits ripple by.
constexpr int kWave[12] = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};

void ShowCentred(int sprite, int x, int y, int imageNo)
{
    display::ShowSprite(sprite, x, y, imageNo);
    display::Sprites[sprite].Centred = 1;
}

bool In(int left, int right, int top, int bottom)
{
    return frame::Input.pointerX > left && frame::Input.pointerX < right && frame::Input.pointerY > top &&
           frame::Input.pointerY < bottom;
}

// What the menu is asked to do: by a click on one of its areas, or by a key.
enum class MenuChoice { None, Start, Level, Mouse, Joystick };

// The menu's reading of a click. The set area opens the level set at once.
MenuChoice MenuClick()
{
    if (In(46, 364, 194, 255)) return MenuChoice::Mouse;
    if (In(46, 364, 255, 317)) return MenuChoice::Joystick;
    if (In(395, 595, 128, 195)) return MenuChoice::Level;
    if (In(395, 595, 195, 265)) {
        audio::PlayEffect(audio::kSlotButton);
        audio::LoadSoundSlot(audio::kSlotScratchVoice, "vc9");
        audio::PlayVoice(audio::kSlotScratchVoice);
        levels::OpenLevelSet();
        audio::ReleaseSoundSlot(audio::kSlotScratchVoice);
        return MenuChoice::None;
    }
    if (In(395, 595, 265, 330)) return MenuChoice::Start;
    return MenuChoice::None;
}

// Enter (or the button) starts the game; the released L, M and J choose the level, the mouse and the
// joystick, once the menu takes letter keys (Input.rawKeys). A click's choice stands for its key, and
// takes the place of a release not yet taken.
void MenuKeys(MenuChoice clicked)
{
    if (clicked == MenuChoice::Start || frame::Input.keyDown == kEnterKey || frame::Input.joystick.button1) {
        audio::PlayEffect(audio::kSlotButton);
        frame::Input.keyDown = 0;
        FrontEnd.MenuActive = 0;
        frame::Input.startGame = 1;
        audio::PlayEffect(audio::kSlotFloop);
        audio::PlayVoice(audio::kSlotMenuVoice);
    }
    MenuChoice released = clicked;
    if (clicked == MenuChoice::None || clicked == MenuChoice::Start) {
        const int key = frame::Input.rawKeys ? frame::Input.keyUp : 0;
        released = key == 'L'   ? MenuChoice::Level
                   : key == 'M' ? MenuChoice::Mouse
                   : key == 'J' ? MenuChoice::Joystick
                                : MenuChoice::None;
    }
    if (released != MenuChoice::None) frame::Input.keyUp = 0;
    if (released == MenuChoice::Level) {
        audio::PlayEffect(audio::kSlotButton);
        audio::LoadSoundSlot(audio::kSlotScratchVoice, "vc8");
        audio::PlayVoice(audio::kSlotScratchVoice);
        ui::SelectLevel(&FrontEnd.StartLevel, false);
        audio::ReleaseSoundSlot(audio::kSlotScratchVoice);
    }
    if (released == MenuChoice::Mouse) {
        audio::PlayEffect(audio::kSlotButton);
        frame::Input.inputMode = 1;
        audio::PlayVoice(audio::kSlotMouse);
        audio::PlayEffect(audio::kSlotFloop);
    }
    if (released == MenuChoice::Joystick) {
        audio::PlayEffect(audio::kSlotButton);
        if (!frame::Input.joystick.present && platform::PollJoystick(nullptr)) frame::Input.joystick.present = 1;
        if (frame::Input.joystick.present) {
            frame::Input.inputMode = 2;
            audio::PlayVoice(audio::kSlotJoystick);
            audio::PlayEffect(audio::kSlotFloop);
        } else {
            ui::ShowMessage("You do not have a Joystick connected.  Connect a Joystick, and Press F5.", "Warning:");
        }
    }
}

void Highlight()
{
    display::HideSprite(kHighlight);
    if (frame::Input.pointerX <= 395 || frame::Input.pointerX >= 595) return;
    if (frame::Input.pointerY > 128 && frame::Input.pointerY < 195) {
        ShowCentred(kHighlight, 502, 174, display::kMenuHighlightPictures.first);
    } else if (frame::Input.pointerY > 195 && frame::Input.pointerY < 265) {
        ShowCentred(kHighlight, 502, 244, display::kMenuHighlightPictures.first + 1);
    } else if (frame::Input.pointerY > 265 && frame::Input.pointerY < 330) {
        ShowCentred(kHighlight, 502, 316, display::kMenuHighlightPictures.first + 2);
    }
}

// The level a game starts at, as a score digit on the Level button after its word, drawn over the button's
// highlight; shown anew every pass, so a choice made in the Level dialog is seen at once.
void ShowStartLevel()
{
    int level = FrontEnd.StartLevel < 1 ? 1 : (FrontEnd.StartLevel > 9 ? 9 : FrontEnd.StartLevel);
    ShowCentred(kLevelDigit, 572, 164, board::kFirstDigitImage + level);
}

// The banner scrolls left along the bottom, its digits rippling; `pass` counts the menu's passes.
struct Banner {
    int b = 115;
    // Entry 0 is unused. Neighbouring digits start one step apart, which makes the wave travel
    // along the banner instead of lifting it as a whole.
    int phase[7] = {0, 1, 2, 3, 4, 5, 6};  // c(k) for k = 1..6, 1..12

    void Step(int pass)
    {
        display::ShowSpriteHalf(kBanner, b, 216, board::kScoreLabelImage);
        for (int k = 1; k <= 6; ++k) {
            display::ShowSpriteHalf(kBanner + k, b + 65 + 15 * (k - 1), 211 + kWave[phase[k] - 1], -1);
            if (pass % 3 == 2) phase[k] = phase[k] == 12 ? 1 : phase[k] + 1;
        }
        b -= 1;
        if (b < -160) b = 380;
    }
};

}  // namespace

void ResetFrontEnd() { FrontEnd = FrontEndState{}; }

void ShowLastScore()
{
    ShowCentred(kBanner, 230, 416, board::kScoreLabelImage);
    // Six digits: the last six of a score of a million or more, as the round's score shows them.
    long long value = FrontEnd.LastScore % 1000000;
    if (value < 0) value = 0;
    for (int k = 6; k >= 1; --k) {
        ShowCentred(kBanner + k, 300 + 30 * k, 458, board::kFirstDigitImage + static_cast<int>(value % 10));
        value /= 10;
    }
}

frame::Task<> MainMenu()
{
    frame::Input.joystick.present = platform::PollJoystick(nullptr) ? 1 : 0;
    play::TheGame.nextExtraLife = play::kExtraLifeStep;
    play::TheGame.level = FrontEnd.StartLevel;
    frame::Input.joystick.button1 = 0;
    FrontEnd.MenuActive = 1;
    display::ClearAllSprites();

    constexpr int kLoadButton = kFirstMenuButtonPicture, kLevelButton = kLoadButton + 1;
    constexpr int kOptionsButton = kLoadButton + 2, kStartButton = kLoadButton + 3;
    constexpr int kControlsButton = kLoadButton + 4;
    display::LoadImageSlot(kLoadButton, "LD1");
    display::LoadImageSlot(kLevelButton, "LV1");
    display::LoadImageSlot(kStartButton, "START1");
    display::LoadImageSlot(kOptionsButton, "OPTIONS");
    display::LoadImageSlot(kControlsButton, "CONTROLS");
    display::ShowSprite(8, 4, 394, kCornerPicture);
    ShowCentred(52, 502, 174, kLevelButton);
    ShowCentred(53, 502, 244, kLoadButton);
    ShowCentred(54, 502, 316, kStartButton);
    ShowCentred(51, 320, 90, kOptionsButton);
    ShowCentred(49, 220, 246, kControlsButton);
    ShowLastScore();
    display::ShowSprite(display::kPointerSprite, frame::Input.pointerX, frame::Input.pointerY, display::kPointerImage);
    display::PresentIfDue();

    audio::currentSong = audio::kTitleSong;
    audio::RestartCurrentSong();
    std::uint32_t deadline = platform::Milliseconds() + 35000;
    audio::LoadSoundSlot(audio::kSlotMenuVoice, "GAME");
    frame::Input.clicked = 0;
    frame::Input.keyUp = 0;

    Banner banner;
    for (int pass = 0; FrontEnd.MenuActive; ++pass) {
        if (frame::QuitRequested || !frame::GameMode || frame::Input.quickStart) break;
        if (static_cast<std::int32_t>(deadline - platform::Milliseconds()) <= 0) break;
        frame::Input.pointerShown = 1;
        MenuChoice clicked = MenuChoice::None;
        if (frame::Input.clicked) {
            frame::Input.clicked = 0;
            clicked = MenuClick();
        }
        MenuKeys(clicked);
        Highlight();
        banner.Step(pass);
        ShowStartLevel();
        display::ShowSprite(kControlMarker, 80, frame::Input.inputMode == 1 ? 176 : 236, board::kNibbetStandingImage);
        display::PresentIfDue();
        if (!FrontEnd.MenuActive) break;
        co_await frame::NextPass(0);
    }

    if (frame::Input.startGame) display::ClearAllSprites();
}

void PrepareGameStart()
{
    // What the screen showed before the game (the menu, a game-over screen, the colour cycling's turn)
    // would show through the level's opening dissolve: a recorded game starts from a black screen under
    // the loaded colours, so that it plays back to the same frames wherever it was started from.
    std::copy(std::begin(display::LoadedPalette), std::end(display::LoadedPalette),
              std::begin(display::WorkingPalette));
    platform::SetDisplayPaletteEntries(display::WorkingPalette);
    display::ClearAllSprites();
    if (display::BackgroundSurface != nullptr) platform::FillSurface(display::BackgroundSurface, nullptr, 0);
    if (display::BackBuffer != nullptr) {
        // Fill and flip twice, so that both the shown picture and the one behind it are black.
        for (int buffer = 0; buffer < 2; ++buffer) {
            platform::FillSurface(display::BackBuffer, nullptr, 0);
            platform::Flip();
        }
    }
    display::ScatterAllSnowflakes();
    display::SnowStepTime = 0;
}

frame::Task<> PlayGameRoundsFrom(int level)
{
    settings::Settings.cheatUsed = 0;
    play::ResetGame();
    play::TheGame.level = level;
    co_await play::PlayGameRounds();
}

namespace {

void TellRecordingProblem(const std::string& problem)
{
    // Told once, however many games fail to record; `ResetFrontEnd` puts this flag back with the
    // rest of the state.
    if (FrontEnd.RecordingProblemTold) return;
    FrontEnd.RecordingProblemTold = 1;
    std::string text = "This game is not being recorded: " + problem +
                       ". The games are played as ever; this is not told again until the program starts anew.";
    ui::ShowMessage(text.c_str(), "Recording Games");
}

}  // namespace

frame::Task<> PlayRecordedGame(int level)
{
    std::string error;
    std::string path = replay::NewRecordingPath(platform::WallClockSeconds(), &error);
    PrepareGameStart();
    if (path.empty() || !replay::BeginRecording(path, levels::Set.path, level, 1, !platform::ClockIsSimulated(), &error,
                                                replay::StartKind::FrontEndGame)) {
        TellRecordingProblem(error);
        co_await PlayGameRoundsFrom(level);
        co_return;
    }
    co_await PlayGameRoundsFrom(level);
    if (!replay::EndRecording(&error)) TellRecordingProblem(error);
}

frame::Task<> RunGameFrontEnd()
{
    display::ClearAllSprites();
    display::PresentIfDue();
    display::ScatterAllSnowflakes();

    frame::QuitRequested = 0;
    frame::GameMode = 1;
    frame::Input.startGame = frame::Input.quickStart;

    while (frame::GameMode && !frame::QuitRequested) {
        levels::Set.mustScroll = 0;
        while (!frame::Input.startGame) {
            if (frame::QuitRequested || !frame::GameMode) break;
            display::ClearAllSprites();
            display::PresentIfDue();
            display::SnowActive = 1;
            frame::Input.pointerShown = 1;
            if (!frame::Input.quickStart) {
                co_await TitleScreen();
                if (frame::GameMode && !frame::QuitRequested) co_await MainMenu();
            }
            co_await frame::NextPass(0);
        }
        frame::Input.pointerShown = 0;
        co_await frame::NextPass(0);

        if (frame::Input.startGame && frame::GameMode && !frame::QuitRequested) {
            frame::GameInProgress = 1;
            if (settings::Settings.recordGames)
                co_await PlayRecordedGame(FrontEnd.StartLevel);
            else
                co_await PlayGameRoundsFrom(FrontEnd.StartLevel);
            co_await play::FinishGame();
            FrontEnd.LastScore = play::TheGame.score;
            audio::StopSoundSlot(audio::kSlotSpin);
            frame::GameInProgress = 0;
        }
        audio::StopMusic();
    }

    display::SnowActive = 0;
    co_await frame::NextPass(0);
    display::ClearAllSprites();
    frame::GameMode = 0;
}

}  // namespace screens
