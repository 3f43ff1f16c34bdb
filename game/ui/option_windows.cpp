#include "game/ui/option_windows.h"

#include <vector>

#include "game/audio/sounds.h"
#include "game/display/sprites.h"
#include "game/levels/levelset.h"
#include "game/shell/shell_state.h"
#include "game/shell/window_proc.h"
#include "game/ui/about_box.h"
#include "game/ui/cs_dialogs.h"
#include "game/ui/game_dialog.h"
#include "game/ui/help.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/settings_dialogs.h"

namespace ui {

OptionWindowHooks Hooks;

namespace {

OptionWindowHook g_hook = nullptr;

struct Button {
    int id;
    const char* label;
};

// The buttons of each window, top to bottom, as the player meets them.
const std::vector<Button> kChoiceButtons = {
    {kPlayGame, "&Play a Game"},
    {kEnterConstructionSet, "&Enter Construction Set"},
    {kViewHighScores, "&View High Scores"},
    {kGraphicsAndSound, "&Graphics && Sound"},
    {kGameOptions, "Game &Options"},
    {kAboutGame, "&About this Game"},
    {kAboutSet, "About this &Set of Levels"},
    {kExitGame, "E&xit the Game"},
    {kHelp, "&Help"},
    {platform::kDialogIdCancel, "&Close This Window"},
};
const std::vector<Button> kGameButtons = {
    {kViewHighScores, "&View High Scores"},
    {kGraphicsAndSound, "&Graphics && Sound"},
    {kExitGame, "E&xit the Game"},
    {kHelp, "&Help"},
    {kPauseGame, "&Pause Game"},
    {kConstructionSet, "Construction &Set"},
    {kResetGame, "&Reset Game"},
    {platform::kDialogIdOk, "&Close This Window"},
};
const std::vector<Button> kEditorButtons = {
    {kCreateNewSet, "Create &New Set"},
    {kLoadSet, "&Load a Set"},
    {kSaveSet, "Save &this set"},
    {kSaveSetAs, "Save &as ..."},
    {kChangeBackgroundStyle, "Change Bkground St&yle"},
    {kChangeBackgroundColour, "Change Bkground &Color"},
    {kChangeTesselShape, "Change Tessel Sha&pe"},
    {kEditProperties, "&Edit Properties"},
    {kUndoEdit, "&Undo (Ctrl+Z)"},
    {kRedoEdit, "&Redo (Ctrl+Y)"},
    {kTryRound, "T&ry this Round (T)"},
    {kGraphicsAndSound, "&Graphics && Sound"},
    {kGoToGame, "Go to Ga&me"},
    {kExitGame, "E&xit the Program"},
    {kHelp, "&Help"},
    {platform::kDialogIdOk, "&Close This Window"},
};
const std::vector<Button> kFrontEndButtons = {
    {kGraphicsAndSound, "&Graphics && Sound"},
    {kGameOptions, "Game &Options"},
    {kViewHighScores, "&View High Scores"},
    {kConstructionSet, "Construction &Set"},
    {kAboutGame, "&About this Game"},
    {kAboutSet, "About this Set of &Levels"},
    {kHelp, "&Help"},
    {kExitGame, "E&xit the Game"},
    {platform::kDialogIdCancel, "&Close This Window"},
};

constexpr int kButtonWidth = 236;
constexpr int kButtonHeight = 26;
constexpr int kButtonStep = 30;
constexpr int kMargin = 16;
constexpr int kTop = 34;

// One column of buttons under a heading; the last one ("Close This Window") a little apart. Windows with
// two columns (the Construction Set's thirteen buttons) fill the left one first.
platform::DialogTemplate MakeWindow(int number, const char* title, const char* heading,
                                    const std::vector<Button>& buttons)
{
    const int count = static_cast<int>(buttons.size()) - 1;
    const int columns = count > 10 ? 2 : 1;
    const int rows = (count + columns - 1) / columns;
    platform::DialogTemplate dialog;
    dialog.number = number;
    dialog.title = title;
    dialog.width = kMargin * 2 + kButtonWidth * columns + (columns - 1) * 12;
    dialog.height = kTop + rows * kButtonStep + 14 + kButtonHeight + kMargin;
    // Escape is "Close This Window" in every option window, whichever identity it has.
    dialog.style = platform::kDialogEscapeCancels;
    dialog.controls.push_back({-1, platform::ControlKind::Static, heading, kMargin, 8, dialog.width - 2 * kMargin, 20,
                               platform::kControlCentre | platform::kControlBold});
    for (int i = 0; i < count; ++i) {
        int column = i / rows;
        int row = i % rows;
        dialog.controls.push_back({buttons[static_cast<std::size_t>(i)].id, platform::ControlKind::PushButton,
                                   buttons[static_cast<std::size_t>(i)].label, kMargin + column * (kButtonWidth + 12),
                                   kTop + row * kButtonStep, kButtonWidth, kButtonHeight, 0});
    }
    const Button& close = buttons.back();
    int closeWidth = 180;
    dialog.controls.push_back({close.id, platform::ControlKind::PushButton, close.label,
                               (dialog.width - closeWidth) / 2, kTop + rows * kButtonStep + 14, closeWidth,
                               kButtonHeight, platform::kControlDefault});
    return dialog;
}

void Speaking(const char* clip, void (*show)())
{
    audio::LoadSoundSlot(audio::kSlotScratchVoice, clip);
    audio::PlayVoice(audio::kSlotScratchVoice);
    show();
    audio::ReleaseSoundSlot(audio::kSlotScratchVoice);
}

}  // namespace

int OptionWindowForState()
{
    if (shell::GameInProgress) return kGameWindow;
    if (shell::EditorMode) return kEditorWindow;
    if (shell::GameMode) return kFrontEndWindow;
    return kChoiceWindow;
}

const platform::DialogTemplate& OptionWindowTemplate(int window)
{
    static const platform::DialogTemplate choice =
        MakeWindow(kChoiceWindow, "Tundrop Options", "Choose an option:", kChoiceButtons);
    static const platform::DialogTemplate game = MakeWindow(kGameWindow, "Options", "The game waits.", kGameButtons);
    static const platform::DialogTemplate editor =
        MakeWindow(kEditorWindow, "Construction Set Options", "Choose an option:", kEditorButtons);
    static const platform::DialogTemplate frontEnd =
        MakeWindow(kFrontEndWindow, "Tundrop Options", "Choose an option:", kFrontEndButtons);
    switch (window) {
    case kGameWindow: return game;
    case kEditorWindow: return editor;
    case kFrontEndWindow: return frontEnd;
    default: return choice;
    }
}

int OptionWindowProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    ui::FlipToGdi();
    switch (message.kind) {
    case platform::DialogMessageKind::Init: ui::CentreDialog(dialog); return 1;
    case platform::DialogMessageKind::Command:
        ui::PlayClick();
        platform::EndDialog(dialog, message.control);
        return 1;
    default: return 0;
    }
}

void CarryOutOptionButton(int window, int button)
{
    switch (button) {
    case kPlayGame: shell::KeyDownCode = 'G'; break;
    case kEnterConstructionSet: shell::KeyDownCode = 'C'; break;
    case kGraphicsAndSound: GraphicsAndSound(); break;
    case kGameOptions: Speaking("vc3", [] { GameOptionsDialog(); }); break;
    case kAboutGame: Speaking("vc6", ui::ShowAboutBox); break;
    case kExitGame: ConfirmExit(); break;
    case kAboutSet: {
        SetProperties properties;
        properties.name = levels::Set.name;
        properties.author = levels::Set.author;
        properties.mustScroll = &levels::Set.mustScroll;
        properties.roundSaved = &levels::Set.roundSaved;
        RunAboutSet(properties);
        break;
    }
    case kViewHighScores: ScoreTableDialog(); break;
    case kHelp: OpenHelpFinder(); break;
    case kConstructionSet:
        shell::GameMode = 0;
        shell::EditorMode = 1;
        break;
    case kPauseGame: shell::PauseRequested = 1; break;
    case kResetGame: shell::ResetRequested = 1; break;
    case kGoToGame:
        if (window != kEditorWindow) break;
        shell::EditorMode = 0;
        shell::GameMode = 1;
        break;
    case kEditProperties:
    case kChangeTesselShape:
    case kChangeBackgroundStyle:
    case kChangeBackgroundColour:
    case kCreateNewSet:
    case kLoadSet:
    case kSaveSet:
    case kSaveSetAs:
    case kUndoEdit:
    case kRedoEdit:
    case kTryRound:
        if (window == kEditorWindow && Hooks.EditorButton != nullptr) Hooks.EditorButton(button);
        break;
    default: break;  // "Close This Window"
    }
}

void OpenOptionWindow()
{
    if (shell::QuitRequested) return;
    // The window and its action are one piece: an F10 that a loop inside the action takes waits for the
    // screen's own pass.
    shell::BeginInnerLoop();
    int window = OptionWindowForState();
    int button = g_hook != nullptr ? g_hook(window)
                                   : ui::RunGameDialog(OptionWindowTemplate(window), OptionWindowProcedure, nullptr);
    display::PresentIfDue();
    CarryOutOptionButton(window, button);
    shell::EndInnerLoop();
}

void SetOptionWindowHook(OptionWindowHook hook) { g_hook = hook; }

void InstallCommandHooks()
{
    shell::Hooks.ConfirmExit = [] { ConfirmExit(); };
    shell::Hooks.OpenMenu = OpenOptionWindow;
    shell::Hooks.OpenHelp = OpenHelpContents;
}

}  // namespace ui
