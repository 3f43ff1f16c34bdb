// The window procedure's message table and command keys, the frame pump (message limit, pacing, key
// folding, pointer, joystick, pause and minimised parking) and the random draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/songs.h"
#include "game/display/pointer.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/shell/window_proc.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system/clock.h"
#include "platform/video/joystick.h"
#include "platform/video/keys.h"
#include "platform/video/window.h"

namespace {

using platform::Message;
using platform::MessageKind;

// Holds the messages in the order they reached Recording. Tests that call shell::WindowProcedure
// directly add nothing here; messages have to come through the pump.
std::vector<Message> g_dispatched;
int g_hookCalls[4] = {};  // exit, menu, help, end game
int g_score = 0;
int g_pauses = 0;
// Message boxes and message dialogs both end up here, so a test can check a warning without
// knowing which of the two showed it.
std::vector<platform::RecordedMessageBox> g_boxes;

// Stands in for the window procedure during the pump tests: it notes the message and then hands it
// on, so the real effects on the input still happen.
long Recording(const Message& message)
{
    g_dispatched.push_back(message);
    // A timer message serves as the user restoring the window, which lets a test end the parking
    // from inside the pump's own loop.
    if (message.kind == MessageKind::Timer) platform::SetMinimisedForTest(false);
    return shell::WindowProcedure(message);
}

int AnswerBox(const platform::RecordedMessageBox& box)
{
    g_boxes.push_back(box);
    return platform::kMessageBoxOk;
}

// Files a dialog in the form of a message box, title as caption. The icon, buttons and owner are
// fixed fillers, so checks on them would say nothing about the dialog.
int AnswerMessage(const char* text, const char* title, bool)
{
    g_boxes.push_back({title, text, platform::MessageBoxIcon::None, platform::MessageBoxButtons::Ok, true});
    return ui::kYes;
}

// Puts the shared globals, hooks, clock and queue into a known state before each test. The hooks
// are counters, so a test sees that a command was carried out without any window opening.
class ShellInput : public testing::Test {
protected:
    void SetUp() override
    {
        frame::ResetRunState();
        platform::ClearCloseSignalForTest();
        display::ClearAllSprites();
        platform::SetWindowProcedure(Recording);
        Message m;
        // Messages left over from an earlier test would use up the pump's limit per pass and shift
        // the expected order, so the queue is emptied first.
        while (platform::PeekMessage(&m, platform::PeekFilter::Any, true)) {}
        g_dispatched.clear();
        for (int& calls : g_hookCalls) calls = 0;
        g_score = 0;
        g_pauses = 0;
        g_boxes.clear();
        frame::Hooks.ConfirmExit = [] { ++g_hookCalls[0]; };
        frame::Hooks.OpenMenu = []() -> frame::Task<> {
            ++g_hookCalls[1];
            co_return;
        };
        frame::Hooks.OpenHelp = [] { ++g_hookCalls[2]; };
        frame::Hooks.EndRunningGame = [] { ++g_hookCalls[3]; };
        frame::Hooks.AddToScore = [](int points) { g_score += points; };
        frame::PauseScreen = []() -> frame::Task<> {
            ++g_pauses;
            co_return;
        };
        platform::SetMessageBoxHook(AnswerBox);
        ui::SetMessageDialogHook(AnswerMessage);
        platform::UseSimulatedClock(true, 10000);
        // With the clock at 10000, a deadline of 0 is long past, so a test's first paced pass does
        // not wait.
        frame::NextPassTime = 0;
        display::PointerTick = 0;
        settings::Settings = settings::GameSettings{};
    }
    void TearDown() override
    {
        // Hooks, joystick script and clock are process-wide, so they are taken out again for the
        // tests that follow.
        frame::Hooks = frame::CommandHooks{};
        frame::PauseScreen = nullptr;
        platform::SetMessageBoxHook(nullptr);
        ui::SetMessageDialogHook(nullptr);
        platform::ClearJoystickScriptForTest();
        platform::UseSimulatedClock(false);
    }
    static Message Key(MessageKind kind, int key)
    {
        Message m;
        m.kind = kind;
        m.key = key;
        return m;
    }
    static Message Mouse(MessageKind kind, int x, int y)
    {
        Message m;
        m.kind = kind;
        m.x = x;
        m.y = y;
        return m;
    }
    // For messages that carry neither a key nor a position: system commands use the second
    // argument, system characters the third, and Paint, Timer or Destroy need neither.
    static Message Of(MessageKind kind, int command = 0, int character = 0)
    {
        Message m;
        m.kind = kind;
        m.command = command;
        m.character = character;
        return m;
    }
};

// --- The window procedure. ---------------------------------------------------------------------------------

TEST_F(ShellInput, PointerIsTheMousePlus16AndClicksLastOneMessage)
{
    // The return values differ by message: 0 for a mouse move here, 1 for the paint below.
    EXPECT_EQ(shell::WindowProcedure(Mouse(MessageKind::MouseMove, 0, 0)), 0);
    EXPECT_EQ(frame::Input.pointerX, 16);
    EXPECT_EQ(frame::Input.pointerY, 16);

    shell::WindowProcedure(Mouse(MessageKind::LeftButtonUp, 100, 50));
    EXPECT_EQ(frame::Input.clicked, 1);
    EXPECT_EQ(frame::Input.pointerX, 116);
    EXPECT_EQ(frame::Input.pointerY, 66);
    // A click lasts until the next message of whatever kind, so even a paint clears it.
    EXPECT_EQ(shell::WindowProcedure(Of(MessageKind::Paint)), 1);
    EXPECT_EQ(frame::Input.clicked, 0);

    // The second press of a double click counts as a click too, while a plain button press does
    // not and clears the one before.
    shell::WindowProcedure(Mouse(MessageKind::LeftButtonDoubleClick, 1, 1));
    EXPECT_EQ(frame::Input.clicked, 1);
    shell::WindowProcedure(Mouse(MessageKind::LeftButtonDown, 1, 1));
    EXPECT_EQ(frame::Input.clicked, 0);
}

TEST_F(ShellInput, KeyDownRecordsTheCodeWithTheDiagonalsOnTheNumericPad)
{
    // Each pair is the code sent and the code expected. Home, End, Page Up and Page Down become
    // the pad's 7, 1, 9 and 3 (103, 97, 105, 99); other codes, the pad's own 103 among them, pass
    // unchanged.
    const int cases[][2] = {
        {platform::kKeyHome, 103},
        {platform::kKeyEnd, 97},
        {platform::kKeyPageUp, 105},
        {platform::kKeyPageDown, 99},
        {'G', 'G'},
        {platform::kKeyReturn, 13},
        {103, 103},
    };
    for (const auto& c : cases) {
        shell::WindowProcedure(Key(MessageKind::KeyDown, c[0]));
        EXPECT_EQ(frame::Input.keyDown, c[1]) << c[0];
    }
    shell::WindowProcedure(Key(MessageKind::KeyUp, platform::kKeyHome));
    EXPECT_EQ(frame::Input.keyUp, platform::kKeyHome);  // key up keeps the real code
}

// The four states the command keys meet.
enum class State { Choice, FrontEnd, Game, Editor };

// Choice is the state with all three flags at 0. A running game sets both GameMode and
// GameInProgress, while the editor leaves GameMode at 0.
void EnterState(State state)
{
    frame::GameMode = state == State::FrontEnd || state == State::Game ? 1 : 0;
    frame::GameInProgress = state == State::Game ? 1 : 0;
    frame::EditorMode = state == State::Editor ? 1 : 0;
}

// What a message did, as the names of the effects seen, in a fixed order.
std::string EffectsSeen()
{
    std::string seen;
    // Joins the names with single spaces, so a message with two effects gives a string that
    // matches neither expected name alone.
    auto note = [&seen](bool happened, const char* name) {
        if (!happened) return;
        if (!seen.empty()) seen += ' ';
        seen += name;
    };
    // The counts are compared with exactly 1, so a hook that runs twice drops its name and fails
    // the row.
    note(g_hookCalls[0] == 1, "exit");
    // Reads the request and not the OpenMenu counter, because the window procedure merely asks for
    // the window and a later pass opens it.
    note(frame::Input.menu == 1, "menu");
    note(g_hookCalls[2] == 1, "help");
    // F2 has to set all of these together. The end of the running game must still be a request
    // here, with its hook not yet called, since the pump carries it out.
    note(frame::Input.quickStart == 1 && frame::Input.startGame == 1 && frame::Input.rawKeys == 1 &&
             frame::Input.keyUp == platform::kKeyF2 && frame::Input.endGame == 1 && g_hookCalls[3] == 0,
         "quickstart");
    note(frame::Input.reset == 1, "reset");
    note(frame::Input.pause == 1, "pause");
    // Finishing the round by key must also mark the cheat as used; without the mark the effect
    // goes unnamed and the row fails.
    note(frame::Input.finishRound == 1 && settings::Settings.cheatUsed == 1, "finish");
    note(frame::Input.addPoints == 5000 && g_score == 0, "score");  // added by the pass, after its messages
    note(frame::Input.inputMode == 2 && frame::Input.joystick.present == 1 && frame::Input.pointerShown == 0,
         "joystick");
    // Needs the pointer shown as well as the mode, so a mode left at 1 without a visible pointer
    // is not taken for F6.
    note(frame::Input.inputMode == 1 && frame::Input.pointerShown == 1, "mouse");
    note(frame::QuitRequested == 1, "quit");
    return seen;
}

TEST_F(ShellInput, EachCommandKeyInEachState)
{
    using K = MessageKind;
    platform::JoystickState centred;
    // F5 needs a stick to be connected; without this script it would end in a warning and not in
    // the joystick effect.
    platform::SetJoystickScriptForTest(true, centred);
    struct Case {
        const char* name;
        Message message;
        const char* choice;
        const char* frontEnd;
        const char* game;
        const char* editor;
    };
    // Each row gives the message and its effect in the four states; an empty string means that
    // none of the noted effects may appear. The kind matters too: Esc and F1 act on key down, F2
    // and the pause keys on release.
    const Case cases[] = {
        {"Esc", Key(K::KeyDown, platform::kKeyEscape), "exit", "exit", "exit", "exit"},
        {"F12", Key(K::KeyDown, platform::kKeyF12), "exit", "exit", "exit", "exit"},
        {"F1", Key(K::KeyDown, platform::kKeyF1), "help", "help", "help", "help"},
        {"F2", Key(K::KeyUp, platform::kKeyF2), "quickstart", "quickstart", "quickstart", ""},
        {"F3", Key(K::KeyUp, platform::kKeyF3), "", "", "pause", ""},
        {"P", Key(K::KeyUp, 'P'), "", "", "pause", ""},
        {"Pause", Key(K::KeyUp, platform::kKeyPause), "", "", "pause", ""},
        {"F4", Key(K::KeyUp, platform::kKeyF4), "", "", "reset", ""},
        {"F5", Key(K::KeyDown, platform::kKeyF5), "", "joystick", "joystick", ""},
        {"F6", Key(K::KeyDown, platform::kKeyF6), "", "mouse", "mouse", ""},
        {"F10", Key(K::KeyDown, platform::kKeyF10), "menu", "menu", "menu", "menu"},
        {"right button", Mouse(K::RightButtonUp, 3, 3), "menu", "menu", "menu", "menu"},
        {"Apps", Key(K::KeyUp, platform::kKeyApps), "menu", "menu", "menu", "menu"},
        {"Alt", Of(K::SystemCommand, platform::kSystemCommandKeyMenu), "menu", "menu", "menu", "menu"},
        {"Alt+Q", Of(K::SystemChar, 0, 'q'), "menu", "menu", "menu", "menu"},
        {"Alt+I", Of(K::SystemChar, 0, 'i'), "", "", "finish", ""},
        {"Alt+S", Of(K::SystemChar, 0, 's'), "", "", "score", ""},
        {"Alt+F4", Of(K::SystemCommand, platform::kSystemCommandClose), "quit", "quit", "quit", "quit"},
        {"close", Of(K::Destroy), "quit", "quit", "quit", "quit"},
    };
    for (const Case& c : cases) {
        // The order must match the expected array below, as the two are paired by index.
        const State states[] = {State::Choice, State::FrontEnd, State::Game, State::Editor};
        const char* expected[] = {c.choice, c.frontEnd, c.game, c.editor};
        for (int s = 0; s < 4; ++s) {
            frame::ResetRunState();
            EnterState(states[s]);
            settings::Settings.cheatUsed = 0;
            for (int& calls : g_hookCalls) calls = 0;
            g_score = 0;
            // Mode 2 alone does not name the joystick effect, because the stick must also be
            // marked present, which F5 has to do.
            frame::Input.inputMode = 2;  // so that F6 shows, and F5 from the mouse
            shell::WindowProcedure(c.message);
            if (c.message.kind == K::KeyDown) {
                EXPECT_EQ(frame::Input.keyDown, c.message.key) << c.name;  // every key is recorded
            }
            EXPECT_EQ(EffectsSeen(), expected[s]) << c.name << " in state " << s;
        }
    }
}

TEST_F(ShellInput, NothingIsAskedForOnceTheGameQuits)
{
    // Esc normally calls the exit hook at once and F10 leaves a menu request; with the quit flag
    // set beforehand, both must do nothing.
    frame::QuitRequested = 1;
    shell::WindowProcedure(Key(MessageKind::KeyDown, platform::kKeyEscape));
    shell::WindowProcedure(Key(MessageKind::KeyDown, platform::kKeyF10));
    EXPECT_EQ(g_hookCalls[0], 0);
    EXPECT_EQ(frame::Input.menu, 0);
}

// A pass that is not a screen's (a restore of lost surfaces inside a present) leaves an F10 owed; the
// screen's next pass opens the window, once.
frame::Task<> AScreenWithAPassInsideIt()
{
    // Checks in here must be of the EXPECT kind: the ASSERT macros leave by a plain return, which
    // a coroutine may not contain.
    Message f10;
    f10.kind = MessageKind::KeyDown;
    f10.key = platform::kKeyF10;
    platform::PostMessage(f10);
    // A bare PumpFrame takes the F10 from the queue but may not open the window, so the request
    // stays at 1 for the screen.
    frame::PumpFrame(5);
    EXPECT_EQ(g_hookCalls[1], 0);
    EXPECT_EQ(frame::Input.menu, 1);
    co_await frame::NextPass(5);  // the screen's own pass
    EXPECT_EQ(g_hookCalls[1], 1);
    EXPECT_EQ(frame::Input.menu, 0);
    // A further pass shows that the request was used up: the count stays at 1.
    co_await frame::NextPass(5);
    EXPECT_EQ(g_hookCalls[1], 1);
}

TEST_F(ShellInput, TheOptionWindowOpensInTheScreensOwnPassOnly) { frame::Run(AScreenWithAPassInsideIt()); }

// Alt+S and F2 act on the running game once the pass has taken its messages (a recording notes them in
// the pass's input first), once each, and a menu button stands for no key.
TEST_F(ShellInput, TheGameKeysActAfterThePassesMessages)
{
    // Alt+S counts in a running game alone, so this state must be set before the message is taken.
    EnterState(State::Game);
    platform::PostMessage(Of(MessageKind::SystemChar, 0, 's'));
    frame::PumpFrame(5);
    EXPECT_EQ(g_score, 5000);
    // The points move from the input to the score within one pass, and the request is cleared so
    // that the next pass cannot add them again.
    EXPECT_EQ(frame::Input.addPoints, 0);
    platform::PostMessage(Key(MessageKind::KeyUp, platform::kKeyF2));
    frame::PumpFrame(5);
    EXPECT_EQ(g_hookCalls[3], 1);
    EXPECT_EQ(frame::Input.endGame, 0);
    // An idle pass: had either request survived, the score would now be 10000 or the game ended
    // twice.
    frame::PumpFrame(5);
    EXPECT_EQ(g_score, 5000);
    EXPECT_EQ(g_hookCalls[3], 1);

    platform::PostMessage(Mouse(MessageKind::RightButtonUp, 3, 3));
    frame::PumpFrame(5);  // no screen's pass: the window stays owed
    EXPECT_EQ(frame::Input.menu, 1);
    EXPECT_EQ(frame::Input.keyDown, 0);  // the right button is not made into F10
}

// The keys and the click are the pass's own: a screen that waits past the pass they came in does not see
// them (nothing keeps them for whoever reads next); the pointer and the requests carry on.
TEST_F(ShellInput, KeysAndClicksAreThePassesOwn)
{
    frame::GameMode = 1;
    // F4 leaves a reset request only with a game in progress, which the last check below relies
    // on.
    frame::GameInProgress = 1;
    platform::PostMessage(Key(MessageKind::KeyDown, 'X'));
    frame::PumpFrame(5);
    EXPECT_EQ(frame::Input.keyDown, 'X');
    platform::PostMessage(Mouse(MessageKind::LeftButtonUp, 40, 50));
    frame::PumpFrame(5);
    EXPECT_EQ(frame::Input.keyDown, 0);
    EXPECT_EQ(frame::Input.clicked, 1);
    platform::PostMessage(Key(MessageKind::KeyUp, platform::kKeyF4));
    frame::PumpFrame(5);
    EXPECT_EQ(frame::Input.clicked, 0);
    EXPECT_EQ(frame::Input.keyUp, platform::kKeyF4);  // the key itself
    // With nothing in the queue, the pass still clears the released key, while the pointer from
    // two passes earlier and the reset request remain.
    frame::PumpFrame(5);
    EXPECT_EQ(frame::Input.keyUp, 0);
    EXPECT_EQ(frame::Input.pointerX, 40 + 16);
    EXPECT_EQ(frame::Input.reset, 1);  // a request waits for the screen that honours it
}

TEST_F(ShellInput, JoystickAndMouseControlOnlyInTheGameFrontEnd)
{
    platform::JoystickState centred;
    platform::SetJoystickScriptForTest(true, centred);
    // In the choice state F5 neither takes up the stick nor warns, but the key itself is recorded.
    shell::WindowProcedure(Key(MessageKind::KeyDown, platform::kKeyF5));
    EXPECT_EQ(frame::Input.joystick.present, 0);
    EXPECT_EQ(frame::Input.keyDown, platform::kKeyF5);

    frame::GameMode = 1;
    frame::Input.pointerShown = 1;
    shell::WindowProcedure(Key(MessageKind::KeyDown, platform::kKeyF5));
    EXPECT_EQ(frame::Input.joystick.present, 1);
    EXPECT_EQ(frame::Input.inputMode, 2);
    EXPECT_EQ(frame::Input.pointerShown, 0);

    // F6 is expected to drop a released key that is still waiting, so one is planted here.
    frame::Input.keyUp = 'X';
    shell::WindowProcedure(Key(MessageKind::KeyDown, platform::kKeyF6));
    EXPECT_EQ(frame::Input.inputMode, 1);
    EXPECT_EQ(frame::Input.pointerShown, 1);
    EXPECT_EQ(frame::Input.keyUp, 0);

    // The stick is gone now, so F5 must mark it absent and show one warning. The count of 1 also
    // proves that the two earlier presses of F5 showed none.
    platform::SetJoystickScriptForTest(false, centred);
    shell::WindowProcedure(Key(MessageKind::KeyDown, platform::kKeyF5));
    EXPECT_EQ(frame::Input.joystick.present, 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Warning:");
    EXPECT_EQ(g_boxes[0].text, "You do not have a Joystick connected.  Connect a Joystick, and Press F5 again.");
}

// --- The frame pump. --------------------------------------------------------------------------------------

TEST_F(ShellInput, PumpHandlesTwoMessagesAMouseMessageFirst)
{
    platform::PostMessage(Key(MessageKind::KeyDown, 'A'));
    platform::PostMessage(Key(MessageKind::KeyDown, 'B'));
    platform::PostMessage(Mouse(MessageKind::MouseMove, 10, 20));
    platform::PostMessage(Key(MessageKind::KeyDown, 'C'));
    // The queue holds A, B, the mouse move and C. The pass picks the mouse move out of turn and
    // then takes the oldest message, A.
    frame::PumpFrame(5);
    ASSERT_EQ(g_dispatched.size(), 2u);
    EXPECT_EQ(g_dispatched[0].kind, MessageKind::MouseMove);
    EXPECT_EQ(g_dispatched[1].key, 'A');
    EXPECT_EQ(frame::Input.pointerX, 26);
    // No mouse message is left, so this pass takes B alone although C is waiting: the mouse's
    // place is not given to a second key. C follows in the third pass and the fourth finds
    // nothing.
    frame::PumpFrame(5);
    ASSERT_EQ(g_dispatched.size(), 3u);
    EXPECT_EQ(g_dispatched[2].key, 'B');
    frame::PumpFrame(5);
    frame::PumpFrame(5);
    EXPECT_EQ(g_dispatched.size(), 4u);
}

TEST_F(ShellInput, PassesAre55MillisecondsApartAndLatenessIsNotMadeUp)
{
    frame::PumpFrame(0);  // the first deadline has long passed
    EXPECT_EQ(platform::Milliseconds(), 10000u);
    // The next deadline is the time of the pass plus 55, here 10000 + 55.
    EXPECT_EQ(frame::NextPassTime, 10055u);
    frame::PumpFrame(0);
    EXPECT_EQ(platform::Milliseconds(), 10055u);
    // The clock goes from 10055 to 10125, past the deadline of 10110. The pass runs without
    // waiting and the next one is due at 10125 + 55 = 10180, not at 10110 + 55 = 10165.
    platform::AdvanceSimulatedClock(70);  // a slow pass
    frame::PumpFrame(0);
    EXPECT_EQ(platform::Milliseconds(), 10125u);
    EXPECT_EQ(frame::NextPassTime, 10180u);
    // At 10145 the pass is early, so it waits the remaining 35 ms.
    platform::AdvanceSimulatedClock(20);
    frame::PumpFrame(0);
    EXPECT_EQ(platform::Milliseconds(), 10180u);

    // Modes from -100 to -50 neither wait nor move the deadline, which stays at 10235; -49 is the
    // first beyond that range and waits for it.
    frame::PumpFrame(-100);  // restore loops are not paced
    frame::PumpFrame(-50);
    EXPECT_EQ(platform::Milliseconds(), 10180u);
    EXPECT_EQ(frame::NextPassTime, 10235u);
    frame::PumpFrame(-49);
    EXPECT_EQ(platform::Milliseconds(), 10235u);
}

// A released key stays itself whatever the menu's letter keys; "any key" is a release or the joystick's
// first button held.
TEST_F(ShellInput, ReleasedKeysStayThemselvesAndAnyKeyTakesTheButton)
{
    struct Case {
        int raw;
        int keyUp;
        int joystick;
        int button;
        bool anyKey;
    };
    // Pairs of rows differ only in the raw flag and must give the same result. In the last row the
    // button is held but no stick is in use, so it does not count as a key.
    const Case cases[] = {
        {0, 'L', 0, 0, true}, {1, 'L', 0, 0, true}, {0, 0, 0, 0, false}, {0, 0, 1, 1, true},
        {1, 0, 1, 1, true},   {0, 0, 1, 0, false},  {0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        frame::Input.rawKeys = c.raw;
        // The release has to arrive as a message: a value written straight into the input would be
        // cleared by the pass before the check.
        if (c.keyUp != 0) platform::PostMessage(Key(MessageKind::KeyUp, c.keyUp));
        frame::Input.joystick.present = c.joystick;
        platform::JoystickState state;
        state.buttons = c.button ? platform::kJoystickButton1 : 0;
        platform::SetJoystickScriptForTest(true, state);
        frame::PumpFrame(5);
        EXPECT_EQ(frame::Input.keyUp, c.keyUp) << c.raw << " " << c.keyUp << " " << c.button;
        EXPECT_EQ(frame::KeyReleased(frame::Input), c.anyKey) << c.raw << " " << c.keyUp << " " << c.button;
    }
}

TEST_F(ShellInput, JoystickThresholdsAndNoPollWithoutAStick)
{
    struct Case {
        int value;
        int low;   // left / up
        int high;  // right / down
    };
    // The values sit on both sides of each limit: up to 26623 is low, 26624 to 40959 is the dead
    // zone around the centre at 32768, and from 40960 on is high.
    const Case cases[] = {{0, 1, 0},     {26000, 1, 0}, {26623, 1, 0}, {26624, 0, 0},
                          {32768, 0, 0}, {40959, 0, 0}, {40960, 0, 1}, {65535, 0, 1}};
    for (const Case& c : cases) {
        // Both axes get the same value, so one row checks left with up and right with down.
        frame::ApplyJoystickReading(c.value, c.value, 0);
        EXPECT_EQ(frame::Input.joystick.left, c.low) << c.value;
        EXPECT_EQ(frame::Input.joystick.up, c.low) << c.value;
        EXPECT_EQ(frame::Input.joystick.right, c.high) << c.value;
        EXPECT_EQ(frame::Input.joystick.down, c.high) << c.value;
    }

    // The same limits through a real poll, with the axes apart so that a mix-up shows: 26000 is
    // left on x, and 40960 is down on y.
    platform::JoystickState state;
    state.x = 26000;
    state.y = 40960;
    state.buttons = platform::kJoystickButton1 | platform::kJoystickButton2;
    platform::SetJoystickScriptForTest(true, state);
    frame::Input.joystick.present = 1;
    frame::PumpFrame(5);
    EXPECT_EQ(frame::Input.joystick.left, 1);
    EXPECT_EQ(frame::Input.joystick.right, 0);
    EXPECT_EQ(frame::Input.joystick.down, 1);
    EXPECT_EQ(frame::Input.joystick.button1, 1);
    EXPECT_EQ(frame::Input.joystick.button2, 1);

    frame::Input.joystick.present = 0;
    // Compared with the count so far, since earlier passes have polled already.
    int polls = platform::JoystickPollCount();
    frame::PumpFrame(5);
    EXPECT_EQ(platform::JoystickPollCount(), polls);
    EXPECT_EQ(frame::Input.joystick.left + frame::Input.joystick.down + frame::Input.joystick.button1,
              0);  // rebuilt every pass
}

TEST_F(ShellInput, PointerAnimatesEveryFourthPassAndSwitchesModeAtOnce)
{
    const display::SpriteRecord& pointer = display::Sprites[display::kPointerSprite];
    frame::Input.pointerShown = 1;
    frame::Input.pointerX = 40;
    frame::Input.pointerY = 50;
    std::vector<int> images;
    for (int pass = 0; pass < 12; ++pass) {
        frame::PumpFrame(1);
        images.push_back(pointer.ImageNo);
    }
    // The tick starts at 0 and moves on before the picture is chosen, so 330 shows for ticks 1 to
    // 3, 331 for 4 to 7 and 332 for 8 to 11. The twelfth pass wraps round to 330.
    EXPECT_EQ(images, (std::vector<int>{330, 330, 330, 331, 331, 331, 331, 332, 332, 332, 332, 330}));
    EXPECT_EQ(pointer.X, 40);
    EXPECT_EQ(pointer.Y, 50);
    EXPECT_EQ(pointer.ClipRight, 640);
    EXPECT_EQ(pointer.ClipBottom, 480);

    // Mode 2 is tried at several points between passes of mode 1 and must show 339 without waiting
    // for the animation's next step.
    for (int tick = 0; tick < 4; ++tick) {
        frame::PumpFrame(1);
        frame::PumpFrame(2);
        EXPECT_EQ(pointer.ImageNo, 339) << "tick " << tick;
        frame::PumpFrame(1);
    }

    frame::Input.pointerX = 300;
    // Mode 5 leaves the pointer's sprite alone, so the new position does not reach it until the
    // mode 0 pass below.
    frame::PumpFrame(5);  // unchanged: picture and place
    EXPECT_EQ(pointer.X, 40);
    frame::PumpFrame(0);
    // The picture number and the x position are both 300 here, but they are separate values.
    EXPECT_EQ(pointer.ImageNo, 300);
    EXPECT_EQ(pointer.X, 300);
    frame::PumpFrame(16);
    EXPECT_EQ(pointer.ImageNo, 362);

    // Hiding empties the sprite record, its picture and clip edge included, and does not merely
    // switch off the shown flag.
    frame::Input.pointerShown = 0;
    frame::PumpFrame(0);
    EXPECT_EQ(pointer.Shown, 0);
    EXPECT_EQ(pointer.ImageNo, 0);
    EXPECT_EQ(pointer.ClipRight, 0);
}

TEST_F(ShellInput, PauseScreenRunsAfterAMessageDuringAGame)
{
    frame::GameMode = 1;
    // The request is set by hand, so the first pass has no message to deal with and the pause must
    // wait for one.
    frame::Input.pause = 1;
    frame::PumpFrame(5);  // no message waiting: no pause yet
    EXPECT_EQ(g_pauses, 0);
    platform::PostMessage(Of(MessageKind::Paint));
    frame::PumpFrame(5);
    EXPECT_EQ(g_pauses, 1);
    EXPECT_EQ(frame::Input.pause, 0);

    // Outside a game P is only a key: no request is left to go stale.
    frame::GameMode = 0;
    // With GameMode at 0 the release leaves no request; a leftover one would pause the next game
    // at its first message.
    platform::PostMessage(Key(MessageKind::KeyUp, 'P'));
    frame::PumpFrame(5);
    EXPECT_EQ(g_pauses, 1);
    EXPECT_EQ(frame::Input.pause, 0);
}

TEST_F(ShellInput, MinimisedWindowParksThePumpUntilItComesBack)
{
    platform::SetMinimisedForTest(true);
    platform::PostMessage(Key(MessageKind::KeyDown, 'A'));
    platform::PostMessage(Key(MessageKind::KeyDown, 'B'));
    // Queued last, so A and B must both be handled while the window is still minimised. Three
    // messages in one call also show that the parked loop is not held to the normal limit per
    // pass.
    platform::PostMessage(Of(MessageKind::Timer));  // the recording procedure brings the window back
    std::uint32_t before = platform::Milliseconds();
    // Mode -100 is not paced, so the clock can only have moved on through the parking loop's own
    // sleeps.
    frame::PumpFrame(-100);
    EXPECT_FALSE(platform::IsMinimised());
    EXPECT_EQ(g_dispatched.size(), 3u);
    EXPECT_EQ(audio::MusicStoppedWhileMinimised, 0);
    EXPECT_GT(platform::Milliseconds(), before);  // it slept between looks at the queue, never spun

    platform::SetMinimisedForTest(true);
    // No timer message is waiting this time, so the flag alone can end the parking; if it did not,
    // the test would hang here.
    frame::QuitRequested = 1;  // quitting ends the parking too
    frame::PumpFrame(-100);
    // The window is still minimised after the quit and TearDown does not restore it, so the next
    // test's first pass would park.
    platform::SetMinimisedForTest(false);
}

TEST_F(ShellInput, SignalledCloseQuitsEvenWhenADialogTookTheCloseCommand)
{
    platform::RequestCloseFromSignal();
    Message taken;
    while (platform::PeekMessage(&taken, platform::PeekFilter::Any, true)) {}  // a dialog's loop took it
    // The loop above leaves the last message it took in the variable, which shows that the signal
    // did post a close command and that it is now gone from the queue.
    EXPECT_EQ(taken.command, platform::kSystemCommandClose);
    EXPECT_EQ(frame::QuitRequested, 0);
    // The queue is empty, so the pass must learn of the close from the signal's own record.
    frame::PumpFrame(5);
    EXPECT_EQ(frame::QuitRequested, 1);
    platform::ClearCloseSignalForTest();
}

// --- The random draw. ------------------------------------------------------------------------------------

TEST(Random, SequenceFromStartUp)
{
    frame::RndState = 1;
    std::vector<int> raw;
    for (int i = 0; i < 10; ++i) raw.push_back(frame::RndNext());
    EXPECT_EQ(raw, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));

    // Rnd(n) is the integer part of r x f x n: 41 x f x 320 = 0.40..., 18467 x f x 320 = 180.35...
    frame::RndState = 1;
    EXPECT_EQ(frame::Rnd(320), 0);
    EXPECT_EQ(frame::Rnd(320), 180);
    // The fraction is cut off, not rounded: with f near 1/32768, 6334 gives about 0.58 and so 0,
    // 26500 about 2.43 and so 2, and 19169 about 58.5 and so 58.
    EXPECT_EQ(frame::Rnd(3), 0);     // 6334
    EXPECT_EQ(frame::Rnd(3), 2);     // 26500
    EXPECT_EQ(frame::Rnd(100), 58);  // 19169
    frame::RndState = 1;
}

TEST(Random, DrawsStayInRange)
{
    std::uint32_t saved = frame::RndState;
    for (int i = 0; i < 100000; ++i) {
        // Runs through the ranges 1 to 400, 250 times each. A range of 1 leaves 0 as the sole
        // allowed result, so a draw that reached n would show there first.
        int n = 1 + i % 400;
        int value = frame::Rnd(n);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, n);
    }
    // An empty range gives 0, the one case in which the result is not below n.
    EXPECT_EQ(frame::Rnd(0), 0);
    // The state is shared by the whole process, so it goes back to where it stood before these
    // draws.
    frame::RndState = saved;
}

}  // namespace
