// Interim: the dialogs until the dialog engine lands. Each answers as cancelled.
#include "ranking/communicating.h"
#include "ranking/dialogs.h"

namespace ranking {
int ShowLoginDialog(std::string*, std::string*) { return kDialogCancel; }
void ShowSuccessDialog(const std::string&) {}
void ShowNoPostingDialog(const std::string&, const std::string&) {}
int ShowIpSettingsDialog() { return kDialogCancel; }
int ShowProblemConnectingDialog() { return kDialogCancel; }
int ShowUserMaintenanceDialog() { return kDialogCancel; }
void OpenCommunicatingWindow() {}
void CloseCommunicatingWindow() {}
bool CommunicatingWindowOpen() { return false; }
void RunWhileCommunicating(const std::function<void()>& work) { work(); }
}  // namespace ranking
