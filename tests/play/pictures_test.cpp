// Pictures of rounds as the player sees them, one sheet per tessel shape: the round's start, mid-round
// with changed tessels, mid-hop, and Nibbet falling off the board, compared with
// tests/golden/round_shape_K.png (the four frames at half size, left to right, top to bottom). The
// checks also read the frames themselves: Nibbet's feet on his tessel's top face, and a finished tessel
// that looks different from an unchanged one.
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "tests/play/round_fixture.h"
#include "tests/support/golden.h"

#include <string>

namespace {

using round_fixture::RoundTest;

std::vector<std::uint8_t> g_falling;  // the picture shown at the pump pass counted down to
int g_passesToCapture = 0;

void CaptureAtPass()
{
    if (g_passesToCapture > 0 && --g_passesToCapture == 0) platform::CaptureShownPicture(&g_falling);
}

std::vector<std::uint8_t> Shown()
{
    display::ComposeFrame();
    std::vector<std::uint8_t> rgb;
    platform::CaptureShownPicture(&rgb);
    return rgb;
}

// Four 640 x 480 frames into one sheet of 640 x 480, each at half size.
std::vector<std::uint8_t> Sheet(const std::vector<std::uint8_t>* frames[4])
{
    std::vector<std::uint8_t> sheet(640u * 480u * 3u, 0);
    for (int f = 0; f < 4; ++f) {
        if (frames[f]->size() < 640u * 480u * 3u) continue;
        int left = (f % 2) * 320;
        int top = (f / 2) * 240;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                for (int c = 0; c < 3; ++c)
                    sheet[(static_cast<std::size_t>(top + y) * 640 + static_cast<std::size_t>(left + x)) * 3 + c] =
                        (*frames[f])[(static_cast<std::size_t>(2 * y) * 640 + static_cast<std::size_t>(2 * x)) * 3 + c];
    }
    return sheet;
}

bool SamePixel(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x, int y)
{
    std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
    return a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
}

// How many pixels of the rectangle differ between two pictures.
int Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int left, int top, int right,
                int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += SamePixel(a, b, x, y) ? 0 : 1;
    return count;
}

class PicturesTest : public RoundTest {};

TEST_F(PicturesTest, ARoundOfEachTesselShape)
{
    settings::Settings.scrollingAllowed = 0;
    for (int shape = 1; shape <= 11; ++shape) {
        SCOPED_TRACE(shape);
        levels::RoundLayout layout = round_fixture::SmallLayout();
        layout.tesselShape = shape;
        layout.startNibbet = {4, 9};
        ASSERT_TRUE(Start(layout));
        Ticks(1);
        std::vector<std::uint8_t> start = Shown();

        // Nibbet's feet are on the top face of his tessel: his picture's lowest rows lie inside the
        // tessel's upper half.
        const display::SpriteRecord& nibbet = display::Sprites[board::kNibbetSprite];
        const display::SpriteRecord& under = display::Sprites[board::TesselSprite(4, 9)];
        EXPECT_GT(nibbet.DestBottom, under.DestTop);
        EXPECT_LT(nibbet.DestBottom, (under.DestTop + under.DestBottom) / 2 + 2);

        // Mid-round: two hops up, two tessels finished.
        frame::Input.keyDown = platform::kKeyNumpad9;
        Ticks(15);
        frame::Input.keyDown = platform::kKeyNumpad7;
        Ticks(15);
        std::vector<std::uint8_t> midRound = Shown();
        EXPECT_EQ(board::CellCode(5, 8), '+');
        EXPECT_EQ(display::Sprites[board::TesselSprite(5, 8)].ImageNo, board::TheBoard.imageBase + 2);
        const display::SpriteRecord& changed = display::Sprites[board::TesselSprite(5, 8)];
        EXPECT_GT(
            Differences(start, midRound, changed.DestLeft, changed.DestTop, changed.DestRight, changed.DestBottom), 0)
            << "a finished tessel looks different";

        // Mid-hop.
        frame::Input.keyDown = platform::kKeyNumpad1;
        Ticks(6);
        std::vector<std::uint8_t> midHop = Shown();
        Ticks(9);

        // Falling: off the right edge of the tessels, captured while he drops behind the board.
        play::PlaceNibbet(10, 5);
        frame::Input.keyDown = platform::kKeyNumpad9;
        Ticks(14);
        g_falling.clear();
        g_passesToCapture = 10 + 8;  // the half second frozen, then eight frames of the drop
        frame::PassObserver = CaptureAtPass;
        Ticks(1);
        frame::PassObserver = nullptr;
        EXPECT_EQ(play::TheGame.lives, 3) << "fell";
        ASSERT_EQ(g_falling.size(), 640u * 480u * 3u);
        EXPECT_EQ(play::TheGame.lives, 3);

        const std::vector<std::uint8_t>* frames[4] = {&start, &midRound, &midHop, &g_falling};
        std::vector<std::uint8_t> sheet = Sheet(frames);
        testing_support::ExpectMatchesGolden("round_shape_" + std::to_string(shape), sheet, 640, 480);
        frame::Run(play::EndRound());
    }
}

}  // namespace
