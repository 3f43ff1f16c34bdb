#include "game/play/birds.h"

#include <cstdlib>

#include "game/audio/sounds.h"
#include "game/board/geometry.h"
#include "game/board/setup.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/forcefeedback/forcefeedback.h"
#include "game/levels/levelset.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/player.h"
#include "game/play/round.h"

namespace play {

BirdState Birds;

namespace {

constexpr double kScaleStep = 0.015;

const levels::BirdPlacement& Entry(int bird) { return levels::Layout.birds[bird - 1]; }
bool SingleUse(int bird) { return Entry(bird).kind == 'R'; }

// The first picture of the bird's wing group: the first group while it waits or carries, the second while
// it flies home, swapped for a bird whose landing lies not to the right of its perch (it faces left).
int WingGroup(int bird)
{
    const levels::BirdPlacement& e = Entry(bird);
    bool facesRight = e.landing.x > e.perch.x;
    bool firstGroup = facesRight != (Birds.bird[bird].returning != 0);
    int first = SingleUse(bird) ? display::kSingleUseBirdPictures.first : display::kReturningBirdPictures.first;
    return first + (firstGroup ? 0 : display::kBirdWingGroup);
}

// Draws `sprite` stretched by the factor int(scale x 100) / 100 of its picture.
void DrawScaled(int sprite, double scale)
{
    double f = static_cast<int>(scale * 100) * 0.01;
    const display::ImageRecord& image = display::Images[display::Sprites[sprite].ImageNo];
    display::SetSpriteSize(sprite, static_cast<int>(image.Width * f), static_cast<int>(image.Height * f));
}

void Unstretch(int sprite)
{
    display::SpriteRecord& r = display::Sprites[sprite];
    r.Stretched = 0;
    r.StretchWidth = 0;
    r.StretchHeight = 0;
}

// The rising and descending look of a flight from `fromX` to `toX`: the bird (and its rider) grows until
// half the way is behind it, then shrinks back to its own size. (A flight to the left grows until it is
// half the way from its far end, as the birds always have.)
void Rise(double& scale, int x, int fromX, int toX)
{
    int half = std::abs(toX - fromX) / 2;
    bool growing = fromX < toX ? x < fromX + half : x > toX + half;
    if (growing) {
        scale += kScaleStep;
    } else {
        scale -= kScaleStep;
        if (scale < 1.0) scale = 1.0;
    }
}

int Toward(int from, int to) { return from < to ? 1 : from > to ? -1 : 0; }

// One step of bird b's flight home: two passes of one pixel per axis towards its perch.
void FlyHome(int bird)
{
    Bird& b = Birds.bird[bird];
    const levels::BirdPlacement& e = Entry(bird);
    int sprite = BirdSprite(bird);
    board::Point target = board::RideTargetPoint(e.perch.x, e.perch.y);
    int referenceX = board::RideTargetPoint(e.landing.x, e.landing.y).x;
    for (int pass = 0; pass < 2; ++pass) {
        display::SpriteRecord& r = display::Sprites[sprite];
        r.Centred = 1;
        Rise(b.homeScale, r.X, referenceX, target.x);
        DrawScaled(sprite, b.homeScale);
        r.X += Toward(r.X, target.x);
        r.Y += Toward(r.Y, target.y);
        if (r.X == target.x && r.Y == target.y) {
            Unstretch(sprite);
            board::Point perch = board::SingleUsePerchPoint(e.perch.x, e.perch.y);
            ShowOnBoard(sprite, perch.x, perch.y, r.ImageNo);
            if (!TheRound.riding) audio::StopSoundSlot(audio::kSlotSpin);
            b.homeScale = 1.0;
            b.returning = 0;
            board::SetCellCode(e.perch.x, e.perch.y, board::kPerch);
            return;
        }
    }
}

// The ride has reached the landing point: Nibbet lands on the bird's landing cell, the creatures on the
// board are thrown off, and the bird vanishes ('R') or flies home.
frame::Task<> EndRide()
{
    int bird = Birds.rideBird;
    const levels::BirdPlacement& e = Entry(bird);
    forcefeedback::YVibrationClear();
    Unstretch(board::kNibbetSprite);
    display::Sprites[board::kNibbetSprite].Centred = 1;
    TheNibbet.nibbetX = e.landing.x;
    TheNibbet.nibbetY = e.landing.y;
    // A landing cell without a tessel (deleted in the editor, or a perch) is a fall, not a landing that
    // leaves Nibbet standing in the air.
    bool onTessel = board::IsTesselCode(board::CellCode(e.landing.x, e.landing.y));
    if (onTessel) LandOnCell();
    co_await ClearCreatures();
    if (onTessel) audio::PlayEffect(audio::kSlotBluup);
    TheRound.riding = 0;
    if (SingleUse(bird)) {
        Birds.vanishing = 1;
        Birds.vanishBird = bird;
        Birds.vanishPercent = 100;
        audio::StopSoundSlot(audio::kSlotSpin);
        board::TheBoard.singleUseBirds -= 1;
    } else {
        Birds.bird[bird].homeScale = 1.0;
        Birds.bird[bird].returning = 1;
    }
    if (!onTessel) {
        TheRound.falling = 1;
        co_await LoseLifeByFall();
    }
}

}  // namespace

void InstallBirdHooks()
{
    board::BirdCalls.animate = AnimateBirds;
    board::BirdCalls.reset = ResetBird;
}

void ResetBirds() { Birds = BirdState{}; }

void ResetBird(int bird, int placed)
{
    if (bird < 1 || bird > board::kMaxBirds) return;
    Birds.bird[bird] = Bird{};
    Birds.bird[bird].present = placed ? 1 : 0;
    if (Birds.vanishBird == bird) Birds.vanishing = 0;
    if (Birds.rideBird == bird) Birds.rideBird = 0;
}

void AnimateBirds()
{
    for (int b = 1; b <= board::kMaxBirds; ++b) {
        if (!Birds.bird[b].present || !Birds.bird[b].returning) continue;
        // The end of a won round hides every bird: one still flying home must not perch again on the
        // board flying apart.
        if (!display::Sprites[BirdSprite(b)].Shown) {
            Birds.bird[b].returning = 0;
            continue;
        }
        FlyHome(b);
    }
    Birds.wingTick += 1;
    if (Birds.wingTick >= 2) {
        Birds.wingTick = 0;
        Birds.wingPhase = (Birds.wingPhase + 1) % 4;
    }
    for (int b = 1; b <= board::kMaxBirds; ++b) {
        if (Birds.bird[b].present) SetSpritePicture(BirdSprite(b), WingGroup(b) + Birds.wingPhase);
    }
}

void BoardBird()
{
    int x = TheNibbet.nibbetX;
    int y = TheNibbet.nibbetY;
    int bird = (x >= 0 && x < board::kColumns && y >= 0 && y < board::kRows) ? board::TheBoard.tesselRefs[y][x] : 0;
    // Only a bird of this round may be boarded: a stray perch's blank reference must not index the birds.
    if (bird < 1 || bird > board::TheBoard.birdCount || bird > board::kMaxBirds || !Birds.bird[bird].present) {
        TheRound.falling = 1;
        return;
    }
    TheRound.riding = 1;
    forcefeedback::YVibration(0, 65, 6);
    board::SetCellCode(x, y, board::kEmpty);
    Birds.rideBird = bird;
    audio::PlayEffectLooping(audio::kSlotSpin);
    Birds.rideFromX = display::Sprites[board::kNibbetSprite].X;
    Birds.rideFromY = display::Sprites[board::kNibbetSprite].Y;
    Birds.rideScale = 1.0;
    const levels::BirdPlacement& e = Entry(bird);
    board::Point to = board::RideTargetPoint(e.landing.x, e.landing.y);
    Birds.rideToX = to.x;
    Birds.rideToY = to.y;
}

frame::Task<> AdvanceRide()
{
    if (!TheRound.riding || Birds.rideBird < 1) co_return;
    int birdSprite = BirdSprite(Birds.rideBird);
    display::SpriteRecord& nibbet = display::Sprites[board::kNibbetSprite];
    display::SpriteRecord& bird = display::Sprites[birdSprite];
    nibbet.Centred = 1;
    bird.Centred = 1;
    TheRound.hit = 0;
    if (std::abs(Birds.rideToX - Birds.rideFromX) > 16) {
        Rise(Birds.rideScale, nibbet.X, Birds.rideFromX, Birds.rideToX);
        DrawScaled(board::kNibbetSprite, Birds.rideScale);
        DrawScaled(birdSprite, Birds.rideScale);
    }
    for (int pass = 0; pass < 2; ++pass) {
        int dx = Toward(nibbet.X, Birds.rideToX);
        int dy = Toward(nibbet.Y, Birds.rideToY);
        nibbet.X += dx;
        nibbet.Y += dy;
        bird.X += dx;
        bird.Y += dy;
    }
    if (nibbet.X == Birds.rideToX && nibbet.Y == Birds.rideToY) co_await EndRide();
}

void AdvanceVanish()
{
    if (!Birds.vanishing) return;
    int bird = Birds.vanishBird;
    int sprite = BirdSprite(bird);
    Birds.vanishPercent -= 5;
    const display::ImageRecord& image = display::Images[display::Sprites[sprite].ImageNo];
    display::SetSpriteSize(sprite, static_cast<int>(image.Width * Birds.vanishPercent * 0.01),
                           static_cast<int>(image.Height * Birds.vanishPercent * 0.01));
    Birds.bird[bird].present = 0;
    if (Birds.vanishPercent < 1) {
        Birds.vanishing = 0;
        display::HideSprite(sprite);
    }
}

}  // namespace play
