// The library's dialogs as template and procedure, each with the state it is run with, so that tests can
// drive a procedure by messages without drawing (platform::CreateDialogForTest). dialogs.h has the calls
// the rest of the library uses.
//
// Caller's thread only.
#pragma once

#include <string>

#include "platform/dialogs/dialog.h"

namespace ranking {

// Control identities of the dialogs.
namespace control {
constexpr int kViewRanking = 1035;  // Success, No Posting
constexpr int kServerText = 1020;   // No Posting: the server's text
constexpr int kServer = 1005;       // IP settings
constexpr int kPort = 1006;
constexpr int kIpSettings = 1052;  // Problem Connecting
constexpr int kWebSiteInfo = 1053;
constexpr int kUserId = 1049;  // logins
constexpr int kPassword = 1014;
constexpr int kRemember = 1048;
constexpr int kUserSetup = 1050;
constexpr int kHelp = 1051;
constexpr int kNewPassword = 1034;  // Change Password
constexpr int kConfirmPassword = 1015;
}  // namespace control

// Success (134) and No Posting (138): given the reply's text and ranking page address.
struct NoticeState {
    std::string text;
    std::string address;
};
platform::DialogTemplate SuccessTemplate();
platform::DialogTemplate NoPostingTemplate();
int NoticeProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// Welcome (143) and "That User ID already exists" (151): OK only.
platform::DialogTemplate WelcomeTemplate();
platform::DialogTemplate UserExistsTemplate();
int PlainProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
void ShowWelcomeDialog();
void ShowUserExistsDialog();

// IP settings (137): no state.
platform::DialogTemplate IpSettingsTemplate();
int IpSettingsProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// Problem Connecting (144): no state.
platform::DialogTemplate ProblemConnectingTemplate();
int ProblemConnectingProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// The posting's login (133) and the small login (140): the user ID and password given and returned.
struct LoginState {
    std::string userId;
    std::string password;
};
platform::DialogTemplate LoginTemplate();
int LoginProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
platform::DialogTemplate SmallLoginTemplate();
int SmallLoginProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// Change Password (141): the new password returned.
struct ChangePasswordState {
    std::string newPassword;
};
platform::DialogTemplate ChangePasswordTemplate();
int ChangePasswordProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
// Runs the small login: kDialogOk with the state filled.
int ShowSmallLoginDialog(LoginState* state);
// Runs Change Password: kDialogOk (the player confirmed) with the new password.
int ShowChangePasswordDialog(ChangePasswordState* state);

// User maintenance (139), see user_dialog.h.

}  // namespace ranking
