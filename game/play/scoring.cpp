/*
 * Keeps the score, the spare lives and the mark for the next extra life in TheGame, and runs the
 * steps that open a level, close a won round and enter a new best score. AwardPoints redraws the
 * score and hands on to ShowLives when the mark is reached. CompleteRound is a coroutine that
 * moves or resizes entries of the shared sprite table a little, then waits on the frame pump
 * before the next step. NewBestScore and ShowScoreTable are plain calls that return once their
 * dialogs are done.
 */
#include "game/play/scoring.h"

#include <string>

#include "game/audio/music.h"
#include "game/audio/songs.h"
#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/status.h"
#include "game/display/background.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/birds.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "game/toptally/toptally.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/name_entry.h"
#include "game/ui/settings_dialogs.h"
#include "platform/video/window.h"

namespace play {

namespace {}  // namespace

void AwardPoints(int points)
{
    TheGame.score += points;
    board::DrawScore(TheGame.score);
    // A single test, not a loop: an award that passes two marks leaves the second life to the next
    // award. With the mark at 5000, going from 4900 to 5050 grants a life and moves the mark to
    // 10000.
    if (TheGame.score < TheGame.nextExtraLife) return;
    TheGame.nextExtraLife += kExtraLifeStep;
    TheGame.lives += 1;
    ShowLives();
    display::ComposeFrame();
    audio::PlayEffect(audio::kSlotExtra);
}

void ShowLives()
{
    board::DrawLives(TheGame.lives);
    if (settings::Settings.unlimitedLives) TheGame.lives = 2;
}

}  // namespace play

// --- The game and its progression. ------------------------------------------------------------------------

namespace play {

namespace {

frame::Task<> CompleteRoundFrame()
{
    AnimateBirds();
    display::PresentIfDue();
    co_await frame::NextPass(5);
}

// Draws a shown sprite stretched to `percent` of its picture.
void StretchTo(int sprite, int percent)
{
    const display::SpriteRecord& r = display::Sprites[sprite];
    // The picture number is checked before it indexes Images. The size is worked out from the
    // picture, not from the sprite's present size, so repeated calls do not compound: a picture 40
    // wide at 5 percent is 2 wide.
    if (!r.Shown || r.ImageNo < 0 || r.ImageNo >= display::kImageCount) return;
    const display::ImageRecord& image = display::Images[r.ImageNo];
    display::SetSpriteSize(sprite, image.Width * percent / 100, image.Height * percent / 100);
}

int RandomSpeed()
{
    // The base of 5 keeps a piece from standing still. The sign is a second draw, so each call
    // takes two numbers from frame::Rnd.
    int size = 5 + frame::Rnd(5);
    return frame::Rnd(2) == 1 ? -size : size;
}

}  // namespace

frame::Task<> IntroduceLevel()
{
    display::ScatterAllSnowflakes();
    TheRound.roundFailed = 1;
    co_await display::DissolveToBlack();
    display::SetBackgroundPicture("TDRBKG1");
    display::ClearAllSprites();
    // The wrap comes before the song and the scene, because both are given TheGame.level and would
    // otherwise be asked for level 9.
    if (TheGame.level > 8) {
        TheGame.level = 1;
        TheGame.higherDifficulty = 1;
    }
    audio::ChooseLevelSong(TheGame.level);
    if (Screens.levelScene != nullptr) co_await Screens.levelScene(TheGame.level);
    ApplyLevelRules();
    display::ClearAllSprites();
}

// Each animation loop stops when frame::QuitRequested is set, but the hiding of the birds and the
// payment of the bonus run in full, so leaving early costs no points.
frame::Task<> CompleteRound()
{
    audio::StopSoundSlot(audio::kSlotSpin);
    audio::PlayEffect(audio::kSlotYeah);

    // Nibbet flies up and off the screen.
    display::Sprites[board::kLeavingSprite] = display::Sprites[board::kNibbetSprite];
    display::Sprites[board::kLeavingSprite].Centred = 1;
    display::Sprites[board::kLeavingSprite].OnBoard = 1;
    // Nibbet is hidden only after the copy is taken, since the flight below lasts only while the
    // copied sprite is Shown.
    display::HideSprite(board::kNibbetSprite);
    board::DrawScore(TheGame.score);
    while (display::Sprites[board::kLeavingSprite].Shown && board::SpriteScreenY(board::kLeavingSprite) > -50 &&
           !frame::QuitRequested) {
        display::Sprites[board::kLeavingSprite].Y -= 8;
        co_await CompleteRoundFrame();
    }

    // The creatures in front fly up, the ones behind the board drop away.
    for (int step = 0; step < 25 && !frame::QuitRequested; ++step) {
        bool moved = false;
        for (int sprite = display::kCreatureSprites.first; sprite <= display::kCreatureSprites.last; ++sprite) {
            if (display::Sprites[sprite].Shown && board::SpriteScreenY(sprite) > -50) {
                display::Sprites[sprite].Y -= 40;
                moved = true;
            }
        }
        for (int sprite = display::kCreatureBehindSprites.first; sprite <= display::kCreatureBehindSprites.last;
             ++sprite) {
            if (display::Sprites[sprite].Shown && board::SpriteScreenY(sprite) < 500) {
                display::Sprites[sprite].Y += 40;
                moved = true;
            }
        }
        if (!moved) break;
        co_await CompleteRoundFrame();
    }

    // The birds shrink away.
    for (int percent = 100; percent >= 0 && !frame::QuitRequested; percent -= 5) {
        for (int bird = 1; bird <= board::kMaxBirds; ++bird) {
            if (Birds.bird[bird].present) StretchTo(BirdSprite(bird), percent);
        }
        co_await CompleteRoundFrame();
    }
    for (int sprite = board::kFirstBirdSprite; sprite < board::kFirstBirdSprite + board::kMaxBirds; ++sprite) {
        display::HideSprite(sprite);
    }

    // The bonus for the single-use birds left over.
    for (int bird = 0; bird < board::TheBoard.singleUseBirds; ++bird) {
        // Paid one bird at a time: three birds give three awards of 1250, each with its own test
        // for an extra life and its own frame.
        AwardPoints(kBirdBonus);
        display::ComposeFrame();
        co_await frame::NextPass(5);
    }

    // The board flies apart, growing.
    int count = board::TheBoard.tesselCount;
    // Both arrays have kMaxTessels places, so tesselCount must not be larger. The speeds are drawn
    // once, before the flight, so each tessel keeps its direction.
    int dx[board::kMaxTessels] = {};
    int dy[board::kMaxTessels] = {};
    for (int n = 0; n < count; ++n) {
        dx[n] = RandomSpeed();
        dy[n] = RandomSpeed();
    }
    audio::PlayEffect(audio::kSlotPool);
    for (int k = 1; k <= 50 && !frame::QuitRequested; ++k) {
        for (int n = 0; n < count; ++n) {
            int sprite = board::kFirstTesselSprite + n;
            display::Sprites[sprite].X += 2 * dx[n];
            display::Sprites[sprite].Y += 2 * dy[n];
            // The size goes from 108 percent at the first step to 500 at the fiftieth, while a
            // speed of 5 carries a tessel 10 per step, 500 in all.
            StretchTo(sprite, 100 + 8 * k);
        }
        display::PresentIfDue();
        co_await frame::NextPass(5);
    }

    if (TheGame.level == 8 && TheGame.round == 4) {
        ui::ShowMessage("All levels complete. Can you do it again at a higher difficulty?", "Congratulations!");
    }
}

void NewBestScore()
{
    audio::StopMusic();
    if (settings::Settings.midiAllowed && !platform::IsMinimised()) audio::PlaySong(audio::kCreditsSong);
    audio::LoadSoundSlot(audio::kSlotBestScore, "CNTT");
    audio::PlayVoice(audio::kSlotBestScore);
    std::string name = ui::EnterHighScoreName();
    audio::ReleaseSoundSlot(audio::kSlotBestScore);
    settings::InsertScore(TheGame.score, name.c_str());
    // Posted to the ranking service when the player asked for it; never while a recording plays back
    // (its settings are the recording's, and its scores were not made now).
    if (settings::Settings.postScores && !settings::SavingHeld) {
        toptally::BestScore best{name.c_str(),    TheGame.score, TheGame.level, TheGame.round, TheGame.higherDifficulty,
                                 levels::Set.path};
        // The library's windows come over the game's picture, which is not drawn again until they are
        // done: without the name entry on it.
        display::ComposeFrame();
        toptally::PostBestScore(best);
    }
    ui::TellSettingsNotice();  // a new best score that could not be saved is said at once
}

void ShowScoreTable()
{
    audio::WithVoice(audio::kSlotScoreTable, "LTT", [] {
        audio::BeginScoreTableSong();
        // Only the OK answer calls EndScoreTableSong; closed any other way, the dialog leaves what
        // BeginScoreTableSong set up in place.
        if (ui::ScoreTableDialog() == platform::kDialogIdOk) audio::EndScoreTableSong();
    });
}

}  // namespace play
