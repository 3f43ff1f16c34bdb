#include "game/display/sprites.h"

#include "game/display/background.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/pointer.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

namespace display {

SpriteRecord Sprites[kSpriteCount];
int ViewSprite = 0;
int ViewX = 0;
int ViewY = 0;
int BallFrame = 0;
int PresentParity = 0;

namespace {

// The pointer sprite is placed on every pass. Set here, beside the sprite table, so that every program
// showing sprites has it whatever its start-up (frame::Pass is constant-initialised, so the order of
// start-up's initialisers plays no part).
[[maybe_unused]] const struct PointerOnEveryPass {
    PointerOnEveryPass() { frame::Pass.MovePointer = MovePointer; }
} kPointerOnEveryPass;

bool g_restorePending = false;  // a restore after a loss could not finish: the display is held elsewhere
frame::Task<> RestoreWhileHeld();

// The same for the restore after a loss that cannot finish at once.
[[maybe_unused]] const struct RestoreOnLaterPasses {
    RestoreOnLaterPasses()
    {
        frame::Pass.DisplayHeld = [] { return g_restorePending; };
        frame::Pass.RestoreDisplay = RestoreWhileHeld;
    }
} kRestoreOnLaterPasses;

bool Valid(int sprite) { return sprite >= 0 && sprite < kSpriteCount; }

// Null for a number outside the catalogue; the callers then take the picture's size as 0 and draw
// nothing.
const ImageRecord* ImageOf(const SpriteRecord& record)
{
    if (record.ImageNo < 0 || record.ImageNo >= kImageCount) return nullptr;
    return &Images[record.ImageNo];
}

// A cleared record has an all-zero clip, which cuts away the whole picture, so showing a sprite
// has to open the clip first.
void SetWholeScreenClip(SpriteRecord& record)
{
    record.ClipLeft = 0;
    record.ClipRight = kScreenWidth;
    record.ClipTop = 0;
    record.ClipBottom = kScreenHeight;
}

// Cuts the destination to the clip rectangle; the source edges move by the same number of pixels,
// unscaled (so a clipped stretched sprite shows a slightly shifted part of its picture, as it always did).
void Clip(SpriteRecord& r)
{
    // An unstretched sprite 30 wide at x -10 gets SourceLeft 10 and DestLeft 0. At x -50
    // SourceLeft becomes 50, past SourceRight 30, and DrawSprite skips the copy because the width
    // is negative.
    if (r.DestLeft < r.ClipLeft) {
        r.SourceLeft += r.ClipLeft - r.DestLeft;
        r.DestLeft = r.ClipLeft;
    }
    if (r.DestRight > r.ClipRight) {
        r.SourceRight -= r.DestRight - r.ClipRight;
        r.DestRight = r.ClipRight;
    }
    if (r.DestTop < r.ClipTop) {
        r.SourceTop += r.ClipTop - r.DestTop;
        r.DestTop = r.ClipTop;
    }
    if (r.DestBottom > r.ClipBottom) {
        r.SourceBottom -= r.DestBottom - r.ClipBottom;
        r.DestBottom = r.ClipBottom;
    }
}

void DrawRange(int first, int last)
{
    for (int sprite = first; sprite <= last; ++sprite) {
        if (Sprites[sprite].Shown) DrawSprite(sprite);
    }
}

// The surfaces were lost: one attempt at restoring everything; this frame is not shown. While the display
// is held elsewhere an attempt fails, and the next one waits for a later pass, never here: the frame loop
// holds the screen below meanwhile (RestoreWhileHeld), and a compose outside the loop tries again. A
// quit ends the attempts: the program is closing and the pictures are not needed.
void RestorePath()
{
    g_restorePending = false;
    platform::RestorePrimarySurface();
    platform::SetDisplayPaletteEntries(LoadedPalette);
    bool back = BackgroundSurface == nullptr || platform::RestoreSurface(BackgroundSurface) == platform::kVideoOk;
    if (back) {
        ReloadBackgroundPicture();
        back = RestoreAllSurfaces() == platform::kVideoOk;
    }
    if (!back) {
        g_restorePending = !frame::QuitRequested;
        return;
    }
    platform::SetDisplayPaletteEntries(WorkingPalette);
}

// The overlay of an unfinished restore: one attempt a pass, the screen below not resumed, until the
// display is back. Its passes skip the pacing, as the player waits for his screen.
frame::Task<> RestoreWhileHeld()
{
    while (g_restorePending && !frame::QuitRequested) {
        co_await frame::NextInnerPass(-100);
        RestorePath();
    }
    g_restorePending = false;
}

}  // namespace

void ClearAllSprites()
{
    for (SpriteRecord& record : Sprites) record = SpriteRecord{};
}

// Centred, OnBoard and any stretch stay as the record had them, so a reused number may need them
// set again. The clip is reset here: call SetSpriteClip afterwards, not before.
void ShowSprite(int sprite, int x, int y, int imageNo)
{
    if (!Valid(sprite)) return;
    SpriteRecord& r = Sprites[sprite];
    r.X = x;
    r.Y = y;
    r.ImageNo = imageNo;
    r.Shown = 1;
    SetWholeScreenClip(r);
}

void ShowSpriteHalf(int sprite, int halfX, int halfY, int imageNo)
{
    if (!Valid(sprite)) return;
    SpriteRecord& r = Sprites[sprite];
    // Half coordinates count in steps of two pixels: (160, 120) becomes (320, 240), the middle of
    // the screen.
    r.X = 2 * halfX;
    r.Y = 2 * halfY;
    r.Shown = 1;
    r.Centred = 1;
    SetWholeScreenClip(r);
    if (imageNo >= 0) r.ImageNo = imageNo;
}

void HideSprite(int sprite)
{
    if (!Valid(sprite)) return;
    SpriteRecord& r = Sprites[sprite];
    // Centred and OnBoard survive hiding and apply again at the next ShowSprite; only
    // ClearAllSprites resets the whole record.
    r.X = r.Y = r.ImageNo = r.Shown = 0;
    r.Stretched = r.StretchWidth = r.StretchHeight = 0;
    r.ClipLeft = r.ClipRight = r.ClipTop = r.ClipBottom = 0;
}

void SetSpriteClip(int sprite, int left, int top, int right, int bottom)
{
    if (!Valid(sprite)) return;
    SpriteRecord& r = Sprites[sprite];
    r.ClipLeft = left;
    r.ClipTop = top;
    r.ClipRight = right;
    r.ClipBottom = bottom;
}

void SetSpriteSize(int sprite, int width, int height)
{
    // The size is refused for a hidden sprite, so show it first. It then holds until the sprite is
    // hidden or cleared, even if ShowSprite gives it another picture.
    if (!Valid(sprite) || !Sprites[sprite].Shown) return;
    SpriteRecord& r = Sprites[sprite];
    r.StretchWidth = width;
    r.StretchHeight = height;
    r.Stretched = 1;
}

int SpriteWidth(int sprite)
{
    if (!Valid(sprite) || !Sprites[sprite].Shown) return 0;
    const SpriteRecord& r = Sprites[sprite];
    if (r.Stretched) return r.StretchWidth;
    const ImageRecord* image = ImageOf(r);
    return image != nullptr ? image->Width : 0;
}

int SpriteHeight(int sprite)
{
    if (!Valid(sprite) || !Sprites[sprite].Shown) return 0;
    const SpriteRecord& r = Sprites[sprite];
    if (r.Stretched) return r.StretchHeight;
    const ImageRecord* image = ImageOf(r);
    return image != nullptr ? image->Height : 0;
}

int SpriteX(int sprite) { return Valid(sprite) && Sprites[sprite].Shown ? Sprites[sprite].X : -500; }
int SpriteImageNo(int sprite) { return Valid(sprite) && Sprites[sprite].Shown ? Sprites[sprite].ImageNo : 0; }
int SpriteHalfX(int sprite) { return Valid(sprite) && Sprites[sprite].Shown ? Sprites[sprite].X / 2 : -500; }
int SpriteHalfY(int sprite) { return Valid(sprite) && Sprites[sprite].Shown ? Sprites[sprite].Y / 2 : -500; }

void DrawSprite(int sprite)
{
    if (!Valid(sprite)) return;
    SpriteRecord& r = Sprites[sprite];
    const ImageRecord* image = ImageOf(r);
    platform::Surface* surface = image != nullptr ? image->Surface : nullptr;
    int imageWidth = image != nullptr ? image->Width : 0;
    int imageHeight = image != nullptr ? image->Height : 0;
    if (r.Stretched && (r.StretchWidth == 0 || r.StretchHeight == 0)) return;
    int width = r.Stretched ? r.StretchWidth : imageWidth;
    int height = r.Stretched ? r.StretchHeight : imageHeight;

    // Screen position: centred, then moved by the board view.
    int x = r.X;
    int y = r.Y;
    if (r.Centred) {
        x -= width / 2;
        y -= height / 2;
    }
    if (r.OnBoard) {
        if (settings::Settings.scrollingAllowed || frame::EditorMode) {
            x += 316 - ViewX;
            y += 180 - ViewY;
        } else {
            y += 50;  // the board is drawn at a fixed place when it does not scroll
        }
    }

    r.DestLeft = x;
    r.DestTop = y;
    r.DestRight = x + width;
    r.DestBottom = y + height;
    r.SourceLeft = r.SourceTop = 0;
    r.SourceRight = surface != nullptr ? imageWidth : 0;
    r.SourceBottom = surface != nullptr ? imageHeight : 0;
    Clip(r);
    if (surface == nullptr || BackBuffer == nullptr) return;
    if (r.SourceRight - r.SourceLeft <= 0 || r.SourceBottom - r.SourceTop <= 0) return;
    platform::Rect source{r.SourceLeft, r.SourceTop, r.SourceRight, r.SourceBottom};
    if (r.Stretched) {
        platform::Rect dest{r.DestLeft, r.DestTop, r.DestRight, r.DestBottom};
        platform::CopyStretched(BackBuffer, dest, surface, source, true);
    } else {
        platform::CopyFast(BackBuffer, r.DestLeft, r.DestTop, surface, source, true);
    }
}

void FollowViewSprite()
{
    if (ViewSprite <= 0 || ViewSprite >= kSpriteCount || !Sprites[ViewSprite].Shown) return;
    ViewX = Sprites[ViewSprite].X;
    ViewY = Sprites[ViewSprite].Y;
}

void ComposeFrame()
{
    if (platform::IsMinimised()) return;
    if (BackBuffer == nullptr) return;
    if (g_restorePending) {  // an earlier restore could not finish: this frame tries again
        RestorePath();
        return;
    }
    if (!frame::QuitRequested) CycleColours();

    // The background. Without a background picture (none set yet, or it failed to load) the frame is
    // black rather than not drawn at all.
    platform::Rect whole{0, 0, kScreenWidth, kScreenHeight};
    platform::VideoResult result;
    if (BackgroundSurface != nullptr) {
        if (BackgroundSurface->width < kScreenWidth || BackgroundSurface->height < kScreenHeight) {
            platform::FillSurface(BackBuffer, nullptr, 0);
        }
        result = platform::CopyFast(BackBuffer, 0, 0, BackgroundSurface, whole, false);
    } else {
        result = platform::FillSurface(BackBuffer, nullptr, 0);
    }
    if (result == platform::kVideoSurfaceLost) {
        RestorePath();
        return;
    }
    if (result != platform::kVideoOk) return;

    BallFrame += 1;
    if (BallFrame > kSnowBallPictures.last) BallFrame = kSnowBallPictures.first;
    FollowViewSprite();

    // The draw order: later sprites cover earlier ones.
    DrawRange(kBackLayer.first, kBackLayer.last);
    if (SnowActive && frame::GameMode) DrawSnow();
    DrawRange(kBehindBoardLayer.first, kBehindBoardLayer.last);
    if (frame::GameMode || frame::EditorMode) DrawRange(kBoardLayer.first, kBoardLayer.last);
    DrawRange(kFrontLayer.first, kFrontLayer.last);
    DrawRange(kTopLayer.first, kTopLayer.last);

    platform::SetDisplayPaletteEntries(WorkingPalette);
    platform::Flip();
}

void PresentIfDue()
{
    if (settings::Settings.fullFrameRate) {
        ComposeFrame();
        return;
    }
    // From 0 the first call only turns the parity to 1; the second turns it back to 0 and
    // composes.
    PresentParity ^= 1;
    if (PresentParity == 0) ComposeFrame();
}

}  // namespace display
