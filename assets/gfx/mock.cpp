// Mock screens for review; see mock.h.
#include "assets/gfx/mock.h"

#include <map>

#include "assets/gfx/png.h"

namespace gfx {
namespace {

// Holds one mock screen while it is put together. The map stores pointers into the caller's
// picture list and copies nothing, so that list must outlive the Screen and must not be resized
// meanwhile. Names are looked up with at(), which throws std::out_of_range when a picture was not
// drawn.
struct Screen {
    Canvas c = MakeCanvas(640, 480);
    std::map<std::string, const Canvas*> pics;
    // Replaces the whole canvas, so it also wipes the previous screen and has to come before At
    // and Centred.
    void Background(const std::string& name) { c = *pics.at(name); }
    void At(const std::string& name, int x, int y) { Blit(c, *pics.at(name), x, y); }
    // Halves are rounded down: a picture 9 wide centred on 100 covers 96 to 104, one 10 wide
    // covers 95 to 104.
    void Centred(const std::string& name, int x, int y)
    {
        const Canvas& p = *pics.at(name);
        Blit(c, p, x - p.w / 2, y - p.h / 2);
    }
};

// The colours of a screen: the game palette with gradient `colour` (0-7, as a round's BackgroundColor) in
// the cycling range.
std::vector<Rgb> WithGradient(int colour)
{
    static const std::uint8_t kRainbow[41][3] = {
        {126, 0, 124}, {104, 0, 102}, {82, 0, 80},   {60, 0, 60},    {40, 0, 58},    {20, 0, 58},   {0, 0, 58},
        {0, 0, 80},    {0, 0, 102},   {0, 0, 126},   {0, 14, 84},    {0, 30, 42},    {0, 46, 0},    {0, 70, 0},
        {0, 96, 0},    {0, 122, 0},   {32, 106, 0},  {64, 92, 0},    {96, 78, 0},    {102, 90, 0},  {110, 102, 0},
        {118, 114, 0}, {126, 126, 0}, {126, 108, 0}, {126, 90, 0},   {126, 72, 0},   {126, 54, 0},  {126, 48, 0},
        {126, 44, 0},  {126, 38, 0},  {126, 34, 0},  {106, 22, 0},   {86, 10, 0},    {68, 0, 0},    {86, 0, 0},
        {106, 0, 0},   {126, 0, 0},   {126, 0, 40},  {126, 0, 82},   {126, 0, 124},  {126, 0, 124}};
    // A copy, so the shared palette keeps its own colours and each shot can have a different
    // gradient.
    std::vector<Rgb> pal(Palette().begin(), Palette().end());
    // The formulas below peak at 240 (colour 3 at k = 20: 60 * 4), so the mask does not wrap any
    // of them.
    auto u8 = [](int v) { return static_cast<std::uint8_t>(v & 255); };
    if (colour == 1) {
        for (int k = 0; k < 41; ++k) pal[180 + k] = {kRainbow[k][0], kRainbow[k][1], kRainbow[k][2]};
        return pal;
    }
    // Fills entries 180 to 200, the first half of the range. For colour 0 green climbs from 75 to
    // 175 while red stays at 250.
    for (int k = 0; k <= 20; ++k) {
        Rgb g{};
        if (colour == 0) g = {250, u8((k + 15) * 5), 0};
        if (colour == 2) g = {u8((k + 20) * 5), 0, 0};
        if (colour == 3) g = {u8((k + 40) * 4), u8((k + 40) * 4), 0};
        if (colour == 4) g = {0, u8((k + 20) * 5), 0};
        if (colour == 5) g = {u8(k * 7 + 100), 0, u8(k * 7 + 100)};
        if (colour == 6) g = {u8(k * 6 + 75), u8(k * 6 + 75), u8(k * 6 + 75)};
        if (colour == 7) g = {0, 0, u8((k + 20) * 6)};
        pal[180 + k] = g;
    }
    // Mirrors the ramp around entry 200: 201 repeats 199 and 220 repeats 180. Both ends are then
    // equal, so the colours can cycle without a jump.
    for (int j = 1; j <= 20; ++j) pal[200 + j] = pal[200 - j];
    return pal;
}

}  // namespace

// Builds the screens one after another in a single Screen, then pastes them into one picture.
// shots and palettes are parallel: each finished screen must push exactly one entry to both, in
// the same order.
bool WriteMockScreens(const PictureList& pictures, const std::string& path)
{
    Screen s;
    for (const Picture& p : pictures) s.pics[p.name] = &p.canvas;
    std::vector<Canvas> shots;
    std::vector<std::vector<Rgb>> palettes;

    // A round: a pyramid of tessels of shape 1 in the three states, on BG1 with the orange gradient.
    for (int variant = 0; variant < 2; ++variant) {
        s.Background(variant == 0 ? "BG1" : "BG8");
        const int base = variant == 0 ? 89 : 117;
        auto tessel = [&](int X, int Y, int state) {
            const std::string name = variant == 0 ? (state < 3 ? "BLK" + std::to_string(state + 1) : "SP92")
                                                  : "SP" + std::to_string(base + state);
            // Columns are 30 pixels apart and rows 38. The figures below use the same steps with
            // their own offsets: Q2 over row 1 is centred at y = 106, 36 above that row's tessels
            // at 142.
            s.Centred(name, 130 + 30 * X, 54 + 38 * Y + 50);
        };
        for (int Y = 1; Y <= 7; ++Y) {
            // Row Y holds Y + 1 tessels, from two in row 1 (X = 7 and 9) to eight in row 7. The
            // formula merely scatters the states: X = 7, Y = 1 gives 10 % 5 = 0, so state 2; X =
            // 5, Y = 3 gives 15 % 7 = 1, so state 1.
            for (int X = 8 - Y; X <= 8 + Y; X += 2) tessel(X, Y, (X + Y * 3) % 5 == 0 ? 2 : (X * Y) % 7 == 1 ? 1 : 0);
        }
        s.Centred("Q2", 134 + 30 * 8, 18 + 38 * 1 + 50);
        s.Centred("Q1", 134 + 30 * 9 - 10, 18 + 38 * 3 + 40);
        s.Centred("SP19", 128 + 30 * 5, 38 + 38 * 4 + 50);
        s.Centred("SP42", 132 + 30 * 10, 34 + 38 * 5 + 50);
        s.Centred("SP9", 130 + 30 * 12, 34 + 38 * 6 + 50);
        s.Centred("SP26", 114 + 30 * 2, 108 + 38 * 7 + 50);
        s.Centred("SP47", 134 + 30 * 1, 34 + 38 * 6 + 50);
        s.Centred("GSP51", 130 + 30 * 15, 34 + 38 * 6 + 50);
        s.Centred("Q3", 134 + 30 * 15 - 4, 18 + 38 * 6 + 50);  // riding the Birdway
        s.Centred("SP54", 134 + 30 * 5 + 40, 18 + 38 * 4 + 10);
        s.Centred("SP45", 110, 22);
        s.Centred("SP12", 60, 72);
        s.Centred("SP13", 150, 72);
        s.Centred(variant == 0 ? "SP92" : "SP120", 100, 56);
        s.Centred("SP55", 496, 54);
        s.Centred("SC3", 584, 30);
        s.Centred("SC2", 584, 82);
        s.Centred("SCORE", 100, 450);
        // Shows the digits 1, 4, 7, 0, 3, 6.
        for (int i = 0; i < 6; ++i) s.Centred("SC" + std::to_string((i * 3 + 1) % 10), 230 + 30 * i, 446);
        for (int i = 0; i < 3; ++i) s.Centred("Q0", 550 + 30 * i, 440);
        // Stores a copy, because the next Background call overwrites s.c.
        shots.push_back(s.c);
        palettes.push_back(WithGradient(variant == 0 ? 0 : 7));
    }
    // The title screen.
    s.Background("TDRBKG1");
    s.At("BigPen", 10, 120);
    s.At("BIGBIRD", 390, 10);
    s.At("TDRNAME", 160, 20);
    s.At("BIGSEAL", 320, 320);
    s.At("BIGSNOWY", 460, 240);
    s.At("QRX", 4, 394);
    s.At("QT2", 80, 340);
    s.Centred("SUPER", 320, 200);
    s.At("SMOUSE", 300, 260);
    shots.push_back(s.c);
    palettes.push_back(WithGradient(5));
    // The main menu.
    s.Background("TDRBKG1");
    s.At("QRX", 4, 394);
    s.Centred("LV", 502, 174);
    s.Centred("LD1", 502, 244);
    s.Centred("START1", 502, 316);
    s.Centred("OPTIONS", 320, 90);
    s.Centred("CONTROLS", 220, 246);
    s.At("Q2", 80, 176);
    s.Centred("SCORE", 230, 416);
    for (int k = 1; k <= 6; ++k) s.Centred("SC0", 300 + 30 * k, 458);
    shots.push_back(s.c);
    palettes.push_back(WithGradient(3));
    // The intro logo and the choice screen.
    s.Background("QRXBKG");
    {
        // Assembled on a copy of BLANK, which leaves the listed picture untouched. Later pieces go
        // over earlier ones, so the order matters.
        Canvas logo = *s.pics.at("BLANK");
        Blit(logo, *s.pics.at("ST1"), 35, 10);
        Blit(logo, *s.pics.at("SSTAR5"), 33, 37);
        Blit(logo, *s.pics.at("ST4"), 0, 0);
        Blit(logo, *s.pics.at("STAR5"), 18, 22);
        Blit(s.c, logo, 62, 99);
    }
    s.At("SGUP", 70, 255);
    s.At("CSDOWN", 296, 257);
    s.At("QT1", 240, 310);
    shots.push_back(s.c);
    palettes.push_back(WithGradient(3));
    // The Construction Set: a board, the tool strip with the frame and the marks.
    s.Background("BG4");
    for (int Y = 1; Y <= 8; ++Y) {
        // Odd rows start at X = 0 and even rows at 1, which shifts neighbouring rows by half the
        // 60 pixel spacing.
        for (int X = (Y % 2 ? 0 : 1); X < 20; X += 2) {
            // Leaves a margin at both sides and some holes inside: X = 8, Y = 1 gives 10 % 5 = 0,
            // so SP135 is drawn there.
            const bool tessel = (X + 2 * Y) % 5 != 0 && X > 2 && X < 18;
            s.Centred(tessel ? "SP98" : "SP135", 30 * X + 100 - 34 * 0 + 16, 38 * Y + 54 + 50);
        }
    }
    s.Centred("SP136", 30 * 9 + 116, 38 * 3 + 104);
    s.At("CSBAR1", 70, 420);
    s.At("BOXIN", 410, 421);
    s.At("CSM6", 300, 200);
    shots.push_back(s.c);
    palettes.push_back(WithGradient(7));

    // Rounds up, so an odd last shot still gets a row. Six shots make 3 rows and a sheet of 1290 x
    // 1470.
    const int cols = 2, rows = static_cast<int>((shots.size() + 1) / 2);
    const int w = cols * 640 + 10, h = rows * 490;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 30);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // Steps are the screen size plus a 10 pixel gap, which keeps the grey fill: shot 3 starts
        // at (650, 490).
        const int ox = static_cast<int>(i % 2) * 650, oy = static_cast<int>(i / 2) * 490;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Pixels are palette indices, so the gradient takes effect here and not while
                // drawing.
                const Rgb c = palettes[i][Get(shots[i], x, y)];
                std::uint8_t* d = &rgb[(static_cast<std::size_t>(oy + y) * w + ox + x) * 3];
                d[0] = c.r, d[1] = c.g, d[2] = c.b;
            }
        }
    }
    return WritePng(path, w, h, rgb);
}

}  // namespace gfx

namespace gfx {

// Returns false both for an unknown name, before anything is written, and for a failed write.
bool WriteGradientSheet(const PictureList& pictures, const std::string& name, const std::string& path)
{
    const Canvas* picture = nullptr;
    for (const Picture& p : pictures) {
        if (p.name == name) picture = &p.canvas;
    }
    if (picture == nullptr) return false;
    // Four columns with three gaps of 10, two rows with one: a 640 x 480 picture gives 1310 x 490.
    // An odd last column or row is dropped.
    const int cw = picture->w / 2, ch = picture->h / 2, w = 4 * cw + 30, h = 2 * ch + 10;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 30);
    for (int colour = 0; colour < 8; ++colour) {
        const std::vector<Rgb> pal = WithGradient(colour);
        const int ox = (colour % 4) * (cw + 10), oy = (colour / 4) * (ch + 10);
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                // Takes one pixel of each 2 x 2 block, since averaging palette indices would give
                // unrelated colours.
                const Rgb c = pal[Get(*picture, 2 * x, 2 * y)];
                std::uint8_t* d = &rgb[(static_cast<std::size_t>(oy + y) * w + ox + x) * 3];
                d[0] = c.r, d[1] = c.g, d[2] = c.b;
            }
        }
    }
    return WritePng(path, w, h, rgb);
}

}  // namespace gfx
