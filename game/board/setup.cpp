/*
 * Turns the round in levels::Layout into the state and sprites the game plays on, brings them on
 * screen and decides whether the round can start. BuildBoard does the silent part and its order
 * matters: the wipe comes first, then the counts and the picture base, then the tessels, and the
 * birds last because a perch is judged by the cell codes the tessels left. AssembleBoard only
 * moves and resizes sprites, reading the counts in TheBoard. SetUpRound runs both, then turns
 * undefined start cells into a message and a false result.
 */
#include "game/board/setup.h"

#include "game/audio/sounds.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/ui/message_dialogs.h"

#include <cstdio>
#include <cstring>

namespace board {

BirdHooks BirdCalls;

namespace {

constexpr int kAssemblyFrames = 50;
constexpr int kAssemblyPumpMode = -1;  // the frame pump leaves the pointer as it is

struct Velocity {
    int dx;
    int dy;
};
// Indexed by tessel number from 1, like the sprites; entry 0 stays unused. The values are applied
// doubled, so a dx of 8 moves a tessel 16 pixels a frame.
Velocity TesselVelocity[kMaxTessels + 1];

bool InPlayfield(int x, int y) { return x >= 0 && x < kPlayColumns && y >= kFirstPlayRow && y <= kLastPlayRow; }

// OnBoard is what ties the sprite to the view: SpriteScreenY shifts the Y of such sprites by the
// scroll position, while status sprites stay in screen pixels.
void ShowOnBoard(int sprite, Point at, int image)
{
    display::ShowSprite(sprite, at.x, at.y, image);
    display::Sprites[sprite].Centred = 1;
    display::Sprites[sprite].OnBoard = 1;
}

// A picture number outside the catalogue counts as size 0, so scaling such a sprite gives nothing
// instead of reading past Images.
int ImageWidth(int image) { return image >= 0 && image < display::kImageCount ? display::Images[image].Width : 0; }
int ImageHeight(int image) { return image >= 0 && image < display::kImageCount ? display::Images[image].Height : 0; }

// Draws sprite n at `percent` of its picture's size.
void ScaleSprite(int sprite, int percent)
{
    // The size is worked out from the picture the sprite shows now, not from its last size, so
    // repeated calls do not build up rounding errors. A 60 pixel width at 492 percent becomes 295.
    int image = display::Sprites[sprite].ImageNo;
    display::SetSpriteSize(sprite, ImageWidth(image) * percent / 100, ImageHeight(image) * percent / 100);
}

int BirdSprite(int bird) { return kFirstBirdSprite - 1 + bird; }
int TesselSpriteOf(int n) { return kFirstTesselSprite - 1 + n; }

int ImageBaseOf(int tesselShape)
{
    if (tesselShape < 1) tesselShape = 1;
    if (tesselShape > levels::kTesselShapes) tesselShape = levels::kTesselShapes;
    int base = display::TesselPictureBase(tesselShape);
    // The shape's first picture alone decides whether the whole set counts as present; without its
    // surface the board uses shape 1.
    return display::Images[base].Surface != nullptr ? base : display::TesselPictureBase(1);
}

void Append(char* text, int capacity, const char* line)
{
    std::size_t used = std::strlen(text);
    // With room left for the terminator only, nothing is added. Otherwise snprintf cuts a line
    // that is too long and still ends the text properly.
    if (used + 1 >= static_cast<std::size_t>(capacity)) return;
    std::snprintf(text + used, static_cast<std::size_t>(capacity) - used, "%s", line);
}

// The cell (0, 0) is the mark for "not set", so it cannot serve as a start cell.
bool Undefined(const levels::Cell& cell) { return cell.x == 0 && cell.y == 0; }

void ClearLayers()
{
    Board& b = TheBoard;
    // The rules are the one part that outlives the wipe; BuildBoard stores them just before this
    // call.
    LevelRules rules = b.rules;
    b = Board{};
    b.rules = rules;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) b.tesselRefs[y][x] = kBlankRef;
    // The layout loop below ends at kLastPlayRow, so the row beneath the playfield is given its
    // empty code here.
    for (int x = 0; x < kPlayColumns; ++x) b.cellCodes[kLastPlayRow + 1][x] = static_cast<unsigned char>(kEmpty);
    for (int y = kFirstPlayRow; y <= kLastPlayRow; ++y)
        for (int x = 0; x < kPlayColumns; ++x)
            b.cellCodes[y][x] = static_cast<unsigned char>(levels::LayoutCell(levels::Layout, x, y));
}

// Both counts are held to their array sizes because later loops use them as bounds: PerchBirds
// indexes Layout.birds up to birdCount. A negative ball count becomes 0, which StartCellProblems
// then reports.
void CopyStartCells()
{
    const levels::RoundLayout& layout = levels::Layout;
    Board& b = TheBoard;
    b.nibbetStart = layout.startNibbet;
    b.leftIcyStart = layout.leftIcyStart;
    b.rightIcyStart = layout.rightIcyStart;
    b.ballStarts = layout.ballStarts < 0                        ? 0
                   : layout.ballStarts > levels::kMaxBallStarts ? levels::kMaxBallStarts
                                                                : layout.ballStarts;
    for (int i = 0; i < levels::kMaxBallStarts; ++i) b.ballStart[i] = layout.ballStart[i];
    b.birdCount = layout.birdCount < 0 ? 0 : layout.birdCount > kMaxBirds ? kMaxBirds : layout.birdCount;
}

// Numbers the tessels row by row from the left, and that number picks the sprite, the velocity
// entry and the reference. When the sprites run out, it is therefore the lowest and rightmost
// tessels that are dropped.
void MakeTessels()
{
    Board& b = TheBoard;
    for (int y = kFirstPlayRow; y <= kLastPlayRow; ++y) {
        for (int x = 0; x < kPlayColumns; ++x) {
            char code = CellCode(x, y);
            if (code == kFileEmpty) SetCellCode(x, y, kEmpty);
            if (!IsTesselCode(code)) continue;
            if (b.tesselCount == kMaxTessels) {
                SetCellCode(x, y, kEmpty);  // no sprite and no reference is left for it
                b.discardedTessels += 1;
                continue;
            }
            int n = ++b.tesselCount;
            // The pictures of a shape follow its stages of change: with a base of 89, an unchanged
            // tessel shows 89, a half changed one 90 and a finished one 91.
            int offset = code == kUnchanged ? 0 : code == kHalf ? 1 : 2;
            ShowOnBoard(TesselSpriteOf(n), TesselPoint(x, y), b.imageBase + offset);
            // Birds enter their bare number in this same layer, and the offset tells a tessel's
            // reference from theirs.
            b.tesselRefs[y][x] = static_cast<unsigned char>(n + kTesselRefOffset);
            // A tessel that starts finished is on the board but adds nothing to the work left.
            // Dropped tessels never reach this line, so they cannot hold up the round either.
            if (code != kFinished) b.tesselsToChange += 1;
        }
    }
}

// Goes through all bird slots, not just the birds of this round, so that birdPlaced and the reset
// hook also hear of the absent ones and nothing stays over from the round before.
void PerchBirds()
{
    Board& b = TheBoard;
    for (int bird = 1; bird <= kMaxBirds; ++bird) {
        int placed = 0;
        if (bird <= b.birdCount) {
            const levels::BirdPlacement& entry = levels::Layout.birds[bird - 1];
            int x = entry.perch.x;
            int y = entry.perch.y;
            // A perch on a tessel would count the tessel and then hide it under "*": the round could
            // never be won. One off the playfield is no place at all.
            if (!InPlayfield(x, y) || IsTesselCode(CellCode(x, y))) {
                b.skippedBirds += 1;
            } else {
                bool singleUse = entry.kind == 'R';
                Point at = singleUse ? SingleUsePerchPoint(x, y) : ReturningPerchPoint(x, y);
                ShowOnBoard(BirdSprite(bird), at, singleUse ? kSingleUseBirdImage : kReturningBirdImage);
                if (singleUse) b.singleUseBirds += 1;
                b.tesselRefs[y][x] = static_cast<unsigned char>(bird);
                SetCellCode(x, y, kPerch);
                placed = 1;
                // A landing cell without a tessel is only counted; the bird keeps its perch.
                if (!IsTesselCode(CellCode(entry.landing.x, entry.landing.y))) b.birdsLandingOffTessels += 1;
            }
        }
        b.birdPlaced[bird] = placed;
        if (BirdCalls.reset != nullptr) BirdCalls.reset(bird, placed);
    }
    // A "*" that no bird took (a hand edit, or more birds in the file than are kept) is an empty cell:
    // boarding it would look up a bird that does not exist.
    for (int y = kFirstPlayRow; y <= kLastPlayRow; ++y)
        for (int x = 0; x < kPlayColumns; ++x)
            if (CellCode(x, y) == kPerch && (b.tesselRefs[y][x] < 1 || b.tesselRefs[y][x] > b.birdCount))
                SetCellCode(x, y, kEmpty);
}

frame::Task<> PresentAndPump()
{
    display::PresentIfDue();
    co_await frame::NextPass(kAssemblyPumpMode);
}

}  // namespace

void BuildBoard(const LevelRules& rules)
{
    TheBoard.rules = rules;
    // Must come before the steps below, since it resets imageBase and the counts they fill in.
    ClearLayers();
    CopyStartCells();
    TheBoard.imageBase = ImageBaseOf(levels::Layout.tesselShape);
    PlaceStatusCorner(TheBoard.imageBase);
    MakeTessels();
    PerchBirds();
    levels::Cell start = TheBoard.nibbetStart;
    // The view follows Nibbet only while he is shown, so he appears just long enough for the view
    // to take his position and is then hidden again.
    ShowOnBoard(kNibbetSprite, StandingPoint(start.x, start.y), kNibbetStandingImage);
    display::FollowViewSprite();  // the assembly is seen around his start cell
    display::HideSprite(kNibbetSprite);
}

frame::Task<> AssembleBoard(long long score)
{
    const Board& b = TheBoard;
    if (!frame::EditorMode) ShowScoreDigits(score);
    for (int bird = 1; bird <= kMaxBirds; ++bird)
        if (b.birdPlaced[bird]) display::SetSpriteSize(BirdSprite(bird), 0, 0);

    for (int n = 1; n <= b.tesselCount; ++n) {
        Velocity& v = TesselVelocity[n];
        do {
            // Each draw advances the shared random generator, so adding, dropping or reordering
            // draws here changes what later callers get.
            v.dx = 5 + frame::Rnd(5);
            if (frame::Rnd(2) == 1) v.dx = -v.dx;
            v.dy = 5 + frame::Rnd(5);
            if (frame::Rnd(2) == 1) v.dy = -v.dy;
        } while (v.dx == 0 && v.dy == 0);
        display::SpriteRecord& r = display::Sprites[TesselSpriteOf(n)];
        // The start offset is exactly what the flight takes back. With a dx of 8 the tessel starts
        // 2 * 8 * 50 = 800 pixels away and covers 16 in each of the 50 frames.
        r.X += 2 * v.dx * kAssemblyFrames;
        r.Y += 2 * v.dy * kAssemblyFrames;
    }
    for (int k = 1; k <= kAssemblyFrames && !frame::QuitRequested; ++k) {
        // Runs from 492 percent in the first frame to 100 in the last, so the tessels reach their
        // own size as they reach their cells.
        int size = 500 - 8 * k;
        for (int n = 1; n <= b.tesselCount; ++n) {
            int sprite = TesselSpriteOf(n);
            display::Sprites[sprite].X -= 2 * TesselVelocity[n].dx;
            display::Sprites[sprite].Y -= 2 * TesselVelocity[n].dy;
            ScaleSprite(sprite, size);
        }
        co_await PresentAndPump();
    }
    for (int percent = 0; percent <= 100 && !frame::QuitRequested; percent += 5) {
        // The hook runs before the scaling because it may change a bird's picture, and ScaleSprite
        // reads the size from the current one.
        if (BirdCalls.animate != nullptr) BirdCalls.animate();
        for (int bird = 1; bird <= kMaxBirds; ++bird)
            if (b.birdPlaced[bird]) ScaleSprite(BirdSprite(bird), percent);
        co_await PresentAndPump();
    }

    // Everything on its place at its own size, also when a quit cut the animation short.
    for (int y = kFirstPlayRow; y <= kLastPlayRow; ++y)
        for (int x = 0; x < kPlayColumns; ++x) {
            int sprite = TesselSprite(x, y);
            if (sprite == 0) continue;
            Point at = TesselPoint(x, y);
            display::Sprites[sprite].X = at.x;
            display::Sprites[sprite].Y = at.y;
            // Clearing Stretched makes the sprite drop the size given during the flight and show
            // at its picture's own.
            display::Sprites[sprite].Stretched = 0;
        }
    for (int bird = 1; bird <= kMaxBirds; ++bird)
        if (b.birdPlaced[bird]) display::Sprites[BirdSprite(bird)].Stretched = 0;
}

// Reads the start cells from TheBoard, so BuildBoard must have run. An empty text means no
// problem, and SetUpRound relies on that.
void StartCellProblems(char* text, int capacity)
{
    if (capacity <= 0) return;
    text[0] = '\0';
    const Board& b = TheBoard;
    if (Undefined(b.nibbetStart)) Append(text, capacity, "Nibbet Start Tessel is Undefined!\n");
    if (b.ballStarts == 0) Append(text, capacity, "No Snow Ball Starts have been defined!\n");
    if (Undefined(b.rightIcyStart)) Append(text, capacity, "Right Icy's Start Tessel is Undefined!\n");
    if (Undefined(b.leftIcyStart)) Append(text, capacity, "Left Icy's Start Tessel is Undefined!\n");
}

frame::Task<bool> SetUpRound(LevelRules rules, long long score)
{
    BuildBoard(rules);
    // A quit during the assembly does not show in the result: the checks below still run and true
    // can still come back, so a caller has to look at QuitRequested itself.
    co_await AssembleBoard(score);

    char problems[512];
    StartCellProblems(problems, sizeof problems);
    if (problems[0] != '\0') {
        Append(problems, sizeof problems, "There are errors!\n");
        Append(problems, sizeof problems, "Game will exit, go to Construction Set to fix them.\n");
        ui::ShowMessage(problems, "Warning!");
        // Nibbet is still hidden and the respawn cell unset on this path, so the board must not be
        // played.
        co_return false;
    }
    if (TheBoard.discardedTessels > 0) {
        ui::ShowMessage(
            "This round has more than 200 tessels.\n"
            "The tessels after the 200th are left out.\n",
            "Warning!");
    }

    levels::Cell start = TheBoard.nibbetStart;
    ShowOnBoard(kNibbetSprite, StandingPoint(start.x, start.y), kNibbetStandingImage);
    audio::PlayEffect(audio::kSlotBluup);
    TheBoard.respawnX = start.x;
    TheBoard.respawnY = start.y;
    co_return true;
}

}  // namespace board
