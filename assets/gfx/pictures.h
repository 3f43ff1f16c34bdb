// The pictures of the graphics library, by group. Each group appends its pictures, in a fixed order, with
// their catalogue numbers (-1 for the backgrounds, which have none).
#pragma once

#include <string>
#include <vector>

#include "assets/gfx/canvas.h"

namespace gfx {

struct Picture {
    std::string name;  // the resource name, spelt as the game asks for it
    int slot;          // the catalogue number it is loaded into (-1: a background picture)
    Canvas canvas;
};
using PictureList = std::vector<Picture>;

// A numbered resource name ("SP" and 41 -> "SP41"). Built by appending: GCC 12 gives a false -Wrestrict on
// `"SP" + std::to_string(n)` at -O3 when it inlines the copy into a new string.
inline std::string NumberedName(const char* prefix, int number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

void AddCreaturePictures(PictureList& out);    // Nibbet, the chaser, snow balls, Icys, the seal, birds
void AddTesselPictures(PictureList& out);      // the eleven tessel shapes, the editor marks
void AddStatusPictures(PictureList& out);      // status corner, score, signs, level scene
void AddScreenPictures(PictureList& out);      // intro, choice screen, title, menu, credits, notice box
void AddPointerPictures(PictureList& out);     // pointers, the tool strip and its frame
void AddEffectPictures(PictureList& out);      // snowflakes, dissolve tiles
void AddBackgroundPictures(PictureList& out);  // the 640 x 480 backgrounds

// Creature drawings shared by the small sprites, the large title pictures and the tool icons. Each draws
// into `c` with its centre at (cx, cy) at size factor `s` (1.0 = the board size) and adds no outline.
void DrawNibbet(Canvas& c, double cx, double cy, double s, int dir, bool air);
void DrawSnowy(Canvas& c, double cx, double cy, double s, int dir, bool air);
void DrawSnowBall(Canvas& c, double cx, double cy, double s, int frame);
void DrawIcy(Canvas& c, double cx, double cy, double s, bool left, bool moving);
void DrawSeal(Canvas& c, double cx, double cy, double s, int facing, int pose);
void DrawBird(Canvas& c, double cx, double cy, double s, bool pelican, int facing, int phase);
// A tessel of a shape (1-11) in a state (0-2), top face centre at (cx, cy).
void DrawTessel(Canvas& c, double cx, double cy, double s, int shape, int state);

// The bounding box of the opaque pixels, cut out (at least 1 x 1).
Canvas Trim(const Canvas& c, int margin = 0);
// Outline and rim shading in the common sprite style.
void Finish(Canvas& c);

}  // namespace gfx

namespace gfx {

// A rounded panel: an outlined frame of `frame` with a bevel lit from the top left around a filling of
// `fill` that darkens downwards.
void Panel(Canvas& c, int x, int y, int w, int h, int radius, Ramp fill, Ramp frame, double fillHi = 0.55,
           double fillLo = 0.25);
// A speech bubble filling the canvas above a tail that points down and to the left.
void Bubble(Canvas& c, int tailHeight);
// A word or line centred in a canvas of its own size plus `pad` transparent pixels.
Canvas Word(const std::string& text, int size, Ramp ramp, int outline = 2, int shadow = 0,
            const char* font = "DejaVuSans-Bold.ttf");

}  // namespace gfx
