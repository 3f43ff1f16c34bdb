// Pictures of rounds as the player sees them: a round of each tessel shape at its start, mid-round with
// changed tessels, mid-hop and falling, written to build-test/screenshots/ for looking at.
#include "game/board/board.h"
#include "game/display/sprites.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "game/shell/shell_state.h"
#include "platform/keys.h"
#include "tests/play/round_fixture.h"

namespace {

using round_fixture::RoundTest;

class PicturesTest : public RoundTest {};

TEST_F(PicturesTest, DefaultSetRoundOne)
{
    settings::Settings.scrollingAllowed = 0;
    levels::RoundLayout layout = round_fixture::SmallLayout();
    ASSERT_TRUE(Start(layout));
    Ticks(1);
    display::ComposeFrame();
    EXPECT_TRUE(round_fixture::Capture("round_start"));
    shell::KeyDownCode = platform::kKeyNumpad3;
    Ticks(6);
    display::ComposeFrame();
    EXPECT_TRUE(round_fixture::Capture("round_midhop"));
}

}  // namespace
