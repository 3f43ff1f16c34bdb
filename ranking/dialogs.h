// The ranking library's dialogs, each shown modally with no owner window, and its message boxes. Every
// dialog is only shown while the messages flag is set; callers check it (a dialog asked for with the flag
// off returns as cancelled).
//
// Caller's thread only.
#pragma once

#include <string>

namespace ranking {

// Dialog results, as the dialogs end.
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;
constexpr int kDialogRetry = 4;

// Dialog 133, the login of a posting: given the posting's user ID and password (possibly empty), returns
// kDialogOk with both non-empty, or kDialogCancel.
int ShowLoginDialog(std::string* userId, std::string* password);
// Dialog 134, "Success", with the ranking page address of the reply.
void ShowSuccessDialog(const std::string& address);
// Dialog 138, "No Posting", with the server's text and the ranking page address.
void ShowNoPostingDialog(const std::string& text, const std::string& address);
// Dialog 137, IP settings: kDialogOk when the settings were stored.
int ShowIpSettingsDialog();
// Dialog 144, "Problem Connecting": kDialogRetry or kDialogCancel.
int ShowProblemConnectingDialog();
// Dialog 139, the user maintenance dialog: always ends with kDialogCancel ("Close").
int ShowUserMaintenanceDialog();

// Message boxes of the library (platform/dialogs/msgbox), each titled "Toptally - ...".
enum class BoxIcon { Error, Warning, Question };
void ShowErrorBox(const char* title, const char* text);
// Yes/No question: true for Yes.
bool AskBox(const char* title, const char* text, BoxIcon icon);

// Opens a web page; an empty or unusable address opens the service's web site instead.
void OpenPageOrWebSite(const std::string& address);

}  // namespace ranking
