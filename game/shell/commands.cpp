#include "game/shell/commands.h"

#include <functional>

#include "game/audio/songs.h"
#include "game/audio/sounds.h"
#include "game/display/bitmaps.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/levels/set_actions.h"
#include "game/play/scoring.h"
#include "game/settings/settings.h"
#include "game/shell/window_proc.h"
#include "game/ui/about_box.h"
#include "game/ui/cs_dialogs.h"
#include "game/ui/game_dialog.h"
#include "game/ui/help.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/option_windows.h"
#include "game/ui/settings_dialogs.h"
#include "platform/dialogs/dialog.h"
#include "platform/storage/bitmap.h"

namespace shell {

namespace {

OptionWindowHook g_hook = nullptr;

// The dialogs of the option windows that speak use the scratch voice slot.
void Speaking(const char* clip, const std::function<void()>& show)
{
    audio::WithVoice(audio::kSlotScratchVoice, clip, show);
}

}  // namespace

int OptionWindowForState()
{
    if (frame::GameInProgress) return ui::kGameWindow;
    if (frame::EditorMode) return ui::kEditorWindow;
    if (frame::GameMode) return ui::kFrontEndWindow;
    return ui::kChoiceWindow;
}

frame::Task<> CarryOutOptionButton(int window, int button)
{
    switch (button) {
    case ui::kPlayGame:
    case ui::kEnterConstructionSet: frame::Input.command = button; break;  // the choice screen's own
    case ui::kGraphicsAndSound: GraphicsAndSound(); break;
    case ui::kGameOptions: Speaking("vc3", [] { ui::GameOptionsDialog(); }); break;
    case ui::kAboutGame: Speaking("vc6", ui::ShowAboutBox); break;
    case ui::kExitGame: ConfirmExit(); break;
    case ui::kAboutSet: {
        ui::SetProperties properties;
        properties.name = levels::Set.name;
        properties.author = levels::Set.author;
        properties.mustScroll = &levels::Set.mustScroll;
        properties.roundSaved = &levels::Set.roundSaved;
        Speaking("vc7", [&properties] { ui::RunAboutSet(properties); });
        break;
    }
    case ui::kViewHighScores: play::ShowScoreTable(); break;
    case ui::kHelp: ui::OpenHelpFinder(); break;
    case ui::kConstructionSet:
        frame::GameMode = 0;
        frame::EditorMode = 1;
        break;
    case ui::kPauseGame: frame::Input.pause = 1; break;
    case ui::kResetGame: frame::Input.reset = 1; break;
    case ui::kGoToGame:
        if (window != ui::kEditorWindow) break;
        frame::EditorMode = 0;
        frame::GameMode = 1;
        break;
    case ui::kEditProperties:
    case ui::kChangeTesselShape:
    case ui::kChangeBackgroundStyle:
    case ui::kChangeBackgroundColour:
    case ui::kCreateNewSet:
    case ui::kLoadSet:
    case ui::kSaveSet:
    case ui::kSaveSetAs:
    case ui::kUndoEdit:
    case ui::kRedoEdit:
    case ui::kTryRound:
        if (window == ui::kEditorWindow && ui::Hooks.EditorButton != nullptr) co_await ui::Hooks.EditorButton(button);
        break;
    default: break;  // "Close This Window"
    }
}

frame::Task<> OpenOptionWindow()
{
    if (frame::QuitRequested) co_return;
    // One modal dialog: its own messages are no pass of the game, so a recording notes it once, at the
    // screen's pass, and a playback answers it without passes.
    int window = OptionWindowForState();
    const platform::DialogTemplate& shown = ui::OptionWindowTemplate(window);
    int button = platform::ThroughDialogSeam(shown.number, [&] {
        return g_hook != nullptr ? g_hook(window) : ui::RunGameDialog(shown, ui::OptionWindowProcedure, nullptr);
    });
    display::PresentIfDue();
    co_await CarryOutOptionButton(window, button);
}

void GraphicsAndSound()
{
    int choice = ui::ChooseGraphicsOrSound();
    if (choice == ui::kGraphicEffectsSetup) {
        ui::GraphicEffectsDialog();
        settings::SaveSettings();
        ui::TellSettingsNotice();
    } else if (choice == ui::kSoundEffectsSetup) {
        audio::SoundSettingsDialog();
        settings::SaveSettings();
        ui::TellSettingsNotice();
    }
}

void SetOptionWindowHook(OptionWindowHook hook) { g_hook = hook; }

void InstallCommandHooks()
{
    // Every loop of the game ends once it is quitting; its dialogs too (they answer 0 then).
    platform::SetDialogEndCheck([] { return frame::QuitRequested != 0; });
    frame::Hooks.ConfirmExit = [] { ConfirmExit(); };
    frame::Hooks.OpenMenu = OpenOptionWindow;
    frame::Hooks.OpenHelp = ui::OpenHelpContents;
}

int ConfirmExit()
{
    // The program's icon: Nibbet's standing picture from the graphics library.
    platform::Bitmap icon;
    bool hasIcon = display::LoadNamedBitmap("Q0", &icon);
    int answer = platform::kDialogIdCancel;
    Speaking("vc4", [&] { answer = ui::AskToExit(hasIcon ? &icon : nullptr); });
    if (answer != platform::kDialogIdOk) return platform::kDialogIdCancel;
    // The save question's No settles the round, so the Construction Set does not ask again as it ends; a
    // save that fails is told and the program stays, so the edits are not lost.
    if (frame::EditorMode && levels::ConfirmSaveRound() == ui::kYes && !levels::Set.roundSaved) {
        return platform::kDialogIdCancel;
    }
    frame::QuitRequested = 1;
    return platform::kDialogIdOk;
}

}  // namespace shell
