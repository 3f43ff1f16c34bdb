// The sprite table and the compositor. Everything on the screen but the background picture is one of 600
// sprite records; screens, gameplay and the Construction Set fill records (through the operations below or
// directly) and then ask for a frame. Every frame is rebuilt whole: background, shown sprites in a fixed
// order with black left out, flip.
//
// Fixed numbers: 501 the pointer (owned by PumpFrame), 502 the notice shown while lost surfaces are
// restored; 300-499 are drawn only while GameMode or EditorMode is set. Game thread only.
#pragma once

#include "game/display/sprite_numbers.h"

namespace display {

struct SpriteRecord {
    int X = 0;  // top-left (or centre when Centred) in screen pixels; board pixels when OnBoard
    int Y = 0;
    int ImageNo = 0;       // catalogue image 0-399
    int Shown = 0;         // drawn, and reports its size and position
    int StretchWidth = 0;  // drawn size when Stretched
    int StretchHeight = 0;
    int Stretched = 0;
    int OnBoard = 0;   // the position is shifted by the board view
    int Centred = 0;   // X, Y is the centre of the drawn rectangle
    int ClipLeft = 0;  // clip rectangle in screen pixels, right and bottom exclusive
    int ClipRight = 0;
    int ClipTop = 0;
    int ClipBottom = 0;
    int SourceLeft = 0;  // part of the image used by the most recent draw (written by the draw)
    int SourceTop = 0;
    int SourceRight = 0;
    int SourceBottom = 0;
    int DestLeft = 0;  // screen rectangle of the most recent draw (written by the draw)
    int DestTop = 0;
    int DestRight = 0;
    int DestBottom = 0;
};

constexpr int kPointerSprite = kPointerSprites.first;
constexpr int kRestoreNoticeSprite = kPointerSprites.first + 1;

extern SpriteRecord Sprites[kSpriteCount];  // the table; all zero at start
extern int ViewX;                           // the board view: board pixel (ViewX, ViewY) is shown at screen (316, 180)
extern int ViewY;
extern int ViewSprite;     // 1-599: the view follows this sprite while it is shown (0: the view is set directly)
extern int BallFrame;      // rolling snow ball picture: steps every composed frame, cycles kSnowBallPictures once there
extern int PresentParity;  // PresentIfDue's global alternation (0 at start)

// Operations; sprite numbers 0-599 (others are ignored, queries answer as for a hidden sprite).
void ClearAllSprites();
void ShowSprite(int sprite, int x, int y, int imageNo);
void ShowSpriteHalf(int sprite, int halfX, int halfY, int imageNo);  // imageNo < 0 keeps the image
void HideSprite(int sprite);
void SetSpriteClip(int sprite, int left, int top, int right, int bottom);
void SetSpriteSize(int sprite, int width, int height);
int SpriteWidth(int sprite);
int SpriteHeight(int sprite);
int SpriteX(int sprite);
int SpriteImageNo(int sprite);
int SpriteHalfX(int sprite);
int SpriteHalfY(int sprite);

// Draws one sprite onto the back buffer as the compositor does (plain or stretched draw), recording its
// source and destination rectangles. Used by the compositor and by the restore's notice box.
void DrawSprite(int sprite);

// The view takes ViewSprite's position when that sprite is shown; otherwise it stays where it was.
void FollowViewSprite();

// Draws and shows one frame: colour cycling, background, the view following ViewSprite, sprites in order,
// palette, flip. Runs the restore path instead when the surfaces turn out lost.
void ComposeFrame();
// ComposeFrame on every call with FullFrameRate on, else on every second call (global parity).
void PresentIfDue();

}  // namespace display
