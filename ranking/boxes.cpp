// The library's message boxes and web pages: every box has no owner window (the library never draws
// over a game's picture) and a title beginning with the product name.
#include <string>

#include "platform/dialogs/msgbox.h"
#include "platform/system/web_browser.h"
#include "ranking/dialogs.h"
#include "ranking/storage.h"

namespace ranking {

void ShowErrorBox(const char* title, const char* text)
{
    platform::ShowMessageBox(title, text, platform::MessageBoxIcon::Stop, platform::MessageBoxButtons::Ok, false);
}

bool AskBox(const char* title, const char* text, BoxIcon icon)
{
    platform::MessageBoxIcon shown = icon == BoxIcon::Error     ? platform::MessageBoxIcon::Stop
                                     : icon == BoxIcon::Warning ? platform::MessageBoxIcon::Warning
                                                                : platform::MessageBoxIcon::Question;
    return platform::ShowMessageBox(title, text, shown, platform::MessageBoxButtons::YesNo, false) ==
           platform::kMessageBoxYes;
}

void OpenPageOrWebSite(const std::string& address)
{
    // The address comes from the server: only a web address is handed to the browser.
    if (!address.empty() && platform::IsWebAddress(address.c_str())) {
        platform::OpenWebPage(address.c_str());
        return;
    }
    platform::OpenWebPage(WebSiteAddress().c_str());
}

}  // namespace ranking
