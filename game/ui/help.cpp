#include "game/ui/help.h"

#include <string>
#include <vector>

#include "game/ui/game_dialog.h"
#include "platform/dialogs/help.h"
#include "platform/storage/data_folders.h"
#include "platform/video/window.h"

namespace ui {

namespace {

void Open(platform::HelpCommand command)
{
    ui::FlipToGdi();
    platform::ShowHelp(HelpFilePath().c_str(), command);
    platform::ReleasePointerConfinement();
}

}  // namespace

std::string HelpFilePath()
{
    std::string found = platform::FindDataFile(kHelpFileName);
    if (!found.empty()) return found;
    // Missing everywhere: the name in the first folder of the path, for the viewer to say it is not there.
    std::vector<std::string> folders = platform::DataSearchPath();
    return (folders.empty() ? std::string("/") : folders.front()) + kHelpFileName;
}

void OpenHelpContents() { Open(platform::HelpCommand::Contents); }
void OpenHelpFinder() { Open(platform::HelpCommand::Finder); }
void CloseHelpFile() { platform::CloseHelp(); }

}  // namespace ui
