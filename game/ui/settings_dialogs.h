// The settings dialogs reached from the option windows: the "Graphics && Sound" chooser (102), the graphic
// effects (134), the game options (137), the exit confirmation (130) and the score table (136). Each follows
// the conventions of every game dialog (ui::RunGameDialog, CentreDialog, the click). The voice clips and
// the song that go with some of them, and what their answers lead to, are their callers' (game/shell's
// commands, the end of a game in game/play).
//
// Game thread only. Tests drive the procedures with the dialog engine's test calls, or answer whole dialogs
// through platform::SetDialogFrameHook.
#pragma once

#include "platform/dialogs/dialog.h"
#include "platform/storage/bitmap.h"

namespace ui {

// --- The "Graphics && Sound" chooser (102). ---------------------------------------------------------------
constexpr int kChooserDialog = 102;
constexpr int kGraphicEffectsSetup = 1009;
constexpr int kSoundEffectsSetup = 1008;
// Runs the chooser: kGraphicEffectsSetup, kSoundEffectsSetup, or another value for Cancel (0 when the
// game quit meanwhile).
int ChooseGraphicsOrSound();

// --- Graphic effects (134). -------------------------------------------------------------------------------
constexpr int kGraphicEffectsDialog = 134;
constexpr int kColourCyclingCheck = 1012;
constexpr int kSnowCheck = 1013;
constexpr int kScrollingCheck = 1014;
constexpr int kFullFrameRateCheck = 1015;
constexpr int kAccelerationCheck = 1036;
constexpr int kRegularRadio = 1037;
constexpr int kBlackScreenRadio = 1038;
constexpr int kMountainsRadio = 1039;
// "Finished" (1) takes the six settings from the controls; "Cancel" (2) changes nothing. Returns the button.
int GraphicEffectsDialog();

// --- Game options (137). ----------------------------------------------------------------------------------
constexpr int kGameOptionsDialog = 137;
constexpr int kUnlimitedLivesCheck = 1015;
constexpr int kJumpTwiceCheck = 1016;
constexpr int kChangeBackCheck = 1017;
constexpr int kRightIcyCheck = 1018;
constexpr int kLeftIcyCheck = 1019;
constexpr int kSealCheck = 1020;
constexpr int kLivesRadioFirst = 1021;  // "1", "2", "4", "5", "10", "20": 1021..1026
constexpr int kLivesRadioLast = 1026;
constexpr int kRecordGamesCheck = 1027;  // "Keep a Recording of Every Game", stored with the settings
constexpr int kPostScoresCheck = 1028;   // "Post Best Scores to Toptally", stored with the settings
// The lives of each radio button, in order.
constexpr int kLivesChoices[] = {1, 2, 4, 5, 10, 20};
// "Finished" (1) takes the options (only the recording of games is stored, and saved at once when it
// changed); Escape (2) changes nothing. Returns the button.
int GameOptionsDialog();

// --- Exit confirmation (130). -----------------------------------------------------------------------------
constexpr int kExitDialog = 130;
constexpr int kExitIcon = 1040;
// Asks whether to quit, showing `icon` (the program's icon; null: none). Returns 1 for
// "&Yes", 2 for "&No" (the default button) and for a dialog closed otherwise. What a Yes does (the
// Construction Set's save question, the quit) is shell::ConfirmExit's.
int AskToExit(const platform::Bitmap* icon);

// --- Score table (136). -----------------------------------------------------------------------------------
constexpr int kScoreTableDialog = 136;
constexpr int kScoreNameFirst = 201;   // statics 201..205: the names of entries 1..5
constexpr int kScoreValueFirst = 211;  // statics 211..215: their scores
// The table; "Return to Game" (1) closes it. Returns the dialog's result. Its voice and its own song are
// the caller's (play::ShowScoreTable).
int ScoreTableDialog();

// The templates and procedures, for tests.
const platform::DialogTemplate& ChooserTemplate();
const platform::DialogTemplate& GraphicEffectsTemplate();
const platform::DialogTemplate& GameOptionsTemplate();
const platform::DialogTemplate& ExitTemplate();
const platform::DialogTemplate& ScoreTableTemplate();
int ChooserProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
int GraphicEffectsProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
int GameOptionsProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
int ExitProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
int ScoreTableProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

}  // namespace ui
