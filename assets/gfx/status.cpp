// The pictures of a round's screen: the status corner (target label and arrows), the level and round panel,
// the score word and digits, the hit, fall, pause and game-over signs, and the level introduction's
// pictures.
#include <algorithm>

#include "assets/gfx/pictures.h"
#include "assets/gfx/text.h"

namespace gfx {
namespace {

// A picture of fixed size with the text centred in it.
Canvas Fixed(int w, int h, const Canvas& text)
{
    Canvas c = MakeCanvas(w, h);
    Blit(c, text, (w - text.w) / 2, (h - text.h) / 2);
    return c;
}

Canvas Arrow(bool right)
{
    // A chunky arrow, 24 x 18, pointing right; mirrored for the left one.
    Canvas c = MakeCanvas(24, 18);
    GradientPolygon(c, {{1, 6}, {12, 6}, {12, 1}, {22, 9}, {12, 17}, {12, 12}, {1, 12}}, kGold, {1, 1}, 1.0, {22, 17},
                    0.35);
    Line(c, 2, 6.5, 11.5, 6.5, Level(kGold, 9), 1.0);
    Outline(c);
    return right ? c : FlipX(c);
}

Canvas Sign(const std::string& text, int w, int h, Ramp ramp)
{
    Canvas c = MakeCanvas(w, h);
    Bubble(c, h / 4);
    const Canvas word = Word(text, 15, ramp, 1);
    Blit(c, word, (w - word.w) / 2 + 1, (h - h / 4 - word.h) / 2);
    return c;
}

Canvas Board(const std::string& title, const std::string& line, int w, int h, Ramp textRamp)
{
    Canvas c = MakeCanvas(w, h);
    Panel(c, 0, 0, w, h, 14, kNavy, kIce, 0.75, 0.3);
    TextStyle st;
    st.size = line.empty() ? h / 2 : h * 2 / 5;
    st.ramp = textRamp;
    st.outline = 2;
    st.shadow = 2;
    st.size = FitTextSize(title, st, w - 24);
    const Canvas t = Trim(RenderText(title, st));
    const int titleY = line.empty() ? (h - t.h) / 2 : h * 2 / 5 - t.h / 2;
    Blit(c, t, (w - t.w) / 2, titleY);
    if (!line.empty()) {
        const Canvas l = Word(line, 13, kSnow, 1, 0, "DejaVuSans.ttf");
        Blit(c, l, (w - l.w) / 2, h - 12 - l.h);
    }
    return c;
}

}  // namespace

void AddStatusPictures(PictureList& out)
{
    out.push_back({"SP12", 12, Arrow(true)});
    out.push_back({"SP13", 13, Arrow(false)});
    out.push_back({"SP45", 45, Word("TARGET", 14, kIce, 2)});
    out.push_back({"SP54", 54, Sign("OUCH!", 64, 40, kRed)});
    // The level and round panel: 216 x 100 centred at (496, 54); the two digits sit in its wells at the
    // right, centred at (584, 30) and (584, 82) on the screen.
    {
        Canvas c = MakeCanvas(216, 100);
        Panel(c, 0, 0, 216, 100, 12, kNavy, kIce, 0.7, 0.3);
        const int wellX = 196, rows[2] = {26, 78};
        const char* labels[2] = {"LEVEL", "ROUND"};
        for (int i = 0; i < 2; ++i) {
            Canvas well = MakeCanvas(34, 42);
            Panel(well, 0, 0, 34, 42, 6, kNavy, kNavy, 0.1, 0.25);
            Blit(c, well, wellX - 17, rows[i] - 21);
            const Canvas label = Word(labels[i], 20, i == 0 ? kGold : kIce, 2, 1);
            Blit(c, label, wellX - 26 - label.w, rows[i] - label.h / 2);
        }
        out.push_back({"SP55", 55, c});
    }
    out.push_back({"SP67", 67, Sign("UH-OH!", 70, 40, kPurple)});
    out.push_back({"SP74", 74, Board("GAME OVER", "", 280, 96, kGold)});
    out.push_back({"SP75", 75, Board("PAUSED", "press a key or click to go on", 240, 96, kIce)});
    // The score word and digits (28 x 36 each, the same box for every digit so that they line up).
    out.push_back({"SCORE", 76, Word("SCORE", 26, kGold, 2, 2)});
    for (int d = 0; d < 10; ++d) {
        out.push_back({"SC" + std::to_string(d), 77 + d, Fixed(28, 36, Word(std::to_string(d), 30, kGold, 2, 1))});
    }
    // The level introduction: a faceted ice gem with the word LEVEL, a green ball and the numbers that sit
    // on it (centred two pixels up and left of the ball's centre).
    {
        Canvas c = MakeCanvas(230, 110);
        const std::vector<Pt> gem = {{40, 4}, {190, 4}, {226, 40}, {115, 106}, {4, 40}};
        GradientPolygon(c, gem, kIce, {40, 4}, 1.0, {190, 106}, 0.2);
        // Facets.
        GradientPolygon(c, {{40, 4}, {80, 40}, {4, 40}}, kIce, {20, 10}, 1.0, {60, 40}, 0.7);
        GradientPolygon(c, {{190, 4}, {226, 40}, {150, 40}}, kIce, {190, 4}, 0.6, {226, 40}, 0.3);
        GradientPolygon(c, {{4, 40}, {80, 40}, {115, 106}}, kIce, {4, 40}, 0.8, {115, 106}, 0.45);
        GradientPolygon(c, {{150, 40}, {226, 40}, {115, 106}}, kIce, {150, 40}, 0.5, {180, 90}, 0.15);
        Line(c, 4, 40, 226, 40, Level(kSnow, 7), 1.0);
        Line(c, 80, 40, 40, 4, Level(kSnow, 6), 1.0);
        Line(c, 150, 40, 190, 4, Level(kIce, 6), 1.0);
        Outline(c);
        const Canvas word = Word("LEVEL", 34, kGold, 2, 2);
        Blit(c, word, (230 - word.w) / 2, 30 - word.h / 2 + 6);
        out.push_back({"DIAMOND", 56, c});
    }
    {
        Canvas c = MakeCanvas(84, 84);
        ShadeEllipse(c, 42, 42, 40, 40, kGreen, 0.05, 1.0);
        Finish(c);
        out.push_back({"GREENBALL", 57, c});
    }
    const char* numbers[8] = {"NUMONE", "NUMTWO", "NUMTHREE", "NUMFOUR", "NUMFIVE", "NUMSIX", "NUMSEVEN", "NUMEIGHT"};
    for (int i = 0; i < 8; ++i) {
        out.push_back({numbers[i], 58 + i, Fixed(48, 60, Word(std::to_string(i + 1), 52, kSnow, 3, 2))});
    }
}

}  // namespace gfx
