// The set actions that speak to the player: OpenLevelSet with its three cases, the version-1 reading and
// conversion with their messages, and ConfirmSaveRound.
#include <string>

#include "game/audio/sounds.h"
#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/set_actions.h"
#include "game/levels/set_dialogs_internal.h"
#include "game/levels/version1.h"
#include "game/ui/message_dialogs.h"
#include "platform/storage/data_folders.h"
#include "platform/storage/profile.h"
#include "platform/video/window.h"

namespace levels {

namespace {

constexpr int kSoundWarning = audio::kSlotButton;  // effect 36: the click, also the warning sound here
constexpr int kVoiceSlot = audio::kSlotScratchVoice;

// The file the version-1 table was read from: the conversion never writes over it.
std::string g_version1Source;

}  // namespace

int OpenLevelSet()
{
    std::string chosen;
    if (!AskForSetFile("Load a set of Levels:", true, &chosen)) return 0;
    int version = platform::GetProfileInt("Options", "Version", 1, chosen.c_str());
    if (version > 2) {
        ui::ShowMessage("This Set of Levels requires\n a higher version of\nTundrop", "Warning:");
        audio::PlayEffect(kSoundWarning);
        return 1;
    }
    if (version == 1) {
        audio::LoadSoundSlot(kVoiceSlot, "vc10");
        audio::PlayVoice(kVoiceSlot);
        int answer = ui::AskYesNo("This is a Version 1 \nSet of Levels.\nDo you want to convert it?", "Warning:");
        platform::HideSystemCursor();
        if (answer == ui::kYes) {
            audio::PlayEffect(kSoundWarning);
            ReadVersion1Set(chosen.c_str());
        } else {
            ReadHeader(Set.path, &Set);
        }
        audio::ReleaseSoundSlot(kVoiceSlot);
        return 1;
    }
    SetText(Set.path, kPathLength, chosen.c_str());
    ReadHeader(Set.path, &Set);
    return 1;
}

int ReadVersion1Set(const char* path)
{
    Set.roundSaved = 1;
    std::string bytes;
    if (!path || !platform::ReadFileStart(path, kVersion1ReadLimit, &bytes)) {
        ui::ShowMessage(path ? path : "", "File Not Found");
        audio::PlayEffect(kSoundWarning);
        return 0;
    }
    g_version1Source = path;
    ParseVersion1Set(bytes.data(), bytes.size(), &Version1);
    return ConvertVersion1Set();
}

int ConvertVersion1Set()
{
    int level = Set.currentLevel;
    int round = Set.currentRound;
    std::string chosen;
    bool ok = AskForSetFile("Save Converted Set As", false, &chosen);
    if (ok) chosen = platform::PathForWriting(chosen);  // never into an installed folder
    if (chosen.size() > static_cast<std::size_t>(kPathLength)) chosen.clear();
    if (chosen.empty()) ok = false;
    if (ok && !g_version1Source.empty() && SameFile(chosen.c_str(), g_version1Source.c_str())) {
        // The old file is never written: converting it onto itself would lose it.
        ui::ShowMessage("The converted Set of Levels needs\na name of its own.", "Warning:");
        ok = false;
    }
    if (!ok) {
        Set.currentLevel = level;
        Set.currentRound = round;
        return 0;
    }
    SetText(Set.path, kPathLength, chosen.c_str());
    platform::BeginProfileBatch();
    ClearSetFile(Set.path);  // the player agreed to replace an existing file
    WriteConvertedSet();
    platform::EndProfileBatch();
    Set.currentLevel = level;
    Set.currentRound = round;
    return 1;
}

bool SaveRoundOrWarn()
{
    if (SaveRound()) {
        Set.roundSaved = 1;
        return true;
    }
    std::string text = std::string("The round could not be saved to\n") + Set.path + "\n" + WhyNotWritten(Set.path) +
                       ". The file is as it was.\nYour changes are still here; try \"Save as ...\".";
    ui::ShowMessage(text.c_str(), "Warning:");
    return false;
}

int ConfirmSaveRound()
{
    if (Set.roundSaved) return 0;
    int answer = ui::AskYesNo("Current screen is NOT saved!\n Save it?", "Warning:");
    platform::HideSystemCursor();
    if (answer == ui::kYes) {
        SaveRoundOrWarn();
    } else {
        // The player chose to drop the edits (every caller replaces the round next): nothing asks again.
        Set.roundSaved = 1;
    }
    return answer;
}

}  // namespace levels
