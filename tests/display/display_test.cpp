// The display device (set-up, palette sources, error texts), the sprite table and compositor (clipping,
// stretching, the board view, draw order, the game/editor-only range, PresentIfDue parity, the restore
// after lost surfaces) and the backgrounds (gradients, cycling, snow, dissolve). Pictures are made
// directly as surfaces in the catalogue, or as small bitmap files where a reload by name is the point.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/display/background.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "platform/dialogs/msgbox.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/test_support.h"

namespace {

// Boxes caught by AnswerBox, in the order they were raised. SetUp empties the list, so a test may
// count from zero.
std::vector<platform::RecordedMessageBox> g_boxes;

// Keeps a copy of each box and answers OK at once, so an error box raised by display code neither
// waits for a person nor gets lost.
int AnswerBox(const platform::RecordedMessageBox& box)
{
    g_boxes.push_back(box);
    return platform::kMessageBoxOk;
}

long Ignore(const platform::Message&) { return 0; }

// A small 8-bit bitmap file: `width` x `height` of one colour index, with a colour table.
std::vector<std::uint8_t> BitmapFile(int width, int height, std::uint8_t index,
                                     const std::vector<platform::PaletteEntry>& table)
{
    // Bitmap rows are padded to a multiple of four bytes: width 2 gives 4, while 8 and 640 stay as
    // they are.
    int rowBytes = (width + 3) & ~3;
    std::uint32_t tableBytes = static_cast<std::uint32_t>(table.size()) * 4;
    // File header of 14 bytes, information header of 40, then four bytes per colour: a table of 16
    // puts the pixels at byte 118.
    std::uint32_t offset = 14 + 40 + tableBytes;
    std::uint32_t size = offset + static_cast<std::uint32_t>(rowBytes * height);
    std::vector<std::uint8_t> out;
    // The format is little-endian, so values are written low byte first whatever the order of the
    // host machine.
    auto u16 = [&](std::uint32_t v) {
        out.push_back(v & 0xFF);
        out.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(size);
    u32(0);
    u32(offset);
    // The information header starts here, at byte 14, with its own size. The damaged picture in
    // the palette test overwrites exactly this field.
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    // A positive height means that the rows run from the bottom up. All rows are alike here, so
    // the order never shows in a test.
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(8);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    // The number of colours really stored. A table shorter than 256 is allowed, and the palette
    // test uses 16 to see what happens past its end.
    u32(static_cast<std::uint32_t>(table.size()));
    u32(0);
    // Colours are stored blue first. The flags go into the reserved fourth byte, which lets a test
    // follow that byte into the loaded palette.
    for (const platform::PaletteEntry& e : table) {
        out.push_back(e.blue);
        out.push_back(e.green);
        out.push_back(e.red);
        out.push_back(e.flags);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x) out.push_back(x < width ? index : 0);
    }
    return out;
}

// A catalogue image of one colour, black transparent.
void MakeImage(int imageNo, int width, int height, std::uint8_t colour)
{
    // Empties the slot before a new surface goes in, because numbers are used again: 11 in several
    // tests, 20 and 21 on each round of the draw-order loop.
    display::FreeImageSlot(imageNo);
    platform::Surface* surface = platform::CreateSurface(width, height, true);
    platform::FillSurface(surface, nullptr, colour);
    // Index 0 is the transparent one, so a test that wants to see the picture has to pass a colour
    // other than 0.
    surface->hasColourKey = true;
    surface->colourKey = 0;
    display::Images[imageNo].Surface = surface;
    display::Images[imageNo].Width = width;
    display::Images[imageNo].Height = height;
}

// Reads the picture on show, not the back buffer, and returns a palette index rather than a
// colour. The coordinates are not checked: x must be below 640 and y below 480.
std::uint8_t ShownPixel(int x, int y)
{
    std::vector<std::uint8_t> indices;
    platform::CaptureShownIndices(&indices, nullptr);
    return indices[static_cast<std::size_t>(y) * 640 + x];
}

// The window and the display are made once and shared by the tests of the suite; SetUp puts the
// changeable state back before each one. Catalogue images are not among the things it names, so
// several tests free their own slots at the end.
class Display : public testing::Test {
protected:
    // The box hook goes in first so that a failure during set-up is answered too. The window comes
    // before the display, and each is made only if it does not exist yet.
    static void SetUpTestSuite()
    {
        platform::SetMessageBoxHook(AnswerBox);
        if (!platform::MainWindowExists()) {
            ASSERT_TRUE(platform::CreateMainWindow("display test", Ignore));
        }
        if (!platform::DisplayExists()) {
            ASSERT_TRUE(display::SetUpDisplay());
        }
    }
    void SetUp() override
    {
        frame::ResetRunState();
        settings::Settings = settings::GameSettings{};
        display::ClearAllSprites();
        display::FreeBackgroundPicture();
        display::BackgroundName[0] = '\0';
        display::SnowActive = 0;
        display::ViewX = display::ViewY = 0;
        g_boxes.clear();
        // Tests change the palette on show, so each one starts with the working palette put back
        // on the display.
        platform::SetDisplayPaletteEntries(display::WorkingPalette);
    }
    // Stops the simulated clock even when a test ended early at a failed ASSERT, so the next test
    // does not inherit a halted time.
    void TearDown() override { platform::UseSimulatedClock(false); }
};

// --- The device. ----------------------------------------------------------------------------------------

TEST_F(Display, SetUpGivesTheBackBufferAndTheProgramPalette)
{
    ASSERT_NE(display::BackBuffer, nullptr);
    EXPECT_EQ(display::BackBuffer->width, 640);
    EXPECT_EQ(display::BackBuffer->height, 480);
    platform::Palette system{};
    platform::GetSystemStaticColours(system);
    // The static colours take the first ten and the last ten entries, 0 to 9 and 246 to 255. The
    // samples include both ends of the table and both inner edges.
    for (int i : {0, 5, 9, 246, 250, 255}) {
        EXPECT_EQ(display::WorkingPalette[i].red, system[i].red) << i;
        EXPECT_EQ(display::LoadedPalette[i].blue, system[i].blue) << i;
    }
    // Compares the whole tables, so it needs a working palette that nothing has changed since
    // set-up. The gradient tests, which rewrite entries 180 to 220, come later in the file.
    EXPECT_EQ(std::memcmp(display::WorkingPalette, display::LoadedPalette, sizeof display::WorkingPalette), 0);
    // The picture is looked up first, and the comparison is left out when the program has no such
    // resource.
    if (const platform::ProgramResource* all2 = platform::FindProgramResource("BITMAP", "ALL2")) {
        // Entry 100 of the picture's colour table (after the file and information headers).
        const std::uint8_t* quad = all2->data + 14 + 40 + 4 * 100;
        EXPECT_EQ(display::LoadedPalette[100].red, quad[2]);
        EXPECT_EQ(display::LoadedPalette[100].green, quad[1]);
        EXPECT_EQ(display::LoadedPalette[100].blue, quad[0]);
    }
}

TEST_F(Display, PaletteComesFromTheCubeAFileOrAProgramPicture)
{
    platform::Palette entries;
    // A name found nowhere still succeeds and gives the colour cube. Index 100 is binary 01100100:
    // 011 is red 3, 001 is green 1 and 00 is blue 0, which makes 109, 36 and 0 in integer
    // division.
    ASSERT_EQ(display::LoadPaletteFromBitmap("NOSUCHPAL", entries), platform::kVideoOk);
    EXPECT_EQ(entries[100].red, 3 * 255 / 7);
    EXPECT_EQ(entries[100].green, 1 * 255 / 7);
    EXPECT_EQ(entries[100].blue, 0);
    EXPECT_EQ(entries[100].flags, 5);
    EXPECT_EQ(entries[9].red, 166);  // static colour

    std::vector<platform::PaletteEntry> table(16);
    // Entry 12 lies outside the static colours, so the file's value survives. With 16 colours in
    // the table, entry 16 is the first one the file does not supply.
    table[12] = {10, 20, 30, 7};
    testing_support::WriteFileBytes(testing_support::PlayerDataDir() / "FILEPAL", BitmapFile(2, 2, 12, table));
    ASSERT_EQ(display::LoadPaletteFromBitmap("FILEPAL", entries), platform::kVideoOk);
    EXPECT_EQ(entries[12].red, 10);
    EXPECT_EQ(entries[12].green, 20);
    EXPECT_EQ(entries[12].blue, 30);
    EXPECT_EQ(entries[12].flags, 7);                        // the file's reserved byte
    EXPECT_EQ(entries[16].red, ((16 >> 5) & 7) * 255 / 7);  // past the table: the cube

    // Static, because the resource records hold plain pointers into these bytes and the test never
    // withdraws the registration.
    static std::vector<std::uint8_t> resource =
        BitmapFile(2, 2, 1, std::vector<platform::PaletteEntry>(256, {40, 50, 60, 0}));
    static std::vector<std::uint8_t> damaged = [] {
        std::vector<std::uint8_t> bytes = BitmapFile(2, 2, 1, std::vector<platform::PaletteEntry>(256, {1, 1, 1, 0}));
        // The size field read 40; with its two low bytes set to FF it reads 65535, while the
        // picture is cut to 80 bytes. The loader has to fall back to the cube instead of reading a
        // table at that distance.
        bytes[14] = 0xFF;  // information header size far past the end
        bytes[15] = 0xFF;
        bytes.resize(80);
        return bytes;
    }();
    static const platform::ProgramResource table2[] = {
        {"BITMAP", "RESPAL", resource.data(), resource.size()},
        {"BITMAP", "BADPAL", damaged.data(), damaged.size()},
    };
    platform::RegisterProgramResources(table2, 2);
    // Asked for in small letters although registered in capitals: the lookup ignores case.
    ASSERT_EQ(display::LoadPaletteFromBitmap("respal", entries), platform::kVideoOk);
    EXPECT_EQ(entries[100].red, 40);
    EXPECT_EQ(entries[100].blue, 60);
    // The resource was written with flags 0 and comes back with 5, unlike the file above, whose
    // own byte 7 was kept. Entry 0 stays static black instead of taking the picture's 40, 50, 60.
    EXPECT_EQ(entries[100].flags, 5);
    EXPECT_EQ(entries[0].red, 0);
    ASSERT_EQ(display::LoadPaletteFromBitmap("BADPAL", entries), platform::kVideoOk);
    EXPECT_EQ(entries[100].red, 3 * 255 / 7);

    platform::SetDisplayPaletteEntries(display::WorkingPalette);
}

TEST_F(Display, ErrorTextsAndTheirBox)
{
    struct Case {
        std::uint32_t result;
        const char* text;
    };
    // Texts are compared letter for letter, so any change of wording or spelling shows up here.
    // The last two rows have no text of their own: one lies in the DirectDraw range of codes and
    // one outside it, and both get the general text.
    const Case cases[] = {
        {0x80004001u, "Unsupported"},
        {0x80004005u, "Generic"},
        {0x8007000Eu, "Out of Memory"},
        {0x80070057u, "Invalid Params"},
        {0x88760005u, "Already Initialized"},
        {0x8876005Fu, "Incompatable Primary"},
        {0x88760064u, "Invalid Caps"},
        {0x88760078u, "Invalid Mode"},
        {0x88760082u, "Invalid Object"},
        {0x88760091u, "Invalid Pixel Format"},
        {0x887600A0u, "Locked Surfaces"},
        {0x887600AAu, "No 3D"},
        {0x887600B4u, "No Alpha HW"},
        {0x887600D4u, "No Coop Level Set"},
        {0x887600E1u, "No Exclusive Mode"},
        {0x887600E6u, "No Flip HW"},
        {0x887600FFu, "Not Found"},
        {0x88760154u, "No Z-Buffer HW"},
        {0x8876017Cu, "Out of Video Memory"},
        {0x887601AEu, "Surface Busy"},
        {0x887601C2u, "Surface lost"},
        {0x887601EAu, "Too Big Width"},
        {0x8876021Cu, "Was Still Drawing"},
        {0x88760231u, "Invalid DirectDraw GUID"},
        {0x88760232u, "Already Created"},
        {0x88760233u, "No DirectDraw HW"},
        {0x88760234u, "Primary Surface Already Exists"},
        {0x88760235u, "No Emulation"},
        {0x8876023Au, "HWND Subclassed"},
        {0x8876023Bu, "HWND Already Set"},
        {0x88760245u, "Exclusive Mode Already Set"},
        {0x8876024Bu, "Wrong Mode"},
        {0x8876024Eu, "Unsupported Mode"},
        {0x8876024Fu, "No Mip Map HW"},
        {0x88760001u, "Unknown Error!"},
        {1u, "Unknown Error!"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(display::DirectDrawErrorText(static_cast<platform::VideoResult>(c.result)), c.text)
            << std::hex << c.result;
    }

    // A success code raises no box, so the call can follow any operation without a test of its
    // own. The failure below has an unlisted code and still raises one, with the operation named
    // in the caption.
    display::ReportDirectDrawError(platform::kVideoOk, "Create");
    EXPECT_TRUE(g_boxes.empty());
    display::ReportDirectDrawError(static_cast<platform::VideoResult>(0x12345678), "SetCoopLevel");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Error: SetCoopLevel");
    EXPECT_EQ(g_boxes[0].text, "Unknown Error!");
    EXPECT_TRUE(g_boxes[0].ownedByMainWindow);
}

// --- The sprite table. ----------------------------------------------------------------------------------

TEST_F(Display, ClippingAndStretchingCases)
{
    MakeImage(10, 32, 8, 40);
    MakeImage(11, 20, 20, 41);
    struct Case {
        const char* name;
        int x, y, image, centred, stretchW, stretchH;
        int clip[4];  // left, top, right, bottom; all -1: whole screen
        int dest[4];
        int source[4];
    };
    // First row: 630 + 32 is 662, cut to 640, leaving 10 columns. Centred: the picture spans -10
    // to 10 and loses its first 10. Stretched: the 10 screen columns cut move the source edge by
    // 10 as well, without scaling. Band: 5 rows go at the top and 5 at the bottom. Outside: the
    // right edge falls from 120 to 50, so the source edge falls from 20 to -50, and a right edge
    // left of the left one means nothing to draw.
    const Case cases[] = {
        {"cut at the right edge", 630, 10, 10, 0, -1, -1, {-1, -1, -1, -1}, {630, 10, 640, 18}, {0, 0, 10, 8}},
        {"centred at the corner", 0, 0, 11, 1, -1, -1, {-1, -1, -1, -1}, {0, 0, 10, 10}, {10, 10, 20, 20}},
        {"stretched, cut on the left", -10, 0, 11, 0, 40, 40, {-1, -1, -1, -1}, {0, 0, 30, 40}, {10, 0, 20, 20}},
        {"own clip band", 100, 100, 11, 0, -1, -1, {0, 105, 640, 115}, {100, 105, 120, 115}, {0, 5, 20, 15}},
        {"outside its clip", 100, 100, 11, 0, -1, -1, {0, 0, 50, 50}, {100, 100, 50, 50}, {0, 0, -50, -50}},
    };
    for (const Case& c : cases) {
        // Centred survives a new ShowSprite, so without this a row would depend on the one before
        // it.
        display::ClearAllSprites();
        display::ShowSprite(7, c.x, c.y, c.image);
        display::Sprites[7].Centred = c.centred;
        // Has to come after ShowSprite, since a size set on a hidden sprite is ignored. A value of
        // -1 in the row skips the call and leaves the picture's own size.
        if (c.stretchW >= 0) display::SetSpriteSize(7, c.stretchW, c.stretchH);
        if (c.clip[0] >= 0) display::SetSpriteClip(7, c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        // Drawing is what works out the destination and source rectangles and leaves them in the
        // record, so they can be read only afterwards.
        display::DrawSprite(7);
        const display::SpriteRecord& r = display::Sprites[7];
        EXPECT_EQ((std::vector<int>{r.DestLeft, r.DestTop, r.DestRight, r.DestBottom}),
                  (std::vector<int>{c.dest[0], c.dest[1], c.dest[2], c.dest[3]}))
            << c.name;
        EXPECT_EQ((std::vector<int>{r.SourceLeft, r.SourceTop, r.SourceRight, r.SourceBottom}),
                  (std::vector<int>{c.source[0], c.source[1], c.source[2], c.source[3]}))
            << c.name;
    }

    // The right-edge case draws exactly its left 10 columns.
    platform::FillSurface(display::BackBuffer, nullptr, 0);
    display::ClearAllSprites();
    display::ShowSprite(7, 630, 10, 10);
    display::DrawSprite(7);
    // Pixels lie row after row, 640 to a row. Column 629 is just left of the sprite and must stay
    // black; 630 and 639 are its first and last visible columns.
    EXPECT_EQ(display::BackBuffer->pixels[10 * 640 + 629], 0);
    EXPECT_EQ(display::BackBuffer->pixels[10 * 640 + 630], 40);
    EXPECT_EQ(display::BackBuffer->pixels[10 * 640 + 639], 40);

    // Stretched with width 0: invisible, reports width 0, draws nothing.
    platform::FillSurface(display::BackBuffer, nullptr, 0);
    // A 20 by 20 picture at 0, 0 would cover pixel 5, 5, so black there shows that width 0 is
    // taken as a real size and not as "unset".
    display::ShowSprite(8, 0, 0, 11);
    display::SetSpriteSize(8, 0, 20);
    display::DrawSprite(8);
    EXPECT_EQ(display::SpriteWidth(8), 0);
    EXPECT_EQ(display::SpriteHeight(8), 20);
    EXPECT_EQ(display::BackBuffer->pixels[5 * 640 + 5], 0);

    // After ClearAllSprites the clip is empty: a record shown by hand is never drawn.
    display::ClearAllSprites();
    display::Sprites[9].Shown = 1;
    display::Sprites[9].ImageNo = 11;
    display::DrawSprite(9);
    EXPECT_EQ(display::BackBuffer->pixels[5 * 640 + 5], 0);

    // A picture without a surface draws nothing and records an empty source.
    display::FreeImageSlot(12);
    display::Images[12].Width = 5;
    display::Images[12].Height = 5;
    display::ShowSprite(6, 0, 0, 12);
    display::DrawSprite(6);
    EXPECT_EQ(display::Sprites[6].SourceRight, 0);
    EXPECT_EQ(display::Sprites[6].DestRight, 5);
}

TEST_F(Display, OperationsKeepWhatTheyShould)
{
    MakeImage(11, 20, 20, 41);
    display::ShowSprite(40, 10, 10, 11);
    display::Sprites[40].Centred = 1;
    display::Sprites[40].OnBoard = 1;
    display::SetSpriteSize(40, 5, 6);
    // Hiding resets position, size and picture but leaves Centred and OnBoard alone. The half
    // coordinate reads -500 too, not -250, so the hidden mark is the same in both units.
    display::HideSprite(40);
    EXPECT_EQ(display::SpriteX(40), -500);
    EXPECT_EQ(display::SpriteHalfY(40), -500);
    EXPECT_EQ(display::SpriteWidth(40), 0);
    EXPECT_EQ(display::SpriteImageNo(40), 0);
    display::SetSpriteSize(40, 9, 9);  // not shown: ignored
    EXPECT_EQ(display::Sprites[40].Stretched, 0);
    // Showing again drops the earlier stretch, so the width is the picture's 20 and not 5. Half of
    // -3 is -1 by division; a right shift would give -2.
    display::ShowSprite(40, -3, 7, 11);
    EXPECT_EQ(display::Sprites[40].Centred, 1);
    EXPECT_EQ(display::Sprites[40].OnBoard, 1);
    EXPECT_EQ(display::SpriteWidth(40), 20);
    EXPECT_EQ(display::SpriteHalfX(40), -1);  // toward zero
    EXPECT_EQ(display::SpriteHalfY(40), 3);

    // Half coordinates are doubled on the way in, 100 to 200, and the sprite becomes centred.
    // Picture -1 below means "keep the present one", so only the position changes.
    display::ShowSpriteHalf(41, 100, 50, 11);
    EXPECT_EQ(display::SpriteX(41), 200);
    EXPECT_EQ(display::Sprites[41].Centred, 1);
    display::ShowSpriteHalf(41, 10, 10, -1);
    EXPECT_EQ(display::SpriteImageNo(41), 11);

    // Out-of-range numbers are ignored.
    display::ShowSprite(600, 0, 0, 1);
    display::ShowSprite(-1, 0, 0, 1);
    EXPECT_EQ(display::SpriteX(600), -500);
}

TEST_F(Display, BoardViewScrollsOrSitsFixed)
{
    MakeImage(11, 20, 20, 41);
    display::ShowSprite(60, 10, 180, 11);
    display::Sprites[60].OnBoard = 1;
    display::ViewX = 10;
    display::ViewY = 0;
    settings::Settings.scrollingAllowed = 1;
    // With this view the scrolling board adds 306 and 180: 10 becomes 316 and 180 becomes 360. The
    // fixed board adds 0 and 50, giving 10 and 230. Each draw starts again from the stored
    // position, so the sprite need not be shown anew.
    display::DrawSprite(60);
    EXPECT_EQ(display::Sprites[60].DestLeft, 316);
    EXPECT_EQ(display::Sprites[60].DestTop, 360);
    settings::Settings.scrollingAllowed = 0;
    display::DrawSprite(60);
    EXPECT_EQ(display::Sprites[60].DestLeft, 10);
    EXPECT_EQ(display::Sprites[60].DestTop, 230);
    frame::EditorMode = 1;  // the Construction Set always scrolls
    display::DrawSprite(60);
    EXPECT_EQ(display::Sprites[60].DestLeft, 316);
}

TEST_F(Display, DrawOrderAndTheGameOrEditorRange)
{
    struct Case {
        int under;
        int over;
        int gameMode;
        int editorMode;
        int expectedSprite;  // whose colour shows; -1: the black background
    };
    // Both sprites sit on the same spot, so the colour left on top tells which was drawn last. In
    // a game 350 is covered by 9 but covers 8, which places its range between those two and not in
    // number order. With neither mode on, as in the last row, 350 is not drawn at all, while 299,
    // 500 and 599 are.
    const Case cases[] = {
        {0, 1, 0, 0, 1},     {1, 2, 0, 0, 2},       {8, 9, 0, 0, 9},       {350, 9, 1, 0, 9},    {8, 350, 1, 0, 350},
        {8, 350, 0, 1, 350}, {299, 500, 0, 0, 500}, {500, 599, 0, 0, 599}, {350, 350, 0, 0, -1},
    };
    for (const Case& c : cases) {
        display::ClearAllSprites();
        frame::GameMode = c.gameMode;
        frame::EditorMode = c.editorMode;
        MakeImage(20, 4, 4, 60);
        MakeImage(21, 4, 4, 61);
        display::ShowSprite(c.under, 100, 100, 20);
        display::ShowSprite(c.over, 100, 100, 21);
        display::ComposeFrame();
        // The lower sprite has colour 60 and the upper one 61. Pixel 101, 101 lies inside both 4
        // by 4 pictures.
        std::uint8_t expected = c.expectedSprite < 0 ? 0 : c.expectedSprite == c.over ? 61 : 60;
        EXPECT_EQ(ShownPixel(101, 101), expected) << c.under << " then " << c.over;
    }
}

TEST_F(Display, PresentIfDueAlternatesGloballyUnlessFullFrameRate)
{
    settings::Settings.fullFrameRate = 0;
    int flips = platform::FlipCount();
    // Two calls make one flip whichever parity they start from. The check after the third call
    // also needs a start at 0: the calls then run skip, flip, skip, flip.
    display::PresentIfDue();
    display::PresentIfDue();
    EXPECT_EQ(platform::FlipCount(), flips + 1);
    display::PresentIfDue();
    EXPECT_EQ(display::PresentParity, 1);  // shared by every caller: the next call composes
    display::PresentIfDue();
    EXPECT_EQ(platform::FlipCount(), flips + 2);
    settings::Settings.fullFrameRate = 1;
    // At full frame rate the parity no longer holds a call back: two calls, two more flips.
    display::PresentIfDue();
    display::PresentIfDue();
    EXPECT_EQ(platform::FlipCount(), flips + 4);
}

TEST_F(Display, BallFrameStepsIntoItsCycle)
{
    display::BallFrame = 0;
    display::ComposeFrame();
    EXPECT_EQ(display::BallFrame, 1);
    // One step for each composed frame. After 44 comes 41 and not 0, so the last four values
    // repeat.
    display::BallFrame = 44;
    display::ComposeFrame();
    EXPECT_EQ(display::BallFrame, 41);
    display::ComposeFrame();
    EXPECT_EQ(display::BallFrame, 42);
}

// A screen whose compose finds the surfaces lost while the display is held elsewhere (the first
// `failedRestores` attempts fail): the compose tries once; the frame loop then holds the screen, not
// resumed, and tries again once a pass until the display is back (or the program quits).
int g_quitAtPass = 0;
// Passes counted by the observer. The test compares this with the loop's own count, and sets it
// back to 0 for each case.
int g_passesSeen = 0;

// Counts first and compares afterwards, so a g_quitAtPass of 0 never matches and means "do not
// quit".
void CountRestorePasses()
{
    ++g_passesSeen;
    if (g_passesSeen == g_quitAtPass) frame::QuitRequested = 1;
}

// The pass count is written only when the screen is resumed, so it includes the passes during
// which the loop held it. The pointer must stay valid until then; the caller waits in frame::Run.
frame::Task<> ScreenLosingItsSurfaces(int failedRestores, long long* passesUntilResumed)
{
    platform::LoseAllSurfacesForTest(failedRestores);
    long long before = frame::LoopPasses;
    display::ComposeFrame();
    co_await frame::NextPass(5);
    *passesUntilResumed = frame::LoopPasses - before;
}

TEST_F(Display, LostSurfacesAreRestoredOnLaterPassesWithTheScreenHeld)
{
    const std::filesystem::path data = testing_support::PlayerDataDir();  // picture files are data files
    // The files carry the loaded palette as their colour table, so their colours are ones the
    // display already has.
    std::vector<platform::PaletteEntry> table(256);
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = display::LoadedPalette[i];
    testing_support::WriteFileBytes(data / "TESTBKG", BitmapFile(640, 480, 250, table));
    testing_support::WriteFileBytes(data / "TESTPIC", BitmapFile(8, 8, 252, table));
    display::SetBackgroundPicture("TESTBKG");
    ASSERT_NE(display::BackgroundSurface, nullptr);
    display::LoadImageSlot(30, "TESTPIC");
    ASSERT_NE(display::Images[30].Surface, nullptr);
    display::ShowSprite(30, 200, 100, 30);
    display::ComposeFrame();
    // Reference pixels taken before any loss: one on bare background, one inside the 8 by 8
    // picture at 200, 100. They must differ, or the later checks could not tell a missing picture
    // from a restored one.
    std::uint8_t background = ShownPixel(10, 10);
    std::uint8_t picture = ShownPixel(203, 103);
    ASSERT_NE(background, picture);
    platform::UseSimulatedClock(true, 5000);

    // Each attempt tries the primary surface and the background; the last failure leaves the rest to
    // come back in the same attempt.
    struct Case {
        // With 7, the compose uses up two failures, the next two attempts two each, and the third
        // meets the last one and then succeeds: three passes of restoring and the screen's own
        // make 4.
        int failedRestores;
        int quitAtPass;
        long long passes;  // the screen's own pass and the restore's passes on top of it
        bool restored;
    } cases[] = {
        {0, 0, 1, true},      // restored by the compose that noticed the loss
        {3, 0, 2, true},      // the background held once: one more attempt, in the next pass
        {7, 0, 4, true},      // three more attempts
        {1000, 3, 3, false},  // a quit ends the attempts
    };
    for (const Case& c : cases) {
        // The case before may have ended by asking to quit, which would end this run early.
        frame::QuitRequested = 0;
        g_quitAtPass = c.quitAtPass;
        g_passesSeen = 0;
        frame::PassObserver = CountRestorePasses;
        long long passes = 0;
        frame::Run(ScreenLosingItsSurfaces(c.failedRestores, &passes));
        // Removed before the composes below and before other tests, which must not add to the
        // count.
        frame::PassObserver = nullptr;
        EXPECT_EQ(passes, c.passes) << c.failedRestores;
        EXPECT_EQ(g_passesSeen, c.passes) << c.failedRestores << ": passes outside the loop";
        EXPECT_EQ(display::BackgroundSurface->lost, !c.restored) << c.failedRestores;
        EXPECT_EQ(display::Images[30].Surface->lost, !c.restored) << c.failedRestores;
        EXPECT_EQ(display::Sprites[display::kRestoreNoticeSprite].Shown, 0);
        // After the quit the surfaces are still lost. Clearing the request and setting the
        // failures to 0 lets the next compose restore them, so the pixel checks apply to this case
        // too.
        if (!c.restored) {
            frame::QuitRequested = 0;
            platform::LoseAllSurfacesForTest(0);
            display::ComposeFrame();
        }
        display::ComposeFrame();
        EXPECT_EQ(ShownPixel(10, 10), background) << c.failedRestores;
        EXPECT_EQ(ShownPixel(203, 103), picture) << c.failedRestores;
        EXPECT_EQ(display::SpriteX(30), 200);
    }
    display::FreeImageSlot(30);
}

// --- Backgrounds and effects. -------------------------------------------------------------------------------

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};
// Reads the working palette, not the one on the display; where the shown colours matter, the test
// fetches them separately.
Rgb Entry(int i)
{
    return {display::WorkingPalette[i].red, display::WorkingPalette[i].green, display::WorkingPalette[i].blue};
}

TEST_F(Display, GradientsRiseToEntry200AndMirror)
{
    struct Case {
        int colour;
        Rgb at180;
        Rgb at200;
    };
    const Case cases[] = {
        {0, {250, 75, 0}, {250, 175, 0}}, {2, {100, 0, 0}, {200, 0, 0}},     {3, {160, 160, 0}, {240, 240, 0}},
        {4, {0, 100, 0}, {0, 200, 0}},    {5, {100, 0, 100}, {240, 0, 240}}, {6, {75, 75, 75}, {195, 195, 195}},
        {7, {0, 0, 120}, {0, 0, 240}},
    };
    for (const Case& c : cases) {
        display::WriteGradient(c.colour);
        EXPECT_EQ(Entry(180), c.at180) << c.colour;
        EXPECT_EQ(Entry(200), c.at200) << c.colour;
        for (int j = 1; j <= 20; ++j) EXPECT_EQ(Entry(200 + j), Entry(200 - j)) << c.colour << " " << j;
    }
    // Colour 1 is left out of the mirror loop above and checked at single entries instead.
    display::WriteGradient(1);
    EXPECT_EQ(Entry(180), (Rgb{126, 0, 124}));
    EXPECT_EQ(Entry(199), (Rgb{102, 90, 0}));
    EXPECT_EQ(Entry(213), (Rgb{68, 0, 0}));
    EXPECT_EQ(Entry(220), (Rgb{126, 0, 124}));
    Rgb before = Entry(190);
    // The valid numbers are 0 to 7. The ones on either side must leave the palette as it was, and
    // entry 179, just below the range, must still hold its loaded colour.
    display::WriteGradient(8);
    display::WriteGradient(-1);
    EXPECT_EQ(Entry(190), before);
    EXPECT_EQ(Entry(179), (Rgb{display::LoadedPalette[179].red, display::LoadedPalette[179].green,
                               display::LoadedPalette[179].blue}));

    // The rise is 160 over 20 entries, 8 a step. Entry 201 repeats 180, so only 19 steps of fall
    // follow and entry 220 ends at 28, not at 20: this gradient is no exact mirror.
    display::WriteIntroGradient();
    EXPECT_EQ(Entry(180), (Rgb{20, 20, 0}));
    EXPECT_EQ(Entry(200), (Rgb{180, 180, 0}));
    EXPECT_EQ(Entry(201), (Rgb{180, 180, 0}));
    EXPECT_EQ(Entry(220), (Rgb{28, 28, 0}));
    platform::Palette shown;
    platform::GetDisplayPaletteEntries(shown);
    EXPECT_EQ(shown[200].red, 180);  // shown at once
}

TEST_F(Display, CyclingRotatesTheRangeExceptInAGameWithItSwitchedOff)
{
    display::WriteGradient(0);
    platform::SetDisplayPaletteEntries(display::WorkingPalette);
    Rgb first = Entry(180);
    Rgb second = Entry(181);
    // One step moves each colour down by one entry, and the one from 180 goes round to 220. Entry
    // 179 is outside the range and stays.
    display::CycleColours();
    EXPECT_EQ(Entry(180), second);
    EXPECT_EQ(Entry(220), first);
    EXPECT_EQ(Entry(179), (Rgb{display::LoadedPalette[179].red, display::LoadedPalette[179].green,
                               display::LoadedPalette[179].blue}));

    Rgb now = Entry(180);
    // Cycling stops only when both hold: a game is in progress and backgrounds are switched off.
    // Putting the setting back is enough to start it again.
    frame::GameInProgress = 1;
    settings::Settings.backgroundAllowed = 0;
    display::CycleColours();
    EXPECT_EQ(Entry(180), now);
    settings::Settings.backgroundAllowed = 1;
    display::CycleColours();
    EXPECT_NE(Entry(180), now);
}

TEST_F(Display, RoundBackgroundsByTypeAndStyle)
{
    // Styles 7 and 8 give BG8 and BG7, in that crossed order, and a style outside 1 to 8 gives
    // BG1. For types 1 and 2 the name does not follow the style in these rows.
    const struct {
        int type, style;
        const char* name;
    } cases[] = {
        {0, 1, "BG1"}, {0, 6, "BG6"},      {0, 7, "BG8"},      {0, 8, "BG7"},     {0, 0, "BG1"},
        {0, 9, "BG1"}, {1, 3, "BIGBLANK"}, {1, 7, "BIGBLANK"}, {2, 4, "TDRBKG1"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(display::RoundBackgroundName(c.type, c.style), c.name) << c.type << c.style;
}

TEST_F(Display, SnowWrapsAcrossTheSidesAndReappearsAtRandom)
{
    platform::UseSimulatedClock(true, 100000);
    // A last step at time 0, with the clock at 100000, makes the first MoveSnow due at once. The
    // fixed random state makes the scatter the same on each run.
    display::SnowStepTime = 0;
    frame::RndState = 1;
    display::ScatterAllSnowflakes();
    for (const display::Snowflake& f : display::Flakes) {
        ASSERT_GE(f.FlakeX, 0);
        ASSERT_LT(f.FlakeX, 320);
        ASSERT_LT(f.FlakeY, 200);
    }
    EXPECT_EQ(display::Flakes[0].FlakeImage, 197);
    EXPECT_GE(display::Flakes[40].FlakeImage, 166);
    EXPECT_LE(display::Flakes[40].FlakeImage, 185);

    // Flake 0 moves from 320 to 322 and is set to 0, not 2; flake 1 moves from 0 to -2 and is set
    // to 320. Flake 2 falls from 238 to 241, past the bottom at 240, which is half of the screen's
    // 480 rows.
    display::Flakes[0] = {320, 10, 2, 0, 197, 197};
    display::Flakes[1] = {0, 10, -2, 0, 197, 197};
    display::Flakes[2] = {5, 238, 0, 3, 197, 197};
    display::Flakes[30] = {5, 5, 0, 0, 169, 169};
    display::MoveSnow();
    EXPECT_EQ(display::Flakes[0].FlakeX, 0);
    EXPECT_EQ(display::Flakes[1].FlakeX, 320);
    EXPECT_LT(display::Flakes[2].FlakeY, 200);       // passed 240: scattered anew
    EXPECT_EQ(display::Flakes[30].FlakeImage, 166);  // four frames cycle

    platform::AdvanceSimulatedClock(50);
    display::MoveSnow();  // 50 ms later: no step
    EXPECT_EQ(display::Flakes[0].FlakeX, 0);
    // The time counts from the last step, so the two advances add up to 100 ms. That is enough for
    // a step, and flake 0 moves by its 2.
    platform::AdvanceSimulatedClock(50);
    display::MoveSnow();
    EXPECT_EQ(display::Flakes[0].FlakeX, 2);

    // The Construction Set draws no snow, and snow does not move while it is not drawn.
    frame::EditorMode = 1;
    platform::AdvanceSimulatedClock(200);
    // The 200 ms gone by would allow a step, so an unchanged position shows that the drawing call
    // did not move the snow in this mode.
    display::DrawSnow();
    EXPECT_EQ(display::Flakes[0].FlakeX, 2);
    frame::RndState = 1;
}

TEST_F(Display, SnowIsDrawnBehindSprite2AndLeavesTheLastColumnFree)
{
    platform::UseSimulatedClock(true, 200000);
    MakeImage(197, 4, 4, 70);
    // The other flakes are parked in the top left corner, away from the pixels tested. With all
    // speeds at 0, the step due in the first compose moves none of them.
    for (display::Snowflake& f : display::Flakes) f = {0, 0, 0, 0, 197, 197};
    // Flakes use half coordinates: 318, 100 is 636, 200 on the screen, and four columns reach 639.
    // Column 638 shows the flake and 639 stays black.
    display::Flakes[0] = {318, 100, 0, 0, 197, 197};  // reaches x = 639
    display::SnowStepTime = 0;
    display::SnowActive = 1;
    frame::GameMode = 1;
    display::ComposeFrame();
    EXPECT_EQ(ShownPixel(638, 201), 70);
    EXPECT_EQ(ShownPixel(639, 201), 0);

    MakeImage(21, 4, 4, 61);
    // Covers the same pixels as the flake, this time in whole screen coordinates. Colour 61 on top
    // shows that the snow was drawn first.
    display::ShowSprite(2, 636, 200, 21);
    display::ComposeFrame();
    EXPECT_EQ(ShownPixel(638, 201), 61);
    display::FreeImageSlot(197);
}

TEST_F(Display, DissolveCoversTheScreenInNineFramesThenBlack)
{
    platform::UseSimulatedClock(true, 300000);
    // Drops a pass time left by an earlier test, which ran on a different clock reading and would
    // upset the pacing measured here.
    frame::NextPassTime = 0;
    // Tiles 320 to 328 get colours 80 to 88, so a pixel tells which of the nine frames it came
    // from.
    for (int tile = 320; tile < 329; ++tile) MakeImage(tile, 9, 9, static_cast<std::uint8_t>(80 + tile - 320));
    display::SnowActive = 1;
    int flips = platform::FlipCount();
    std::uint32_t start = platform::Milliseconds();
    frame::Run(display::DissolveToBlack());
    EXPECT_EQ(platform::FlipCount(), flips + 2 + 9 + 1);
    EXPECT_EQ(display::SnowActive, 1);
    // Nine passes have eight gaps between them, so at least 440 ms must go by on the simulated
    // clock.
    EXPECT_GE(platform::Milliseconds() - start, 8u * 55u);  // nine paced passes
    EXPECT_EQ(ShownPixel(639, 479), 0);
    // The back buffer holds the tiles of the flip before the black one.
    EXPECT_EQ(display::BackBuffer->pixels[479 * 640 + 639], 88);
    for (int tile = 320; tile < 329; ++tile) display::FreeImageSlot(tile);
}

}  // namespace
