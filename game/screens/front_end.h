// The game's front end: the maker's intro, the Game / Construction Set choice, and while the game is
// chosen the round of title, credits and main menu from which games start. Every screen is a loop of
// its own: a screen state (frame/loop.h) that sets sprites, waits for the next pass and presents. Game
// thread only.
//
// Sprite numbers are those each screen lists. The screens load their own pictures into the slots of their
// ranges in game/display/picture_numbers.h (the intro and the choice screen before the catalogue is loaded,
// the title, credits and menu into slots it leaves free); those the title and the menu share are here.
#pragma once

#include "game/display/picture_numbers.h"
#include "game/frame/loop.h"

namespace screens {

// The title's and the menu's slots of display::kFrontEndPictures.
constexpr int kTitleNamePicture = display::kFrontEndPictures.first;  // "TDRNAME"
constexpr int kFirstActorPicture = kTitleNamePicture + 2;            // the title's four big actors, 202..205
constexpr int kFirstMenuButtonPicture = kFirstActorPicture;          // the menu's five buttons, loaded over them
constexpr int kFirstCreditsPicture = display::kFrontEndPictures.first + 19;  // "CREW", its four lines, the cast
constexpr int kCreditsPictures = 12;
constexpr int kCornerPicture = display::kFrontEndPictures.last;  // "QRX", loaded by the title, shown by both
static_assert(kFirstCreditsPicture + kCreditsPictures == kCornerPicture);

// Front-end state, written by the screens (and StartLevel by the level choice).
struct FrontEndState {
    int StartLevel = 1;            // level a new game starts at (1-8); games always start at round 1
    int MenuActive = 0;            // the main menu runs; cleared when a game is started from it
    int StarFrame = 10;            // the logo's star picture, 10-27 ("STAR1".."STAR18"; its small star is +20)
    long long LastScore = 0;       // the score of the last game, for the menu's banner
    int RecordingProblemTold = 0;  // a game that could not be recorded was told of in this run
};
extern FrontEndState FrontEnd;

// The abort test of the credits and the game-over screen: a released key (folded to 32), a click, a
// quit, or the game mode left.
bool AbortTest();

// The intro's logo of the maker, played once at start-up; it cannot be skipped. Leaves sprites 1 and 5
// (the logo) for the choice screen.
frame::Task<> PlayIntro();
// Game or Construction Set: sets GameMode, EditorMode or nothing when QuitRequested is set.
frame::Task<> ChooseMode();

// The front end, while GameMode is set: title, credits, menu and the games started from it. Returns when
// the Construction Set is chosen or the user quits.
frame::Task<> RunGameFrontEnd();

// The rounds of a game the front end starts at `level` (the game's record reset, Alt+I's mark cleared),
// up to the round that is not won; the end screens are the caller's (play::FinishGame). A recording of a
// front-end game is played back through this too. Runs with GameMode and GameInProgress set.
frame::Task<> PlayGameRoundsFrom(int level);
// The start of a recorded front-end game and of its playback: black in both buffers under the loaded
// colours, the snow scattered anew, so that nothing shown before the game reaches its frames.
void PrepareGameStart();

// The front end's game with "Keep a Recording of Every Game" on: recorded from its start to the end of its
// rounds into a new file of replay::RecordingsFolder(), written when the rounds end. A recording that cannot
// be made or written is told once per run; the game is played all the same.
frame::Task<> PlayRecordedGame(int level);

// Screen states (frame/loop.h): each runs on top of its caller until it ends.
frame::Task<> TitleScreen();
frame::Task<> CreditsScreen();
frame::Task<> MainMenu();
// The last game's score under the menu: banner 80 and six digits (the last six of a larger score).
void ShowLastScore();

// A sign that pulses: its scale grows by `step` a pass up to `high`, then shrinks down to `low`, and
// grows again. Step returns true on the pass it turns from shrinking to growing (the screens' "boing").
struct Pulse {
    double step;
    double high;
    double low;
    double scale = 1.0;
    bool growing = true;

    bool Step()
    {
        if (growing) {
            scale += step;
            if (scale >= high) growing = false;
            return false;
        }
        scale -= step;
        if (scale > low) return false;
        growing = true;
        return true;
    }
};

// Puts the front-end state back to its value at program start (tests).
void ResetFrontEnd();

// The logo of the intro and choice screen, composed anew into image 9 (its star moves on by one).
void ComposeLogo();

}  // namespace screens
