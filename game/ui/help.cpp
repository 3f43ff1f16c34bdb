#include "game/ui/help.h"

#include <filesystem>
#include <vector>

#include "game/shell/shell_state.h"
#include "game/ui/game_dialog.h"
#include "platform/dialogs/help.h"
#include "platform/storage/libraries.h"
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
    std::vector<std::string> folders = platform::ResourceLibrarySearchPath();
    for (const std::string& folder : folders) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder + shell::kHelpFileName, error))
            return folder + shell::kHelpFileName;
    }
    return (folders.empty() ? std::string("./") : folders.front()) + shell::kHelpFileName;
}

void OpenHelpContents() { Open(platform::HelpCommand::Contents); }
void OpenHelpFinder() { Open(platform::HelpCommand::Finder); }
void CloseHelpFile() { platform::CloseHelp(); }

}  // namespace ui
