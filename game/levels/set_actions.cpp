// The set actions that ask for a file: ChooseNewSetFile, CreateLevelSet, SaveLevelSetAs, and the file
// dialogs they share with OpenLevelSet and the version-1 conversion (set_questions.cpp).
#include "game/levels/set_actions.h"

#include <string>

#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/set_dialogs_internal.h"
#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/filedialog.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_folders.h"
#include "platform/storage/files.h"
#include "platform/storage/profile.h"

namespace levels {

namespace {

// The folder part of the current path, up to and including its last separator.
std::string CurrentFolder()
{
    std::string path = Set.path;
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool AskForSetFile(const char* title, bool open, std::string* chosen)
{
    platform::FileDialogRequest request;
    request.kind = open ? platform::FileDialogKind::Open : platform::FileDialogKind::Save;
    request.title = title;
    request.filter = platform::FilterFromString(kSetFileFilter);
    request.initialDirectory = CurrentFolder();
    request.defaultExtension = "tdr";
    request.hideReadOnly = true;
    request.pathMustExist = open;
    request.fileMustExist = open;
    request.overwritePrompt = !open;
    request.maxPathLength = kPathLength - 1;  // the 260-character buffer with its terminator
    ui::FlipToGdi();
    return platform::ShowFileDialog(request, chosen);
}

bool SameFile(const char* a, const char* b) { return platform::SameFile(a, b); }

void ClearSetFile(const char* path)
{
    // Inside the caller's batch, so the file on disk goes from its old content to the new set at once.
    platform::EmptyProfileFile(path);
}

std::string WhyNotWritten(const std::string& path)
{
    std::string why = platform::WhyUnwritable(path);
    if (!why.empty()) return "It cannot be written: " + why;
    int error = platform::LastProfileWriteError();
    return error != 0 ? "It could not be written: " + platform::DescribeError(error) : "It could not be written";
}

int ChooseNewSetFile(const char* title)
{
    std::string chosen;
    if (!AskForSetFile(title, false, &chosen)) return 0;
    // A set named in an installed folder is made in the player's data folder instead.
    chosen = platform::PathForWriting(chosen);
    if (chosen.empty() || chosen.size() > static_cast<std::size_t>(kPathLength)) return 0;
    SetText(Set.path, kPathLength, chosen.c_str());
    return 1;
}

int CreateLevelSet()
{
    if (!ChooseNewSetFile("Save New Set of Levels as:")) return 0;
    platform::BeginProfileBatch();
    ClearSetFile(Set.path);  // the player agreed to replace an existing file: it becomes the new set
    WriteNewSetFile();
    platform::EndProfileBatch();  // a failed write is silent, as every save of a set is
    return 1;
}

void SaveLevelSetAs()
{
    char oldPath[kPathLength + 1];
    SetText(oldPath, kPathLength, Set.path);
    if (!ChooseNewSetFile("Save New Set of Levels as:")) return;
    platform::BeginProfileBatch();
    if (!SameFile(oldPath, Set.path)) ClearSetFile(Set.path);
    CopyRoundsFrom(oldPath);
    if (platform::EndProfileBatch()) return;
    // Nothing was written (a full disk, say): the new file is as it was, or not there, so the set that
    // was current stays current rather than a name that holds none of its rounds.
    std::string text = std::string("The Set of Levels could not be saved as\n") + Set.path + "\n" +
                       WhyNotWritten(Set.path) + ". The file is as it was, and\n" + oldPath +
                       "\nstays the current set.";
    SetText(Set.path, kPathLength, oldPath);
    ui::ShowMessage(text.c_str(), "Warning:");
}

}  // namespace levels
