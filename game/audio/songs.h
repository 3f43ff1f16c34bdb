// Which song plays where, the rule that keeps the music stopped while the window is minimised, the song
// handling of the score table dialog, and the sound settings dialog (133), where the player switches sound
// effects, voice clips and background music on or off and sets both volumes.
//
// Songs and the screens that start them (file names in musicFolder, matched without regard to case):
//   "qrx_ttl.mid"  the current song at start-up, the logo screen
//   "ttl.mid"      the title screen and the main menu
//   "tt.mid"       the credits screen, the score table dialog, the new-best-score sequence
//   "s1.mid".."s8.mid"  the song of level 1 to 8 (ChooseLevelSong)
//   "QRX_TTL.MID"  the sound settings dialog opened inside the Construction Set
//
// Game thread only. Written by: this concern (savedSong); the dialog writes the switches and volumes of
// settings::Settings, which the chooser that opened it saves afterwards.
#pragma once

#include <string>

#include "game/settings/settings.h"
#include "platform/dialogs/dialog.h"

namespace audio {

constexpr const char* kLogoSong = "qrx_ttl.mid";
constexpr const char* kTitleSong = "ttl.mid";
constexpr const char* kCreditsSong = "tt.mid";
constexpr const char* kEditorSettingsSong = "QRX_TTL.MID";

// The song put aside while the score table dialog plays its own.
extern std::string savedSong;

// When a level begins: StopMusic, then for level 1 to 8 PlaySong "s<level>.mid"; any other level leaves
// the music stopped.
void ChooseLevelSong(int level);

// The music stopped by minimising, owed a restart when the window comes back (the frame pump's rule).
extern int MusicStoppedWhileMinimised;

// The minimise rule, for one pass of a pump's wait loop (the frame pump calls it with
// MusicStoppedWhileMinimised while it parks): with background music on, a minimised window stops the
// music once and sets `*interrupted`; once the window is back and `*interrupted` is set, it is cleared
// and, outside the Construction Set, the current song starts again from its beginning.
void ApplyMinimiseRule(int* interrupted);

// The score table dialog's song (the dialog itself comes with the score table). On opening: outside the
// Construction Set the current song is put aside and stopped; in every case "tt.mid" plays.
void BeginScoreTableSong();
// Its "Return to Game", after the click: StopMusic; outside the Construction Set the song put aside starts
// again from its beginning.
void EndScoreTableSong();

// The sound settings dialog 133 and its controls. Its settings' controls are rows of
// settings::kSettingTable (ui::ShowSettings and ui::TakeSettings walk it); the names are those rows' ids.
constexpr int kSoundSettingsDialog = settings::kSoundSettingsDialog;
constexpr int kSoundEffectsCheck = settings::ControlOf(&settings::GameSettings::soundAllowed);    // "Sound Effects"
constexpr int kVoiceEffectsCheck = settings::ControlOf(&settings::GameSettings::voiceAllowed);    // "Voice Effects"
constexpr int kBackgroundMusicCheck = settings::ControlOf(&settings::GameSettings::midiAllowed);  // "Background Music"
constexpr int kWaveVolumeBar = settings::ControlOf(&settings::GameSettings::waveVolume);
constexpr int kMusicVolumeBar = settings::ControlOf(&settings::GameSettings::midiVolume);
constexpr int kWaveVolumeText = settings::RowOf(&settings::GameSettings::waveVolume).control.label;
constexpr int kMusicVolumeText = settings::RowOf(&settings::GameSettings::midiVolume).control.label;
constexpr int kTestWaveButton = 105;  // "Test Wave"
constexpr int kFinishedButton = 1;    // "Finished"
constexpr int kCancelButton = 2;      // "Cancel"

// Opens dialog 133 (with the conventions of every game dialog); returns 1 for "Finished", 2 for "Cancel".
int SoundSettingsDialog();
const platform::DialogTemplate& SoundSettingsDialogTemplate();
int SoundSettingsProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

}  // namespace audio
