// The library's thirteen functions, behind the C-linkage export shim (exports.cpp): activation, the
// messages flag, posting a result, the user account functions and the server settings. Each function
// checks in a fixed order (active flag, record pointer, record size, required fields) and returns the
// status values of toptally.h.
//
// Caller's thread only; one call at a time.
#pragma once

#include <cstdint>

#include "ranking/include/toptally.h"

namespace ranking {

struct LibraryState {
    int active;  // 1 between TT_ActivateToptallyAPI and TT_DeactivateToptallyAPI; 0 at load
};
extern LibraryState library;  // the library's state, created when it loads

void Activate();
void Deactivate();
int PostScore(const ScorePosting* posting);
int PromptForUserInformation();
int SubmitUserInformation(const UserRecord* user, std::uint32_t action);
int ChangeUserPassword(const char* userId, const char* password, const char* newPassword);
int SetInternetInformation(const char* server, std::uint32_t port);
int GetInternetInformation(char* buffer, std::int32_t bufferSize, std::uint32_t* port);
int PromptForInternetInformation();
int EnableMessages(std::int32_t enable);
int DisplayingMessages();
int DeleteUser(const char* userId, const char* password);

// Unload-time state again: inactive, a fresh client. Tests use it between cases.
void ResetLibraryForTest();

}  // namespace ranking
