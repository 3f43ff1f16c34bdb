// The settings record and the table of the five best scores: read once at start-up from the game's
// registry key, consulted directly by every concern, changed in place by the settings dialogs and saved
// back by SaveSettings. Written by: this concern, the option and settings dialogs, the sound settings
// dialog, the command keys (cheatUsed), the round loop (scrollingAllowed for sets that must scroll).
#pragma once

#include <iterator>
#include <string>

namespace settings {

struct GameSettings {
    // Stored in the registry.
    int soundAllowed = 1;         // sound effects on
    int voiceAllowed = 1;         // spoken voice clips on
    int midiAllowed = 1;          // background music on
    int waveVolume = 100;         // effects volume 0..100
    int midiVolume = 100;         // music volume 0..100
    int backgroundAllowed = 1;    // "Background Color Cycling"
    int snowAllowed = 1;          // "Snow Effects"
    int scrollingAllowed = 1;     // "Game Scrolling"
    int fullFrameRate = 1;        // every frame presented instead of every second one
    int graphicAcceleration = 1;  // "Hardware Acceleration", takes effect at the next start
    int backgroundType = 0;       // 0 "Regular", 1 "Black Screen", 2 "Mountains"
    int windowed = 0;             // "WindowMode": the game runs in a window (Alt+Enter, --window)
    int recordGames = 0;          // "RecordGames": every game of the front end is recorded to a file
    int postScores = 0;           // "PostScores": a new best score is posted to the ranking service
    // Game options, not stored: the values at program start.
    int unlimitedLives = 0;
    int jumpOnTesselsTwice = 1;
    int changeTesselsBack = 1;
    int rightIcy = 1;
    int leftIcy = 1;
    int seal = 1;       // "Zevoz ade Dide"
    int lives = 4;      // one of 1, 2, 4, 5, 10, 20
    int cheatUsed = 0;  // Alt+I was used in this game; bars the score table
};

// The table of the settings: how each is stored, where a recorded game holds it and which dialog control
// shows it. Loading and saving walk it; the recordings take their header and dialog fields from it; the
// settings dialogs set and take their controls by walking it (ui::ShowSettings, ui::TakeSettings). A new
// setting is a field above and a row here, and its control in its dialog's template (with the id of its
// row, ControlOf).
enum class Stored {
    No,      // a game option of this run only
    Flag,    // "Yes" / "No"
    Number,  // decimal text, held to [low, high]
};

// The dialogs that show settings, by their template's number.
constexpr int kSoundSettingsDialog = 133;   // audio: "Sound Settings"
constexpr int kGraphicEffectsDialog = 134;  // ui: "Graphic Effects"
constexpr int kGameOptionsDialog = 137;     // ui: "Select Game Options:"

enum class Shown {
    No,          // in no dialog
    CheckBox,    // a flag: ticked when on
    RadioGroup,  // one button a value: the group's buttons have ids id, id + 1, ... in the order of choices
    Bar,         // a scroll bar over [low, high], and a static (label) showing the value as a percent. It
                 // acts as it moves: its dialog takes the value from the scroll messages, OK does not
};
struct SettingControl {
    int dialog = 0;  // the number of the dialog's template; 0 for Shown::No
    Shown kind = Shown::No;
    int id = -1;                   // the control (a radio group's first button)
    int label = -1;                // Bar: its percent static
    const int* choices = nullptr;  // RadioGroup: the value of each button, in order
    int choiceCount = 0;           //
};
constexpr SettingControl NotShown() { return {}; }
constexpr SettingControl CheckBox(int dialog, int id) { return {dialog, Shown::CheckBox, id, -1, nullptr, 0}; }
template <int N>
constexpr SettingControl RadioGroup(int dialog, int firstId, const int (&choices)[N])
{
    return {dialog, Shown::RadioGroup, firstId, -1, choices, N};
}
constexpr SettingControl Bar(int dialog, int id, int label) { return {dialog, Shown::Bar, id, label, nullptr, 0}; }

// The values of the radio groups' buttons.
constexpr int kBackgroundTypes[] = {0, 1, 2};          // "Regular", "Black Screen", "Mountains"
constexpr int kLivesChoices[] = {1, 2, 4, 5, 10, 20};  // "1", "2", "4", "5", "10", "20"

struct SettingRow {
    const char* name;  // the registry value of a stored setting
    int GameSettings::*field;
    Stored stored;
    int low;                 // Number: the range a stored value is held to, and the value of a missing one
    int high;                //
    int missing;             //
    bool clearedOnRead;      // Flag: reads as off when missing (the flags of the key's first layout); others
                             // keep their value of program start
    int headerSlot;          // its place in a recording's header of play settings, or -1
    int dialogSlot;          // its place among a recorded dialog's setting fields, or -1
    SettingControl control;  // the dialog control that shows it. A radio group shows a value that is none of
                             // its choices as the field's default; a bar keeps to [low, high]
};
// In the order they are saved (the order of the values a new key gets).
constexpr SettingRow kSettingTable[] = {
    // name, field, stored, low, high, missing, cleared on read, header slot, dialog slot, control
    {"GraphicAcceleration", &GameSettings::graphicAcceleration, Stored::Flag, 0, 0, 0, true, -1, 9,
     CheckBox(kGraphicEffectsDialog, 1036)},
    {"FullFrameRate", &GameSettings::fullFrameRate, Stored::Flag, 0, 0, 0, true, 6, 8,
     CheckBox(kGraphicEffectsDialog, 1015)},
    {"VoiceAllowed", &GameSettings::voiceAllowed, Stored::Flag, 0, 0, 0, true, 1, 1,
     CheckBox(kSoundSettingsDialog, 1004)},
    {"SoundAllowed", &GameSettings::soundAllowed, Stored::Flag, 0, 0, 0, true, 0, 0,
     CheckBox(kSoundSettingsDialog, 1003)},
    {"MIDIAllowed", &GameSettings::midiAllowed, Stored::Flag, 0, 0, 0, true, 2, 2,
     CheckBox(kSoundSettingsDialog, 1005)},
    {"BackgroundAllowed", &GameSettings::backgroundAllowed, Stored::Flag, 0, 0, 0, true, 3, 5,
     CheckBox(kGraphicEffectsDialog, 1012)},
    {"SnowAllowed", &GameSettings::snowAllowed, Stored::Flag, 0, 0, 0, true, 4, 6,
     CheckBox(kGraphicEffectsDialog, 1013)},
    {"ScrollingAllowed", &GameSettings::scrollingAllowed, Stored::Flag, 0, 0, 0, true, 5, 7,
     CheckBox(kGraphicEffectsDialog, 1014)},
    {"WindowMode", &GameSettings::windowed, Stored::Flag, 0, 0, 0, false, -1, -1,
     NotShown()},
    {"RecordGames", &GameSettings::recordGames, Stored::Flag, 0, 0, 0, false, -1, 11,
     CheckBox(kGameOptionsDialog, 1027)},
    {"PostScores", &GameSettings::postScores, Stored::Flag, 0, 0, 0, false, -1, -1,
     CheckBox(kGameOptionsDialog, 1028)},
    {"MIDIVolume", &GameSettings::midiVolume, Stored::Number, 0, 100, 100, false, -1, 4,
     Bar(kSoundSettingsDialog, 102, 104)},
    {"WaveVolume", &GameSettings::waveVolume, Stored::Number, 0, 100, 100, false, -1, 3,
     Bar(kSoundSettingsDialog, 101, 103)},
    {"BackgroundType", &GameSettings::backgroundType, Stored::Number, 0, 2, 0, false, 7, 10,
     RadioGroup(kGraphicEffectsDialog, 1037, kBackgroundTypes)},
    {"unlimitedLives", &GameSettings::unlimitedLives, Stored::No, 0, 0, 0, false, 8, 12,
     CheckBox(kGameOptionsDialog, 1015)},
    {"jumpOnTesselsTwice", &GameSettings::jumpOnTesselsTwice, Stored::No, 0, 0, 0, false, 9, 13,
     CheckBox(kGameOptionsDialog, 1016)},
    {"changeTesselsBack", &GameSettings::changeTesselsBack, Stored::No, 0, 0, 0, false, 10, 14,
     CheckBox(kGameOptionsDialog, 1017)},
    {"rightIcy", &GameSettings::rightIcy, Stored::No, 0, 0, 0, false, 11, 15,
     CheckBox(kGameOptionsDialog, 1018)},
    {"leftIcy", &GameSettings::leftIcy, Stored::No, 0, 0, 0, false, 12, 16,
     CheckBox(kGameOptionsDialog, 1019)},
    {"seal", &GameSettings::seal, Stored::No, 0, 0, 0, false, 13, 17,
     CheckBox(kGameOptionsDialog, 1020)},
    {"lives", &GameSettings::lives, Stored::No, 0, 0, 0, false, 14, 18,
     RadioGroup(kGameOptionsDialog, 1021, kLivesChoices)},
    {"cheatUsed", &GameSettings::cheatUsed, Stored::No, 0, 0, 0, false, 15, 19,
     NotShown()},
};
// Every field of the record is a row.
static_assert(sizeof(GameSettings) == std::size(kSettingTable) * sizeof(int));

namespace detail {
constexpr bool FieldsHaveOneRowEach()
{
    for (const SettingRow& a : kSettingTable)
        for (const SettingRow& b : kSettingTable)
            if (&a != &b && a.field == b.field) return false;
    return true;
}
static_assert(FieldsHaveOneRowEach(), "two rows of the settings table name one field");
}  // namespace detail

// The row of a field (every field has one, above).
constexpr const SettingRow& RowOf(int GameSettings::*field)
{
    for (const SettingRow& row : kSettingTable)
        if (row.field == field) return row;
    return kSettingTable[0];  // not reached
}
// The id of the control that shows `field` in its dialog: the templates and the dialogs' headers name
// their settings' controls by it, so a control cannot disagree with its row.
constexpr int ControlOf(int GameSettings::*field) { return RowOf(field).control.id; }

namespace detail {
// No two rows show in one control of one dialog, a radio group's buttons and a bar's label included.
constexpr bool ControlsAreApart()
{
    auto covers = [](const SettingControl& c, int id) {
        if (c.kind == Shown::RadioGroup) return id >= c.id && id < c.id + c.choiceCount;
        return id == c.id || (c.kind == Shown::Bar && id == c.label);
    };
    for (const SettingRow& a : kSettingTable) {
        if ((a.control.kind == Shown::No) != (a.control.dialog == 0)) return false;
        if (a.control.kind == Shown::Bar && a.stored != Stored::Number) return false;
        for (const SettingRow& b : kSettingTable) {
            if (&a == &b || a.control.kind == Shown::No || a.control.dialog != b.control.dialog) continue;
            if (covers(b.control, a.control.id) || (a.control.kind == Shown::Bar && covers(b.control, a.control.label)))
                return false;
            if (a.control.kind == Shown::RadioGroup)
                for (int i = 0; i < a.control.choiceCount; ++i)
                    if (covers(b.control, a.control.id + i)) return false;
        }
    }
    return true;
}
static_assert(ControlsAreApart(), "two settings share a control of one dialog, or a row's control is incomplete");
}  // namespace detail

constexpr int kScoreEntries = 5;
constexpr int kScoreNameLength = 24;  // stored names; names entered in play are at most 20

struct ScoreEntry {
    char name[kScoreNameLength + 1] = {};
    long long score = 0;  // scores of a million and more are kept whole
};

struct ScoreTable {
    ScoreEntry entries[kScoreEntries];  // best first
};

extern GameSettings Settings;
extern ScoreTable Scores;
// Set while a recorded game plays back: the settings in place are the recording's, and the dialogs it
// passes over must not store them as the player's. SaveSettings writes nothing then.
extern int SavingHeld;

// The game's registry key under the current user.
constexpr const char* kSettingsKey = "Software\\The QRX/Bellwyn Company\\Tundrop\\1.4";
constexpr int kEnteredNameLength = 20;  // names typed into the name entry

// Start-up, once, after the display: creates or opens the key; a key just created gets every default;
// then reads the eight flags (cleared first), the five names, the five scores and the volumes and
// background type. A missing or unreadable value reads as its default (a flag as off). Scores are read
// whole, so scores of a million and more survive (they are stored as their decimal text). `mayWrite`
// false (a headless timedemo, which may run beside a game): nothing is written, a missing key is not made
// and reads as the defaults.
void LoadSettings(bool mayWrite = true);
// What went wrong with the settings file since start-up, as one text for the player (empty when nothing
// did): a damaged file (how much of it was kept, where the damaged one was put), a save that failed (the
// reason, a full disk for one: the file keeps what was saved before) and settings that cannot be saved. Taken once: a second call gives empty until something new goes wrong.
std::string TakeSettingsNotice();
// Writes the stored settings and the score table back into the existing key, in one write of the file.
// When that write fails (a full disk) the file is as before and TakeSettingsNotice says why; the callers
// that the player acts through tell it (ui::TellSettingsNotice). When the key cannot be opened nothing is
// saved.
void SaveSettings();
// The stored "Hardware Acceleration" flag on its own, read before the main window exists (its renderer is
// chosen then; the setting takes effect at the next start). 1, the default, when nothing is stored.
int StoredGraphicAcceleration();
// The stored window mode on its own, read before the main window exists, so that the window is made in
// the mode it will have. 0 (full screen) when nothing is stored.
int StoredWindowed();

// A score enters the table only above the fifth entry, in a game with the standard options (all five
// difficulty switches on, at most 4 lives, no unlimited lives) and no cheat.
bool ScoreQualifies(long long score);
// Puts (name, score) into the table above every entry it does not beat, moving the others down; the
// fifth drops out. Then SaveSettings. A score below the fifth entry changes nothing.
void InsertScore(long long score, const char* name);

}  // namespace settings
