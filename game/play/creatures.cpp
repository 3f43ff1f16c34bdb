/*
 * Carries out what the creature kinds have in common, driven by the table of kinds and the global
 * Creatures. Compile-time checks reject a table whose rows disagree about slots, sprites or
 * pictures, because the slot lookups depend on that agreement. In play, UpdateCreatures walks the
 * table and hands each row that may run to its update function. ClearCreatures ends things in one
 * of two ways: a throw-off after a ride, or an animated exit followed by a reset. Positions on the
 * screen live in display::Sprites, not in the slots, so emptying a slot does not by itself hide
 * its creature.
 */
#include "game/play/creatures.h"

#include <cstdlib>

#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprite_numbers.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/play/birds.h"
#include "game/play/creature_moves.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/play/scoring.h"
#include "game/settings/settings.h"

namespace play {

CreatureState Creatures;

// --- The shared sprite moves. -------------------------------------------------------------------------

void ShowOnBoard(int sprite, int x, int y, int picture)
{
    display::ShowSprite(sprite, x, y, picture);
    display::SpriteRecord& r = display::Sprites[sprite];
    r.Centred = 1;
    r.OnBoard = 1;
    r.Stretched = 0;
}

void MoveSprite(int sprite, int dx, int dy)
{
    display::Sprites[sprite].X += dx;
    display::Sprites[sprite].Y += dy;
}

void HopSprite(int sprite, int direction, int step)
{
    MoveSprite(sprite, 2 * board::kHopDX[direction][step], 2 * board::kHopDY[direction][step]);
}

// A rejected value is drawn again, so one call can take several numbers from the generator and
// shift every later draw.
int RandomOneOrTwo()
{
    int d = 0;
    do {
        d = frame::Rnd(3);
    } while (d != 1 && d != 2);
    return d;
}

void SetSpritePicture(int sprite, int picture) { display::Sprites[sprite].ImageNo = picture; }

int PictureHeight(int picture)
{
    // Keeps a sprite's picture number from indexing outside the catalogue; HalfBottom then works
    // from Y alone.
    if (picture < 0 || picture >= display::kImageCount) return 0;
    return display::Images[picture].Height;
}

// A picture 40 high at Y 100 has its lower edge at 120 and gives 60. This takes Y as the picture's
// middle, so the sprite must be centred, as ShowOnBoard leaves it.
int HalfBottom(int sprite)
{
    const display::SpriteRecord& r = display::Sprites[sprite];
    return (PictureHeight(r.ImageNo) / 2 + r.Y) / 2;
}

void MoveBehindBoard(int slot)
{
    // A reference to the live record, not a copy: position and picture must be handed over before
    // the slot sprite is hidden.
    const display::SpriteRecord& r = display::Sprites[SlotSprite(slot)];
    ShowOnBoard(BehindSprite(slot), r.X, r.Y, r.ImageNo);
    display::HideSprite(SlotSprite(slot));
}

bool RandomBallStart(levels::Cell* start)
{
    int count = board::TheBoard.ballStarts;
    if (count < 1) return false;
    int r = 0;
    do {
        r = frame::Rnd(count + 1);
    } while (r < 1 || r > count);
    *start = board::TheBoard.ballStart[r - 1];
    return true;
}

bool OffPlayColumns(int x) { return x >= board::kPlayColumns; }

// The test is a square, not a circle: sprites 13 pixels apart in both x and y touch, while 14 in
// either one is a miss.
bool TouchesNibbet(int sprite)
{
    const display::SpriteRecord& c = display::Sprites[sprite];
    const display::SpriteRecord& n = display::Sprites[board::kNibbetSprite];
    if (!c.Shown || !n.Shown) return false;
    return std::abs(c.X - n.X) < 14 && std::abs(c.Y - n.Y) < 14;
}

// --- The slots. ---------------------------------------------------------------------------------------

namespace {

// Every slot 1..kCreatureSlots has a row; rows that share a slot share its sprites and countdown; no two
// slots share a sprite.
constexpr bool KindsAreConsistent()
{
    for (int s = 1; s <= kCreatureSlots; ++s) {
        const CreatureKind& first = SlotKind(s);
        // SlotKind falls back to the table's first row when it finds none for the slot, so a
        // missing row shows up here as a wrong slot number.
        if (first.slot != s) return false;
        for (const CreatureKind& k : kCreatureKinds) {
            if (k.slot < 1 || k.slot > kCreatureSlots) return false;
            bool same = k.slot == s;
            if (same && (k.sprite != first.sprite || k.behindSprite != first.behindSprite ||
                         k.startCountdown != first.startCountdown))
                return false;
            if (!same && (k.sprite == first.sprite || k.behindSprite == first.behindSprite)) return false;
        }
    }
    return true;
}
static_assert(KindsAreConsistent(), "kCreatureKinds: a slot without a row, or rows that disagree on a slot");

constexpr bool SpritesInRange()
{
    for (const CreatureKind& k : kCreatureKinds)
        if (!display::kCreatureSprites.Holds(k.sprite) || !display::kCreatureBehindSprites.Holds(k.behindSprite))
            return false;
    return true;
}
static_assert(SpritesInRange(), "kCreatureKinds: a sprite outside the creatures' ranges");

constexpr display::PictureRange kCreaturePictures[] = {
    display::kSnowBallPictures, display::kChaserPictures, display::kLeftIcyPictures,
    display::kRightIcyPictures, display::kSealPictures,   display::kSealEntryPicture,
};
constexpr bool PicturesInRange()
{
    for (const CreatureKind& k : kCreatureKinds) {
        bool held = false;
        for (const display::PictureRange& range : kCreaturePictures) held = held || range.Holds(k.firstPicture);
        if (!held) return false;
    }
    return true;
}
static_assert(PicturesInRange(), "kCreatureKinds: a first picture outside the creatures' picture ranges");

}  // namespace

// Flags are read when the row's turn comes, so a flag changed by an earlier row already counts for
// later rows of the same pass. A ballNumber of 0 passes the ball test at any level.
bool CreatureKindRuns(const CreatureKind& kind)
{
    if (kind.option && !(settings::Settings.*kind.option)) return false;
    if (TheGame.round < kind.firstRound) return false;
    if (kind.ballNumber > TheGame.ballSlots) return false;
    if (kind.onlyWhile && !(Creatures.*kind.onlyWhile)) return false;
    if (kind.excludedBy && Creatures.*kind.excludedBy) return false;
    return true;
}

void ResetCreatureSlots()
{
    // Replacing the whole state also clears the flags inherited from CreatureFlags; the countdowns
    // must be filled in afterwards or they would stay 0.
    Creatures = CreatureState{};
    for (int s = 1; s <= kCreatureSlots; ++s) Creatures.slot[s].countdown = StartCountdown(s);
}

void UpdateCreatures()
{
    for (const CreatureKind& kind : kCreatureKinds)
        if (CreatureKindRuns(kind)) kind.update(kind.slot);
}

namespace {

// A landing bird throws off every snow ball on the board (and the seal) whose picture's lower edge has
// come down onto the board: a ball still far up in its drop-in stays.
void ThrowOff(int slot)
{
    int sprite = SlotSprite(slot);
    if (!display::Sprites[sprite].Shown) return;
    int half = HalfBottom(sprite);
    // Lower edges from 2 to 799 pass. With a picture 30 high, Y -20 gives (15 - 20) / 2 = -2 and
    // the ball stays, while Y 85 gives 50 and it goes.
    if (half < 1 || half > 399) return;
    CreatureSlot& c = Creatures.slot[slot];
    c.state = kThrownOff;
    // A resting creature would only start to rise when its rest is over, after its points were given:
    // it leaves at once instead.
    c.moving = 1;
    c.countdown = 0;
    AwardPoints(100);
    display::ComposeFrame();
}

void ThrowOffAfterRide()
{
    for (const CreatureKind& kind : kCreatureKinds) {
        // Done before the tests below, because the Icys' rows are not marked thrownOff and would
        // be skipped with their flags still set.
        if (kind.onBoard) Creatures.*kind.onBoard = 0;
        if (!kind.thrownOff || kind.ballNumber > TheGame.ballSlots) continue;
        // Once the ball of slot 1 has hatched, its row would otherwise throw off the chaser, which
        // shares its slot and sprite.
        if (kind.excludedBy && Creatures.*kind.excludedBy) continue;
        ThrowOff(kind.slot);
    }
}

// After a loss every creature leaves the screen: those on the board fly up, those falling behind it drop.
frame::Task<> ClearAfterLoss()
{
    Creatures.chaserActive = 0;
    Creatures.chaserMidHop = 0;
    // The loop ends as soon as no shown sprite is left to move; 40 steps of 40 pixels are the
    // upper limit.
    for (int step = 0; step < 40; ++step) {
        bool anyMoved = false;
        for (int s = 1; s <= kCreatureSlots; ++s) {
            int up = SlotSprite(s);
            if (display::Sprites[up].Shown && board::SpriteScreenY(up) > -50) {
                MoveSprite(up, 0, -40);
                anyMoved = true;
            }
            int down = BehindSprite(s);
            if (display::Sprites[down].Shown && board::SpriteScreenY(down) < 900) {
                MoveSprite(down, 0, 40);
                anyMoved = true;
            }
        }
        if (!anyMoved) break;
        AnimateBirds();
        display::PresentIfDue();
        co_await frame::NextPass(5);
    }
    // Sprites that have left the screen are still marked as shown, so they are hidden here before
    // the slots are emptied.
    for (int s = 1; s <= kCreatureSlots; ++s) {
        display::HideSprite(SlotSprite(s));
        display::HideSprite(BehindSprite(s));
    }
    ResetCreatureSlots();
}

}  // namespace

frame::Task<> ClearCreatures()
{
    // The caller must leave riding set until this has run; cleared too early, a landing would take
    // the loss branch and remove the Icys and the chaser as well.
    if (TheRound.riding) {
        ThrowOffAfterRide();
    } else {
        co_await ClearAfterLoss();
    }
}

}  // namespace play
