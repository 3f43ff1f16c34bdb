// Draws the ranking library's pictures and its animation and writes them as a C++ source file of RGBA
// tables (ranking/picture_data.h). Wintry and friendly: a pale sky, snow caps, round shapes, soft
// outlines. Everything is drawn with 4 x 4 supersampling, so edges are smooth; the output is the same on
// every run.
//
//   make_pictures OUTPUT.cpp
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
    float r, g, b, a;
};

constexpr Colour kSkyTop{0.56f, 0.78f, 0.96f, 1};
constexpr Colour kSkyBottom{0.90f, 0.96f, 1.0f, 1};
constexpr Colour kSnow{1, 1, 1, 1};
constexpr Colour kSnowShade{0.80f, 0.88f, 0.97f, 1};
constexpr Colour kOutline{0.16f, 0.27f, 0.45f, 1};
constexpr Colour kGold{0.98f, 0.78f, 0.22f, 1};
constexpr Colour kGoldDark{0.80f, 0.55f, 0.10f, 1};
constexpr Colour kRed{0.86f, 0.24f, 0.22f, 1};
constexpr Colour kOrange{1.0f, 0.55f, 0.15f, 1};
constexpr Colour kSea{0.20f, 0.50f, 0.85f, 1};
constexpr Colour kLand{0.35f, 0.72f, 0.42f, 1};
constexpr Colour kScarf{0.85f, 0.25f, 0.35f, 1};
constexpr Colour kScarf2{0.25f, 0.55f, 0.85f, 1};
constexpr Colour kCoal{0.15f, 0.16f, 0.20f, 1};

// A canvas drawn at 4 x the size and shrunk at the end.
struct Canvas {
    int width, height;           // final size
    std::vector<Colour> pixels;  // supersampled
    static constexpr int kScale = 4;
    Canvas(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h * kScale * kScale), Colour{0, 0, 0, 0})
    {}

    void Blend(int x, int y, Colour c)
    {
        if (x < 0 || y < 0 || x >= width * kScale || y >= height * kScale) return;
        Colour& d = pixels[static_cast<std::size_t>(y * width * kScale + x)];
        float a = c.a + d.a * (1 - c.a);
        if (a <= 0) return;
        d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / a;
        d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / a;
        d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / a;
        d.a = a;
    }

    // Fills every subpixel whose centre (in final pixel units) passes the test.
    template <typename Inside>
    void Fill(Inside inside, Colour c)
    {
        for (int y = 0; y < height * kScale; ++y)
            for (int x = 0; x < width * kScale; ++x) {
                float px = (x + 0.5f) / kScale, py = (y + 0.5f) / kScale;
                if (inside(px, py)) Blend(x, y, c);
            }
    }

    std::vector<std::uint8_t> Rgba() const
    {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height * 4));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < kScale; ++sy)
                    for (int sx = 0; sx < kScale; ++sx) {
                        const Colour& c =
                            pixels[static_cast<std::size_t>((y * kScale + sy) * width * kScale + x * kScale + sx)];
                        r += c.r * c.a;
                        g += c.g * c.a;
                        b += c.b * c.a;
                        a += c.a;
                    }
                std::size_t i = static_cast<std::size_t>((y * width + x) * 4);
                auto byte = [](float v) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                out[i + 0] = byte(a > 0 ? r / a : 0);
                out[i + 1] = byte(a > 0 ? g / a : 0);
                out[i + 2] = byte(a > 0 ? b / a : 0);
                out[i + 3] = byte(a / (kScale * kScale));
            }
        return out;
    }
};

struct Disc {
    float x, y, r;
};

Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Circle(Canvas& c, float cx, float cy, float r, Colour colour)
{
    c.Fill([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, colour);
}

// A disc with a dark outline.
void Ball(Canvas& c, float cx, float cy, float r, Colour colour, float outline = 1.2f)
{
    Circle(c, cx, cy, r + outline, kOutline);
    Circle(c, cx, cy, r, colour);
}

void Box(Canvas& c, float x0, float y0, float x1, float y1, Colour colour, float radius = 0)
{
    c.Fill(
        [=](float x, float y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
            float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
            return dx * dx + dy * dy <= radius * radius;
        },
        colour);
}

void Polygon(Canvas& c, std::vector<std::pair<float, float>> points, Colour colour)
{
    c.Fill(
        [&](float x, float y) {
            bool inside = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                auto [xi, yi] = points[i];
                auto [xj, yj] = points[j];
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
            }
            return inside;
        },
        colour);
}

void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour)
{
    c.Fill(
        [=](float x, float y) {
            float dx = x1 - x0, dy = y1 - y0;
            float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            float ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            return ex * ex + ey * ey <= width * width / 4;
        },
        colour);
}

void Snowflake(Canvas& c, float cx, float cy, float r, Colour colour, float turn = 0)
{
    for (int i = 0; i < 6; ++i) {
        float a = turn + static_cast<float>(i) * 3.14159265f / 3;
        float ex = cx + r * std::cos(a), ey = cy + r * std::sin(a);
        Line(c, cx, cy, ex, ey, r * 0.22f, colour);
        float mx = cx + r * 0.6f * std::cos(a), my = cy + r * 0.6f * std::sin(a);
        for (float side : {-1.0f, 1.0f}) {
            float b = a + side * 0.7f;
            Line(c, mx, my, mx + r * 0.35f * std::cos(b), my + r * 0.35f * std::sin(b), r * 0.18f, colour);
        }
    }
}

// The sky every picture stands on: a rounded tile with a soft gradient and a snowy ground.
void Sky(Canvas& c)
{
    float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    Box(c, 0, 0, w, h, kOutline, 9);
    for (int band = 0; band < 24; ++band) {
        float y0 = 1.5f + (h - 3) * band / 24, y1 = 1.5f + (h - 3) * (band + 1) / 24 + 0.3f;
        Colour colour = Mix(kSkyTop, kSkyBottom, band / 23.0f);
        c.Fill(
            [=](float x, float y) {
                if (y < y0 || y > y1) return false;
                float r = 7.5f, x0 = 1.5f, x1 = w - 1.5f, top = 1.5f, bottom = h - 1.5f;
                float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
                float dy = std::max({top + r - y, 0.0f, y - (bottom - r)});
                return dx * dx + dy * dy <= r * r;
            },
            colour);
    }
    c.Fill(
        [=](float x, float y) {
            float ground = h * 0.80f + 3 * std::sin(x * 0.12f);
            float r = 7.5f, x0 = 1.5f, x1 = w - 1.5f, bottom = h - 1.5f;
            float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
            float dy = std::max(0.0f, y - (bottom - r));
            return y >= ground && dx * dx + dy * dy <= r * r;
        },
        kSnow);
    Snowflake(c, w * 0.15f, h * 0.16f, 3.2f, Colour{1, 1, 1, 0.9f});
    Snowflake(c, w * 0.86f, h * 0.12f, 2.6f, Colour{1, 1, 1, 0.9f}, 0.3f);
    Snowflake(c, w * 0.90f, h * 0.55f, 2.2f, Colour{1, 1, 1, 0.8f}, 0.5f);
}

void Face(Canvas& c, float cx, float cy, float r, int mood)  // mood: 1 smile, 0 flat, -1 frown
{
    Circle(c, cx - r * 0.35f, cy - r * 0.2f, r * 0.12f, kCoal);
    Circle(c, cx + r * 0.35f, cy - r * 0.2f, r * 0.12f, kCoal);
    Polygon(c, {{cx, cy - r * 0.02f}, {cx + r * 0.55f, cy + r * 0.1f}, {cx, cy + r * 0.18f}}, kOrange);
    for (int i = -2; i <= 2; ++i) {
        float t = static_cast<float>(i) / 2;
        float y = cy + r * 0.45f + (mood > 0 ? -1 : mood < 0 ? 1 : 0) * r * 0.18f * (1 - t * t);
        if (mood < 0) y = cy + r * 0.62f - r * 0.18f * (1 - t * t);
        Circle(c, cx + t * r * 0.42f, y, r * 0.07f, kCoal);
    }
}

// A snowman's head and scarf.
void Snowman(Canvas& c, float cx, float cy, float r, Colour scarf, int mood)
{
    Ball(c, cx, cy + r * 1.5f, r * 1.25f, kSnow);
    Ball(c, cx, cy, r, kSnow);
    Circle(c, cx - r * 0.3f, cy - r * 0.35f, r * 0.25f, Colour{1, 1, 1, 1});
    Box(c, cx - r * 0.95f, cy + r * 0.75f, cx + r * 0.95f, cy + r * 1.05f, scarf, r * 0.12f);
    Box(c, cx + r * 0.35f, cy + r * 0.9f, cx + r * 0.65f, cy + r * 1.7f, scarf, r * 0.1f);
    Face(c, cx, cy, r, mood);
}

std::vector<std::uint8_t> ProblemConnecting()  // 148: a snowman beside a cloud with a bolt
{
    Canvas c(72, 72);
    Sky(c);
    const Disc cloud[] = {{22, 22, 9}, {33, 17, 11}, {45, 22, 9}, {34, 26, 10}};
    for (const Disc& d : cloud) Circle(c, d.x, d.y, d.r + 1.2f, kOutline);
    for (const Disc& d : cloud) Circle(c, d.x, d.y, d.r, Colour{0.75f, 0.80f, 0.90f, 1});
    Polygon(c, {{36, 30}, {29, 43}, {35, 43}, {31, 55}, {43, 39}, {37, 39}, {41, 30}}, kOutline);
    Polygon(c, {{36.5f, 31}, {30.5f, 42}, {36.5f, 42}, {33, 52}, {41.5f, 40}, {35.5f, 40}, {39.5f, 31}}, kGold);
    Snowman(c, 56, 44, 7, kScarf2, 0);
    return c.Rgba();
}

std::vector<std::uint8_t> Success()  // 149: a golden cup with a snow cap and stars
{
    Canvas c(72, 72);
    Sky(c);
    Box(c, 25, 56, 47, 62, kOutline, 2);
    Box(c, 26, 57, 46, 61, kGoldDark, 1.5f);
    Box(c, 32, 44, 40, 57, kOutline, 1);
    Box(c, 33, 44, 39, 57, kGoldDark);
    for (float x : {22.f, 50.f}) {  // the handles: golden rings
        Circle(c, x, 27, 8.5f, kOutline);
        Circle(c, x, 27, 7, kGoldDark);
        Circle(c, x, 27, 5, kOutline);
        Circle(c, x, 27, 3.8f, Mix(kSkyTop, kSkyBottom, 0.4f));
    }
    Polygon(c, {{18, 16}, {54, 16}, {50, 38}, {44, 45}, {28, 45}, {22, 38}}, kOutline);
    Polygon(c, {{19.5f, 17.5f}, {52.5f, 17.5f}, {48.8f, 37.5f}, {43.5f, 43.5f}, {28.5f, 43.5f}, {23.2f, 37.5f}}, kGold);
    Polygon(c, {{26, 19}, {31, 19}, {29, 38}, {27, 36}}, Colour{1, 0.95f, 0.7f, 0.8f});
    const Disc cap[] = {{22, 17, 4}, {30, 15.5f, 5}, {38, 16, 5}, {46, 15.5f, 5}, {51, 17, 3.5f}};
    for (const Disc& d : cap) Circle(c, d.x, d.y, d.r, kSnow);
    Snowflake(c, 12, 40, 4, kGold, 0.2f);
    Snowflake(c, 61, 38, 4, kGold, 0.5f);
    return c.Rgba();
}

std::vector<std::uint8_t> Trouble()  // 150: a sad snowman with a warning sign
{
    Canvas c(72, 72);
    Sky(c);
    Snowman(c, 26, 28, 10, kScarf, -1);
    Line(c, 47, 62, 47, 34, 3, kOutline);
    Polygon(c, {{47, 12}, {64, 40}, {30, 40}}, kOutline);
    Polygon(c, {{47, 15.5f}, {61, 38.5f}, {33, 38.5f}}, kRed);
    Box(c, 45.5f, 22, 48.5f, 32, kSnow, 1.4f);
    Circle(c, 47, 35.3f, 1.7f, kSnow);
    Circle(c, 41, 16, 3, kSnow);
    Circle(c, 44, 14.5f, 3, kSnow);
    return c.Rgba();
}

std::vector<std::uint8_t> Welcome()  // 162: a snowy globe with a flag on top
{
    Canvas c(72, 72);
    Sky(c);
    Ball(c, 36, 40, 20, kSea, 1.5f);
    Polygon(c, {{22, 32}, {30, 27}, {36, 31}, {33, 40}, {25, 44}, {20, 40}}, kLand);
    Polygon(c, {{40, 40}, {50, 36}, {54, 44}, {47, 54}, {41, 50}}, kLand);
    c.Fill([](float x, float y) { return (x - 36) * (x - 36) + (y - 40) * (y - 40) <= 400 && y < 27; }, kSnow);
    Line(c, 36, 21, 36, 5, 2, kOutline);
    Polygon(c, {{37, 5}, {52, 9}, {37, 14}}, kScarf);
    Circle(c, 29, 33, 2.5f, Colour{1, 1, 1, 0.5f});
    Snowman(c, 60, 52, 5, kScarf2, 1);
    return c.Rgba();
}

std::vector<std::uint8_t> Login()  // 163: a golden key over a snowy card
{
    Canvas c(72, 72);
    Sky(c);
    Box(c, 10, 18, 56, 50, kOutline, 5);
    Box(c, 11.5f, 19.5f, 54.5f, 48.5f, kSnow, 4);
    Ball(c, 22, 30, 5, kSkyTop);
    Box(c, 16, 38, 28, 44, kSkyTop, 2);
    for (float y : {27.f, 33.f, 39.f}) Box(c, 32, y, 50, y + 2.5f, kSnowShade, 1);
    Circle(c, 50, 50, 10, kOutline);
    Circle(c, 50, 50, 8.5f, kGold);
    Circle(c, 50, 50, 3.5f, kOutline);
    Circle(c, 50, 50, 2.3f, kSkyBottom);
    Polygon(c, {{43, 57}, {30, 68}, {27, 65}, {40, 54}}, kOutline);
    Polygon(c, {{42, 56.5f}, {30, 66.5f}, {28.5f, 65}, {40.5f, 55}}, kGold);
    Box(c, 31, 61, 35, 66, kGoldDark, 0.8f);
    return c.Rgba();
}

std::vector<std::uint8_t> Users()  // 164: two snowmen, side by side
{
    Canvas c(72, 72);
    Sky(c);
    Snowman(c, 24, 28, 9, kScarf, 1);
    Snowman(c, 49, 32, 8, kScarf2, 1);
    Polygon(c, {{16, 20}, {32, 20}, {29, 12}, {19, 12}}, kCoal);
    Box(c, 13, 19, 35, 22, kCoal, 1);
    return c.Rgba();
}

// 160: a snowball circling a globe, with signal arcs pulsing out; 12 frames.
std::vector<std::uint8_t> Animation(int frames, int width, int height)
{
    std::vector<std::uint8_t> all;
    const float k = height / 40.0f;  // drawn for 40 pixels high, scaled to the size asked for
    for (int frame = 0; frame < frames; ++frame) {
        Canvas c(width, height);
        float t = static_cast<float>(frame) / frames;
        float cx = width / 2.0f, cy = height / 2.0f + 2 * k;
        float angle = t * 2 * 3.14159265f;
        float bx = cx + 21 * k * std::cos(angle), by = cy + 7 * k * std::sin(angle);
        bool behind = std::sin(angle) < 0;
        if (behind) Ball(c, bx, by, 3.5f * k, kSnow, 1);
        for (int ring = 0; ring < 2; ++ring) {
            float r = (12 + std::fmod(t * 2 + ring * 0.5f, 1.0f) * 9) * k;
            float alpha = 1 - (r / k - 12) / 9;
            c.Fill(
                [=](float x, float y) {
                    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                    return std::fabs(d - r) < 0.9f * k && y < cy - 5 * k;
                },
                Colour{kSea.r, kSea.g, kSea.b, alpha});
        }
        float g = 11 * k;
        Ball(c, cx, cy, g, kSea, 1.2f);
        float shift = std::cos(angle) * 4 * k;
        Polygon(c,
                {{cx - 8 * k + shift, cy - 3 * k},
                 {cx - 2 * k + shift, cy - 6 * k},
                 {cx + 1 * k + shift, cy},
                 {cx - 5 * k + shift, cy + 5 * k}},
                kLand);
        c.Fill([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= g * g && y < cy - 7 * k; },
               kSnow);
        if (!behind) Ball(c, bx, by, 3.5f * k, kSnow, 1);
        std::vector<std::uint8_t> pixels = c.Rgba();
        all.insert(all.end(), pixels.begin(), pixels.end());
    }
    return all;
}

void WriteTable(std::FILE* out, const char* name, const std::vector<std::uint8_t>& bytes)
{
    std::fprintf(out, "const std::uint8_t %s[%zu] = {", name, bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) std::fprintf(out, "%s%u,", i % 32 == 0 ? "\n" : "", bytes[i]);
    std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT.cpp\n");
        return 2;
    }
    std::string temporary = std::string(argv[1]) + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) return 1;
    struct Picture {
        int number;
        std::vector<std::uint8_t> rgba;
        int width, height, frames, frameMs;
    };
    std::vector<Picture> pictures = {
        {148, ProblemConnecting(), 72, 72, 1, 0},
        {149, Success(), 72, 72, 1, 0},
        {150, Trouble(), 72, 72, 1, 0},
        {162, Welcome(), 72, 72, 1, 0},
        {163, Login(), 72, 72, 1, 0},
        {164, Users(), 72, 72, 1, 0},
        {160, Animation(12, 96, 60), 96, 60, 12, 90},
    };
    std::fprintf(out, "// Generated by assets/ranking/make_pictures.cpp. Do not edit.\n");
    std::fprintf(out, "#include \"ranking/picture_data.h\"\n\nnamespace ranking {\nnamespace {\n");
    for (const Picture& p : pictures) WriteTable(out, ("kPicture" + std::to_string(p.number)).c_str(), p.rgba);
    std::fprintf(out, "const PackedPicture kPictures[] = {\n");
    for (const Picture& p : pictures)
        std::fprintf(out, "    {%d, %d, %d, %d, %d, kPicture%d},\n", p.number, p.width, p.height, p.frames, p.frameMs,
                     p.number);
    std::fprintf(out, "};\n}  // namespace\n\n");
    std::fprintf(out,
                 "const PackedPicture* FindPackedPicture(int number)\n{\n"
                 "    for (const PackedPicture& picture : kPictures)\n"
                 "        if (picture.number == number) return &picture;\n"
                 "    return nullptr;\n}\n\n}  // namespace ranking\n");
    bool ok = std::fclose(out) == 0;
    return ok && std::rename(temporary.c_str(), argv[1]) == 0 ? 0 : 1;
}
