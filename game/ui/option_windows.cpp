/*
 * Builds the game's option menus from tables of ids and labels and serves them all with one dialog
 * procedure. OptionWindowTemplate picks the layout for a window number, and OptionWindowProcedure
 * ends the dialog with the id of the pressed button, so the dialog's result is the player's
 * choice. The editor's window can also carry a text fetched through Hooks.EditorNotice each time
 * its template is requested.
 */
#include "game/ui/option_windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/game_dialog.h"

namespace ui {

OptionWindowHooks Hooks;

namespace {

// One table entry; the id doubles as the dialog's result. In a label "&" marks the mnemonic letter
// and "&&" shows one ampersand. No two labels of a table share a marked letter, so a new entry
// needs a free one. The last entry must be the closing button, since MakeWindow places it by
// position.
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
// Closing gives kDialogIdOk here and in the editor's table, but kDialogIdCancel in the other two,
// so a caller testing for it must use the id of the window it opened.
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
    {kChangeBackgroundColour, "Change Bkground C&olor"},
    {kChangeTesselShape, "Change Tessel Sha&pe"},
    {kEditProperties, "&Edit Properties"},
    {kUndoEdit, "&Undo (Ctrl+Z)"},
    {kRedoEdit, "&Redo (Ctrl+Y)"},
    {kTryRound, "Try th&is Round (T)"},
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
// Buttons 26 high at a step of 30 leave gaps of 4 pixels.
constexpr int kButtonStep = 30;
constexpr int kMargin = 16;
constexpr int kTop = 34;

// One column of buttons under a heading; the last one ("Close This Window") a little apart. Windows with
// two columns (the Construction Set's thirteen buttons) fill the left one first.
platform::DialogTemplate MakeWindow(int number, const char* title, const char* heading,
                                    const std::vector<Button>& buttons)
{
    // The closing button is left out of the count and placed after the loop, so a table must hold
    // at least that one entry.
    const int count = static_cast<int>(buttons.size()) - 1;
    const int columns = count > 10 ? 2 : 1;
    // Rounded up, so an odd button still gets a row: the editor's 15 buttons make 8 rows, 8 on the
    // left and 7 on the right.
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
        // With 8 rows, button 8 starts the second column at row 0, its left edge at 16 + 248 =
        // 264.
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

}  // namespace

const platform::DialogTemplate& OptionWindowTemplate(int window)
{
    static const platform::DialogTemplate choice =
        MakeWindow(kChoiceWindow, "Tundrop Options", "Choose an option:", kChoiceButtons);
    static const platform::DialogTemplate game = MakeWindow(kGameWindow, "Options", "The game waits.", kGameButtons);
    // The Construction Set's window is made anew each time: it lists the round's rule breaks of the moment.
    static platform::DialogTemplate editor;
    // The object is shared and rewritten on every call, whichever window is asked for, so a
    // reference to the editor's template holds its contents only until the next call.
    editor = MakeWindow(kEditorWindow, "Construction Set Options", "Choose an option:", kEditorButtons);
    std::string breaks = window == kEditorWindow && Hooks.EditorNotice != nullptr ? Hooks.EditorNotice() : "";
    if (!breaks.empty()) {
        // Two lines cover the heading and the first line of the text, and each line break adds
        // one: a text with two breaks takes 4 lines, 64 pixels.
        int lines = 2;
        for (char c : breaks) lines += c == '\n' ? 1 : 0;
        lines = std::min(lines, 12);  // the window stays on the screen; the checker lists them all
        // The height ends one margin below the closing button, so this is 10 pixels under that
        // button: 330 - 16 + 10 = 324.
        const int top = editor.height - kMargin + 10;
        // Literal keeps an "&" in the text from turning into a mnemonic; the button labels skip it
        // because their marks are meant.
        editor.controls.push_back({kRuleBreaksStatic, platform::ControlKind::Static,
                                   Literal((std::string(kRuleBreaksHeading) + "\n" + breaks).c_str()), kMargin, top,
                                   editor.width - 2 * kMargin, lines * 16, 0});
        // Grows the window to hold the list: 4 lines give 324 + 64 + 16 = 404.
        editor.height = top + lines * 16 + kMargin;
    }
    static const platform::DialogTemplate frontEnd =
        MakeWindow(kFrontEndWindow, "Tundrop Options", "Choose an option:", kFrontEndButtons);
    switch (window) {
    case kGameWindow: return game;
    case kEditorWindow: return editor;
    case kFrontEndWindow: return frontEnd;
    // An unknown window number also gets the choice window.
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
        // Any command closes the window, with no check of the control or the notification, so a
        // control added here that sends commands would end the dialog too.
        platform::EndDialog(dialog, message.control);
        return 1;
    default: return 0;
    }
}

}  // namespace ui
