// Opening a web page in the player's default browser (the system shell's "open" action).
//
// Any thread; returns at once, the browser starts on its own. Headless, a test hook records the
// addresses instead.
#pragma once

#include <string>

namespace platform {

// True when the address is one a browser may be handed: http:// or https://, no spaces or control
// characters. Addresses may come from a server's reply, so nothing else (file:, other schemes, options
// that would reach the opener's command line) is ever passed on.
bool IsWebAddress(const char* address);

// Opens the page; false when the address is not a web address or the opener fails.
bool OpenWebPage(const char* address);

// Tests: every accepted address is given to the hook instead of a browser.
using WebPageHook = void (*)(const std::string& address);
void SetWebPageHook(WebPageHook hook);  // null: open for real

}  // namespace platform
