// A round in play on a small board: hops by keypad, joystick and mouse, the fall and the hit with their
// sequences, the pause, a minimised window, F4, Alt+I, the view with scrolling on and off, and how a
// round ends.
#include "game/play/round.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/settings/settings.h"
#include "game/shell/startup.h"
#include "game/shell/window_proc.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/play/round_fixture.h"
#include "tests/support/test_support.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using round_fixture::RoundTest;

class PlayTest : public RoundTest {
protected:
    // Nibbet's cell is already the target when a hop begins, so the cell alone doesn't prove a
    // landing. The check therefore also wants the hop finished and the sprite shown at the
    // standing point of that cell.
    void ExpectStandingOn(int x, int y)
    {
        EXPECT_FALSE(play::TheNibbet.hopping);
        EXPECT_EQ(play::TheNibbet.nibbetX, x);
        EXPECT_EQ(play::TheNibbet.nibbetY, y);
        const display::SpriteRecord& r = display::Sprites[board::kNibbetSprite];
        EXPECT_TRUE(r.Shown);
        EXPECT_EQ(r.X, board::StandingPoint(x, y).x);
        EXPECT_EQ(r.Y, board::StandingPoint(x, y).y);
    }
};

// One hop from the start cell of SmallLayout. The direction also serves as an index into the key
// table of the keypad test.
struct HopCase {
    int direction;
    int x, y;  // the target from (5, 4)
};
constexpr HopCase kHops[] = {
    {board::UpLeft, 4, 3}, {board::UpRight, 6, 3}, {board::DownLeft, 4, 5}, {board::DownRight, 6, 5}};

TEST_F(PlayTest, KeypadHopsInEachDirectionChangeTheTessel)
{
    // Indexed by direction, so the order must follow the values of the board's direction
    // constants. Slot 0 only fills the place before the first direction.
    const int keys[] = {0, platform::kKeyNumpad1, platform::kKeyNumpad3, platform::kKeyNumpad9, platform::kKeyNumpad7};
    for (const HopCase& c : kHops) {
        ASSERT_TRUE(Start(round_fixture::SmallLayout()));
        int before = board::TheBoard.tesselsToChange;
        frame::Input.keyDown = keys[c.direction];
        Ticks(1);
        EXPECT_TRUE(play::TheNibbet.hopping) << c.direction;
        EXPECT_EQ(play::TheNibbet.nibbetX, c.x) << "his cell is the target from the hop's start";
        EXPECT_EQ(play::TheRound.heldKey, 0);
        // A hop lasts 15 ticks: the one above that starts it and these 14.
        Ticks(14);
        ExpectStandingOn(c.x, c.y);
        EXPECT_EQ(board::CellCode(c.x, c.y), '+') << c.direction;
        EXPECT_EQ(board::TheBoard.tesselsToChange, before - 1);
        EXPECT_EQ(play::TheGame.score, 25);
        EXPECT_EQ(display::Sprites[board::kFirstScoreSprite + 4].ImageNo, 77 + 2);
        // Each pass of the loop starts its own round, so this one is closed first.
        frame::Run(play::EndRound());
    }
}

// The first 5 + 1 + 9 ticks complete one hop to (6, 5). The key stored last, keypad 1, then leads
// down-left to (5, 6). Had keypad 9 survived, he would have gone up to (7, 4) instead. The last 15
// ticks show that a key code is used up by the hop it starts.
TEST_F(PlayTest, AKeyPressedDuringAHopStartsTheNextOne)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    frame::Input.keyDown = platform::kKeyNumpad3;
    Ticks(5);
    frame::Input.keyDown = platform::kKeyNumpad9;  // two presses in one hop: the code holds the last
    Ticks(1);
    frame::Input.keyDown = platform::kKeyNumpad1;
    Ticks(9);
    ExpectStandingOn(6, 5);
    Ticks(15);
    ExpectStandingOn(5, 6);
    Ticks(15);
    ExpectStandingOn(5, 6);  // no third hop
}

// A hop needs one vertical and one horizontal direction together. The last two cases push along a
// single axis and must leave Nibbet on (5, 4).
TEST_F(PlayTest, JoystickHopsOnlyOnDiagonals)
{
    struct Case {
        int up, down, left, right;
        int x, y;
    } cases[] = {{1, 0, 1, 0, 4, 3}, {1, 0, 0, 1, 6, 3}, {0, 1, 1, 0, 4, 5},
                 {0, 1, 0, 1, 6, 5}, {0, 0, 0, 1, 5, 4}, {1, 0, 0, 0, 5, 4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Start(round_fixture::SmallLayout()));
        frame::Input.inputMode = 2;
        // All four directions are written for every case, so nothing stays pushed from the case
        // before.
        frame::Input.joystick.up = c.up;
        frame::Input.joystick.down = c.down;
        frame::Input.joystick.left = c.left;
        frame::Input.joystick.right = c.right;
        // The stick stays pushed throughout. Stopping after 15 ticks looks at the board just as
        // the first hop lands, before another can begin.
        Ticks(15);
        ExpectStandingOn(c.x, c.y);
        frame::Run(play::EndRound());
    }
}

// The signs of dx and dy choose the direction: (-5, -5) is up-left and leads to (4, 3), (5, 5) is
// down-right and leads to (6, 5). An offset of 0 on either axis belongs to no quadrant, so a click
// there starts nothing.
TEST_F(PlayTest, MouseHopsByQuadrantAroundTheReferencePoint)
{
    struct Case {
        int scrolling;
        int dx, dy;  // pointer relative to the reference point
        int x, y;
        int pointerMode;
    } cases[] = {
        {1, -5, -5, 4, 3, 1}, {1, 5, -5, 6, 3, 3}, {1, -5, 5, 4, 5, 2},  {1, 5, 5, 6, 5, 4},
        {1, 0, 5, 5, 4, 0},   {1, 5, 0, 5, 4, 0},  {0, -5, -5, 4, 3, 1}, {0, 5, 5, 6, 5, 4},
    };
    for (const Case& c : cases) {
        settings::Settings.scrollingAllowed = c.scrolling;
        ASSERT_TRUE(Start(round_fixture::SmallLayout()));
        frame::Input.inputMode = 1;
        int rx = 0, ry = 0;
        play::MouseReferencePoint(&rx, &ry);
        // With scrolling on, the reference point is a fixed place on the screen. With scrolling
        // off it depends on where Nibbet stands, so it is worked out from his standing point.
        if (c.scrolling) {
            EXPECT_EQ(rx, 301);
            EXPECT_EQ(ry, 161);
        } else {
            EXPECT_EQ(rx, board::StandingPoint(5, 4).x - 10);
            EXPECT_EQ(ry, board::StandingPoint(5, 4).y + 36);
        }
        frame::Input.pointerX = rx + c.dx;
        frame::Input.pointerY = ry + c.dy;
        frame::Input.clicked = 1;
        // Called directly rather than through a tick, so that the click and the pointer mode can
        // be read before anything else changes them.
        play::StartHopFromInput();
        // The click is used up whether or not it started a hop.
        EXPECT_EQ(frame::Input.clicked, 0);
        // While a hop is running the pointer mode is expected to be 0, whatever the quadrant.
        EXPECT_EQ(play::TheRound.pointerMode, play::TheNibbet.hopping ? 0 : c.pointerMode);
        frame::Input.clicked = 0;
        play::StartHopFromInput();
        EXPECT_EQ(play::TheRound.pointerMode, play::TheNibbet.hopping ? 0 : c.pointerMode);
        if (!play::TheNibbet.hopping) {
            // The quadrant alone, without a click, shows the hop arrow.
            frame::Input.pointerX = rx + c.dx;
            play::StartHopFromInput();
            EXPECT_EQ(play::TheRound.pointerMode, c.pointerMode) << c.dx << "," << c.dy;
        }
        // Enough ticks to finish the hop begun above. No click is left by now, so a second hop
        // can't follow.
        Ticks(15);
        ExpectStandingOn(c.x, c.y);
        frame::Run(play::EndRound());
    }
}

// The limit lies between pointer rows 29 and 30. The same click at x = 10 is ignored in row 29 and
// accepted in row 30, where it counts as up-left and leads to (4, 3).
TEST_F(PlayTest, AClickInTheTopRowsStartsNoHop)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    frame::Input.inputMode = 1;
    frame::Input.pointerX = 10;
    frame::Input.pointerY = 29;
    frame::Input.clicked = 1;
    Ticks(15);
    ExpectStandingOn(5, 4);
    frame::Input.pointerY = 30;
    // The click is set afresh for the second try, as the first one must not be relied on to have
    // stayed pending.
    frame::Input.clicked = 1;
    Ticks(15);
    ExpectStandingOn(4, 3);
}

// From (0, 1), keypad 7 aims at (-1, 0) and keypad 9 at (1, 0), both off the board, while keypad 3
// aims at the stray letter on (1, 2). A refused hop differs from one onto an empty cell, which is
// carried out and ends in a fall. Here no life is lost.
TEST_F(PlayTest, RefusedHopsLeaveNibbetWhereHeIs)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    layout.startNibbet = {0, 1};  // top-left corner: up is row 0, left is column -1
    // The lines array counts rows from 0, so board row 2 is index 1. The column index is the same
    // in both.
    layout.lines[1][1] = 'x';     // (1, 2): a stray letter
    ASSERT_TRUE(Start(layout));
    for (int key : {platform::kKeyNumpad7, platform::kKeyNumpad9, platform::kKeyNumpad3}) {
        frame::Input.keyDown = key;
        Ticks(1);
        EXPECT_EQ(play::TheRound.heldKey, 0) << "used up although refused";
        EXPECT_FALSE(play::TheNibbet.hopping) << key;
    }
    ExpectStandingOn(0, 1);
    EXPECT_EQ(play::TheGame.lives, 4);
}

// Keypad 3 leads from (1, 10) to (2, 11), where there is nothing to land on. The whole fall is
// played inside the fifteenth tick, so when Ticks returns the life is gone, the sprites of the
// sequence are hidden and Nibbet stands on his start again.
TEST_F(PlayTest, AFallTakesALifeAndPutsNibbetBackOnHisStart)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    layout.startNibbet = {1, 10};
    ASSERT_TRUE(Start(layout));
    std::uint32_t before = platform::Milliseconds();
    frame::Input.keyDown = platform::kKeyNumpad3;  // onto row 11, which is empty
    Ticks(15);
    EXPECT_EQ(play::TheGame.lives, 3);
    EXPECT_EQ(play::TheRound.falling, 0);
    ExpectStandingOn(1, 10);
    EXPECT_EQ(display::Sprites[board::kNibbetSprite].ImageNo, 2);
    EXPECT_FALSE(display::Sprites[board::kFallingSprite].Shown);
    EXPECT_FALSE(display::Sprites[board::kExclamationSprite].Shown);
    EXPECT_TRUE(display::Sprites[266].Shown);
    EXPECT_FALSE(display::Sprites[269].Shown) << "three lives show two spare";
    // At least 825 ms for the hop's ticks, 550 ms for the freeze and 1000 ms for the crash: 2375
    // ms in all, measured on the simulated clock.
    EXPECT_GE(platform::Milliseconds() - before, 15u * 55u + 10u * 55u + 1000u) << "the freeze and the crash wait";
}

TEST_F(PlayTest, AHitTakesALifeButNotWhileRiding)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    frame::Input.keyDown = platform::kKeyNumpad3;
    Ticks(3);
    // The hit is raised once and not repeated. It must stay pending through the riding tick, in
    // which it costs nothing, and take the life in the first tick after riding is cleared.
    play::TheRound.hit = 1;
    play::TheRound.riding = 1;
    Ticks(1);
    EXPECT_EQ(play::TheGame.lives, 4);
    play::TheRound.riding = 0;
    Ticks(1);
    EXPECT_EQ(play::TheGame.lives, 3);
    EXPECT_EQ(play::TheRound.hit, 0);
    EXPECT_FALSE(display::Sprites[board::kExclamationSprite].Shown);
    EXPECT_TRUE(play::TheNibbet.hopping) << "the hop goes on";
    // 3 + 1 + 1 + 10 makes the usual 15 ticks, so the hit sequence neither adds to the hop nor
    // cuts it short.
    Ticks(10);
    ExpectStandingOn(6, 5);
}

// Both causes of losing a life meet in the fifteenth tick, when he lands on the empty cell (2, 11)
// with a hit already pending. Starting from a single life makes a double loss visible as -1. The
// hit must also be cleared, although the fall has taken the life.
TEST_F(PlayTest, AFallAndAHitInOneTickCostOneLife)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    layout.startNibbet = {1, 10};
    ASSERT_TRUE(Start(layout));
    settings::Settings.lives = 1;
    play::TheGame.lives = 1;
    frame::Input.keyDown = platform::kKeyNumpad3;
    Ticks(14);
    play::TheRound.hit = 1;  // a ball touched him in this tick, then he lands on nothing
    Ticks(1);
    EXPECT_EQ(play::TheGame.lives, 0) << "not -1";
    EXPECT_EQ(play::TheRound.hit, 0);
    EXPECT_FALSE(play::RoundGoesOn());
}

TEST_F(PlayTest, HigherDifficultyHopsInEightTicks)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    // Two updates in each tick cover the 15 steps of a hop in 8 ticks: 7 ticks make 14 steps and
    // the eighth brings the landing. The update left over in that tick must not move him on.
    play::TheRound.updatesPerTick = 2;
    frame::Input.keyDown = platform::kKeyNumpad7;
    Ticks(7);
    EXPECT_TRUE(play::TheNibbet.hopping);
    Ticks(1);
    ExpectStandingOn(4, 3);
}

// Both requests need two ticks. The message is dispatched by the pump pass of the first tick,
// which only records the request, and the following tick acts on it. That is why the state is
// checked between the two.
TEST_F(PlayTest, F4EndsTheGameAndAltIWinsTheRound)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    PostKey(platform::kKeyF4, true);
    Ticks(1);
    EXPECT_EQ(frame::Input.reset, 1);
    Ticks(1);
    EXPECT_EQ(play::TheGame.lives, 0);
    EXPECT_FALSE(play::RoundGoesOn());
    frame::Run(play::EndRound());
    // Read after EndRound, as the result of a round is looked at once it has been closed.
    EXPECT_EQ(play::TheRound.roundFailed, 1);

    // The game above ended with no lives left. Start resets the game, so the second half begins
    // with a fresh one.
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    frame::Input.keyDown = platform::kKeyNumpad3;
    // Stops in the middle of a hop, so the win is requested while Nibbet is in the air.
    Ticks(4);
    PostSystemChar('i');
    Ticks(1);
    EXPECT_TRUE(play::RoundGoesOn()) << "the round ends after the next tick";
    Ticks(1);
    EXPECT_EQ(board::TheBoard.tesselsToChange, 0);
    EXPECT_EQ(settings::Settings.cheatUsed, 1);
    EXPECT_FALSE(play::RoundGoesOn());
    frame::Run(play::EndRound());
    EXPECT_EQ(play::TheRound.roundFailed, 0);
}

TEST_F(PlayTest, ARoundWonAndLostInOneTickIsLost)
{
    levels::RoundLayout layout = round_fixture::SmallLayout();
    // Leaves three tessels: (1, 4) and (3, 4) in row 4, and (2, 5) in row 5. The rows not given
    // are blanked.
    round_fixture::SetRows(layout, {"", "", "", " . .", "  . "});
    layout.startNibbet = {3, 4};
    ASSERT_TRUE(Start(layout));
    // The count is forced down to 1, so the single landing on (2, 5) completes the board although
    // (1, 4) and (3, 4) haven't been changed.
    board::TheBoard.tesselsToChange = 1;
    play::TheGame.lives = 1;
    frame::Input.keyDown = platform::kKeyNumpad1;  // onto (2, 5): the last tessel
    // Ends one tick before the landing, so the hit set next falls in the same tick as the last
    // tessel. Both end conditions then hold, with no tessels and no lives left, and the loss must
    // decide.
    Ticks(14);
    play::TheRound.hit = 1;
    Ticks(1);
    EXPECT_EQ(board::TheBoard.tesselsToChange, 0);
    EXPECT_EQ(play::TheGame.lives, 0);
    frame::Run(play::EndRound());
    EXPECT_EQ(play::TheRound.roundFailed, 1);
}

// Compares the hop step and the arrow phase before and after two ticks in a minimised window.
// Neither may move.
TEST_F(PlayTest, TheRoundClockStandsStillWhileMinimised)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    frame::Input.keyDown = platform::kKeyNumpad3;
    Ticks(5);
    int step = play::TheNibbet.hopStep;
    int arrow = board::Status.arrowPhase;
    platform::SetMinimisedForTest(true);
    frame::QuitRequested = 1;  // lets the pump's park return at once
    frame::Run(play::Tick());
    frame::Run(play::Tick());
    EXPECT_EQ(play::TheNibbet.hopStep, step);
    EXPECT_EQ(board::Status.arrowPhase, arrow);
    platform::SetMinimisedForTest(false);
    // Must be taken back before play goes on, as it was raised only to get through the minimised
    // ticks.
    frame::QuitRequested = 0;
    // 5 ticks before and 10 after make one full hop, so the two minimised ticks counted for
    // nothing.
    Ticks(10);
    ExpectStandingOn(6, 5);
}

// The key that opens the pause, 40 mouse moves and the key that closes it are all queued
// beforehand, because the pause runs inside a single call of Ticks and the test can't step in. The
// moves stand in front of the closing key, so the pause has to work through them in passes of its
// own while the hop stands still.
TEST_F(PlayTest, PauseWaitsForAKeyAndOnlyDuringARound)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    frame::Input.keyDown = platform::kKeyNumpad3;
    Ticks(3);
    int step = play::TheNibbet.hopStep;
    std::uint32_t before = platform::Milliseconds();
    PostKey('P', true);  // the pause opens inside the next pump pass
    for (int i = 0; i < 40; ++i) {
        platform::Message move;
        move.kind = platform::MessageKind::MouseMove;
        platform::PostMessage(move);
    }
    PostKey(platform::kKeyF6, true);
    Ticks(1);
    EXPECT_EQ(play::TheNibbet.hopStep, step + 1) << "one tick, however long the pause";
    EXPECT_GE(platform::Milliseconds() - before, 20u * 55u) << "the pause ran its own passes";
    EXPECT_FALSE(display::Sprites[292].Shown);
    // The key that closed the pause is used up and doesn't reach the round as input.
    EXPECT_EQ(frame::Input.keyUp, 0);
    EXPECT_EQ(frame::Input.pause, 0);
    Ticks(12);
    ExpectStandingOn(6, 5);

    // Outside a ticking round it does nothing.
    frame::Run(play::EndRound());
    // Cleared so that the quick return below can't come from a key left over from the round.
    frame::Input.keyUp = 0;
    before = platform::Milliseconds();
    frame::Run(play::PauseGame());
    // An unchanged simulated clock shows that no pass was waited for.
    EXPECT_EQ(platform::Milliseconds(), before);
}

// With scrolling on, his centre is drawn at a fixed (316, 180). With it off, the board stays put
// and he appears at his own place on it, 134 + 150 = 284 across and 18 + 152 + 50 = 220 down.
// ViewX and ViewY hold his standing point in both cases.
TEST_F(PlayTest, TheViewFollowsNibbetWhenScrolling)
{
    struct Case {
        int scrolling;
        int screenX, screenY;  // where Nibbet's centre is drawn, standing on (5, 4)
    } cases[] = {{1, 316, 180}, {0, 134 + 150, 18 + 152 + 50}};
    for (const Case& c : cases) {
        settings::Settings.scrollingAllowed = c.scrolling;
        ASSERT_TRUE(Start(round_fixture::SmallLayout()));
        Ticks(1);
        // The destination rectangle is read only after a frame has been composed, since it
        // describes where the sprite was drawn.
        display::ComposeFrame();
        const display::SpriteRecord& r = display::Sprites[board::kNibbetSprite];
        EXPECT_EQ((r.DestLeft + r.DestRight) / 2, c.screenX) << c.scrolling;
        EXPECT_EQ((r.DestTop + r.DestBottom) / 2, c.screenY) << c.scrolling;
        // While he is hidden (falling, leaving) the view stays where it was.
        display::HideSprite(board::kNibbetSprite);
        display::ComposeFrame();
        EXPECT_EQ(display::ViewX, board::StandingPoint(5, 4).x);
        EXPECT_EQ(display::ViewY, board::StandingPoint(5, 4).y);
        frame::Run(play::EndRound());
    }
}

TEST_F(PlayTest, ASetThatMustScrollTurnsScrollingOn)
{
    settings::Settings.scrollingAllowed = 0;
    round_fixture::WriteSet(round_fixture::SmallLayout());
    // WriteSet saves the set with this flag cleared, so it is raised afterwards and saved again.
    // Start can't be used here, as its own WriteSet would clear the flag once more.
    levels::Set.mustScroll = 1;
    levels::SaveRound();
    frame::GameMode = 1;
    play::ResetGame();
    ASSERT_TRUE(frame::Run(play::StartRound()));
    ASSERT_FALSE(round_fixture::Messages.empty());
    EXPECT_EQ(round_fixture::Messages[0].title, "Warning:");
    EXPECT_EQ(round_fixture::Messages[0].text,
              "You have Scrolling off and this screen\nrequires it on.  It will be turned on\nautomatically.");
    EXPECT_EQ(settings::Settings.scrollingAllowed, 1);
    frame::Run(play::EndRound());
    round_fixture::Messages.clear();
    // Scrolling is on since the first start, so the condition for the warning no longer holds.
    ASSERT_TRUE(frame::Run(play::StartRound()));
    EXPECT_TRUE(round_fixture::Messages.empty()) << "only once";
}

// A round's own MustScroll answers for it: in a set marked "must scroll", a round that says "N" plays with
// scrolling off, unscrolled and without the warning; one that says "Y" in a set that does not must scroll.
TEST_F(PlayTest, ARoundsOwnMustScrollDecidesOverTheSets)
{
    // A round flag of 0 means the round has no say, and the flag of the set decides. The warning
    // is expected exactly when scrolling is required, since every case begins with it off.
    struct Case {
        int setFlag;
        char roundFlag;
        bool warned;
    } cases[] = {{1, 'N', false}, {0, 'Y', true}, {1, 0, true}, {0, 0, false}};
    for (const Case& c : cases) {
        // A case that warns leaves scrolling on, which would keep the next one from warning, so
        // both are reset each time.
        settings::Settings.scrollingAllowed = 0;
        round_fixture::Messages.clear();
        levels::RoundLayout layout = round_fixture::SmallLayout();
        layout.mustScroll = c.roundFlag;
        round_fixture::WriteSet(layout);
        levels::Set.mustScroll = c.setFlag;
        levels::SaveRound();
        frame::GameMode = 1;
        play::ResetGame();
        ASSERT_TRUE(frame::Run(play::StartRound()));
        std::string what =
            "set " + std::to_string(c.setFlag) + ", round '" + std::string(1, c.roundFlag ? c.roundFlag : '-') + "'";
        EXPECT_EQ(!round_fixture::Messages.empty(), c.warned) << what;
        EXPECT_EQ(settings::Settings.scrollingAllowed, c.warned ? 1 : 0) << what;
        frame::Run(play::EndRound());
    }
}

// Start is used for writing the set and resetting the game, and its round is closed again before
// PlayRound takes over. With the finish request already raised, the round is won without a single
// hop.
TEST_F(PlayTest, PlayRoundRunsToTheEnd)
{
    ASSERT_TRUE(Start(round_fixture::SmallLayout()));
    frame::Run(play::EndRound());
    frame::Input.finishRound = 1;
    frame::Run(play::PlayRound());
    EXPECT_EQ(play::TheRound.roundFailed, 0);
    EXPECT_FALSE(play::RoundIsTicking());
}

}  // namespace

namespace {

// Counts the calls of the observer, to prove that it ran at all.
int g_passes = 0;

// Wins every round of level 8 at once, then ends the game with F4's request in the next level.
void WinLevelEight()
{
    ++g_passes;
    if (play::TheGame.level == 8) frame::Input.finishRound = 1;
    // The game begins in level 8, so level 1 is reached only by winning it. Without this request
    // nothing would end the game, as no one is playing.
    if (play::TheGame.level == 1) frame::Input.reset = 1;
}

class StartIntoARound : public RoundTest {};

// Begins at level 8, round 3, and lets the observer win each round until the game wraps round to
// level 1, round 1. There the reset takes the lives to 0 and PlayFromRound returns, so the values
// checked are those left by the finished game.
TEST_F(StartIntoARound, PlaysOnThroughTheRoundsItWins)
{
    levels::SetText(levels::Set.path, levels::kPathLength, (testing_support::GameDir() / "default.tdr").c_str());
    g_passes = 0;
    frame::PassObserver = WinLevelEight;
    frame::Run(shell::PlayFromRound(8, 3));
    // The observer is global and would otherwise go on changing the input of later tests.
    frame::PassObserver = nullptr;
    EXPECT_GT(g_passes, 0);
    EXPECT_EQ(play::TheGame.level, 1);
    EXPECT_EQ(play::TheGame.round, 1);
    EXPECT_EQ(play::TheGame.higherDifficulty, 1) << "after level 8 the game goes on at the higher difficulty";
    EXPECT_EQ(play::TheGame.ballSlots, 2);
    EXPECT_EQ(play::TheGame.lives, 0);
    EXPECT_EQ(frame::GameMode, 0);
    EXPECT_EQ(frame::Hooks.AddToScore, nullptr) << "the game's hooks go with it";
}

// Needs no window or display, so it does without the fixture. Levels 1 to 8 and rounds 1 to 4 are
// accepted, and no arguments at all leaves both at 0. Trailing characters as in "1x", an empty
// number, a missing or extra argument and an unknown option are refused. A refusal sets the error
// text and leaves level and round at 0.
TEST(CommandLine, OnlyARoundInRangeIsAccepted)
{
    struct Case {
        std::vector<const char*> args;
        bool ok;
        int level, round;
    } cases[] = {
        {{"tdr95"}, true, 0, 0},
        {{"tdr95", "--round", "1", "1"}, true, 1, 1},
        {{"tdr95", "--round", "8", "4"}, true, 8, 4},
        {{"tdr95", "--round", "9", "1"}, false, 0, 0},
        {{"tdr95", "--round", "0", "1"}, false, 0, 0},
        {{"tdr95", "--round", "1", "5"}, false, 0, 0},
        {{"tdr95", "--round", "1x", "1"}, false, 0, 0},
        {{"tdr95", "--round", "", "1"}, false, 0, 0},
        {{"tdr95", "--round", "1"}, false, 0, 0},
        {{"tdr95", "--round", "1", "1", "1"}, false, 0, 0},
        {{"tdr95", "--level", "1", "1"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        shell::StartOptions options;
        const char* error = nullptr;
        bool ok = shell::ParseCommandLine(static_cast<int>(c.args.size()), c.args.data(), &options, &error);
        std::string shown = c.args.size() > 2 ? c.args[2] : "";
        EXPECT_EQ(ok, c.ok) << shown;
        EXPECT_EQ(error == nullptr, c.ok) << shown;
        EXPECT_EQ(options.roundLevel, c.level) << shown;
        EXPECT_EQ(options.roundRound, c.round) << shown;
    }
}

}  // namespace

namespace {

class ReplayTest : public RoundTest {
protected:
    // A round of the default set played from program start with a fixed stream of keys: the hash of
    // every composed frame, in order.
    std::vector<std::size_t> Play()
    {
        SetUp();
        levels::SetText(levels::Set.path, levels::kPathLength, (testing_support::GameDir() / "default.tdr").c_str());
        frame::GameMode = 1;
        play::ResetGame();
        play::TheGame.level = 2;
        play::TheGame.jumpTwice = 1;
        std::vector<std::size_t> frames;
        if (!frame::Run(play::StartRound())) return frames;
        const int keys[] = {platform::kKeyNumpad3, platform::kKeyNumpad1, platform::kKeyNumpad9, platform::kKeyNumpad7};
        for (int tick = 0; tick < 240 && play::RoundGoesOn(); ++tick) {
            // A key every 17 ticks leaves room for a 15-tick hop. The order is down-right,
            // down-left, up-right, up-left, which leads back to the first cell after four hops if
            // none is refused or interrupted.
            if (tick % 17 == 0) frame::Input.keyDown = keys[(tick / 17) % 4];
            frame::Run(play::Tick());
            std::vector<std::uint8_t> rgb;
            platform::CaptureShownPicture(&rgb);
            // The bytes go through a string because the standard library has no hash for a vector
            // of bytes. Keeping one hash per frame avoids storing every picture.
            frames.push_back(std::hash<std::string>{}(std::string(rgb.begin(), rgb.end())));
        }
        frame::Run(play::EndRound());
        return frames;
    }
};

TEST_F(ReplayTest, TheSameInputPlaysTheSameFrames)
{
    std::vector<std::size_t> first = Play();
    long long score = play::TheGame.score;
    std::vector<std::size_t> second = Play();
    // Two empty or very short runs would compare equal and prove nothing, so a minimum length is
    // required first.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    // The score of the first run was saved before the second one reset the game.
    EXPECT_EQ(play::TheGame.score, score);
    EXPECT_GT(score, 0) << "the stream of keys changed tessels";
}

}  // namespace
