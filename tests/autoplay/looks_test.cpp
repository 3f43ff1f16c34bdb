// Every round of the default set reads at a glance: in the picture a round starts with, composed by the
// game itself, the tessels' top faces stand apart from the background around the board, and a changed
// tessel from an unchanged one. Contrast is the ratio of relative luminances (L1 + 0.05) / (L2 + 0.05),
// with luminance from linearised sRGB as the web's contrast rules define it; an area's luminance is the
// mean over its pixels (the light that reaches the eye from a dithered face). The background is judged at
// its darkest and its lightest over a whole turn of the colour cycling, so a flowing part of the picture
// behind the board cannot pass only at the moment of the capture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "default_round.h"
#include "game/board/board.h"
#include "game/display/sprites.h"
#include "game/settings/settings.h"
#include "platform/video/video.h"
#include "tests/play/round_fixture.h"
#include "tests/support/golden.h"

#include <gtest/gtest.h>

namespace {

constexpr double kBackgroundContrast = 3.0;
constexpr double kChangedContrast = 1.5;
// How far around the tessels the background counts as "around the board", in pixels.
constexpr int kMargin = 14;
constexpr int kCyclingEntries = 41;

double Linear(std::uint8_t channel)
{
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const std::vector<std::uint8_t>& rgb, std::size_t pixel)
{
    return 0.2126 * Linear(rgb[pixel * 3]) + 0.7152 * Linear(rgb[pixel * 3 + 1]) + 0.0722 * Linear(rgb[pixel * 3 + 2]);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

std::vector<std::uint8_t> Compose()
{
    display::ComposeFrame();
    std::vector<std::uint8_t> rgb;
    platform::CaptureShownPicture(&rgb);
    return rgb;
}

double MeanLuminance(const std::vector<std::uint8_t>& rgb, const std::vector<std::size_t>& pixels)
{
    double sum = 0;
    for (std::size_t p : pixels) sum += Luminance(rgb, p);
    return pixels.empty() ? 0 : sum / static_cast<double>(pixels.size());
}

class Looks : public round_fixture::RoundTest, public ::testing::WithParamInterface<int> {
protected:
    int Level() const { return GetParam() / 4 + 1; }
    int Round() const { return GetParam() % 4 + 1; }
    void TearDown() override
    {
        settings::Settings.backgroundAllowed = 1;
        // The round's closing sequence is not under test.
        board::TheBoard.tesselsToChange = std::max(board::TheBoard.tesselsToChange, 1);
        RoundTest::TearDown();
    }
};

TEST_P(Looks, TesselsStandApartFromTheBackgroundAndFromEachOther)
{
    ASSERT_TRUE(default_round::Start(Level(), Round()));
    std::string name = "looks_level" + std::to_string(Level()) + "_round" + std::to_string(Round());
    std::vector<std::uint8_t> start = Compose();
    testing_support::WriteScreenshot(name, start, 640, 480);

    // The tessels on the screen, where the start picture drew them.
    std::vector<int> tessels;
    for (int s = 300; s < 500; ++s) {
        const display::SpriteRecord& sprite = display::Sprites[s];
        if (sprite.Shown && sprite.DestRight > 0 && sprite.DestLeft < 640 && sprite.DestBottom > 0 &&
            sprite.DestTop < 480 && sprite.ImageNo == board::TheBoard.imageBase)
            tessels.push_back(s);
    }
    ASSERT_GE(tessels.size(), 3u) << name << ": too few unchanged tessels on the start screen";

    // The picture with the tessels alone, and with nothing but the background; the cycling held still so
    // that the three compositions share one palette.
    settings::Settings.backgroundAllowed = 0;
    std::vector<bool> keep(display::kSpriteCount, false);
    for (int s : tessels) keep[static_cast<std::size_t>(s)] = true;
    std::vector<display::SpriteRecord> saved(display::Sprites, display::Sprites + display::kSpriteCount);
    for (int s = 0; s < display::kSpriteCount; ++s) {
        if (!keep[static_cast<std::size_t>(s)]) display::Sprites[s].Shown = 0;
    }
    std::vector<std::vector<std::uint8_t>> states;
    for (int state = 0; state < 3; ++state) {
        for (int s : tessels) display::Sprites[s].ImageNo = board::TheBoard.imageBase + state;
        states.push_back(Compose());
    }
    for (int s : tessels) display::Sprites[s].Shown = 0;
    std::vector<std::uint8_t> background = Compose();

    // Top faces: the middle of each tessel's top diamond (58 x 29, centred 11.5 above the picture's centre),
    // away from its outline. Around the board: background pixels near a tessel that no tessel covers.
    std::vector<std::size_t> faces, around;
    std::vector<bool> marked(640u * 480u, false);
    for (int s : tessels) {
        const display::SpriteRecord& t = saved[static_cast<std::size_t>(s)];
        double cx = (t.DestLeft + t.DestRight) / 2.0, cy = (t.DestTop + t.DestBottom) / 2.0 - 11.5;
        for (int y = t.DestTop - kMargin; y < t.DestBottom + kMargin; ++y) {
            for (int x = t.DestLeft - kMargin; x < t.DestRight + kMargin; ++x) {
                if (x < 0 || x >= 640 || y < 0 || y >= 480) continue;
                std::size_t p = static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x);
                double d = std::fabs(x + 0.5 - cx) / 29.0 + std::fabs(y + 0.5 - cy) / 14.5;
                if (d < 0.7) faces.push_back(p);
                bool bare = true;
                for (int c = 0; c < 3; ++c) bare = bare && states[0][p * 3 + c] == background[p * 3 + c];
                if (bare && !marked[p]) {
                    marked[p] = true;
                    around.push_back(p);
                }
            }
        }
    }
    ASSERT_FALSE(around.empty()) << name << ": no background shows around the board";

    double top[3];
    for (int state = 0; state < 3; ++state) top[state] = MeanLuminance(states[static_cast<std::size_t>(state)], faces);
    // The background over one turn of the cycling.
    settings::Settings.backgroundAllowed = 1;
    double darkest = 1, lightest = 0;
    for (int turn = 0; turn < kCyclingEntries; ++turn) {
        double l = MeanLuminance(Compose(), around);
        darkest = std::min(darkest, l);
        lightest = std::max(lightest, l);
    }
    std::printf("%s: shape %d, background %d, colour %d; luminance: tops %.3f %.3f %.3f, around %.3f..%.3f\n",
                name.c_str(), levels::Layout.tesselShape, levels::Layout.background, levels::Layout.backgroundColor,
                top[0], top[1], top[2], darkest, lightest);
    for (int state = 0; state < 3; ++state) {
        double worst = std::min(Contrast(top[state], darkest), Contrast(top[state], lightest));
        if (darkest < top[state] && top[state] < lightest) worst = 1;
        EXPECT_GE(worst, kBackgroundContrast) << name << ": top faces in state " << state
                                              << " against the background around the board";
    }
    EXPECT_GE(Contrast(top[1], top[0]), kChangedContrast) << name << ": half-changed against unchanged";
    EXPECT_GE(Contrast(top[2], top[0]), kChangedContrast) << name << ": finished against unchanged";
}

std::string RoundName(const ::testing::TestParamInfo<int>& info)
{
    return "Level" + std::to_string(info.param / 4 + 1) + "Round" + std::to_string(info.param % 4 + 1);
}

INSTANTIATE_TEST_SUITE_P(DefaultSet, Looks, ::testing::Range(0, levels::kLevels* levels::kRoundsPerLevel), RoundName);

}  // namespace
