// The title screen with its pulsing sign, and the credits that follow when the title times out.
#include <cstdint>

#include "game/audio/music.h"
#include "game/audio/songs.h"
#include "game/audio/sounds.h"
#include "game/display/background.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/screens/front_end.h"
#include "platform/system/clock.h"

namespace screens {

namespace {

constexpr int kSign = 10;  // sprite of the pulsing "SUPER" sign
constexpr int kSignImage = display::kTitleSignPicture.first;
constexpr int kNameImage = kTitleNamePicture;
constexpr int kQuestionImage = display::kTitleQuestionPicture.first;
// The credits' pictures: "CREW" and its four lines, then the cast's heading and a caption per act.
constexpr int kCrewImage = kFirstCreditsPicture;
constexpr int kFirstCrewLine = kCrewImage + 1;
constexpr int kCastImage = kFirstCrewLine + 4;
constexpr int kFirstCaption = kCastImage + 1;
constexpr int kQuestionSprite = 500;

// A sprite's top-left so that it is centred on (320, 200), in the half-resolution arithmetic the
// screen was laid out in.
void CentreSign(int width, int height)
{
    display::Sprites[kSign].X = (160 - width / 4) * 2;
    display::Sprites[kSign].Y = (100 - height / 4) * 2;
}

void ShowCentred(int sprite, int x, int y, int imageNo)
{
    display::ShowSprite(sprite, x, y, imageNo);
    display::Sprites[sprite].Centred = 1;
}

// One pass of the credits: pump, abort test (the click on abort), present. True when aborted.
frame::Task<bool> CreditsPass()
{
    co_await frame::NextPass(0);
    if (AbortTest()) {
        audio::PlayEffect(audio::kSlotButton);
        co_return true;
    }
    display::PresentIfDue();
    co_return false;
}

struct Actor {
    int sprite;
    int imageFirst;   // shown in the first half of a hop
    int imageSecond;  // and in the second
    int x;            // start, centre
    int y;
    int ySign;  // +1: the first half of a hop goes up the screen; -1: down
};

// One act: the actors hop right, 8 passes a hop (4 one way, 4 back by `stepY`), until the lead actor's
// half-resolution x is 340 or more. A step of dx never lands exactly on 340 for most acts, so the test
// is "at least". True when aborted.
frame::Task<bool> PlayAct(const Actor* actors, int count, int lead, int stepX, int stepY, bool rolling)
{
    for (int i = 0; i < count; ++i) {
        ShowCentred(actors[i].sprite, actors[i].x, actors[i].y, rolling ? display::BallFrame : actors[i].imageFirst);
    }
    int pass = 0;
    while (display::SpriteHalfX(lead) < 340) {
        bool firstHalf = (pass % 8) < 4;
        for (int i = 0; i < count; ++i) {
            display::SpriteRecord& r = display::Sprites[actors[i].sprite];
            r.X += stepX;
            r.Y += (firstHalf ? -stepY : stepY) * actors[i].ySign;
            r.ImageNo = rolling ? display::BallFrame : (firstHalf ? actors[i].imageFirst : actors[i].imageSecond);
        }
        ++pass;
        bool aborted = co_await CreditsPass();
        if (aborted) co_return true;
    }
    co_return false;
}

frame::Task<bool> PlayActs(int captionSprite)
{
    struct ActSpec {
        int caption;
        Actor actors[2];
        int count;
        int lead;
        int stepX;
        int stepY;
        bool rolling;
    };
    // The actors' pictures, from their owners' ranges.
    constexpr int kNibbet = display::kNibbetPictures.first;
    constexpr int kChaser = display::kChaserPictures.first;
    constexpr int kIcy = display::kLeftIcyPictures.first;
    constexpr int kSeal = display::kSealPictures.first;
    constexpr int kBird = display::kSingleUseBirdPictures.first;
    constexpr int kReturningBird = display::kReturningBirdPictures.first;
    static const ActSpec acts[] = {
        {kFirstCaption, {{31, kNibbet + 3, kNibbet + 2, 0, 274, 1}}, 1, 31, 6, 6, false},
        {kFirstCaption + 1, {}, 3, 33, 8, 6, true},  // the snow balls: actors below
        {kFirstCaption + 2, {{31, kChaser + 3, kChaser + 2, 0, 274, 1}}, 1, 31, 6, 6, false},
        {kFirstCaption + 3, {{31, kIcy, kIcy + 1, 0, 246, -1}}, 1, 31, 6, 6, false},
        {kFirstCaption + 4, {{31, kSeal + 1, kSeal, 0, 274, 1}}, 1, 31, 6, 6, false},
        {kFirstCaption + 5,
         {{31, kBird, kBird + 2, 0, 248, 1}, {32, kReturningBird, kReturningBird + 2, -100, 268, 1}},
         2,
         32,
         6,
         0,
         false},
    };
    static const Actor balls[] = {{31, 0, 0, 0, 274, 1}, {32, 0, 0, -100, 250, -1}, {33, 0, 0, -200, 274, 1}};
    for (const ActSpec& act : acts) {
        ShowCentred(captionSprite, 320, 360, act.caption);
        const Actor* actors = act.rolling ? balls : act.actors;
        bool aborted = co_await PlayAct(actors, act.count, act.lead, act.stepX, act.stepY, act.rolling);
        for (int sprite = 31; sprite <= 33; ++sprite) display::HideSprite(sprite);
        if (aborted) co_return true;
    }
    co_return false;
}

}  // namespace

bool AbortTest()
{
    return frame::KeyReleased(frame::Input) || frame::Input.clicked || frame::QuitRequested || !frame::GameMode;
}

frame::Task<> TitleScreen()
{
    audio::LoadSoundSlot(audio::kSlotIntro, "BOING");
    audio::LoadSoundSlot(audio::kSlotScratchVoice, "vc11");
    display::ClearAllSprites();

    display::LoadImageSlot(kSignImage, "SUPER");
    display::LoadImageSlot(kNameImage, "TDRNAME");
    display::LoadImageSlot(kFirstActorPicture, "BigPen");
    display::LoadImageSlot(kFirstActorPicture + 1, "BIGBIRD");
    display::LoadImageSlot(kFirstActorPicture + 2, "BIGSEAL");
    display::LoadImageSlot(kFirstActorPicture + 3, "BIGSNOWY");
    display::LoadImageSlot(kCornerPicture, "QRX");
    display::LoadImageSlot(kQuestionImage, "QT2");
    co_await display::DissolveToBlack();
    display::SetBackgroundPicture("TDRBKG1");

    display::ShowSprite(kSign, 0, 0, kSignImage);
    int width = display::SpriteWidth(kSign);
    int height = display::SpriteHeight(kSign);
    CentreSign(width, height);
    display::ShowSprite(4, 160, 20, kNameImage);
    display::ShowSprite(2, 10, 120, kFirstActorPicture);
    display::ShowSprite(3, 390, 10, kFirstActorPicture + 1);
    display::ShowSprite(5, 320, 320, kFirstActorPicture + 2);
    display::ShowSprite(6, 460, 240, kFirstActorPicture + 3);
    display::ShowSprite(8, 4, 394, kCornerPicture);
    display::ShowSprite(kQuestionSprite, 80, 340, kQuestionImage);
    display::ShowSprite(display::kPointerSprite, frame::Input.pointerX, frame::Input.pointerY, display::kPointerImage);

    display::PresentIfDue();
    audio::PlaySong(audio::kTitleSong);
    std::uint32_t deadline = platform::Milliseconds() + 15000;
    frame::Input.clicked = 0;
    frame::Input.keyUp = 0;
    frame::Input.keyDown = 0;
    audio::PlayVoice(audio::kSlotScratchVoice);
    frame::Input.rawKeys = 0;

    Pulse pulse{0.15, 2.2, 0.3};
    bool timedOut = false;
    for (;;) {
        // F2 ends the title at once, even when it came during the dissolve before this loop.
        if (frame::QuitRequested || !frame::GameMode || frame::Input.quickStart) break;
        if (static_cast<std::int32_t>(deadline - platform::Milliseconds()) <= 0) {
            timedOut = true;
            break;
        }
        frame::Input.pointerShown = 1;
        co_await frame::NextPass(0);
        if (frame::KeyReleased(frame::Input) || frame::Input.clicked) {
            audio::PlayEffect(audio::kSlotButton);
            frame::Input.rawKeys = 1;
        }
        if (pulse.Step()) audio::PlayEffect(audio::kSlotIntro);
        int w = static_cast<int>(width * pulse.scale);
        int h = static_cast<int>(height * pulse.scale);
        display::SetSpriteSize(kSign, w, h);
        CentreSign(w, h);
        display::PresentIfDue();
        if (frame::Input.rawKeys) break;
    }

    audio::ReleaseSoundSlot(audio::kSlotScratchVoice);
    if (timedOut && !frame::QuitRequested && !frame::Input.quickStart) co_await CreditsScreen();
    display::ClearAllSprites();
}

frame::Task<> CreditsScreen()
{
    audio::StopMusic();
    if (display::Sprites[kQuestionSprite].Shown) {
        display::Sprites[kQuestionSprite].Y += 30;
    } else {
        display::Sprites[kQuestionSprite].Y = -470;
    }
    display::HideSprite(kSign);
    display::ShowSprite(11, 30, 60, kSignImage);
    display::ShowSprite(4, 290, 20, kNameImage);
    frame::Input.clicked = 0;
    frame::Input.keyUp = 0;

    display::LoadImageSlot(kCrewImage, "CREW");
    const char* const lines[] = {"CR1", "CR2", "CR3", "CR4"};
    for (int i = 0; i < 4; ++i) display::LoadImageSlot(kFirstCrewLine + i, lines[i]);
    const char* const cast[] = {"CAST", "NIBBET", "SBALLS", "SNOWY", "ICY", "SAM", "BANDB"};
    for (int i = 0; i < 7; ++i) display::LoadImageSlot(kCastImage + i, cast[i]);
    audio::currentSong = audio::kCreditsSong;
    audio::RestartCurrentSong();

    int heading = (display::SpriteHeight(4) / 2) * 2 + 50;
    ShowCentred(19, 320, heading, kCastImage);
    bool aborted = co_await PlayActs(20);

    if (!aborted) {
        // The crew roll: "CREW" and its four lines scroll up inside the band below the heading.
        ShowCentred(19, 320, 360, kCrewImage);
        int y = 360;
        int previousHeight = display::SpriteHeight(19);
        for (int i = 0; i < 4; ++i) {
            display::ShowSprite(20 + i, 320, 0, kFirstCrewLine + i);
            display::Sprites[20 + i].Centred = 1;
            int h = display::SpriteHeight(20 + i);
            y += previousHeight / 2 + h / 2 + 20;
            display::Sprites[20 + i].Y = y;
            previousHeight = h;
        }
        for (int sprite = 19; sprite <= 23; ++sprite) display::SetSpriteClip(sprite, 0, heading, 640, 400);
        while (display::SpriteHalfY(23) > 25) {
            for (int sprite = 19; sprite <= 23; ++sprite) display::Sprites[sprite].Y -= 4;
            bool stopped = co_await CreditsPass();
            if (stopped) break;
        }
    }

    for (int i = 0; i < kCreditsPictures; ++i) display::FreeImageSlot(kFirstCreditsPicture + i);
    audio::StopMusic();
}

}  // namespace screens
