// The settings dialogs driven by the settings table: every row's control is in its dialog's template with
// the kind the row says, every settings control of those templates has its row, and each row's control,
// opened, changed and closed, changes its own setting and no other (on "Finished"; Cancel changes none).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/music.h"
#include "game/audio/songs.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/setting_controls.h"
#include "game/ui/settings_dialogs.h"
#include "platform/audio/midi.h"
#include "platform/dialogs/dialog.h"
#include "platform/video/keys.h"

namespace {

using platform::ControlKind;
using settings::SettingRow;
using settings::Shown;

// A dialog that shows settings: its template, its procedure, and how it is closed each way.
struct SettingsDialog {
    const char* name;
    // Must hand back a reference to an object that outlives the call: the tests keep pointers into
    // its `controls` vector while they compare rows.
    const platform::DialogTemplate& (*dialogTemplate)();
    platform::DialogProcedure procedure;
    int finished;
    int cancel;  // a button, or 0: Escape
};
// The game options have 0 as their cancel button, so the second test leaves that dialog with
// Escape where it clicks a button in the other two.
const SettingsDialog kDialogs[] = {
    {"graphic effects", ui::GraphicEffectsTemplate, ui::GraphicEffectsProcedure, platform::kDialogIdOk,
     platform::kDialogIdCancel},
    {"game options", ui::GameOptionsTemplate, ui::GameOptionsProcedure, platform::kDialogIdOk, 0},
    {"sound settings", audio::SoundSettingsDialogTemplate, audio::SoundSettingsProcedure, audio::kFinishedButton,
     audio::kCancelButton},
};

// Matches on the template's number, not on the name, which serves only failure messages. The
// result points into `kDialogs` and so stays valid; a row naming a dialog outside that table gives
// null, which callers must assert on before using it.
const SettingsDialog* DialogOf(const SettingRow& row)
{
    for (const SettingsDialog& d : kDialogs)
        if (d.dialogTemplate().number == row.control.dialog) return &d;
    return nullptr;
}

// Returns the first control with this id, or null. The pointer leads into `dialog.controls`, which
// is what lets `Index` turn it into a position.
const platform::ControlTemplate* FindControl(const platform::DialogTemplate& dialog, int id)
{
    for (const platform::ControlTemplate& control : dialog.controls)
        if (control.id == id) return &control;
    return nullptr;
}

// Pointer subtraction, so `control` must be an element of this same dialog's vector and not null
// or a copy. A pointer to the fifth control gives 4.
int Index(const platform::DialogTemplate& dialog, const platform::ControlTemplate* control)
{
    return static_cast<int>(control - dialog.controls.data());
}

class SettingControls : public testing::Test {
protected:
    void SetUp() override
    {
        frame::ResetRunState();
        settings::Settings = settings::GameSettings{};
        settings::LoadSettings();  // the key exists, so the game options can store theirs
        // Sets the defaults a second time, so that what a test starts from does not depend on what
        // `LoadSettings` left in the global.
        settings::Settings = settings::GameSettings{};
        platform::UseOfflineMidi(true);
        g_told.clear();
        // The hook answers No to each message and keeps its text, so a dialog that asks something
        // neither waits for a user nor goes unnoticed: the second test ends by requiring that the
        // list is empty.
        ui::SetMessageDialogHook([](const char* text, const char*, bool) {
            g_told.push_back(text);
            return ui::kNo;
        });
    }
    void TearDown() override
    {
        ui::SetMessageDialogHook(nullptr);
        audio::CloseMusic();
        platform::UseOfflineMidi(false);
        settings::Settings = settings::GameSettings{};
        settings::SaveSettings();  // as the other tests of this process expect the stored ones
    }
    // Static because the hook's lambda captures nothing and can reach only static members. It
    // therefore outlives each fixture object, which is why `SetUp` clears it.
    static inline std::vector<std::string> g_told;
};

TEST_F(SettingControls, EveryRowsControlIsInItsDialogWithItsKindAndEverySettingsControlHasARow)
{
    for (const SettingRow& row : settings::kSettingTable) {
        if (row.control.kind == Shown::No) continue;
        const SettingsDialog* shownIn = DialogOf(row);
        // Fatal, as the next lines use the pointer: the first row without a dialog ends the whole
        // test. The kind checks further down are non-fatal and let the remaining rows be reported
        // too.
        ASSERT_NE(shownIn, nullptr) << row.name << ": no settings dialog " << row.control.dialog;
        const platform::DialogTemplate& dialog = shownIn->dialogTemplate();
        const platform::ControlTemplate* control = FindControl(dialog, row.control.id);
        ASSERT_NE(control, nullptr) << row.name << ": no control " << row.control.id << " in " << shownIn->name;
        switch (row.control.kind) {
        case Shown::CheckBox: EXPECT_EQ(control->kind, ControlKind::CheckBox) << row.name; break;
        case Shown::RadioGroup: {
            // The group's buttons, in order, starting a group, and no other button in it.
            int first = Index(dialog, control);
            // The group flag on the first button separates this set from radio buttons placed
            // before it in the template.
            EXPECT_NE(control->style & platform::kControlGroup, 0u) << row.name;
            for (int i = 0; i < row.control.choiceCount; ++i) {
                // Guards the indexing below: a row with more choices than the template has
                // controls left would read past the end of the vector.
                ASSERT_LT(first + i, static_cast<int>(dialog.controls.size())) << row.name;
                const platform::ControlTemplate& button = dialog.controls[first + i];
                EXPECT_EQ(button.kind, ControlKind::RadioButton) << row.name << " button " << i;
                // Ids have to run on without gaps, since the other test reaches choice `i` as
                // `control.id + i`.
                EXPECT_EQ(button.id, row.control.id + i) << row.name << " button " << i;
            }
            // Looks at the control just behind the group. With `first` 4 and three choices the
            // buttons are 4, 5 and 6, and control 7 must be something other than a radio button,
            // or one that starts a group of its own. A group that ends the template has nothing to
            // check.
            int next = first + row.control.choiceCount;
            if (next < static_cast<int>(dialog.controls.size())) {
                const platform::ControlTemplate& after = dialog.controls[next];
                EXPECT_TRUE(after.kind != ControlKind::RadioButton || (after.style & platform::kControlGroup) != 0)
                    << row.name << ": its group has more buttons than choices";
            }
            break;
        }
        case Shown::Bar: {
            EXPECT_EQ(control->kind, ControlKind::ScrollBar) << row.name;
            const platform::ControlTemplate* label = FindControl(dialog, row.control.label);
            ASSERT_NE(label, nullptr) << row.name << ": no label " << row.control.label;
            EXPECT_EQ(label->kind, ControlKind::Static) << row.name;
            break;
        }
        case Shown::No: break;
        }
    }
    // A check box, radio button or bar of these dialogs that no row shows would be a setting set by hand.
    for (const SettingsDialog& d : kDialogs) {
        const platform::DialogTemplate& dialog = d.dialogTemplate();
        // The opposite direction, from template to table. `SettingShownBy` has to find a row for
        // each button of a radio group, not just for the first one, whose id the row holds.
        for (const platform::ControlTemplate& control : dialog.controls) {
            if (control.kind != ControlKind::CheckBox && control.kind != ControlKind::RadioButton &&
                control.kind != ControlKind::ScrollBar)
                continue;
            EXPECT_NE(ui::SettingShownBy(dialog.number, control.id), nullptr)
                << d.name << ": control " << control.id << " \"" << control.text << "\" has no row";
        }
    }
}

// Every field but `changed` is as in `before`.
void ExpectOthersKept(const settings::GameSettings& before, const SettingRow& changed, const char* how)
{
    for (const SettingRow& row : settings::kSettingTable) {
        // Compares addresses, so `changed` must be the table's own element. A copy would not be
        // recognised, and its changed field would be reported as a foreign change. Only fields
        // that have a row are compared.
        if (&row == &changed) continue;
        EXPECT_EQ(settings::Settings.*row.field, before.*row.field)
            << how << " " << changed.name << " changed " << row.name;
    }
}

TEST_F(SettingControls, EachRowsControlShowsItsSettingAndFinishedTakesItCancelNot)
{
    for (const SettingRow& row : settings::kSettingTable) {
        if (row.control.kind == Shown::No) continue;
        const SettingsDialog* d = DialogOf(row);
        ASSERT_NE(d, nullptr) << row.name;
        // Both ways of closing get a fresh dialog and default settings, so the change made in one
        // pass cannot serve as the starting value of the next.
        for (bool finish : {true, false}) {
            settings::Settings = settings::GameSettings{};
            const settings::GameSettings before = settings::Settings;
            const int value = before.*row.field;
            platform::Dialog* dialog = platform::CreateDialogForTest(d->dialogTemplate(), d->procedure, nullptr);
            ASSERT_NE(dialog, nullptr) << d->name;
            const settings::SettingControl& control = row.control;
            int expected = value;  // after "Finished"
            switch (control.kind) {
            case Shown::CheckBox:
                EXPECT_EQ(platform::IsControlChecked(dialog, control.id), value != 0) << row.name << " shown";
                platform::ClickControlForTest(dialog, control.id);
                expected = value != 0 ? 0 : 1;
                break;
            case Shown::RadioGroup: {
                // Stays -1 if no button is checked, and the assertion below then stops the test
                // before it is used as an index.
                int shown = -1;
                for (int i = 0; i < control.choiceCount; ++i)
                    if (platform::IsControlChecked(dialog, control.id + i)) shown = i;
                ASSERT_GE(shown, 0) << row.name << ": no button checked";
                // The setting holds the choice's value, not the button's position, so the two are
                // linked through `choices`.
                EXPECT_EQ(control.choices[shown], value) << row.name << " shown";
                // Takes the next button and wraps at the end: with three choices and the last one
                // shown, (2 + 1) % 3 gives button 0.
                int other = (shown + 1) % control.choiceCount;
                platform::ClickControlForTest(dialog, control.id + other);
                expected = control.choices[other];
                break;
            }
            case Shown::Bar: {
                EXPECT_EQ(platform::GetScrollPosition(dialog, control.id), value) << row.name << " shown";
                EXPECT_EQ(platform::GetControlText(dialog, control.label), std::to_string(value) + "%") << row.name;
                // A bar acts as it moves: the setting follows the drag before either button.
                expected = row.low + (value - row.low + 37) % (row.high - row.low + 1);
                // The target is the old value moved on by 37 and wrapped within the row's range.
                // For a range of 0 to 100, 20 becomes 57, and 80 becomes 117 % 101 = 16, so the
                // position is always one the bar can take.
                platform::DialogMessage drag;
                drag.kind = platform::DialogMessageKind::HorizontalScroll;
                drag.control = control.id;
                drag.notification = platform::kScrollThumbPosition;
                drag.position = expected;
                platform::SendDialogMessage(dialog, drag);
                // Read before any button is pressed, which proves that the drag message itself
                // stored the value.
                EXPECT_EQ(settings::Settings.*row.field, expected) << row.name << " as it moves";
                EXPECT_EQ(platform::GetControlText(dialog, control.label), std::to_string(expected) + "%");
                break;
            }
            case Shown::No: break;
            }
            if (finish)
                platform::ClickControlForTest(dialog, d->finished);
            else if (d->cancel != 0)
                platform::ClickControlForTest(dialog, d->cancel);
            else
                platform::PressKeyForTest(dialog, platform::kKeyEscape);
            // Asked before the dialog is destroyed, as it needs the dialog still to exist.
            EXPECT_TRUE(platform::DialogHasEnded(dialog, nullptr)) << d->name;
            platform::DestroyDialogForTest(dialog);
            // A bar's change survives Cancel because it was stored during the drag. A check box or
            // radio button that is cancelled must leave the old value.
            const bool taken = finish || control.kind == Shown::Bar;
            EXPECT_EQ(settings::Settings.*row.field, taken ? expected : value)
                << row.name << (finish ? " after Finished" : " after Cancel");
            ExpectOthersKept(before, row, finish ? "Finished:" : "Cancel:");
        }
    }
    // `front()` is evaluated only when the expectation fails, thus only when the list has an
    // element.
    EXPECT_TRUE(g_told.empty()) << g_told.front();
}

}  // namespace
