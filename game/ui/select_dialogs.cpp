/*
 * Runs the level and round choices as modal dialogs that write straight through the caller's
 * pointer. RunSelect brings the field into range, remembers it, builds a template and hands both
 * to RunGameDialog with a SelectState on its own stack. SelectProcedure then marks the current
 * choice, stores a new one on each radio click and ends the dialog on OK or Cancel. The field
 * therefore holds a provisional value while the dialog is open, and is settled when RunSelect
 * returns.
 */
#include "game/ui/select_dialogs.h"

#include <string>

#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"

namespace ui {

namespace {

constexpr int kLevels = 8;
constexpr int kRounds = 4;

// Values are one-based: with count 8, 0 gives 1 and 12 gives 8.
int Clamp(int value, int count) { return value < 1 ? 1 : (value > count ? count : value); }

int RunSelect(int* field, int choices, bool levels, const char* prompt)
{
    if (field == nullptr) return -1;
    SelectState state;
    state.field = field;
    state.choices = choices;
    state.prompt = prompt;
    *field = Clamp(*field, choices);
    // Taken after the clamp, so a field that came in as 12 for the levels is put back as 8, not
    // 12.
    state.remembered = *field;
    platform::DialogTemplate dialog = SelectTemplate(levels, prompt);
    int result = ui::RunGameDialog(dialog, SelectProcedure, &state);
    // Covers the endings that bypass the Cancel branch of SelectProcedure, such as a dialog that
    // was not shown or a game that is quitting. After Cancel it writes the same value again.
    if (result != platform::kDialogIdOk) *field = state.remembered;
    return result;
}

}  // namespace

const char* LevelPrompt(bool editing) { return editing ? "Select Level to Edit:" : "Select Level to Start on:"; }

platform::DialogTemplate SelectTemplate(bool levels, const char* prompt)
{
    using platform::ControlKind;
    platform::DialogTemplate dialog;
    dialog.name = levels ? "SELECTLEVEL" : "SELECTROUND";
    dialog.title = levels ? "Select Level" : "Select Round";
    int choices = levels ? kLevels : kRounds;
    // Two columns of four choices for the levels, one column for the rounds.
    int columns = levels ? 2 : 1;
    dialog.width = levels ? 260 : 180;
    // Four rows of 28 fit both dialogs: the height is 200, the last row ends at 146 and the
    // buttons start at 160.
    dialog.height = 40 + 4 * 28 + 48;
    dialog.controls.push_back({kSelectPrompt, ControlKind::Static, prompt, 14, 10, dialog.width - 28, 20, 0});
    // The index fills a column downwards before moving right. Level 6 has i = 5, so column 1 and
    // row 1, which puts it at x = 24 + 130 = 154 and y = 38 + 28 = 66.
    for (int i = 0; i < choices; ++i) {
        std::string text = std::string(levels ? "Level " : "Round ") + std::to_string(i + 1);
        int column = i / 4;
        int row = i % 4;
        std::uint32_t style = i == 0 ? platform::kControlGroup : 0;
        dialog.controls.push_back({kFirstChoice + i, ControlKind::RadioButton, text,
                                   24 + column * (dialog.width / columns), 38 + row * 28, 100, 24, style});
    }
    int buttonY = dialog.height - 40;
    dialog.controls.push_back({platform::kDialogIdOk, ControlKind::PushButton, "OK", dialog.width / 2 - 96, buttonY, 88,
                               28, platform::kControlDefault});
    dialog.controls.push_back(
        {kSelectCancel, ControlKind::PushButton, "Cancel", dialog.width / 2 + 8, buttonY, 88, 28, 0});
    return dialog;
}

int SelectProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    ui::FlipToGdi();
    auto* state = static_cast<SelectState*>(user);
    if (state == nullptr) return 0;
    switch (message.kind) {
    case platform::DialogMessageKind::Init:
        ui::CentreDialog(dialog);
        // The field is one-based, so value 3 checks id 101 + 3 - 1 = 103.
        platform::CheckRadioButton(dialog, kFirstChoice, kFirstChoice + state->choices - 1,
                                   kFirstChoice + *state->field - 1);
        return 1;
    case platform::DialogMessageKind::Command: {
        if (message.notification != platform::kNotifyClicked) return 0;
        ui::PlayClick();  // every button clicks, the choices' radio buttons too
        int id = message.control;
        // The bound follows the number of choices: ids 101-104 for rounds, 101-108 for levels.
        // Cancel (100) and the prompt (109) lie just outside it.
        if (id >= kFirstChoice && id < kFirstChoice + state->choices) {
            *state->field = id - 100;
            return 1;
        }
        if (id == platform::kDialogIdOk || id == kSelectCancel) {
            if (id == kSelectCancel) *state->field = state->remembered;
            platform::EndDialog(dialog, id);
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

int SelectLevel(int* field, bool editing) { return RunSelect(field, kLevels, true, LevelPrompt(editing)); }

int SelectRound(int* field) { return RunSelect(field, kRounds, false, "Select Round to Edit:"); }

}  // namespace ui
