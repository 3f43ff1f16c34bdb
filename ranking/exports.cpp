// The export shim: the thirteen functions with C linkage, the only symbols libtoptally.so shows
// (toptally.map hides everything else), and the note that records the API version in the file.
#include "ranking/api.h"
#include "ranking/include/toptally.h"

#define TOPTALLY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// An ELF note "Toptally" / "API Version 1.15" (readelf -n), so the version can be read without loading.
struct ApiVersionNote {
    unsigned nameSize;
    unsigned descriptionSize;
    unsigned type;
    char name[12];         // "Toptally" padded to 4 bytes
    char description[20];  // "API Version 1.15" padded to 4 bytes
};
[[gnu::used, gnu::section(".note.toptally.version"), gnu::aligned(4)]] const ApiVersionNote apiVersionNote = {
    9, 17, 1, "Toptally", "API Version " TOPTALLY_API_VERSION};

}  // namespace

TOPTALLY_EXPORT void TT_ActivateToptallyAPI(void) { ranking::Activate(); }
TOPTALLY_EXPORT void TT_DeactivateToptallyAPI(void) { ranking::Deactivate(); }

TOPTALLY_EXPORT int32_t TT_PostScore(const ScorePosting* posting, TT_WindowHandle)
{
    return ranking::PostScore(posting);
}

TOPTALLY_EXPORT int32_t TT_PromptForUserInformation(TT_WindowHandle) { return ranking::PromptForUserInformation(); }

TOPTALLY_EXPORT int32_t TT_SubmitNewUserInformation(const UserRecord* user, TT_WindowHandle)
{
    return ranking::SubmitUserInformation(user, 1);
}

TOPTALLY_EXPORT int32_t TT_SubmitModifiedUserInformation(const UserRecord* user, TT_WindowHandle)
{
    return ranking::SubmitUserInformation(user, 0);
}

TOPTALLY_EXPORT int32_t TT_ChangeUserPassword(const char* userId, const char* password, const char* newPassword,
                                              TT_WindowHandle)
{
    return ranking::ChangeUserPassword(userId, password, newPassword);
}

TOPTALLY_EXPORT int32_t TT_SetInternetInformation(const char* server, uint32_t port)
{
    return ranking::SetInternetInformation(server, port);
}

TOPTALLY_EXPORT int32_t TT_GetInternetInformation(char* buffer, int32_t bufferSize, uint32_t* port)
{
    return ranking::GetInternetInformation(buffer, bufferSize, port);
}

TOPTALLY_EXPORT int32_t TT_PromptForInternetInformation(TT_WindowHandle)
{
    return ranking::PromptForInternetInformation();
}

TOPTALLY_EXPORT int32_t TT_EnableMessages(int32_t enable) { return ranking::EnableMessages(enable); }
TOPTALLY_EXPORT int32_t TT_DisplayingMessages(void) { return ranking::DisplayingMessages(); }

TOPTALLY_EXPORT int32_t TT_DeleteUser(const char* userId, const char* password, TT_WindowHandle)
{
    return ranking::DeleteUser(userId, password);
}
