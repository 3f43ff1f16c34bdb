// The settings dialogs reached from the option windows: the "Graphics && Sound" chooser (102), the graphic
// effects (134), the game options (137), the exit confirmation (130) and the score table (136). Each follows
// the conventions of every game dialog (ui::RunGameDialog, CentreDialog, the click). The voice clips and
// the song that go with some of them, and what their answers lead to, are their callers' (game/shell's
// commands, the end of a game in game/play).
//
// Game thread only. Tests drive the procedures with the dialog engine's test calls, or answer whole dialogs
// through platform::SetDialogFrameHook.
#pragma once

#include <iterator>

#include "game/settings/settings.h"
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

// --- Graphic effects (134) and game options (137). ---------------------------------------------------------
// Their settings' controls are the rows of settings::kSettingTable (ShowSettings and TakeSettings walk it);
// the names below are those rows' ids, for tests and callers.
constexpr int kGraphicEffectsDialog = settings::kGraphicEffectsDialog;
constexpr int kColourCyclingCheck = settings::ControlOf(&settings::GameSettings::backgroundAllowed);
constexpr int kSnowCheck = settings::ControlOf(&settings::GameSettings::snowAllowed);
constexpr int kScrollingCheck = settings::ControlOf(&settings::GameSettings::scrollingAllowed);
constexpr int kFullFrameRateCheck = settings::ControlOf(&settings::GameSettings::fullFrameRate);
constexpr int kAccelerationCheck = settings::ControlOf(&settings::GameSettings::graphicAcceleration);
// "Regular", "Black Screen", "Mountains": the buttons of settings::kBackgroundTypes.
constexpr int kRegularRadio = settings::ControlOf(&settings::GameSettings::backgroundType);
constexpr int kBlackScreenRadio = kRegularRadio + 1;
constexpr int kMountainsRadio = kRegularRadio + 2;
// "Finished" (1) takes the six settings from the controls; "Cancel" (2) changes nothing. Returns the button.
int GraphicEffectsDialog();

constexpr int kGameOptionsDialog = settings::kGameOptionsDialog;
constexpr int kUnlimitedLivesCheck = settings::ControlOf(&settings::GameSettings::unlimitedLives);
constexpr int kJumpTwiceCheck = settings::ControlOf(&settings::GameSettings::jumpOnTesselsTwice);
constexpr int kChangeBackCheck = settings::ControlOf(&settings::GameSettings::changeTesselsBack);
constexpr int kRightIcyCheck = settings::ControlOf(&settings::GameSettings::rightIcy);
constexpr int kLeftIcyCheck = settings::ControlOf(&settings::GameSettings::leftIcy);
constexpr int kSealCheck = settings::ControlOf(&settings::GameSettings::seal);
// "1", "2", "4", "5", "10", "20": the buttons of settings::kLivesChoices.
constexpr int kLivesRadioFirst = settings::ControlOf(&settings::GameSettings::lives);
constexpr int kLivesRadioLast = kLivesRadioFirst + static_cast<int>(std::size(settings::kLivesChoices)) - 1;
// "Keep a Recording of Every Game" and "Post Best Scores to Toptally", stored with the settings.
constexpr int kRecordGamesCheck = settings::ControlOf(&settings::GameSettings::recordGames);
constexpr int kPostScoresCheck = settings::ControlOf(&settings::GameSettings::postScores);
// "Finished" (1) takes the options (only the recording of games and the posting of scores are stored,
// and saved at once when they changed); Escape (2) changes nothing. Returns the button.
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
