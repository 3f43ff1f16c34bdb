/*
 * Plays two screens as coroutines that advance one pass at a time: the demonstration before a
 * level and the pulsing game-over sign. The demonstration sets up a sign and four tessels, then
 * takes each hop from a fixed route, moves the nibbet along it and looks up the picture its
 * landing gives the tessel. Both screens draw through the shared sprite table and stop early on a
 * quit request. Game code reaches them through two hooks, which must be installed before a game
 * uses them.
 */
#include "game/screens/scenes.h"

#include <cstdint>

#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/setup.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/play/birds.h"
#include "game/play/game.h"
#include "game/screens/front_end.h"
#include "platform/system/clock.h"

namespace screens {

namespace {

constexpr int kDemoNibbet = 65;
constexpr int kFirstDemoTessel = 10;                             // 10 top, 11 left, 12 right, 13 bottom
constexpr int kUnchangedTessel = display::TesselPictureBase(1);  // "BLK1"; then "BLK2" half, "BLK3" finished
constexpr int kHalfTessel = kUnchangedTessel + 1;
constexpr int kFinishedTessel = kUnchangedTessel + 2;
constexpr int kGameOverSprite = 202;
constexpr int kGameOverImage = display::kGameOverPicture.first;

// Indexed by the level itself, 1 to 8; entry 0 only fills the gap.
const char* const kLevelVoice[9] = {"", "vc12", "vc13", "vc15", "vc16", "vc17", "vc18", "vc19", "vc20"};

struct Hop {
    int direction;
    int tessel;  // sprite landed on
};
// The route starts on the top tessel, 10, and each hop begins where the one before ended: 11, 13,
// 11, 10, 11. Coming back to 11 shows what a repeated landing does.
constexpr Hop kHops[5] = {
    {board::DownLeft, 11}, {board::DownRight, 13}, {board::UpLeft, 11}, {board::UpRight, 10}, {board::DownLeft, 11},
};

void ShowCentred(int sprite, int x, int y, int imageNo)
{
    display::ShowSprite(sprite, x, y, imageNo);
    display::Sprites[sprite].Centred = 1;
}

// The hop is taken by value, so the coroutine keeps its own copy while it is suspended.
frame::Task<> DemoHop(Hop hop)
{
    for (int step = 1; step <= board::kHopSteps && !frame::QuitRequested; ++step) {
        display::SpriteRecord& nibbet = display::Sprites[kDemoNibbet];
        nibbet.ImageNo = board::kHopPicture[hop.direction][step];
        nibbet.X += 2 * board::kHopDX[hop.direction][step];
        nibbet.Y += 2 * board::kHopDY[hop.direction][step];
        display::PresentIfDue();
        co_await frame::NextPass(0);
    }
}

}  // namespace

// Returns the picture for the tessel just landed on, or 0 to leave it as it is.
int SceneLandingPicture(char scene, int hop)
{
    // Rows: hops 1..5; columns: scenes A..D.
    constexpr int U = kUnchangedTessel, H = kHalfTessel, F = kFinishedTessel;
    // Follow tessel 11, landed on by hops 1, 3 and 5. In A it is finished at once and stays so; in
    // B it goes half, then finished; in C finished, then unchanged again; in D half, finished,
    // then unchanged.
    static const int kPictures[5][4] = {
        {F, H, F, H}, {F, H, F, H}, {0, F, U, F}, {F, H, F, H}, {0, 0, 0, U},
    };
    if (hop < 1 || hop > 5 || scene < 'A' || scene > 'D') return 0;
    return kPictures[hop - 1][scene - 'A'];
}

frame::Task<> PlayLevelScene(int level)
{
    // The level sign.
    constexpr int kDiamond = display::kLevelSignPictures.first, kGreenBall = kDiamond + 1;
    ShowCentred(3, 280, 340, kDiamond);
    ShowCentred(4, 400, 380, kGreenBall);
    ShowCentred(5, 398, 378, kGreenBall + level);  // "NUMONE".."NUMEIGHT"
    // The demonstration board: a diamond of four tessels.
    ShowCentred(kFirstDemoTessel, 320, 100, kUnchangedTessel);
    ShowCentred(kFirstDemoTessel + 1, 290, 138, kUnchangedTessel);
    ShowCentred(kFirstDemoTessel + 2, 350, 138, kUnchangedTessel);
    ShowCentred(kFirstDemoTessel + 3, 320, 176, kUnchangedTessel);
    display::HideSprite(200);

    char scene = play::SceneOfLevel(level);

    ShowCentred(kDemoNibbet, 324, 64, board::kNibbetStandingImage);
    display::PresentIfDue();
    audio::PlayEffect(audio::kSlotBluup);
    if (level >= 1 && level <= 8) audio::LoadSoundSlot(audio::kSlotIntermission, kLevelVoice[level]);
    audio::PlayVoice(audio::kSlotIntermission);

    // Only D needs the fifth hop, the third landing on tessel 11.
    int hops = scene == 'D' ? 5 : 4;
    for (int n = 1; n <= hops && !frame::QuitRequested; ++n) {
        const Hop& hop = kHops[n - 1];
        co_await DemoHop(hop);
        audio::PlayEffect(audio::kSlotBluup);
        int picture = SceneLandingPicture(scene, n);
        if (picture != 0) display::Sprites[hop.tessel].ImageNo = picture;
        for (int step = 0; step < 10 && !frame::QuitRequested; ++step) {
            co_await frame::NextPass(-1);
            display::PresentIfDue();
        }
    }
    audio::ReleaseSoundSlot(audio::kSlotIntermission);
}

frame::Task<> ShowGameOver()
{
    display::ShowSprite(kGameOverSprite, 320, 200, kGameOverImage);
    display::Sprites[kGameOverSprite].Centred = 1;
    audio::PlayVoice(audio::kSlotGameOver);
    Pulse pulse{0.07, 1.3, 0.4};
    // Keys left over from play are dropped, so that an old release does not end the screen.
    frame::Input.keyUp = 0;
    frame::Input.keyDown = 0;
    int width = display::Images[kGameOverImage].Width;
    int height = display::Images[kGameOverImage].Height;
    std::uint32_t end = platform::Milliseconds() + 15000;
    // The signed difference keeps the 15-second limit right when the 32-bit millisecond counter
    // wraps.
    while (static_cast<std::int32_t>(end - platform::Milliseconds()) > 0) {
        if (frame::Input.clicked || frame::Input.joystick.button1 || frame::QuitRequested || !frame::GameMode) break;
        co_await frame::NextPass(0);
        // From 1.0 the scale climbs to about 1.35 in five passes, then falls to about 0.37 in
        // fourteen, where Step returns true and the sound plays.
        if (pulse.Step()) audio::PlayEffect(audio::kSlotIntro);
        // Sizes come from the picture's full size each time, so rounding does not build up.
        display::SetSpriteSize(kGameOverSprite, static_cast<int>(width * pulse.scale),
                               static_cast<int>(height * pulse.scale));
        play::AnimateBirds();
        display::PresentIfDue();
        if (frame::Input.keyUp != 0) break;
    }
    frame::Input.clicked = 0;
    frame::Input.keyUp = 0;
    display::HideSprite(kGameOverSprite);
}

void InstallGameScreens()
{
    play::Screens.levelScene = PlayLevelScene;
    play::Screens.gameOver = ShowGameOver;
}

}  // namespace screens
