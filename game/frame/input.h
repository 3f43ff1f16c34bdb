// The input of the game thread: one value, `frame::Input`, that each pass of the frame loop brings up to
// date from its window messages and the joystick poll (or, in a replay, from the recording) before the
// screen on top runs. Flags are 0/1 ints.
//
// Who writes what:
// - the pointer, the keys and `clicked` are written by the window procedure (shell/window_proc). The keys,
//   the click and `command` are the pass's own: every pass starts without them (frame/pump), so a key is
//   seen by the state that waited for its pass and by no later screen. What must wait for a later pass is
//   kept by its owner (the round's held key for the player, the Construction Set's held Delete and look
//   dialog). A state that starts inside a pass another state waited for (after an animation, a dialog,
//   the pause) clears them first, as that input was the other's;
// - the joystick is rebuilt by the frame pump on every pass (frame/pump);
// - the requests are set by the command keys and cleared by the screens that honour them; `addPoints` and
//   `endGame` are carried out by the pass itself, right after its messages (frame/pump);
// - `command` is set by an option window's button for the screen below it to carry out.
//
// A recorded game holds this value for every pass, as the pass's messages left it (game/replay).
#pragma once

namespace frame {

// The joystick as the pass's poll found it.
struct Joystick {
    int present = 0;  // joystick 1 answered a poll; the pump polls it every pass
    int up = 0;
    int down = 0;
    int left = 0;
    int right = 0;
    int button1 = 0;
    int button2 = 0;
    bool operator==(const Joystick&) const = default;
};

struct PassInput {
    // --- The pointer and the keys. ---------------------------------------------------------------------
    int pointerX = 0;  // mouse position in picture pixels plus 16 (all hit tests use these)
    int pointerY = 0;
    int clicked = 0;         // the pass's last message was a left button release or double click
    int keyDown = 0;         // virtual-key code of the key pressed in this pass (Home/End/PgUp/PgDn as numpad
                             // 7/1/9/3); a pass dispatches one key message at most
    int keyDownControl = 0;  // Ctrl was held with the key of keyDown
    int keyUp = 0;           // virtual-key code of the key released in this pass
    int rawKeys = 0;         // the main menu takes its letter keys (set once the title is left by a key, or by
                             // F2); clear, a released key only counts as a key (KeyReleased)
    int pointerShown = 0;    // the pump shows the pointer sprite 501
    Joystick joystick;
    int inputMode = 1;  // 1 = the mouse steers the player, 2 = the joystick

    // --- Requests from the command keys. -----------------------------------------------------------------
    int pause = 0;        // F3, P, Pause, menu "Pause Game": the round loop pauses
    int reset = 0;        // F4, menu "Reset Game": end the running game as if the last life were lost
    int quickStart = 0;   // F2: start a new game at once
    int startGame = 0;    // a game is to start now
    int finishRound = 0;  // Alt+I: complete the current round at once
    int menu = 0;         // F10, the right button, Apps, Alt: the option window of the state is owed; the
                          // frame loop pushes it at the end of a screen's pass (frame::RunOptionWindow)
    int addPoints = 0;    // Alt+S: points for the running game, added by the pass after its messages
    int endGame = 0;      // F2: the running game ends (its lives count 0), by the pass after its messages

    // --- An option window's choice. ----------------------------------------------------------------------
    int command = 0;  // a button of an option window that the screen below carries out in the pass that
                      // opened it (Play Game, Construction Set: the ui's button number), 0 none

    bool operator==(const PassInput&) const = default;
};

extern PassInput Input;

// The game's "press any key": a key released in the pass, or the joystick's first button held.
inline bool KeyReleased(const PassInput& input)
{
    return input.keyUp != 0 || (input.joystick.present && input.joystick.button1);
}

}  // namespace frame
