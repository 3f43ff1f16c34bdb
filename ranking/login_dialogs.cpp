// The posting's login (133), the small login of "Retrieve User Info" (140) and Change Password (141).
//
// The login recalls a remembered password when a user ID is chosen or the user ID box is left, and saves
// the "Remember my password" choice when the box or the password field is left or the check box clicked.
// Nothing is stored for a typed user ID until a password is remembered for it.
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "ranking/dialog_kit.h"
#include "ranking/dialog_procs.h"
#include "ranking/dialogs.h"
#include "ranking/storage.h"

namespace ranking {

namespace {

// Twenty characters plus a terminator fill the 21-byte userId fields of the public records, so an
// ID accepted here fits them.
constexpr int kLoginLimit = 20;

void LoginBox(const char* text)
{
    platform::ShowMessageBox("Toptally - Login", text, platform::MessageBoxIcon::Warning,
                             platform::MessageBoxButtons::Ok, false);
}

// Refills the user ID box with the known users, keeping what it shows; `extra` is added when missing.
void FillUsers(platform::Dialog* dialog, const std::string& shown)
{
    // The list is rebuilt from storage on each call, so it also drops names added only by
    // SelectUser. The edit text is compared and written back afterwards, and only when it differs,
    // so a box that still shows the right text is left alone.
    platform::ClearListItems(dialog, control::kUserId);
    for (const std::string& user : ReadKnownUsers()) platform::AddListItem(dialog, control::kUserId, user.c_str());
    if (platform::GetControlText(dialog, control::kUserId) != shown)
        platform::SetControlText(dialog, control::kUserId, shown.c_str());
}

// Makes userId both the selected list entry and the text shown. An ID that is not in the list is
// appended for this dialog only; nothing is stored here. An empty ID leaves the box as it is.
void SelectUser(platform::Dialog* dialog, const std::string& userId)
{
    if (userId.empty()) return;
    int index = -1;
    for (int i = 0; i < platform::GetListItemCount(dialog, control::kUserId); ++i)
        if (platform::GetListItemText(dialog, control::kUserId, i) == userId) index = i;
    if (index < 0) index = platform::AddListItem(dialog, control::kUserId, userId.c_str());
    platform::SelectListItem(dialog, control::kUserId, index);
    // The text is checked after the selection as well, because RecallForUser and the OK button
    // read the box's text and not its selected index.
    if (platform::GetControlText(dialog, control::kUserId) != userId)
        platform::SetControlText(dialog, control::kUserId, userId.c_str());
}

// Looks up the password stored for the user ID now in the box, then sets the password field and
// the check box together so that they describe the same user.
void RecallForUser(platform::Dialog* dialog)
{
    std::string userId = platform::GetControlText(dialog, control::kUserId);
    if (userId.empty()) return;
    // A password typed by hand, with the check box clear, is kept. With the box ticked the field
    // may still hold the previous user's password, so it goes on to be replaced.
    if (!platform::IsControlChecked(dialog, control::kRemember) &&
        !platform::GetControlText(dialog, control::kPassword).empty())
        return;
    // Starts empty, so for an unknown user for whom RecallPassword supplies no text, the field is
    // cleared and the box unticked.
    std::string password;
    bool found = RecallPassword(userId, &password);
    platform::SetControlText(dialog, control::kPassword, password.c_str());
    platform::CheckControl(dialog, control::kRemember, found);
}

// Passes the current user ID, password and check box state to RememberUser. It reads all three
// from the controls, so it must run after any recall that changes them.
void SaveRemember(platform::Dialog* dialog)
{
    std::string userId = platform::GetControlText(dialog, control::kUserId);
    std::string password = platform::GetControlText(dialog, control::kPassword);
    bool remember = platform::IsControlChecked(dialog, control::kRemember);
    // A ticked box with an empty password is not saved, as there is nothing to remember yet. A
    // cleared box is passed on even with an empty password, so unticking still takes effect.
    if (userId.empty() || (remember && password.empty())) return;
    RememberUser(userId, password, remember);
}

}  // namespace

platform::DialogTemplate LoginTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(133, "Toptally - Login", 400, 268);
    dialog.controls = {
        PictureField(10, 10),
        Label("Please type your User ID and Password to upload your game results to our Tallyverse server.", 96, 10,
              294, 48),
        GroupFrame("Sign On", 96, 62, 294, 124),
        Label("&User ID:", 108, 88, 80, 18),
        ComboField(control::kUserId, 192, 84, 186),
        Label("&Password:", 108, 120, 80, 18),
        EditField(control::kPassword, 192, 116, 186, platform::kControlPassword),
        CheckField(control::kRemember, "&Remember my password", 192, 150, 186),
        Label("Select User Setup if you're new to Toptally.", 10, 198, 380, 18),
        Button(platform::kDialogIdOk, "&Go For It", 10, 232, 88, 26, platform::kControlDefault),
        Button(platform::kDialogIdCancel, "&Cancel", 108, 232, 88, 26),
        Button(control::kUserSetup, "User &Setup...", 206, 232, 88, 26),
        Button(control::kHelp, "&Help", 304, 232, 86, 26),
    };
    return dialog;
}

// Runs the posting's login on the LoginState passed as user. The fields are filled from it at
// Init, and it is written again only when OK finds both fields filled, so cancelling leaves it as
// it was.
int LoginProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    auto* state = static_cast<LoginState*>(user);
    if (message.kind == platform::DialogMessageKind::Init) {
        CentreRankingDialog(dialog);
        PutPicture(dialog, 163);
        platform::SetEditLimit(dialog, control::kUserId, kLoginLimit);
        platform::SetEditLimit(dialog, control::kPassword, kLoginLimit);
        // Supplied texts are cut to the same limit as typed ones. A posting's password field has
        // 24 bytes and can hold 23 characters, of which the first 20 are shown.
        std::string userId = state->userId.substr(0, kLoginLimit);
        // The last user is offered only when the caller gave neither text. A password without a
        // user ID leaves the user box empty, so that the password is not paired with somebody
        // else's ID.
        if (userId.empty() && state->password.empty()) userId = LastUser();  // the last successful login
        FillUsers(dialog, std::string());
        SelectUser(dialog, userId);
        platform::SetControlText(dialog, control::kPassword, state->password.substr(0, kLoginLimit).c_str());
        // Must follow the two fields being filled, since it reads both. A supplied password stays
        // while the check box is clear; an empty one is looked up in storage.
        RecallForUser(dialog);
        // The focus goes to the first thing still needed: the user box without an ID, the password
        // field with an ID but no password, and the OK button when both are there, so that Enter
        // can confirm at once.
        int focus = userId.empty()                                                 ? control::kUserId
                    : platform::GetControlText(dialog, control::kPassword).empty() ? control::kPassword
                                                                                   : platform::kDialogIdOk;
        platform::SetFocusControl(dialog, focus);
        // Returns 0 after placing the focus itself; the two smaller dialogs place none and return
        // 1.
        return 0;
    }
    if (message.kind != platform::DialogMessageKind::Command) return 0;
    switch (message.control) {
    case control::kUserId:
        if (message.notification == platform::kNotifyComboSelectionChange) {
            // The chosen entry is copied into the edit text before the recall, because
            // RecallForUser looks up the text and might otherwise find the previous user. A
            // negative index means no selection and leaves the text alone.
            int index = platform::GetListSelection(dialog, control::kUserId);
            if (index >= 0) {
                std::string chosen = platform::GetListItemText(dialog, control::kUserId, index);
                if (platform::GetControlText(dialog, control::kUserId) != chosen)
                    platform::SetControlText(dialog, control::kUserId, chosen.c_str());
            }
            RecallForUser(dialog);
        } else if (message.notification == platform::kNotifyComboFocusLost) {
            // Recall must come before save. Suppose user A's password is shown with the box ticked
            // and B is typed over A: saving first would store A's password under B. Recalling
            // first replaces the password and the tick with B's own, or clears both.
            RecallForUser(dialog);
            SaveRemember(dialog);
        } else if (message.notification == platform::kNotifyComboEditChange) {
            // Each edit refreshes the list, while the text typed so far is passed in as the text
            // to keep.
            FillUsers(dialog, platform::GetControlText(dialog, control::kUserId));
        }
        return 1;
    case control::kPassword:
        if (message.notification == platform::kNotifyEditFocusLost) SaveRemember(dialog);
        return 1;
    case control::kRemember: SaveRemember(dialog); return 1;
    case platform::kDialogIdOk: {
        std::string userId = platform::GetControlText(dialog, control::kUserId);
        std::string password = platform::GetControlText(dialog, control::kPassword);
        // Empty fields are refused with the dialog still open and the focus on the field at fault,
        // so nothing is recorded or handed back until both are filled.
        if (userId.empty()) {
            LoginBox("Invalid User ID.");
            platform::SetFocusControl(dialog, control::kUserId);
            return 1;
        }
        if (password.empty()) {
            LoginBox("Invalid Password.");
            platform::SetFocusControl(dialog, control::kPassword);
            return 1;
        }
        RecordLastUser(userId);
        state->userId = userId;
        state->password = password;
        platform::EndDialog(dialog, kDialogOk);
        return 1;
    }
    case platform::kDialogIdCancel: platform::EndDialog(dialog, kDialogCancel); return 1;
    case control::kUserSetup:
        ShowUserMaintenanceDialog();
        // The list is read again in case the maintenance dialog changed the known users; the ID
        // already typed stays.
        FillUsers(dialog, platform::GetControlText(dialog, control::kUserId));
        return 1;
    case control::kHelp: return 1;
    default: return 0;
    }
}

// Works on a copy of the caller's texts, which are overwritten only on kDialogOk. After a cancel
// the caller still has the user ID and password it passed in.
int ShowLoginDialog(std::string* userId, std::string* password)
{
    LoginState state{*userId, *password};
    if (RunRankingDialog(LoginTemplate(), LoginProcedure, &state) != kDialogOk) return kDialogCancel;
    // Keeps the promise to the caller that kDialogOk comes with two non-empty texts, whatever way
    // the dialog ended.
    if (state.userId.empty() || state.password.empty()) return kDialogCancel;
    *userId = state.userId;
    *password = state.password;
    return kDialogOk;
}

platform::DialogTemplate SmallLoginTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(140, "Toptally - Login", 300, 104);
    dialog.controls = {
        Label("&User ID:", 12, 16, 76, 18),
        ComboField(control::kUserId, 92, 12, 196),
        Label("&Password:", 12, 46, 76, 18),
        EditField(control::kPassword, 92, 42, 196, platform::kControlPassword),
        Button(platform::kDialogIdOk, "OK", 100, 74, 90, 24, platform::kControlDefault),
        Button(platform::kDialogIdCancel, "Cancel", 198, 74, 90, 24),
    };
    return dialog;
}

// Unlike the posting's login, this one neither recalls nor stores passwords and does not reject
// empty fields. The caller gets exactly what was in the boxes and has to check it.
int SmallLoginProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    auto* state = static_cast<LoginState*>(user);
    if (message.kind == platform::DialogMessageKind::Init) {
        CentreRankingDialog(dialog);
        platform::SetEditLimit(dialog, control::kUserId, kLoginLimit);
        platform::SetEditLimit(dialog, control::kPassword, kLoginLimit);
        FillUsers(dialog, std::string());
        // Only the user ID is filled in from the state; a password already in the state is not
        // shown, and OK replaces it with the field's text.
        SelectUser(dialog, state->userId.substr(0, kLoginLimit));
        return 1;
    }
    if (message.kind != platform::DialogMessageKind::Command) return 0;
    if (message.control == platform::kDialogIdOk) {
        state->userId = platform::GetControlText(dialog, control::kUserId);
        state->password = platform::GetControlText(dialog, control::kPassword);
        platform::EndDialog(dialog, kDialogOk);
        return 1;
    }
    if (message.control == platform::kDialogIdCancel) {
        platform::EndDialog(dialog, kDialogCancel);
        return 1;
    }
    return 0;
}

// The caller's state is edited in place, so its texts are new only when the result is kDialogOk.
int ShowSmallLoginDialog(LoginState* state)
{
    return RunRankingDialog(SmallLoginTemplate(), SmallLoginProcedure, state);
}

platform::DialogTemplate ChangePasswordTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(141, "Toptally - Change Password", 320, 104);
    dialog.controls = {
        Label("&New Password:", 12, 16, 110, 18),
        EditField(control::kNewPassword, 126, 12, 182, platform::kControlPassword),
        Label("&Confirm Password:", 12, 46, 110, 18),
        EditField(control::kConfirmPassword, 126, 42, 182, platform::kControlPassword),
        Button(platform::kDialogIdOk, "OK", 120, 74, 90, 24, platform::kControlDefault),
        Button(platform::kDialogIdCancel, "Cancel", 218, 74, 90, 24),
    };
    return dialog;
}

// Takes the new password twice, compares the two and asks for confirmation. It only hands the
// password back through the state; the change itself is left to the caller.
int ChangePasswordProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    auto* state = static_cast<ChangePasswordState*>(user);
    if (message.kind == platform::DialogMessageKind::Init) {
        CentreRankingDialog(dialog);
        platform::SetEditLimit(dialog, control::kNewPassword, kLoginLimit);
        platform::SetEditLimit(dialog, control::kConfirmPassword, kLoginLimit);
        return 1;
    }
    if (message.kind != platform::DialogMessageKind::Command) return 0;
    if (message.control == platform::kDialogIdCancel) {
        platform::EndDialog(dialog, kDialogCancel);
        return 1;
    }
    if (message.control != platform::kDialogIdOk) return 0;
    std::string newPassword = platform::GetControlText(dialog, control::kNewPassword);
    // The comparison comes first, so two empty fields count as matching and are caught by the
    // empty check below. Either failure keeps the dialog open for another try.
    if (newPassword != platform::GetControlText(dialog, control::kConfirmPassword)) {
        ShowErrorBox("Toptally - Error!", "The password confirmation does \nnot match the supplied password.");
        FocusSelected(dialog, control::kNewPassword);
        return 1;
    }
    if (newPassword.empty()) {
        ShowErrorBox("Toptally - Error!", "Invalid Password.");
        FocusSelected(dialog, control::kNewPassword);
        return 1;
    }
    bool sure = AskBox("Toptally - Change Password",
                       "You are about to change your current password.\n\nAre you sure you want to continue?",
                       BoxIcon::Warning);
    // Answering no closes the dialog as cancelled instead of returning to the fields, and the
    // state keeps its old value.
    if (sure) state->newPassword = newPassword;
    platform::EndDialog(dialog, sure ? kDialogOk : kDialogCancel);
    return 1;
}

int ShowChangePasswordDialog(ChangePasswordState* state)
{
    return RunRankingDialog(ChangePasswordTemplate(), ChangePasswordProcedure, state);
}

}  // namespace ranking
