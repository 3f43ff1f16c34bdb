// The settings dialogs' controls set and taken by walking settings::kSettingTable: each row names the
// dialog and the control that shows it (SettingRow::control), so a dialog that shows settings holds only
// its template and what is its own (a setting that acts at once, its buttons). Used by the graphic effects
// and game options dialogs (settings_dialogs.cpp) and the sound settings dialog (game/audio/songs.cpp).
//
// Game thread only. Reads and writes settings::Settings.
#pragma once

#include "game/settings/settings.h"
#include "platform/dialogs/dialog.h"

namespace ui {

// Sets every control of dialog `dialogNumber` that shows a setting from settings::Settings: a check box
// ticked for a flag that is on; the radio button of the value (of the field's default when the value is
// none of the choices); a bar's range [low, high], its position and its label ("70%").
void ShowSettings(platform::Dialog* dialog, int dialogNumber);
// Takes the check boxes and radio groups of dialog `dialogNumber` into settings::Settings (a group with no
// button checked gives the field's default); bars are the dialog's, as they move. True when a stored
// setting changed (the caller saves).
bool TakeSettings(const platform::Dialog* dialog, int dialogNumber);
// The row shown by control `id` of dialog `dialogNumber` (a radio group's buttons and a bar's label
// included), or null.
const settings::SettingRow* SettingShownBy(int dialogNumber, int id);
// A bar's label: the value as a percent.
void ShowPercent(platform::Dialog* dialog, int labelId, int value);

}  // namespace ui
