// The software display: keyed and stretching copies against a plain reference, the set-up steps, flip
// semantics and the palette conversion as captured, the overlay hook, lost surfaces and their restore.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/video/render_context.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

namespace {

// Checks the software display by driving the real calls and comparing pixels, palette colours and
// result codes with values worked out in the test. The set-up brings up one window, one display
// and one back buffer, and the tests then share them, so palette entries, flip counts and buffer
// contents carry over from one test to the next. A test therefore writes the palette entries and
// pixels it relies on, flips, and reads the result back through a capture call or the window's
// framebuffer. Tests that change a global switch or the window mode put it back at their end.
long Ignore(const platform::Message&) { return 0; }

// Filled in once by the suite set-up. The pointer stays the same across flips while the pixels
// behind it change, so tests draw through it again after each flip without asking for it anew.
platform::Surface* g_back = nullptr;

class VideoTest : public testing::Test {
protected:
    // Runs once before the suite's first test, not before each test. The refused calls sit between
    // the accepted ones because each refusal depends on the step reached so far.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platform::MainWindowExists() || platform::CreateMainWindow("video test", Ignore));
        // If a display is already there the whole block is skipped: the creation steps would be
        // refused a second time, and g_back keeps the value it got earlier.
        if (!platform::DisplayExists()) {
            ASSERT_EQ(platform::CreateDisplay(), platform::kVideoOk);
            EXPECT_EQ(platform::CreateDisplay(), platform::kVideoAlreadyCreated);
            // A valid mode is still refused here, because exclusive full screen has not been taken
            // yet. The same call succeeds a few lines down.
            EXPECT_EQ(platform::SetDisplayMode(640, 480, 8), platform::kVideoNoExclusiveMode);
            ASSERT_EQ(platform::SetExclusiveFullScreen(), platform::kVideoOk);
            // With exclusive mode held, the size and the depth are refused separately: first a
            // wrong size at 8 bits, then the right size at 16 bits.
            EXPECT_EQ(platform::SetDisplayMode(800, 600, 8), platform::kVideoInvalidMode);
            EXPECT_EQ(platform::SetDisplayMode(640, 480, 16), platform::kVideoInvalidMode);
            ASSERT_EQ(platform::SetDisplayMode(640, 480, 8), platform::kVideoOk);
            ASSERT_EQ(platform::CreatePrimarySurface(1), platform::kVideoOk);
            EXPECT_EQ(platform::CreatePrimarySurface(1), platform::kVideoPrimaryExists);
            ASSERT_EQ(platform::GetBackBuffer(&g_back), platform::kVideoOk);
            // A grey ramp, entry i showing as (i, i, i), gives the tests a known starting palette.
            // They read it back and replace the entries they need.
            platform::Palette grey;
            for (int i = 0; i < 256; ++i)
                grey[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0};
            ASSERT_EQ(platform::CreateDisplayPalette(grey), platform::kVideoOk);
        }
    }
};

// The plain reference of a keyed copy with clipping.
void ReferenceCopy(platform::Surface& dest, int x, int y, const platform::Surface& source, platform::Rect r, bool keyed)
{
    // Walks source coordinates and derives the destination from the distance to r.left and r.top.
    // Clipping a pixel away therefore never shifts the others: with r.left = -2 and x = 10, source
    // column 0 lands on column 12.
    for (int sy = r.top; sy < r.bottom; ++sy) {
        for (int sx = r.left; sx < r.right; ++sx) {
            if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) continue;
            int dx = x + sx - r.left;
            int dy = y + sy - r.top;
            if (dx < 0 || dy < 0 || dx >= dest.width || dy >= dest.height) continue;
            // Rows are stepped by pitch and not by width, since the two need not be equal. The
            // cast widens the product before it is added to the column.
            std::uint8_t pixel = source.pixels[static_cast<std::size_t>(sy) * source.pitch + sx];
            // A pixel is left out only when the caller asks for keying, the surface has a key and
            // the pixel equals it. Without a key on the surface a keyed copy behaves as a plain
            // one.
            if (keyed && source.hasColourKey && pixel == source.colourKey) continue;
            dest.pixels[static_cast<std::size_t>(dy) * dest.pitch + dx] = pixel;
        }
    }
}

TEST_F(VideoTest, KeyedCopyMatchesThePlainReferenceWordOrByte)
{
    // The fixed seed makes each run draw the same cases, so a round number printed by a failure
    // can be reproduced.
    std::mt19937 random(7);
    // The first pass runs with the bytewise switch off and the second with it on. The random
    // sequence is not restarted, so the second pass sees different cases.
    for (int bytewise = 0; bytewise < 2; ++bytewise) {
        platform::UseBytewiseKeyedCopiesForBenchmark(bytewise != 0);
        for (int round = 0; round < 300; ++round) {
            int w = 1 + static_cast<int>(random() % 40);
            int h = 1 + static_cast<int>(random() % 20);
            platform::Surface* source = platform::CreateSurface(w, h, true);
            platform::Surface* dest = platform::CreateSurface(50, 30, true);
            // Copies the surface description, pitch and size included, so that the reference runs
            // on the same layout. Its pixels are set again below, after the destination has been
            // filled.
            platform::Surface expected = *dest;
            // About half the pixels become the key 0: a third directly, and a quarter of the
            // remaining two thirds through the second draw. Keyed and drawn pixels thus mix
            // closely within a row.
            for (auto& p : source->pixels) p = static_cast<std::uint8_t>(random() % 3 == 0 ? 0 : random() % 4);
            // Destination values run from 100 to 149 and source values from 0 to 3, so a pixel
            // copied by mistake can never look like one left alone.
            for (auto& p : dest->pixels) p = static_cast<std::uint8_t>(100 + random() % 50);
            expected.pixels = dest->pixels;
            // Every fifth round has no colour key although the copy is still asked for as keyed;
            // index 0 must then be copied like any other.
            source->hasColourKey = round % 5 != 0;
            source->colourKey = 0;
            // Each edge lies up to 2 pixels inside or outside the source. For a source 1 pixel
            // wide the left edge can reach 2 and the right edge -1; such an empty rectangle must
            // copy nothing and still return kVideoOk.
            platform::Rect r{static_cast<int>(random() % 5) - 2, static_cast<int>(random() % 5) - 2,
                             w + static_cast<int>(random() % 5) - 2, h + static_cast<int>(random() % 5) - 2};
            // x runs from -20 to 49 and y from -20 to 29 on a 50 x 30 destination, so copies hang
            // over each side, and small ones can miss it altogether on the left or top.
            int x = static_cast<int>(random() % 70) - 20;
            int y = static_cast<int>(random() % 50) - 20;
            ReferenceCopy(expected, x, y, *source, r, true);
            ASSERT_EQ(platform::CopyFast(dest, x, y, source, r, true), platform::kVideoOk);
            ASSERT_EQ(dest->pixels, expected.pixels) << "round " << round << " bytewise " << bytewise;
            platform::ReleaseSurface(source);
            platform::ReleaseSurface(dest);
        }
    }
    // The switch outlives the test, so it goes back to its off state for the copies in later
    // tests.
    platform::UseBytewiseKeyedCopiesForBenchmark(false);
}

TEST_F(VideoTest, StretchingCopyScalesNearestAndClipsToTheDestination)
{
    platform::Surface* source = platform::CreateSurface(2, 2, true);
    source->pixels = {1, 2, 3, 0};
    source->hasColourKey = true;
    source->colourKey = 0;
    platform::Surface* dest = platform::CreateSurface(4, 4, true);
    // Nine occurs nowhere in the source, so each 9 in the result marks a pixel the copy did not
    // touch.
    platform::FillSurface(dest, nullptr, 9);
    // The target rectangle runs from column -2 to 6, 8 wide and 4 high, so a source pixel covers 4
    // x 2. Destination column 0 is 2 into the rectangle, 2 / 4 = 0, and shows source column 0;
    // column 2 is 4 in, 4 / 4 = 1, and shows source column 1.
    ASSERT_EQ(platform::CopyStretched(dest, {-2, 0, 6, 4}, source, {0, 0, 2, 2}, true), platform::kVideoOk);
    // Source columns cover 4 destination columns each, starting at -2: the visible part is 2 columns of
    // each; the key pixel (bottom right) leaves the destination as it was.
    const std::vector<std::uint8_t> expected = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 9, 9, 3, 3, 9, 9};
    EXPECT_EQ(dest->pixels, expected);
    // A target of zero width is a successful copy of nothing, while a missing destination is an
    // error of the caller.
    EXPECT_EQ(platform::CopyStretched(dest, {0, 0, 0, 4}, source, {0, 0, 2, 2}, true), platform::kVideoOk);
    EXPECT_EQ(platform::CopyStretched(nullptr, {0, 0, 1, 1}, source, {0, 0, 2, 2}, true),
              platform::kVideoInvalidParams);
    platform::ReleaseSurface(source);
    platform::ReleaseSurface(dest);
}

TEST_F(VideoTest, FillIsClippedToTheSurface)
{
    platform::Surface* dest = platform::CreateSurface(3, 2, true);
    // Right and bottom are exclusive. On a 3 x 2 surface this rectangle clips to columns 0 and 1
    // of row 1, which gives 4, 4, 0 in the last row. The zeros elsewhere also show that a new
    // surface starts out cleared.
    platform::Rect r{-5, 1, 2, 10};
    ASSERT_EQ(platform::FillSurface(dest, &r, 4), platform::kVideoOk);
    EXPECT_EQ(dest->pixels, (std::vector<std::uint8_t>{0, 0, 0, 4, 4, 0}));
    platform::ReleaseSurface(dest);
    // Sizes out of range yield null and no surface, so there is nothing to release afterwards.
    EXPECT_EQ(platform::CreateSurface(0, 5, true), nullptr);
    EXPECT_EQ(platform::CreateSurface(100000, 5, true), nullptr);
}

TEST_F(VideoTest, FlipExchangesTheBuffersAndShowsThePaletteColours)
{
    platform::Palette palette;
    // The current palette is read first because setting it replaces the whole table; entries not
    // named below keep their colours.
    ASSERT_EQ(platform::GetDisplayPaletteEntries(palette), platform::kVideoOk);
    palette[5] = {10, 20, 30, 0};
    palette[7] = {200, 100, 50, 0};
    ASSERT_EQ(platform::SetDisplayPaletteEntries(palette), platform::kVideoOk);

    // The count runs on from earlier tests, so only the difference is compared.
    int flips = platform::FlipCount();
    platform::FillSurface(g_back, nullptr, 5);
    ASSERT_EQ(platform::Flip(), platform::kVideoOk);
    platform::FillSurface(g_back, nullptr, 7);
    ASSERT_EQ(platform::Flip(), platform::kVideoOk);
    EXPECT_EQ(platform::FlipCount(), flips + 2);
    EXPECT_EQ(g_back->pixels[0], 5);  // the back buffer holds the picture shown before

    std::vector<std::uint8_t> indices;
    platform::Palette shown;
    ASSERT_TRUE(platform::CaptureShownIndices(&indices, shown));
    // Index 1000 is row 1, column 360. Both flipped pictures are of one colour, so any pixel would
    // tell them apart.
    EXPECT_EQ(indices[1000], 7);
    EXPECT_EQ(shown[7].red, 200);

    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(platform::CaptureShownPicture(&rgb));
    // Three bytes a pixel in the order red, green, blue, with no padding between rows: 921600
    // bytes in all.
    ASSERT_EQ(rgb.size(), 640u * 480u * 3u);
    EXPECT_EQ(rgb[0], 200);
    EXPECT_EQ(rgb[1], 100);
    EXPECT_EQ(rgb[2], 50);
}

TEST_F(VideoTest, RepeatedPictureShowsEveryColourChangeOfTheEntriesItUses)
{
    platform::Palette palette;
    ASSERT_EQ(platform::GetDisplayPaletteEntries(palette), platform::kVideoOk);
    palette[5] = {10, 20, 30, 0};
    platform::SetDisplayPaletteEntries(palette);
    // With the same picture in both buffers, a later flip brings no changed pixel, so any
    // difference on screen must come from the palette alone.
    for (int i = 0; i < 2; ++i) {  // both buffers hold the same picture
        platform::FillSurface(g_back, nullptr, 5);
        ASSERT_EQ(platform::Flip(), platform::kVideoOk);
    }
    std::vector<std::uint8_t> rgb;
    for (int round = 0; round < 3; ++round) {
        // Takes the values 0, 40 and 80. The shown colour has to stay at red 10 through a palette
        // change that does not concern the picture.
        palette[200].red = static_cast<std::uint8_t>(round * 40);  // an entry the picture does not use
        platform::SetDisplayPaletteEntries(palette);
        ASSERT_EQ(platform::Flip(), platform::kVideoOk);
        ASSERT_TRUE(platform::CaptureShownPicture(&rgb));
        EXPECT_EQ(rgb[0], 10);
        palette[5].red = static_cast<std::uint8_t>(100 + round);  // one it uses
        platform::SetDisplayPaletteEntries(palette);
        ASSERT_EQ(platform::Flip(), platform::kVideoOk);
        ASSERT_TRUE(platform::CaptureShownPicture(&rgb));
        EXPECT_EQ(rgb[0], 100 + round) << round;
        // Setting red back to 10 and flipping lets the first check of the next round also prove
        // that the return to the old colour was shown.
        palette[5].red = 10;
        platform::SetDisplayPaletteEntries(palette);
        ASSERT_EQ(platform::Flip(), platform::kVideoOk);
    }
    // The last pixel of the picture, 640 * 479 + 639 = 307199, changes together with its colour. A
    // comparison that stopped short of the end would miss it.
    g_back->pixels[640 * 479 + 639] = 7;  // and a changed pixel
    palette[7] = {1, 2, 3, 0};
    platform::SetDisplayPaletteEntries(palette);
    ASSERT_EQ(platform::Flip(), platform::kVideoOk);
    ASSERT_TRUE(platform::CaptureShownPicture(&rgb));
    EXPECT_EQ(rgb[(640 * 479 + 639) * 3], 1);
}

// The direct path into the software renderer's framebuffer: after every flip of a run of frames that
// change here and there (sprites moving, a colour of the palette turning, frames that change nothing) the
// framebuffer holds exactly the shown picture at the window's whole scale, letterboxed with black.
TEST_F(VideoTest, TheDirectPathLeavesTheWholePictureInTheFramebufferAfterEveryFlip)
{
    SDL_Window* window = platform::MainSdlWindow();
    ASSERT_NE(window, nullptr);
    // The resizes below need a window: SDL does not apply a new size to a full-screen one at once.
    platform::SetWindowed(true);
    // The sizes give bars on different sides: 1280 x 1000 at scale 2 leaves 20 rows above and
    // below, 640 x 480 leaves none, and 1930 x 1440 at scale 3 leaves 5 columns left and right.
    const struct {
        int width;
        int height;
        int scale;
    } sizes[] = {{1280, 1000, 2}, {640, 480, 1}, {1930, 1440, 3}};
    platform::Palette palette;
    ASSERT_EQ(platform::GetDisplayPaletteEntries(palette), platform::kVideoOk);
    // Red rises as green falls, so at first no two indices share a colour and a wrong index shows
    // up as a wrong pixel.
    for (int i = 0; i < 256; ++i) palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 0};
    platform::SetDisplayPaletteEntries(palette);
    platform::PresentDirectlyWhenHeadlessForTest(true);
    std::uint32_t seed = 99;
    auto next = [&seed](int below) {
        // A linear congruential step modulo 2 to the 32nd. Its low bits repeat after short
        // periods, so the result is taken from bit 8 upwards.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    for (const auto& size : sizes) {
        SDL_SetWindowSize(window, size.width, size.height);
        SDL_PumpEvents();
        platform::NotifyWindowNeedsPresent();
        // The picture is kept here and copied whole into the back buffer: after a flip the back buffer
        // holds the picture before, and only the blocks drawn then change between two frames.
        std::vector<std::uint8_t> picture(640 * 480, 1);
        for (int frame = 0; frame < 40; ++frame) {
            // Moving blocks, sometimes a turn of a colour the picture uses, sometimes nothing at all.
            int kind = frame % 5;
            if (kind != 4) {
                for (int block = 0; block < 3; ++block) {
                    // Blocks start inside the picture and are cut at its right and bottom edges:
                    // left is at most 629 and the width 1 to 120, so right can pass 640 before
                    // std::min.
                    int left = next(630);
                    int top = next(470);
                    int right = std::min(640, left + 1 + next(120));
                    int bottom = std::min(480, top + 1 + next(90));
                    auto index = static_cast<std::uint8_t>(next(8));
                    for (int y = top; y < bottom; ++y)
                        std::fill_n(picture.begin() + y * 640 + left, right - left, index);
                }
            }
            std::copy(picture.begin(), picture.end(), g_back->pixels.begin());
            if (kind == 2) {
                palette[next(8)].red = static_cast<std::uint8_t>(next(256));
                platform::SetDisplayPaletteEntries(palette);
            }
            ASSERT_EQ(platform::Flip(), platform::kVideoOk);
            std::vector<std::uint8_t> indices;
            platform::Palette shown;
            ASSERT_TRUE(platform::CaptureShownIndices(&indices, shown));
            // Fetched anew after each flip because a resize invalidates the old surface. SDL owns
            // it, so the test does not free it.
            SDL_Surface* framebuffer = SDL_GetWindowSurface(window);
            ASSERT_NE(framebuffer, nullptr);
            // Makes sure the resize took effect and the expected scale applies, before that scale
            // is used to work out offsets and pixels.
            ASSERT_EQ(std::min(framebuffer->w / 640, framebuffer->h / 480), size.scale);
            const int offsetX = (framebuffer->w - 640 * size.scale) / 2;
            const int offsetY = (framebuffer->h - 480 * size.scale) / 2;
            int wrong = 0;
            int firstX = -1;
            int firstY = -1;
            for (int y = 0; y < framebuffer->h && wrong == 0; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(framebuffer->pixels) +
                                                                          static_cast<std::size_t>(y) * framebuffer->pitch);
                for (int x = 0; x < framebuffer->w; ++x) {
                    int px = (x - offsetX) / size.scale;
                    int py = (y - offsetY) / size.scale;
                    // The tests against the offsets are needed because integer division rounds
                    // towards zero. With scale 3 and offsetX 5, x = 4 gives -1 / 3 = 0, which
                    // would pass for picture column 0 although it lies in the bar.
                    bool inside = x >= offsetX && y >= offsetY && px < 640 && py < 480;
                    std::uint32_t want = 0;
                    if (inside) {
                        const platform::PaletteEntry& e = shown[indices[static_cast<std::size_t>(py) * 640 + px]];
                        want = (std::uint32_t{e.red} << 16) | (std::uint32_t{e.green} << 8) | e.blue;
                    }
                    // Only the 24 colour bits are compared; the top byte carries no colour.
                    if ((row[x] & 0xFFFFFFu) != want) {
                        // Keeps the position of the first mismatch. The row is still finished, so
                        // wrong counts that row's mismatches, and the outer loop then stops.
                        if (wrong++ == 0) {
                            firstX = x;
                            firstY = y;
                        }
                    }
                }
            }
            ASSERT_EQ(wrong, 0) << "scale " << size.scale << ", frame " << frame << ": first at " << firstX << ","
                                << firstY;
        }
    }
    platform::PresentDirectlyWhenHeadlessForTest(false);
    platform::SetWindowed(false);
}

void DrawRedSquare()
{
    // Covers columns and rows 100 to 109 of the picture, so (105, 105) lies inside the square and
    // (50, 50) outside it.
    SDL_Renderer* renderer = platform::MainRenderer();
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    SDL_Rect square{100, 100, 10, 10};
    SDL_RenderFillRect(renderer, &square);
}

TEST_F(VideoTest, OverlayIsDrawnOverThePictureOnEveryPresent)
{
    ASSERT_NE(platform::MainRenderer(), nullptr) << "the dummy driver gives a software renderer";
    platform::Palette palette;
    platform::GetDisplayPaletteEntries(palette);
    // Blue below and red above: the red and blue bytes alone tell which of the two was drawn last
    // at a point.
    palette[3] = {0, 0, 255, 0};
    platform::SetDisplayPaletteEntries(palette);
    platform::FillSurface(g_back, nullptr, 3);
    ASSERT_EQ(platform::Flip(), platform::kVideoOk);

    platform::SetOverlayDrawer(DrawRedSquare);
    // Presents again without a flip, so the picture from the last flip stays underneath. The
    // drawer is removed before the capture, which must still contain the square.
    platform::PresentOverlayFrame();
    platform::SetOverlayDrawer(nullptr);
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(platform::CaptureShownPicture(&rgb));
    // Points at the red byte of a pixel, with blue two bytes on. For (105, 105) that is (105 * 640
    // + 105) * 3 = 201915.
    auto at = [&](int x, int y) { return rgb.data() + (static_cast<std::size_t>(y) * 640 + x) * 3; };
    EXPECT_EQ(at(105, 105)[0], 255);
    EXPECT_EQ(at(105, 105)[2], 0);
    EXPECT_EQ(at(50, 50)[0], 0);
    EXPECT_EQ(at(50, 50)[2], 255);
}

TEST_F(VideoTest, LostSurfacesFailUntilRestored)
{
    platform::Surface* picture = platform::CreateSurface(8, 8, false);
    platform::FillSurface(picture, nullptr, 6);
    // The argument is the number of restore attempts that will fail, counted across surfaces: the
    // first primary restore and the first picture restore use up the two, and the next attempt on
    // each succeeds.
    platform::LoseAllSurfacesForTest(2);
    EXPECT_TRUE(picture->lost);
    EXPECT_EQ(picture->pixels[0], 0);  // contents gone: the owner refills
    EXPECT_EQ(platform::CopyFast(g_back, 0, 0, picture, {0, 0, 8, 8}, true), platform::kVideoSurfaceLost);
    EXPECT_EQ(platform::Flip(), platform::kVideoSurfaceLost);
    EXPECT_EQ(platform::RestorePrimarySurface(), platform::kVideoSurfaceLost);
    EXPECT_EQ(platform::RestoreSurface(picture), platform::kVideoSurfaceLost);
    EXPECT_EQ(platform::RestorePrimarySurface(), platform::kVideoOk);
    EXPECT_EQ(platform::RestoreSurface(picture), platform::kVideoOk);
    EXPECT_FALSE(picture->lost);
    EXPECT_EQ(platform::Flip(), platform::kVideoOk);
    platform::ReleaseSurface(picture);
}

TEST_F(VideoTest, RenderDeviceResetLosesTheSurfacesAndTheTexturesComeBack)
{
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    platform::Message message;
    // The reset is acted on while messages are pumped, so the queue has to be emptied before the
    // surfaces are seen as lost.
    while (platform::PeekMessage(&message, platform::PeekFilter::Any, true)) {}
    EXPECT_TRUE(g_back->lost);
    EXPECT_EQ(platform::Flip(), platform::kVideoSurfaceLost);
    // Restoring comes before the fill: drawing and flipping work again only once the primary
    // surface is back.
    ASSERT_EQ(platform::RestorePrimarySurface(), platform::kVideoOk);
    platform::FillSurface(g_back, nullptr, 7);
    ASSERT_EQ(platform::Flip(), platform::kVideoOk);
    EXPECT_NE(platform::RenderTarget(), nullptr);
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(platform::CaptureShownPicture(&rgb));
}

TEST_F(VideoTest, StaticColoursAreTheTwentySystemOnes)
{
    platform::Palette colours{};
    // A marker in the middle of the table, outside both blocks of static colours, shows whether
    // the call writes more than it should.
    colours[100] = {1, 2, 3, 4};
    platform::GetSystemStaticColours(colours);
    EXPECT_EQ(colours[0].red, 0);
    // Entries 0 to 9 and 246 to 255 hold the static colours. Checking 0, 9, 246 and 255 covers
    // both ends of each block, where an off-by-one would appear.
    EXPECT_EQ(colours[9].red, 166);
    EXPECT_EQ(colours[9].blue, 240);
    EXPECT_EQ(colours[246].green, 251);
    EXPECT_EQ(colours[255].red, 255);
    EXPECT_EQ(colours[255].blue, 255);
    EXPECT_EQ(colours[100].red, 1);  // the rest untouched
}

}  // namespace
