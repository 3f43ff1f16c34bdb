// The four option windows the player opens with F10, the right mouse button, the Apps key or Alt: one for
// the Game / Construction Set choice screen (101), one for the game front end (138), one during a game
// (109) and one in the Construction Set (111). Each window only returns the pressed button; opening the
// window of the state and carrying out its buttons' actions is the shell's (game/shell/commands.h).
//
// Game thread only.
#pragma once

#include <string>

#include "game/frame/loop.h"
#include "platform/dialogs/dialog.h"

namespace ui {

constexpr int kChoiceWindow = 101;
constexpr int kGameWindow = 109;
constexpr int kEditorWindow = 111;
constexpr int kFrontEndWindow = 138;

// Buttons of the option windows.
constexpr int kPlayGame = 1000;
constexpr int kEnterConstructionSet = 1001;
constexpr int kGraphicsAndSound = 1002;
constexpr int kGameOptions = 1003;
constexpr int kAboutGame = 1004;
constexpr int kExitGame = 1005;
constexpr int kAboutSet = 1006;
constexpr int kViewHighScores = 1007;
constexpr int kHelp = 1008;
constexpr int kConstructionSet = 1011;
constexpr int kPauseGame = 1012;
constexpr int kResetGame = 1013;
constexpr int kGoToGame = 1016;
constexpr int kEditProperties = 1017;
constexpr int kChangeTesselShape = 1018;
constexpr int kChangeBackgroundStyle = 1019;
constexpr int kChangeBackgroundColour = 1020;
constexpr int kCreateNewSet = 1021;
constexpr int kLoadSet = 1022;
constexpr int kSaveSet = 1023;
constexpr int kSaveSetAs = 1024;
// Window 111's buttons of its own beside the set actions: the Construction Set's undo, redo and trial.
constexpr int kUndoEdit = 1030;
constexpr int kRedoEdit = 1031;
constexpr int kTryRound = 1032;

// Actions that belong to the Construction Set, filled in by it. A hook left null does nothing.
struct OptionWindowHooks {
    // The buttons of window 111 that work on the set and the round in memory (1017-1024, 1030-1032).
    // A state: the option window's overlay runs it to its end.
    frame::Task<> (*EditorButton)(int button) = nullptr;
    // The rule breaks of the round being edited, one a line ("" when none): window 111 lists them under
    // its buttons (static kRuleBreaksStatic) until they are mended.
    std::string (*EditorNotice)() = nullptr;
};
constexpr int kRuleBreaksStatic = 1040;
constexpr const char* kRuleBreaksHeading = "This round breaks a rule of the game:";
extern OptionWindowHooks Hooks;

const platform::DialogTemplate& OptionWindowTemplate(int window);
// Every option window's procedure: on creation CentreDialog; any button clicks and closes the window with
// its identity. Escape closes it as "Close This Window".
int OptionWindowProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

}  // namespace ui
