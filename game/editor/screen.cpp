// The editor's screen: rebuilding the board sprites from the round in memory, the round's background,
// and the view.
#include "game/audio/sounds.h"
#include "game/board/setup.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/editor/editor.h"
#include "game/editor/tools.h"

namespace editor {

namespace {

// Board sprites are centred on their board position and follow the view.
void ShowOnBoard(int sprite, int x, int y, int image)
{
    display::ShowSprite(sprite, x, y, image);
    display::Sprites[sprite].OnBoard = 1;
    display::Sprites[sprite].Centred = 1;
}

bool Placed(levels::Cell cell) { return cell.x != 0 || cell.y != 0; }

int CellCentreX(int column) { return 30 * column + 100; }
int CellCentreY(int row) { return 38 * row + 54; }

void ShowStart(int sprite, levels::Cell cell, int dx, int dy, int image)
{
    if (Placed(cell)) {
        ShowOnBoard(sprite, 30 * cell.x + dx, 38 * cell.y + dy, image);
    } else {
        display::HideSprite(sprite);  // an undefined start is not drawn in the corner of the board
    }
}

// The status corners over the board: the target picture with its label and sliding arrows, and the level
// panel. A place marker there would sit on an arrow or a digit well and read as part of it.
bool UnderAStatusCorner(int left, int top, int right, int bottom)
{
    struct Area {
        int left, top, right, bottom;
    };
    static const Area kCorners[] = {{26, 6, 186, 86}, {388, 4, 604, 104}};
    for (const Area& a : kCorners) {
        if (left < a.right && a.left < right && top < a.bottom && a.top < bottom) return true;
    }
    return false;
}

// Place markers whose diamond lies under a status corner in the present view are clipped away (the place
// still takes clicks); the others draw on the whole screen. Run whenever the view or the markers change.
void ClipMarkersToTheBoard()
{
    for (int sprite = display::kBoardSprites.first; sprite <= display::kBoardSprites.last; ++sprite) {
        display::SpriteRecord& r = display::Sprites[sprite];
        if (!r.Shown || r.ImageNo != kPlaceMarkerImage) continue;
        // The marker's diamond: 18 x 10 pixels, 11 above the centre of its 60 x 54 picture.
        int x = r.X + 316 - display::ViewX, y = r.Y + 180 - display::ViewY - 11;
        if (UnderAStatusCorner(x - 9, y - 5, x + 9, y + 5))
            display::SetSpriteClip(sprite, 0, 0, 0, 0);
        else
            display::SetSpriteClip(sprite, 0, 0, 640, 480);
    }
}

}  // namespace

frame::Task<> ShowRoundScreen()
{
    co_await board::PrepareRoundScreen(levels::Set.currentLevel, levels::Set.currentRound, 0);
}

void ApplyView()
{
    display::ViewX = kHomeViewX + 30 * State.viewColumn;
    display::ViewY = kHomeViewY + 38 * (State.viewRow - 1);
    ClipMarkersToTheBoard();
}

void RebuildBoardSprites()
{
    levels::RoundLayout& layout = levels::Layout;
    for (int n = 0; n < levels::kMaxBirds; ++n) {
        display::HideSprite(board::kFirstBirdSprite + n);
        display::HideSprite(kFirstLandingSprite + n);
    }
    // Only shape 0 was ever mended here; any shape outside 1..11 would name pictures outside the catalogue.
    if (layout.tesselShape < 1 || layout.tesselShape > levels::kTesselShapes) layout.tesselShape = 1;
    int imageBase = 85 + 4 * layout.tesselShape;
    board::PlaceStatusCorner(imageBase);

    MarkPerches(layout);  // a perch shows its bird, not a place marker
    // Every sprite of the range goes first: fewer tessels than last time leave no stale pictures behind.
    for (int sprite = display::kBoardSprites.first; sprite <= display::kBoardSprites.last; ++sprite)
        display::HideSprite(sprite);
    int sprite = display::kBoardSprites.first;
    for (int row = 1; row <= levels::kRows && sprite <= display::kBoardSprites.last; ++row) {
        for (int x = 0; x < levels::kColumns && sprite <= display::kBoardSprites.last; ++x) {
            char code = levels::LayoutCell(layout, x, row);
            int image = 0;
            if (code == '.')
                image = imageBase;
            else if (code == '/')
                image = imageBase + 1;
            else if (code == '+')
                image = imageBase + 2;
            else if ((code == ' ' || code == 'A') && levels::IsPlace(x, row))
                image = kPlaceMarkerImage;
            if (image == 0) continue;
            ShowOnBoard(sprite++, CellCentreX(x), CellCentreY(row), image);
        }
    }

    for (int n = 1; n <= layout.birdCount; ++n) {
        const levels::BirdPlacement& bird = layout.birds[n - 1];
        bool birdy = bird.kind == 'R';
        ShowOnBoard(board::kFirstBirdSprite + n - 1, 30 * bird.perch.x + (birdy ? 104 : 100), 38 * bird.perch.y + 34,
                    birdy ? board::kSingleUseBirdImage : board::kReturningBirdImage);
        // Where the bird sets Nibbet down: its own picture at half size on the landing tessel.
        if (Placed(bird.landing)) {
            int mark = kFirstLandingSprite + n - 1;
            ShowOnBoard(mark, CellCentreX(bird.landing.x), CellCentreY(bird.landing.y) - 6,
                        birdy ? board::kSingleUseBirdImage : board::kReturningBirdImage);
            display::SetSpriteSize(mark, display::SpriteWidth(mark) / 2, display::SpriteHeight(mark) / 2);
        }
    }
    State.wingTick = State.wingPhase = 0;

    ShowStart(kNibbetStartSprite, layout.startNibbet, 104, 18, board::kNibbetStandingImage);
    ShowStart(kLeftIcySprite, layout.leftIcyStart, 80, 82, play::FirstPicture(play::kLeftIcySlot));
    ShowStart(kRightIcySprite, layout.rightIcyStart, 120, 82, display::kRightIcyPictures.first);
    for (int i = 1; i <= levels::kMaxBallStarts + 1; ++i) display::HideSprite(kFirstBallStartSprite + i);
    for (int i = 1; i <= layout.ballStarts; ++i)
        ShowStart(kFirstBallStartSprite + i, layout.ballStart[i - 1], 100, 24, board::kFirstDigitImage + i);
    display::HideSprite(board::kNibbetSprite);
    ClipMarkersToTheBoard();
}

void EditorRebuild()
{
    RebuildBoardSprites();
    display::PresentIfDue();
    audio::PlayEffect(audio::kSlotBluup);
}

}  // namespace editor
