/*
 * Draws the fixed display around the board and animates it from the phases kept in Status. Showing
 * and updating are separate: DrawScore changes only the pictures of the digit sprites, RippleScore
 * and AnimateArrows only their positions, so ShowScoreDigits and PlaceStatusCorner have to put
 * them on screen first. SpriteScreenY links board sprites to the same screen coordinates.
 */
#include "game/board/status.h"

#include "game/display/background.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/settings/settings.h"

namespace board {

StatusAnimation Status;

namespace {

constexpr int kTargetLabelImage = display::kTargetLabelPicture.first;
constexpr int kLeftArrowImage = display::kStatusArrowPictures.first;
constexpr int kRightArrowImage = display::kStatusArrowPictures.last;
constexpr int kPanelImage = display::kPanelPicture.first;
constexpr int kSmallNibbetImage = display::kNibbetPictures.first;   // a spare life
constexpr int kWave[13] = {0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};  // indexed 1..12

void ShowCentred(int sprite, int x, int y, int image)
{
    display::ShowSprite(sprite, x, y, image);
    display::Sprites[sprite].Centred = 1;
}

int ScoreDigitX(int i) { return 230 + 30 * i; }

// Values outside 0 to 9 are held to the nearest digit, so a level of 12 shows as 9 and no picture
// outside the digits is used.
int Digit(int d) { return kFirstDigitImage + (d < 0 ? 0 : d > 9 ? 9 : d); }

}  // namespace

frame::Task<> PrepareRoundScreen(int level, int round, long long score)
{
    co_await display::SetRoundBackground(settings::Settings.backgroundType, levels::Layout.background,
                                         levels::Layout.backgroundColor);
    ShowCentred(kPanelSprite, 496, 54, kPanelImage);
    ShowCentred(kLevelDigitSprite, 584, 30, Digit(level));
    ShowCentred(kRoundDigitSprite, 584, 82, Digit(round));
    if (frame::EditorMode) co_return;
    ShowCentred(kScoreLabelSprite, 100, 450, kScoreLabelImage);
    // Sets the digits' pictures only; they are made visible by ShowScoreDigits when the board is
    // assembled.
    DrawScore(score);
}

void PlaceStatusCorner(int imageBase)
{
    ShowCentred(kTargetLabelSprite, 110, 22, kTargetLabelImage);
    ShowCentred(kLeftArrowSprite, 50, 72, kLeftArrowImage);
    ShowCentred(kRightArrowSprite, 160, 72, kRightArrowImage);
    ShowCentred(kTargetSprite, 100, 56, imageBase + display::kTesselPicturesPerShape - 1);
}

void ShowScoreDigits(long long score)
{
    for (int i = 0; i < kScoreDigits; ++i) ShowCentred(kFirstScoreSprite + i, ScoreDigitX(i), 450, kFirstDigitImage);
    DrawScore(score);
}

void DrawScore(long long score)
{
    if (score < 0) score = 0;
    // Fills from the right, taking the lowest digit each time. A score of 1234567 shows as 234567.
    for (int i = kScoreDigits - 1; i >= 0; --i) {
        display::Sprites[kFirstScoreSprite + i].ImageNo = Digit(static_cast<int>(score % 10));
        score /= 10;
    }
}

void DrawLives(int lives)
{
    // All four are hidden first because a smaller count uses fewer sprites, and the old ones would
    // stay on screen.
    for (int i = 0; i < 4; ++i) display::HideSprite(kFirstLifeSprite + i);
    int spare = lives - 1;
    if (spare <= 0) return;
    if (spare <= 4) {
        for (int i = 0; i < spare; ++i) ShowCentred(kFirstLifeSprite + i, 550 + 30 * i, 440, kSmallNibbetImage);
        return;
    }
    ShowCentred(kFirstLifeSprite, 550, 440, kSmallNibbetImage);
    if (spare <= 9) {
        ShowCentred(kFirstLifeSprite + 1, 580, 440, Digit(spare));
        return;
    }
    // Only two digits fit: 12 spare lives show as 1 and 2, and 105 as 0 and 5.
    int count = spare % 100;
    ShowCentred(kFirstLifeSprite + 1, 580, 440, Digit(count / 10));
    ShowCentred(kFirstLifeSprite + 2, 610, 440, Digit(count % 10));
}

void ResetStatusAnimation()
{
    Status.arrowPhase = 0;
    for (int i = 0; i < kScoreDigits; ++i) Status.digitPhase[i] = i + 1;
    Status.parity = 0;
}

void AnimateArrows()
{
    Status.arrowPhase = (Status.arrowPhase + 1) % 20;
    display::SpriteRecord& left = display::Sprites[kLeftArrowSprite];
    display::SpriteRecord& right = display::Sprites[kRightArrowSprite];
    if (Status.arrowPhase <= 10) {
        // Over phases 0 to 10 the left arrow goes from 50 to 70 and the right one from 160 to 140.
        left.X = 2 * Status.arrowPhase + 50;
        right.X = 160 - 2 * Status.arrowPhase;
        left.Y = right.Y = 72;
    } else {
        left.X = 2 * Status.arrowPhase + 30;
        right.X = 140 - 2 * Status.arrowPhase;
        left.Y = right.Y = 690;
    }
}

void RippleScore()
{
    Status.parity ^= 1;
    for (int i = 0; i < kScoreDigits; ++i) {
        // Phases run from 1 to 12 and then back to 1, since 12 % 12 + 1 is 1. Entry 0 of the wave
        // table is never reached.
        if (Status.parity == 0) Status.digitPhase[i] = Status.digitPhase[i] % 12 + 1;
        display::SpriteRecord& digit = display::Sprites[kFirstScoreSprite + i];
        digit.X = ScoreDigitX(i);
        // The wave value lies between 1 and 6, so a digit moves between 440 and its rest height of
        // 450.
        digit.Y = 2 * (219 + kWave[Status.digitPhase[i]]);
    }
}

int SpriteScreenY(int sprite)
{
    if (sprite < 0 || sprite >= display::kSpriteCount || !display::Sprites[sprite].Shown) return -500;
    // Brings the view up to date first, or ViewY below could belong to an earlier position of
    // Nibbet.
    FollowNibbet();
    const display::SpriteRecord& r = display::Sprites[sprite];
    int y = r.Y;
    if (r.Centred && r.Stretched) y -= r.StretchHeight / 2;
    // With scrolling on, a board Y of 300 and a ViewY of 280 give 200 on the screen.
    if (r.OnBoard) y += settings::Settings.scrollingAllowed ? 180 - display::ViewY : 50;
    return y;
}

void FollowNibbet() { display::FollowViewSprite(); }

}  // namespace board
