/*
 * Puts up a headless 640 x 480 display with 256 colours and shows one synthetic picture on it.
 * Set-up runs in a fixed order of clock, window, display, palette and picture, and stops at the
 * first step that fails. The picture is drawn as palette indices into the back buffer, then
 * flipped into view, and only after that can it be captured. Closing undoes the set-up and also
 * clears the dialog frame hook.
 */
#include "tests/support/display.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dialogs/dialog.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"

namespace testing_support {

namespace {

// A stand-in for a game frame: a sky of the palette's first half, a board of diamonds, snow flakes.
void DrawStandInFrame(platform::Surface* back)
{
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The sky runs from index 0 at the top to 126 at y = 299; below it the stripes use 200
            // to 219.
            auto index =
                y < 300 ? static_cast<std::uint8_t>(y * 127 / 300) : static_cast<std::uint8_t>(200 + (x + y) % 20);
            int cx = (x % 60) - 30;
            int cy = (y % 38) - 19;
            // Within each 60 x 38 cell the diamond reaches 25 pixels sideways (25 * 19 = 475,
            // under 494) and 16 up or down.
            if (y > 320 && std::abs(cx) * 19 + std::abs(cy) * 30 < 19 * 26) index = 150;
            if ((x * 7 + y * 13) % 97 == 0) index = 255;
            // Rows are stepped by the surface's pitch, which need not equal its width.
            back->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(back->pitch) +
                         static_cast<std::size_t>(x)] = index;
        }
    }
}

}  // namespace

long QuietWindowProcedure(const platform::Message& message) { return platform::DefaultWindowProcedure(message); }

bool OpenTestDisplay(platform::WindowProcedure procedure, std::vector<std::uint8_t>* frame)
{
    using namespace platform;
    UseSimulatedClock(true, 5000);
    bool ok = CreateMainWindow("Tundrop test", procedure != nullptr ? procedure : QuietWindowProcedure);
    EXPECT_TRUE(ok) << "no main window";
    if (!ok) return false;
    Surface* back = nullptr;
    // The chain stops at the first failure, so `back` is used further down only after every step
    // succeeded.
    ok = CreateDisplay() == kVideoOk && SetExclusiveFullScreen() == kVideoOk &&
         SetDisplayMode(640, 480, 8) == kVideoOk && CreatePrimarySurface(1) == kVideoOk &&
         GetBackBuffer(&back) == kVideoOk;
    EXPECT_TRUE(ok) << "no 640 x 480 x 8 display";
    if (!ok) return false;
    Palette palette;
    for (int i = 0; i < 128; ++i) {  // sky: deep blue to pale
        palette[i] = PaletteEntry{static_cast<std::uint8_t>(20 + i), static_cast<std::uint8_t>(40 + i),
                                  static_cast<std::uint8_t>(90 + i), 0};
    }
    // The lowest value, 128 - 40 = 88, is still positive, so no channel wraps.
    for (int i = 128; i < 256; ++i) {  // snow and ice
        auto v = static_cast<std::uint8_t>(i);
        palette[i] = PaletteEntry{static_cast<std::uint8_t>(v - 40), static_cast<std::uint8_t>(v - 10), v, 0};
    }
    ok = CreateDisplayPalette(palette) == kVideoOk;
    EXPECT_TRUE(ok) << "no palette";
    if (!ok) return false;
    DrawStandInFrame(back);
    ok = Flip() == kVideoOk && (frame == nullptr || CaptureShownPicture(frame));
    EXPECT_TRUE(ok) << "the frame was not shown";
    return ok;
}

void CloseTestDisplay()
{
    using namespace platform;
    SetDialogFrameHook(nullptr, nullptr);
    ReleasePrimarySurface();
    ReleaseDisplayPalette();
    ReleaseDisplay();
    DestroyMainWindow();
    UseSimulatedClock(false);
}

}  // namespace testing_support
