// The maker's intro and the Game / Construction Set choice, which share the sparkling logo.
#include <algorithm>
#include <cstdint>

#include "game/audio/music.h"
#include "game/audio/songs.h"
#include "game/audio/sounds.h"
#include "game/display/background.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/screens/front_end.h"
#include "game/settings/settings.h"
#include "game/ui/option_windows.h"
#include "platform/system/clock.h"
#include "platform/video/joystick.h"
#include "platform/video/keys.h"
#include "platform/video/window.h"

namespace screens {

namespace {

// Picture slots of the logo, in display::kIntroPictures (loaded before the catalogue, which overwrites
// most of them).
constexpr int kLogoFrame = display::kIntroPictures.first;  // "ST4", the frame around the star
constexpr int kStripedLeft = 1;                            // the two striped halves that slide together
constexpr int kStripedRight = 2;
constexpr int kLogoLetters = 3;  // "ST1"
constexpr int kSplash = 4;       // "CB", the coloured splash behind the logo
constexpr int kStripes = 7;      // "STRIPES1"
constexpr int kLogoBlank = 8;    // a blank of the logo's size, to clear image 9
constexpr int kLogo = 9;         // the composed logo
constexpr int kFirstStar = 10;   // "STAR1".."STAR18"; their small stars at +20
constexpr int kLastStar = 27;
constexpr int kGameBy = 48;  // "GAMEBY"
static_assert(kGameBy == display::kIntroPictures.last && kFirstStar + 20 + 17 < kGameBy);

constexpr int kLogoSprite = 5;
constexpr int kLogoX = 62;
constexpr int kLogoY = 99;

platform::Surface* SurfaceOf(int imageNo) { return display::Images[imageNo].Surface; }

// Copies image `from` into image `to` at (x, y), the whole picture less `cutBottom` rows.
void CopyImage(int to, int x, int y, int from, bool keyed, int cutBottom = 0)
{
    platform::Surface* dest = SurfaceOf(to);
    const platform::Surface* source = SurfaceOf(from);
    if (dest == nullptr || source == nullptr) return;
    platform::Rect part{0, 0, source->width, std::max(0, source->height - cutBottom)};
    platform::CopyFast(dest, x, y, source, part, keyed);
}

// The striped logo: the logo twice, with stripes in complementary rows, for the two sliding halves.
void ComposeStripedLogo()
{
    ComposeLogo();
    CopyImage(kStripedLeft, 0, 0, kLogo, false);
    CopyImage(kStripedRight, 0, 0, kLogo, false);
    platform::Surface* stripes = SurfaceOf(kStripes);
    if (stripes != nullptr && !stripes->pixels.empty()) {
        // The stripes leave out their own top-left colour, so the gaps between them let the logo show.
        stripes->hasColourKey = true;
        stripes->colourKey = stripes->pixels[0];
    }
    CopyImage(kStripedRight, 0, 1, kStripes, true);
    CopyImage(kStripedLeft, 0, 0, kStripes, true);
}

void ComposeFrames(int count)
{
    for (int i = 0; i < count; ++i) display::ComposeFrame();
}

bool InsideChoice(int left, int right)
{
    return frame::Input.pointerY >= 248 && frame::Input.pointerY < 286 && frame::Input.pointerX >= left &&
           frame::Input.pointerX < right;
}

}  // namespace

void ComposeLogo()
{
    FrontEnd.StarFrame = FrontEnd.StarFrame >= kLastStar ? kFirstStar : FrontEnd.StarFrame + 1;
    CopyImage(kLogo, 0, 0, kLogoBlank, false);
    CopyImage(kLogo, 35, 10, kLogoLetters, false);
    CopyImage(kLogo, 33, 37, FrontEnd.StarFrame + 20, true, 1);
    CopyImage(kLogo, 0, 0, kLogoFrame, true, 1);
    CopyImage(kLogo, 18, 22, FrontEnd.StarFrame, true, 1);
}

frame::Task<> PlayIntro()
{
    display::SetBackgroundPicture("QRXBKG");
    display::WriteIntroGradient();

    display::LoadImageSlot(kLogoFrame, "ST4");
    display::LoadImageSlot(kStripedLeft, "BLANK");
    display::LoadImageSlot(kStripedRight, "BLANK");
    display::LoadImageSlot(kLogoLetters, "ST1");
    // The splash is shown with the palette as loaded, so its colours are the picture's own and not the
    // intro's gradient.
    platform::SetDisplayPaletteEntries(display::LoadedPalette);
    display::LoadImageSlot(kSplash, "CB");
    platform::SetDisplayPaletteEntries(display::WorkingPalette);
    // Room for any int: in a coroutine g++ -O3 no longer sees that `star` stays below 18 and warns of a
    // truncation that cannot happen.
    char name[24];
    for (int star = 0; star < 18; ++star) {
        std::snprintf(name, sizeof name, "STAR%d", star + 1);
        display::LoadImageSlot(kFirstStar + star, name);
        std::snprintf(name, sizeof name, "SSTAR%d", star + 1);
        display::LoadImageSlot(kFirstStar + 20 + star, name);
    }
    display::LoadImageSlot(kGameBy, "GAMEBY");
    display::LoadImageSlot(kLogoBlank, "BLANK");
    display::LoadImageSlot(kLogo, "BLANK");
    display::LoadImageSlot(kStripes, "STRIPES1");
    audio::LoadSoundSlot(audio::kSlotIntroDrums, "DRUMS");
    audio::LoadSoundSlot(audio::kSlotIntro, "FANFARE");
    audio::LoadSoundSlot(audio::kSlotSplash, "SPLASH");
    display::WriteIntroGradient();

    // "A game by", over the splash, to the drums.
    display::ShowSprite(1, 72, 99, kSplash);
    display::ShowSprite(3, 172, 84, kGameBy);
    ComposeFrames(3);
    audio::PlayEffect(audio::kSlotIntroDrums);
    std::uint32_t until = platform::Milliseconds() + 3500;
    while (!frame::QuitRequested && static_cast<std::int32_t>(until - platform::Milliseconds()) > 0) {
        co_await frame::NextPass(5);
        display::PresentIfDue();
    }

    // The two striped halves slide in from the sides and meet at x = 62.
    display::ShowSprite(3, -338, kLogoY, kStripedLeft);
    display::ShowSprite(kLogoSprite, 462, kLogoY, kStripedRight);
    ComposeStripedLogo();
    audio::PlayEffect(audio::kSlotIntro);
    std::uint32_t end = platform::Milliseconds() + 3850;
    for (int n = 0; n <= 20; ++n) {
        ComposeStripedLogo();
        display::Sprites[3].X = -338 + 20 * n;
        display::Sprites[kLogoSprite].X = 462 - 20 * n;
        co_await frame::NextPass(0);
        display::PresentIfDue();
    }

    audio::PlayEffect(audio::kSlotSplash);
    display::HideSprite(3);
    display::ShowSprite(kLogoSprite, kLogoX, kLogoY, kLogo);
    display::PresentIfDue();

    // The assembled logo sparkles until the fanfare's end (never more than 4 s from now).
    std::uint32_t lastCompose = platform::Milliseconds();
    for (;;) {
        std::int32_t left = static_cast<std::int32_t>(end - platform::Milliseconds());
        if (left <= 0 || left >= 4000 || frame::QuitRequested) break;
        if (platform::Milliseconds() - lastCompose >= 100) {
            ComposeLogo();
            lastCompose = platform::Milliseconds();
        }
        display::PresentIfDue();
        co_await frame::NextPass(0);
    }

    audio::ReleaseSoundSlot(audio::kSlotIntroDrums);
    audio::ReleaseSoundSlot(audio::kSlotIntro);
    display::FreeImageSlot(kStripedLeft);
    display::FreeImageSlot(kStripedRight);
    display::FreeImageSlot(kStripes);
}

frame::Task<> ChooseMode()
{
    // Loaded into the intro's slots it has freed (display::kChoicePictures), before the catalogue.
    constexpr int kGameUp = display::kChoicePictures.first, kEditorUp = kGameUp + 1;
    constexpr int kGameDown = display::kChoicePictures.last - 1, kEditorDown = display::kChoicePictures.last;
    constexpr int kQuestion = display::kChoiceQuestionPicture.first;
    constexpr int kGameButton = 20, kEditorButton = 21;

    if (!frame::Input.joystick.present && platform::PollJoystick(nullptr)) frame::Input.joystick.present = 1;

    display::LoadImageSlot(kGameUp, "SGUP");
    display::LoadImageSlot(kEditorUp, "CSUP");
    display::LoadImageSlot(kGameDown, "SGDOWN");
    display::LoadImageSlot(kEditorDown, "CSDOWN");
    display::LoadImageSlot(kQuestion, "QT1");
    audio::currentSong = audio::kLogoSong;
    audio::RestartCurrentSong();
    audio::LoadSoundSlot(audio::kSlotIntroDrums, "vc21");
    frame::GameMode = 0;

    display::ShowSprite(kLogoSprite, kLogoX, kLogoY, kLogo);
    display::ShowSprite(display::kPointerSprite, frame::Input.pointerX, frame::Input.pointerY, display::kPointerImage);
    display::ShowSprite(500, 240, 310, kQuestion);
    display::ShowSprite(kGameButton, 70, 255, kGameUp);
    display::ShowSprite(kEditorButton, display::SpriteWidth(kGameButton) + 66, 257, kEditorUp);
    frame::Input.pointerShown = 1;
    audio::PlayVoice(audio::kSlotIntroDrums);
    audio::SetMusicVolume(settings::Settings.midiVolume);

    std::uint32_t lastCompose = platform::Milliseconds();
    while (!frame::GameMode && !frame::EditorMode && !frame::QuitRequested) {
        if (!platform::IsMinimised()) {
            // The buttons, their keys G and C, and the option window's buttons of the same names.
            bool game = frame::Input.command == ui::kPlayGame;
            bool editor = frame::Input.command == ui::kEnterConstructionSet;
            if (frame::Input.clicked) {
                if (InsideChoice(58, 289)) {
                    audio::PlayEffect(audio::kSlotButton);
                    display::Sprites[kGameButton].ImageNo = kGameDown;
                    game = true;
                    editor = false;
                } else if (InsideChoice(296, 556)) {
                    audio::PlayEffect(audio::kSlotButton);
                    display::Sprites[kEditorButton].ImageNo = kEditorDown;
                    editor = true;
                    game = false;
                }
                frame::Input.clicked = 0;
            }
            display::PresentIfDue();
            if (platform::Milliseconds() - lastCompose >= 100) {
                ComposeLogo();
                lastCompose = platform::Milliseconds();
            }
            const int key = game || editor ? 0 : frame::Input.keyDown;
            if (game || key == 'G' || key == platform::kKeyF2 || frame::Input.joystick.button1) {
                frame::GameMode = 1;
                frame::Input.keyDown = 0;
            } else if (editor || key == 'C') {
                frame::EditorMode = 1;
                frame::Input.keyDown = 0;
            }
            frame::Input.command = 0;
            if (frame::GameMode || frame::EditorMode) break;
        }
        co_await frame::NextPass(0);
    }

    audio::StopSoundSlot(audio::kSlotIntroDrums);
    frame::Input.pointerShown = 0;
    if (frame::GameMode || frame::EditorMode) {
        audio::LoadSoundSlot(audio::kSlotIntro, frame::GameMode ? "GAME" : "CSET");
        audio::PlayVoice(audio::kSlotIntro);
    }
    display::PresentIfDue();

    // The logo shrinks towards its centre, 24 x 8 pixels a step, 150 ms apart. A logo narrower than three
    // times its height would reach a negative width before its height runs out: the width stays at 0.
    int width = display::SpriteWidth(kLogoSprite);
    int height = display::SpriteHeight(kLogoSprite);
    std::uint32_t stepTime = platform::Milliseconds();
    for (int step = height / 8; step > 0 && !frame::QuitRequested; --step) {
        display::Sprites[kLogoSprite].X += 12;
        display::Sprites[kLogoSprite].Y += 4;
        width = std::max(0, width - 24);
        height -= 8;
        display::SetSpriteSize(kLogoSprite, width, height);
        ComposeLogo();
        display::PresentIfDue();
        stepTime += 150;
        platform::WaitUntil(stepTime);
        co_await frame::NextPass(5);
    }

    display::HideSprite(3);
    display::HideSprite(kLogoSprite);
    display::PresentIfDue();
    audio::ReleaseSoundSlot(audio::kSlotIntroDrums);
    audio::StopMusic();
    display::ClearAllSprites();
}

}  // namespace screens
