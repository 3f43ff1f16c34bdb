// The pictures of the screens outside play: the maker's intro (logo pieces, stars, stripe mask), the choice
// between the game and the Construction Set, the title, the main menu, the credits and the notice box.
// Sizes follow where each screen places them: the logo canvas is 516 x 150 at (62, 99), the menu panels are
// centred on their click areas, and so on.
#include <cmath>

#include "assets/gfx/pictures.h"
#include "assets/gfx/text.h"

namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Big icy letters with snow lying on top of them and a few icicles: the game's name.
Canvas IcyTitle(const std::string& text, int maxWidth, int size)
{
    TextStyle st;
    st.size = size;
    st.ramp = kIce;
    st.top = 0.95;
    st.bottom = 0.3;
    st.outline = 3;
    st.shadow = 3;
    st.size = FitTextSize(text, st, maxWidth);
    Canvas c = RenderText(text, st);
    const Canvas plain = c;
    // Snow caps: the upper few pixels of every letter column turn to snow, thicker in the middle of strokes.
    for (int x = 0; x < c.w; ++x) {
        int depth = -1;
        for (int y = 0; y < c.h; ++y) {
            const std::uint8_t v = Get(plain, x, y);
            const bool letter = v != kTransparent && v != kOutline;
            if (letter && depth < 0) depth = 0;
            if (depth >= 0) {
                if (!letter) {
                    depth = -1;
                    continue;
                }
                const int cap = 3 + static_cast<int>(2 * (1 + std::sin(x * 0.7)) / 2 + (x % 5 == 0));
                if (depth < cap) Put(c, x, y, Dither(kSnow, 1.0 - depth * 0.08, x, y));
                ++depth;
                if (depth > 12) depth = 100;
            }
        }
    }
    // Icicles under some letter bottoms.
    Canvas out = MakeCanvas(c.w, c.h + 8);
    Blit(out, c, 0, 0);
    for (int x = 4; x < c.w - 4; x += 9) {
        int bottom = -1;
        for (int y = c.h - 1; y >= 0; --y) {
            const std::uint8_t v = Get(plain, x, y);
            if (v != kTransparent && v != kOutline) {
                bottom = y;
                break;
            }
        }
        if (bottom < 0 || Get(plain, x, bottom + 1) != kOutline) continue;
        const int len = 3 + (x * 7) % 6;
        for (int k = 0; k < len; ++k) {
            Put(out, x, bottom + 1 + k, Level(kIce, 13 - k));
            if (k < len / 2) Put(out, x + 1, bottom + 1 + k, Level(kIce, 9 - k));
        }
    }
    Outline(out);
    return Trim(out);
}

Canvas Centred(int w, int h, const Canvas& inner, int dy = 0)
{
    Canvas c = MakeCanvas(w, h);
    Blit(c, inner, (w - inner.w) / 2, (h - inner.h) / 2 + dy);
    return c;
}

Canvas Star(int size, double scale, double turn, Ramp ramp)
{
    // A four-pointed sparkle: an astroid (|u|^p + |v|^p <= 1 with p < 1) with long sharp points, a
    // shorter pair of diagonal rays, and a glowing core.
    Canvas c = MakeCanvas(size, size);
    const double m = size / 2.0, r = (m - 1) * scale;
    auto inAstroid = [](double u, double v, double p) {
        return std::pow(std::fabs(u), p) + std::pow(std::fabs(v), p) <= 1.0;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - m, dy = y + 0.5 - m;
            const double u = (dx * std::cos(turn) + dy * std::sin(turn)) / r;
            const double v = (-dx * std::sin(turn) + dy * std::cos(turn)) / r;
            const double d = std::hypot(dx, dy) / r;
            const bool main = inAstroid(u, v, 0.45);
            const bool diagonal = inAstroid((u + v) * 0.7071 / 0.45, (u - v) * 0.7071 / 0.45, 0.4);
            if (main || diagonal) Put(c, x, y, Dither(main ? ramp : kSnow, 1.0 - 0.7 * d, x, y));
        }
    }
    FillEllipse(c, m, m, r * 0.09 + 0.6, r * 0.09 + 0.6, Level(kSnow, 7));
    return c;
}

Canvas Button(int w, int h, const std::string& text, bool pressed, Ramp fill)
{
    Canvas c = MakeCanvas(w, h);
    Panel(c, 0, 0, w, h, 10, fill, pressed ? kGold : kIce, pressed ? 0.35 : 0.75, pressed ? 0.6 : 0.35);
    Canvas word = Word(text, 20, pressed ? kGold : kSnow, 2, pressed ? 0 : 1);
    Blit(c, word, (w - word.w) / 2 + (pressed ? 1 : 0), (h - word.h) / 2 + (pressed ? 1 : 0));
    return c;
}

Canvas MenuPanel(const std::string& title, const std::string& line, bool lit)
{
    Canvas c = MakeCanvas(196, 62);
    Panel(c, 0, 0, 196, 62, 12, lit ? kPurple : kNavy, lit ? kGold : kIce, lit ? 0.75 : 0.65, lit ? 0.4 : 0.25);
    const Canvas t = Word(title, 26, lit ? kGold : kSnow, 2, 2);
    Blit(c, t, (196 - t.w) / 2, 8);
    const Canvas l = Word(line, 11, lit ? kSnow : kSky, 1, 0, "DejaVuSans.ttf");
    Blit(c, l, (196 - l.w) / 2, 62 - 9 - l.h);
    return c;
}

Canvas TextLines(const std::vector<std::pair<std::string, int>>& lines, Ramp ramp, int gap)
{
    std::vector<Canvas> parts;
    int w = 1, h = 0;
    for (const auto& [text, size] : lines) {
        parts.push_back(Word(text, size, size >= 20 ? ramp : kSky, 2, size >= 20 ? 2 : 0));
        w = std::max(w, parts.back().w);
        h += parts.back().h + gap;
    }
    Canvas c = MakeCanvas(w, h - gap);
    int y = 0;
    for (const Canvas& p : parts) {
        Blit(c, p, (w - p.w) / 2, y);
        y += p.h + gap;
    }
    return c;
}

Canvas BigCreature(int w, int h, auto draw)
{
    Canvas c = MakeCanvas(w, h);
    draw(c);
    Finish(c);
    Outline(c, kOutline, true);
    return Trim(c, 1);
}

}  // namespace

void AddScreenPictures(PictureList& out)
{
    // ---- The intro. The logo is composed on a 516 x 150 canvas: the game's name (ST1) at (35, 10), the comet
    // (ST4) at (0, 0), and the twinkling star (STARn, 40 x 40) at (18, 22) over its small core (SSTARn,
    // 10 x 10) at (33, 37).
    {
        Canvas st4 = MakeCanvas(260, 70);
        // A comet: a tapering golden trail from the star at (38, 42) over the top of the name.
        for (int i = 0; i <= 200; ++i) {
            const double t = i / 200.0;
            const double x = 38 + t * 215, y = 42 - 34 * std::sin(t * kPi * 0.62) + 10 * t;
            const double r = 5.5 * (1 - t) + 0.8;
            for (double a = 0; a < 2 * kPi; a += 0.25) {
                for (double rr = 0; rr <= r; rr += 0.7) {
                    Put(st4, static_cast<int>(x + std::cos(a) * rr), static_cast<int>(y + std::sin(a) * rr),
                        Dither(t < 0.5 ? kGold : kSnow, 1.0 - 0.5 * rr / (r + 1) - 0.3 * t, static_cast<int>(x), i));
                }
            }
        }
        Outline(st4);
        out.push_back({"ST4", 0, st4});
    }
    out.push_back({"BLANK", 1, MakeCanvas(516, 150)});
    // The maker's letters: they slide in onto the plate of "CB", above its line of text.
    out.push_back({"ST1", 3, Centred(446, 130, IcyTitle("QRX", 300, 96), -4)});
    {
        Canvas cb = MakeCanvas(496, 160);
        Panel(cb, 68, 30, 360, 124, 26, kNavy, kGold, 0.7, 0.2);
        // The plate only carries the line of text: the maker's letters ("ST1") arrive with the logo.
        const Canvas sub = Word("games for cold evenings", 15, kSnow, 1, 0, "DejaVuSans.ttf");
        Blit(cb, sub, (496 - sub.w) / 2, 154 - 12 - sub.h);
        out.push_back({"CB", 4, cb});
    }
    {
        // The stripe mask: white rows (its own top-left colour, left out) and black rows (drawn, so they cut).
        Canvas s = MakeCanvas(516, 151);
        for (int y = 0; y < s.h; y += 2) FillRect(s, 0, y, s.w, 1, Level(kSnow, 7));
        out.push_back({"STRIPES1", 7, s});
    }
    for (int f = 0; f < 18; ++f) {
        const double phase = 2 * kPi * f / 18;
        Canvas star = Star(40, 0.55 + 0.45 * (0.5 + 0.5 * std::sin(phase)), f * kPi / 36, kGold);
        Outline(star);
        out.push_back({"STAR" + std::to_string(f + 1), 10 + f, star});
    }
    for (int f = 0; f < 18; ++f) {
        const double phase = 2 * kPi * f / 18 + kPi;
        Canvas s = MakeCanvas(10, 10);
        const double r = 2.0 + 2.6 * (0.5 + 0.5 * std::sin(phase));
        FillEllipse(s, 5, 5, r, r, Level(kGold, 8));
        FillEllipse(s, 5, 5, r * 0.5, r * 0.5, Level(kSnow, 7));
        out.push_back({"SSTAR" + std::to_string(f + 1), 30 + f, s});
    }
    out.push_back({"GAMEBY", 48, Centred(296, 28, Word("a game by", 18, kSnow, 2, 0))});

    // ---- The choice screen: two buttons side by side at y 255 (Game 70..300, Construction Set 296..556).
    out.push_back({"SGUP", 1, Button(226, 38, "Game", false, kNavy)});
    out.push_back({"CSUP", 2, Button(260, 38, "Construction Set", false, kNavy)});
    out.push_back({"SGDOWN", 6, Button(226, 38, "Game", true, kPurple)});
    out.push_back({"CSDOWN", 7, Button(260, 38, "Construction Set", true, kPurple)});
    out.push_back({"QT1", 301, Centred(160, 24, Word("press G or C", 14, kSnow, 2, 0))});

    // ---- The title screen.
    {
        TextStyle st;
        st.size = 40;
        st.ramp = kRed;
        st.top = 1.0;
        st.bottom = 0.35;
        st.outline = 3;
        st.shadow = 2;
        st.spacing = 2;
        out.push_back({"SUPER", 71, Trim(RenderText("SUPER", st))});
    }
    out.push_back({"TDRNAME", 200, IcyTitle("Tundrop", 300, 84)});
    out.push_back({"BigPen", 202, BigCreature(240, 200, [](Canvas& c) { DrawBird(c, 110, 100, 3.9, true, 1, 1); })});
    {
        // At (390, 10). The credits move the name to (290, 20), over x 290-584 and y 20-92, and centre their
        // heading and crew roll on x 320 (up to x 441): the bird keeps below the name and right of those
        // (from x 448, y 100), and above the actors who hop through y 226-300.
        Canvas bird = BigCreature(180, 150, [](Canvas& c) { DrawBird(c, 90, 72, 3.3, false, -1, 0); });
        Canvas c = MakeCanvas(58 + bird.w, 90 + bird.h);
        Blit(c, bird, 58, 90);
        out.push_back({"BIGBIRD", 203, c});
    }
    {
        // At (320, 320). The credits' captions are centred at (320, 360), x 150-490 and y 343-377, and their
        // crew roll runs down to y 400: the seal lies in the snow below them (from y 402).
        Canvas seal = BigCreature(200, 200, [](Canvas& c) { DrawSeal(c, 100, 100, 2.25, 1, 0); });
        Canvas c = MakeCanvas(seal.w + 10, 82 + seal.h);
        Blit(c, seal, 10, 82);
        out.push_back({"BIGSEAL", 204, c});
    }
    {
        // At (460, 240), beside the credits' captions (up to x 490 at y 343-377): Snowy stands from x 494.
        Canvas snowy = BigCreature(200, 200, [](Canvas& c) { DrawSnowy(c, 100, 100, 3.5, 1, false); });
        Canvas c = MakeCanvas(34 + snowy.w, snowy.h);
        Blit(c, snowy, 34, 0);
        out.push_back({"BIGSNOWY", 205, c});
    }
    {
        Canvas q = MakeCanvas(80, 80);
        ShadeEllipse(q, 40, 40, 38, 38, kGold, 0.15, 1.0);
        ShadeEllipse(q, 40, 40, 32, 32, kNavy, 0.1, 0.8);
        Finish(q);
        const Canvas w = Word("QRX", 24, kGold, 2, 0);
        Blit(q, w, (80 - w.w) / 2, (80 - w.h) / 2);
        out.push_back({"QRX", 231, q});
    }
    {
        // The credits move this prompt 30 pixels down, under their captions centred at y 360: the clear
        // band at its top keeps the two apart.
        const Canvas lines = TextLines({{"press any key", 18}, {"or click to play", 18}}, kSnow, 2);
        Canvas q = MakeCanvas(lines.w, lines.h + 14);
        Blit(q, lines, 0, 14);
        out.push_back({"QT2", 301, q});
    }

    // ---- The main menu: Level, Load and Start panels (196 x 62, centred at x 502), their lit versions, the
    // options hint centred at (320, 90) and the control choice centred at (220, 246).
    out.push_back({"LV1", 203, MenuPanel("Level", "choose where to start", false)});
    out.push_back({"LD1", 202, MenuPanel("Load", "open a set of levels", false)});
    out.push_back({"START1", 205, MenuPanel("Start", "press Enter to play", false)});
    out.push_back({"LV", 161, MenuPanel("Level", "choose where to start", true)});
    out.push_back({"LD", 162, MenuPanel("Load", "open a set of levels", true)});
    out.push_back({"ST", 163, MenuPanel("Start", "press Enter to play", true)});
    {
        Canvas c = MakeCanvas(380, 84);
        Panel(c, 0, 0, 380, 84, 14, kNavy, kIce, 0.65, 0.25);
        const Canvas t = Word("Options", 24, kGold, 2, 2);
        Blit(c, t, (380 - t.w) / 2, 8);
        const Canvas l1 = Word("F10 or right click: the menu    F1: help", 12, kSnow, 1, 0, "DejaVuSans.ttf");
        const Canvas l2 = Word("F2: quick start    F3: pause    F4: reset", 12, kSnow, 1, 0, "DejaVuSans.ttf");
        Blit(c, l1, (380 - l1.w) / 2, 44);
        Blit(c, l2, (380 - l2.w) / 2, 62);
        out.push_back({"OPTIONS", 204, c});
    }
    {
        // 320 x 150 spanning 60..380 and 171..321 on the screen: Mouse (click band 194..255) and Joystick
        // (255..317), with room on the left for the marker Nibbet at x 80.
        Canvas c = MakeCanvas(320, 150);
        Panel(c, 0, 0, 320, 150, 14, kNavy, kIce, 0.65, 0.25);
        const Canvas head = Word("Controls", 15, kGold, 1, 0);
        Blit(c, head, 310 - head.w, 6);
        const struct {
            const char* name;
            const char* key;
            int y;
        } rows[2] = {{"Mouse", "F6", 54}, {"Joystick", "F5", 116}};
        for (const auto& r : rows) {
            Canvas band = MakeCanvas(250, 46);
            Panel(band, 0, 0, 250, 46, 10, kIce, kSky, 0.45, 0.2);
            const Canvas name = Word(r.name, 22, kSnow, 2, 1);
            Blit(band, name, 16, (46 - name.h) / 2);
            const Canvas key = Word(r.key, 14, kGold, 1, 0);
            Blit(band, key, 250 - 14 - key.w, (46 - key.h) / 2);
            Blit(c, band, 58, r.y - 23);
        }
        out.push_back({"CONTROLS", 206, c});
    }

    // ---- The credits: headings, the crew roll and the captions of the cast.
    out.push_back({"CREW", 219, Word("The Crew", 34, kGold, 2, 2)});
    out.push_back({"CR1", 220, TextLines({{"game design", 16}, {"the Tundrop team", 24}}, kGold, 4)});
    out.push_back({"CR2", 221, TextLines({{"pictures and animation", 16}, {"the Tundrop team", 24}}, kGold, 4)});
    out.push_back({"CR3", 222, TextLines({{"sounds and music", 16}, {"the Tundrop team", 24}}, kGold, 4)});
    out.push_back({"CR4", 223, TextLines({{"thank you for playing", 16}, {"Tundrop", 30}}, kIce, 4)});
    out.push_back({"CAST", 224, Word("The Cast", 34, kGold, 2, 2)});
    const struct {
        const char* name;
        const char* text;
        int slot;
    } cast[] = {{"NIBBET", "Nibbet", 225},      {"SBALLS", "The Snow Balls", 226},
                {"SNOWY", "Snowy", 227},        {"ICY", "Left Icy and Right Icy", 228},
                {"SAM", "Zevoz ade Dide", 229}, {"BANDB", "Birdy and Birdway", 230}};
    for (const auto& c : cast) out.push_back({c.name, c.slot, Word(c.text, 28, kIce, 2, 2)});

    // ---- The notice box shown while pictures load.
    {
        Canvas c = MakeCanvas(220, 60);
        Panel(c, 0, 0, 220, 60, 12, kNavy, kIce, 0.65, 0.25);
        const Canvas t = Word("Loading...", 22, kSnow, 2, 1);
        Blit(c, t, (220 - t.w) / 2, (60 - t.h) / 2);
        out.push_back({"GRBOX", 194, c});
    }
}

}  // namespace gfx
