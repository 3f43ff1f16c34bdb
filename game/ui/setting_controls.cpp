// The settings dialogs' controls walked from the settings table (see setting_controls.h).
#include "game/ui/setting_controls.h"

#include <string>

namespace ui {

namespace {

// A row of kind No is left out even if its dialog number matches, so the No cases in the switches
// below have nothing to do.
bool ShownIn(const settings::SettingRow& row, int dialogNumber)
{
    return row.control.kind != settings::Shown::No && row.control.dialog == dialogNumber;
}

// Reads the field from a freshly built GameSettings, so the defaults are kept in that struct alone
// and a change there reaches the radio groups here.
int DefaultOf(int settings::GameSettings::*field) { return settings::GameSettings{}.*field; }

}  // namespace

void ShowPercent(platform::Dialog* dialog, int labelId, int value)
{
    std::string text = std::to_string(value) + "%";
    platform::SetControlText(dialog, labelId, text.c_str());
}

void ShowSettings(platform::Dialog* dialog, int dialogNumber)
{
    for (const settings::SettingRow& row : settings::kSettingTable) {
        if (!ShownIn(row, dialogNumber)) continue;
        const settings::SettingControl& control = row.control;
        // The row holds a pointer to member, which is how one loop can read different settings.
        const int value = settings::Settings.*row.field;
        switch (control.kind) {
        case settings::Shown::CheckBox: platform::CheckControl(dialog, control.id, value != 0); break;
        case settings::Shown::RadioGroup: {
            // Both are indexes into the choices, not values. With choices 1, 2, 4, 5, 10, 20 a
            // value of 4 selects index 2, while 3 matches none and falls back to the default's
            // index, or to the first button if the default is no choice either.
            int selected = -1;
            int fallback = 0;
            for (int i = 0; i < control.choiceCount; ++i) {
                if (control.choices[i] == value) selected = i;
                if (control.choices[i] == DefaultOf(row.field)) fallback = i;
            }
            if (selected < 0) selected = fallback;
            // The buttons of a group need consecutive ids in the order of the choices, because the
            // id is the first one plus the index.
            platform::CheckRadioButton(dialog, control.id, control.id + control.choiceCount - 1, control.id + selected);
            break;
        }
        case settings::Shown::Bar:
            ShowPercent(dialog, control.label, value);
            platform::SetScrollRange(dialog, control.id, row.low, row.high);
            platform::SetScrollPosition(dialog, control.id, value);
            break;
        case settings::Shown::No: break;
        }
    }
}

bool TakeSettings(const platform::Dialog* dialog, int dialogNumber)
{
    bool storedChanged = false;
    for (const settings::SettingRow& row : settings::kSettingTable) {
        if (!ShownIn(row, dialogNumber)) continue;
        const settings::SettingControl& control = row.control;
        // Starting from the current value makes a bar compare equal below, so its row is passed
        // over.
        int value = settings::Settings.*row.field;
        switch (control.kind) {
        // A flag is normalised to 0 or 1, so one that held 2 and is still ticked counts as
        // changed.
        case settings::Shown::CheckBox: value = platform::IsControlChecked(dialog, control.id) ? 1 : 0; break;
        case settings::Shown::RadioGroup:
            // The default stands unless a checked button replaces it.
            value = DefaultOf(row.field);
            for (int i = 0; i < control.choiceCount; ++i) {
                if (platform::IsControlChecked(dialog, control.id + i)) value = control.choices[i];
            }
            break;
        case settings::Shown::Bar:  // taken as it moves
        case settings::Shown::No: break;
        }
        if (value == settings::Settings.*row.field) continue;
        settings::Settings.*row.field = value;
        // A changed setting that is not stored still takes effect in memory, but does not ask the
        // caller to save.
        if (row.stored != settings::Stored::No) storedChanged = true;
    }
    return storedChanged;
}

// The first matching row in table order wins, so ids must be unique within a dialog. The result
// points into the table and is not the caller's to free.
const settings::SettingRow* SettingShownBy(int dialogNumber, int id)
{
    for (const settings::SettingRow& row : settings::kSettingTable) {
        if (!ShownIn(row, dialogNumber)) continue;
        const settings::SettingControl& control = row.control;
        if (id == control.id) return &row;
        // The first button was matched above; a group of six starting at id n also answers to n +
        // 1 up to n + 5.
        if (control.kind == settings::Shown::RadioGroup && id > control.id && id < control.id + control.choiceCount)
            return &row;
        if (control.kind == settings::Shown::Bar && id == control.label) return &row;
    }
    return nullptr;
}

}  // namespace ui
