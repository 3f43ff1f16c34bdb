// The songs of the screens and the sound settings dialog (see songs.h).
#include "game/audio/songs.h"

#include <algorithm>
#include <string>

#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/setting_controls.h"
#include "platform/video/window.h"

namespace audio {

// Chooses and switches the background song for levels, the minimised window and the score table,
// and runs the sound settings dialog. The song functions share currentSong with the music code and
// stop or restart it according to shell::EditorMode. In the dialog, the Init message fills the
// controls from settings::Settings, scroll messages write volumes as the bars move, and the three
// switches are written only when Finished is pressed. Both closing buttons empty the test sound's
// slot before they end the dialog.
std::string savedSong;

void ChooseLevelSong(int level)
{
    StopMusic();
    if (level < 1 || level > 8) return;
    // Appended rather than `"s" + std::to_string(level)`, on which GCC 12 gives a false -Wrestrict at -O3.
    std::string name = "s";
    // Level 3 gives "s3.mid"; the range check above keeps the number to one digit.
    name += std::to_string(level);
    name += ".mid";
    PlaySong(name.c_str());
}

int MusicStoppedWhileMinimised = 0;

void ApplyMinimiseRule(int* interrupted)
{
    if (platform::IsMinimised()) {
        if (settings::Settings.midiAllowed && !*interrupted) {
            StopMusic();
            *interrupted = 1;
        }
    } else if (*interrupted) {
        *interrupted = 0;
        if (!frame::EditorMode) RestartCurrentSong();
    }
}

void BeginScoreTableSong()
{
    if (!frame::EditorMode) {
        savedSong = currentSong;
        StopMusic();
    }
    PlaySong(kCreditsSong);
}

void EndScoreTableSong()
{
    StopMusic();
    if (!frame::EditorMode) {
        currentSong = savedSong;
        RestartCurrentSong();
    }
}

namespace {

platform::DialogTemplate MakeSoundSettingsTemplate()
{
    using platform::ControlKind;
    platform::DialogTemplate dialog;
    dialog.number = kSoundSettingsDialog;
    dialog.title = "Sound Settings";
    dialog.width = 318;
    dialog.height = 176;
    // Controls numbered -1 are captions and the frame, which no code here addresses. The two
    // percentage texts start empty and are filled at Init.
    dialog.controls = {
        {-1, ControlKind::GroupBox, "On / Off", 10, 8, 130, 112, 0},
        {kSoundEffectsCheck, ControlKind::CheckBox, "Sound Effects", 22, 32, 112, 22, 0},
        {kVoiceEffectsCheck, ControlKind::CheckBox, "Voice Effects", 22, 58, 112, 22, 0},
        {kBackgroundMusicCheck, ControlKind::CheckBox, "Background Music", 22, 84, 116, 22, 0},
        {-1, ControlKind::Static, "Wave Volume:", 154, 12, 100, 18, 0},
        {kWaveVolumeText, ControlKind::Static, "", 256, 12, 50, 18, platform::kControlRight},
        {kWaveVolumeBar, ControlKind::ScrollBar, "", 154, 34, 152, 18, 0},
        {-1, ControlKind::Static, "MIDI Volume:", 154, 66, 100, 18, 0},
        {kMusicVolumeText, ControlKind::Static, "", 256, 66, 50, 18, platform::kControlRight},
        {kMusicVolumeBar, ControlKind::ScrollBar, "", 154, 88, 152, 18, 0},
        {kTestWaveButton, ControlKind::PushButton, "Test Wave", 10, 136, 96, 28, 0},
        {kFinishedButton, ControlKind::PushButton, "Finished", 116, 136, 92, 28, platform::kControlDefault},
        {kCancelButton, ControlKind::PushButton, "Cancel", 216, 136, 92, 28, 0},
    };
    return dialog;
}

void StopTestWave()
{
    // Both results are ignored: with no device or an empty slot the stop simply fails, and the
    // release still succeeds.
    StopSoundSlot(kSlotTestWave);
    ReleaseSoundSlot(kSlotTestWave);
}

// The bars (their rows in the settings table). A drag or a release moves the bar and takes effect at
// once; line and page steps move it by 10 and the music volume follows with the end of the scroll; every
// other notification applies the bar's position. The wave volume is taken on every notification; it is
// heard from the next sound played.
void Scroll(platform::Dialog* dialog, const platform::DialogMessage& message)
{
    const settings::SettingRow* row = ui::SettingShownBy(kSoundSettingsDialog, message.control);
    if (row == nullptr || row->control.kind != settings::Shown::Bar || row->control.id != message.control) return;
    bool music = row->field == &settings::GameSettings::midiVolume;
    int bar = message.control;
    int text = row->control.label;
    int position = platform::GetScrollPosition(dialog, bar);
    bool apply = false;
    switch (message.notification) {
    case platform::kScrollThumbTrack:
    case platform::kScrollThumbPosition:
        ui::ShowPercent(dialog, text, message.position);
        platform::SetScrollPosition(dialog, bar, message.position);
        apply = true;
        break;
    case platform::kScrollLineLeft:
    case platform::kScrollPageLeft:
        position = std::max(position - 10, row->low);
        ui::ShowPercent(dialog, text, position);
        platform::SetScrollPosition(dialog, bar, position);
        break;
    case platform::kScrollLineRight:
    case platform::kScrollPageRight:
        position = std::min(position + 10, row->high);
        ui::ShowPercent(dialog, text, position);
        platform::SetScrollPosition(dialog, bar, position);
        break;
    default: apply = true; break;
    }
    position = platform::GetScrollPosition(dialog, bar);
    if (music) {
        // The music volume acts on the playing song, once the scroll settles.
        if (!apply) return;
        SetMusicVolume(position);
    }
    settings::Settings.*row->field = position;
}

void Command(platform::Dialog* dialog, int control)
{
    // Every button press clicks first (check boxes are buttons too).
    ui::PlayClick();
    switch (control) {
    case kTestWaveButton:
        ui::PlayClick();
        PlaySoundSlot(kSlotTestWave);  // whatever the switches say, at the current wave volume
        break;
    case kFinishedButton: {
        if (frame::EditorMode) StopMusic();
        // The switches; the music acts at once: switched on it starts the current song, off it stops.
        const int musicBefore = settings::Settings.midiAllowed;
        ui::TakeSettings(dialog, kSoundSettingsDialog);  // the chooser saves
        if (settings::Settings.midiAllowed && !musicBefore) RestartCurrentSong();
        if (!settings::Settings.midiAllowed) StopMusic();
        StopTestWave();
        platform::EndDialog(dialog, kFinishedButton);
        break;
    }
    case kCancelButton:
        // The switches are not applied; volumes moved with the bars stay.
        StopTestWave();
        if (frame::EditorMode) StopMusic();
        platform::EndDialog(dialog, kCancelButton);
        break;
    default: break;
    }
}

}  // namespace

const platform::DialogTemplate& SoundSettingsDialogTemplate()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const platform::DialogTemplate dialog = MakeSoundSettingsTemplate();
    return dialog;
}

int SoundSettingsProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    ui::FlipToGdi();
    switch (message.kind) {
    case platform::DialogMessageKind::Init:
        ui::CentreDialog(dialog);
        // Inside the Construction Set the title song plays while the dialog is open.
        if (frame::EditorMode) {
            currentSong = kEditorSettingsSong;
            RestartCurrentSong();
        }
        ui::ShowSettings(dialog, kSoundSettingsDialog);
        if (Sounds.device) {
            ReleaseSoundSlot(kSlotTestWave);
            LoadSoundSlot(kSlotTestWave, "FLOOP");
        }
        return 1;
    case platform::DialogMessageKind::Command: Command(dialog, message.control); return 1;
    case platform::DialogMessageKind::HorizontalScroll: Scroll(dialog, message); return 1;
    default: return 0;
    }
}

// The procedure ignores its last parameter, so null is passed for it.
int SoundSettingsDialog() { return ui::RunGameDialog(SoundSettingsDialogTemplate(), SoundSettingsProcedure, nullptr); }

}  // namespace audio
