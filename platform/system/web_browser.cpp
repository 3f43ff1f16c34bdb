/*
 * Hands http and https addresses to the default browser through SDL, or to the hook when one is
 * set; both paths pass the same address check first.
 */
#include "platform/system/web_browser.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace platform {

namespace {
std::atomic<WebPageHook> g_hook{nullptr};
}

bool IsWebAddress(const char* address)
{
    if (address == nullptr) return false;
    bool web = std::strncmp(address, "http://", 7) == 0 || std::strncmp(address, "https://", 8) == 0;
    if (!web) return false;
    // The unsigned cast lets bytes from 0x80 up pass; as negative chars they would count as below
    // the space.
    for (const char* c = address; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7F) return false;
    return true;
}

bool OpenWebPage(const char* address)
{
    if (!IsWebAddress(address)) return false;
    if (WebPageHook hook = g_hook.load()) {
        hook(address);
        return true;
    }
    return SDL_OpenURL(address) == 0;
}

void SetWebPageHook(WebPageHook hook) { g_hook.store(hook); }

}  // namespace platform
