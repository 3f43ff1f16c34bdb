/*
 * Runs the user maintenance dialog as one message procedure over a state struct that lives for a
 * single showing. Both tabs share one set of controls: SaveTab copies them into the tab's values
 * when the tab is about to change, and LoadTab writes the other tab's values back. Requests go
 * through the global rankingClient, whose userInfo message Submit and Retrieve fill before a
 * transaction, and from which Retrieve then reads the answer. After the stored state changes,
 * Refresh brings the controls, the layout and the submit button in line with it. Text typed since
 * the last tab change exists only in the controls, so code that must keep it avoids Refresh.
 */
#include "ranking/user_dialog.h"

#include <cstring>
#include <vector>

#include "ranking/api.h"
#include "ranking/client.h"
#include "ranking/communicating.h"
#include "ranking/dialog_kit.h"
#include "ranking/dialog_procs.h"
#include "ranking/dialogs.h"
#include "ranking/storage.h"

namespace ranking {

namespace {

constexpr const char* kMissing = "A required field is missing.";
constexpr const char* kMismatch = "The password confirmation does \nnot match the supplied password.";
constexpr const char* kUnknownError = "An unknown error occured.";
constexpr const char* kErrorTitle = "Toptally - Error!";

// The position in this list is the age group choice itself and indexes kAgeCodes directly, so both
// arrays need the same order and length: choosing "22 - 31" is index 2 and gives "2231".
constexpr const char* kAgeGroups[] = {"Under 15", "15 - 21", "22 - 31", "32 - 41", "42 - 51", "52 - 61",
                                      "62 - 71",  "72 - 81", "82 - 91", "92 - 99", "Over 99"};
constexpr const char* kAgeCodes[] = {"0014", "1521", "2231", "3241", "4251", "5261",
                                     "6271", "7281", "8291", "9299", "9900"};
// Bounds the lookups in kAgeCodes. It is written by hand, so it has to change together with the
// two arrays.
constexpr int kAgeGroupCount = 11;

// The text fields of a tab, with their limits (the request fields less their terminator, or the
// dialog's own shorter limits).
struct TextField {
    int id;
    int limit;
    // A pointer to member, so that one loop can move the text of every listed field between its
    // control and whichever UserTabValues it is given.
    std::string UserTabValues::*value;
};
// Drives the edit limits, SaveTab and LoadTab. A field added here is limited, saved and loaded,
// but Submit and Retrieve copy the message fields one by one and need their own line for it. The
// country, the age group and the agreement are not edit texts and are handled beside this table.
const TextField kTextFields[] = {
    {control::kUserIdField, 35, &UserTabValues::userId},   {control::kPasswordField, 35, &UserTabValues::password},
    {control::kConfirmField, 35, &UserTabValues::confirm}, {control::kFirstName, 35, &UserTabValues::firstName},
    {control::kLastName, 35, &UserTabValues::lastName},    {control::kAddress1, 35, &UserTabValues::address1},
    {control::kAddress2, 35, &UserTabValues::address2},    {control::kCity, 35, &UserTabValues::city},
    {control::kState, 2, &UserTabValues::state},           {control::kZip, 10, &UserTabValues::zip},
    {control::kEmail, 50, &UserTabValues::email},
};

// Fields enabled on "Edit Existing User" only once a user was retrieved.
const int kDetailControls[] = {control::kFirstName,
                               control::kLastName,
                               control::kAddress1,
                               control::kAddress2,
                               control::kCity,
                               control::kState,
                               control::kZip,
                               control::kEmail,
                               control::kCountry,
                               control::kAgeGroup,
                               control::kRefreshCountries,
                               control::kAgree};

std::string Text(platform::Dialog* dialog, int id) { return platform::GetControlText(dialog, id); }

// The choice is kept as text rather than as an index, because an index could mean another country
// once the list has been refilled.
std::string ChosenCountry(platform::Dialog* dialog)
{
    int index = platform::GetListSelection(dialog, control::kCountry);
    return index < 0 ? std::string() : platform::GetListItemText(dialog, control::kCountry, index);
}

void ChooseCountry(platform::Dialog* dialog, const std::string& country)
{
    int found = -1;
    // An empty name stops the loop before the first item and leaves -1, no choice. The loop does
    // not stop at a match, so among equal names the last one is chosen.
    for (int i = 0; i < platform::GetListItemCount(dialog, control::kCountry) && !country.empty(); ++i)
        if (platform::GetListItemText(dialog, control::kCountry, i) == country) found = i;  // exact text
    platform::SelectListItem(dialog, control::kCountry, found);
}

// Rebuilds the list from the stored countries and then chooses `keep` again by its text. If that
// country is no longer stored, nothing is chosen.
void FillCountries(platform::Dialog* dialog, const std::string& keep)
{
    platform::ClearListItems(dialog, control::kCountry);
    for (const std::string& name : ReadCountries()) platform::AddListItem(dialog, control::kCountry, name.c_str());
    ChooseCountry(dialog, keep);
}

// Writes only to `values`. Submit passes a local copy, so a rejected submission leaves the tab's
// stored values as they were.
void SaveTab(platform::Dialog* dialog, UserTabValues* values)
{
    for (const TextField& field : kTextFields) values->*field.value = Text(dialog, field.id);
    values->country = ChosenCountry(dialog);
    values->ageGroup = platform::GetListSelection(dialog, control::kAgeGroup);
    values->agreed = platform::IsControlChecked(dialog, control::kAgree);
}

void LoadTab(platform::Dialog* dialog, const UserTabValues& values)
{
    for (const TextField& field : kTextFields)
        platform::SetControlText(dialog, field.id, (values.*field.value).c_str());
    // This can only choose a country that is already in the list, so the list must be filled
    // before a tab is loaded.
    ChooseCountry(dialog, values.country);
    platform::SelectListItem(dialog, control::kAgeGroup, values.ageGroup);
    platform::CheckControl(dialog, control::kAgree, values.agreed);
}

// Works from what the controls show, not from the stored tab, so it must run after any change made
// to them. It does not compare the password with its confirmation; only Submit does that.
void UpdateSubmit(platform::Dialog* dialog, const UserDialogState& state)
{
    // On "Edit Existing User" the ID box is disabled and gets its text from a retrieved user, so
    // an empty ID also keeps the button off until one has been retrieved.
    bool ready = !Text(dialog, control::kUserIdField).empty() && !Text(dialog, control::kFirstName).empty() &&
                 !Text(dialog, control::kLastName).empty() &&
                 platform::GetListSelection(dialog, control::kCountry) >= 0;
    if (state.tab == kCreateTab)
        ready = ready && !Text(dialog, control::kPasswordField).empty() &&
                !Text(dialog, control::kConfirmField).empty() && platform::IsControlChecked(dialog, control::kAgree);
    platform::EnableControl(dialog, platform::kDialogIdOk, ready);
}

void ApplyLayout(platform::Dialog* dialog, const UserDialogState& state)
{
    bool create = state.tab == kCreateTab;
    // The user ID of an existing user cannot be changed.
    platform::EnableControl(dialog, control::kUserIdField, create);
    // Hidden is not emptied: on the edit tab the password control still holds the retrieved
    // password, and Submit, ChangeCurrentPassword and DeleteCurrentUser read it from there.
    for (int id : {control::kPasswordField, control::kConfirmField, control::kPasswordLabel, control::kConfirmLabel,
                   control::kPasswordStar, control::kConfirmStar})
        platform::ShowControl(dialog, id, create);
    for (int id : {control::kRetrieve, control::kChangePassword, control::kDeleteUser})
        platform::ShowControl(dialog, id, !create);
    bool details = create || state.retrieved;
    for (int id : kDetailControls) platform::EnableControl(dialog, id, details);
    // Both actions send the ID and password that a retrieval put into the controls, so they stay
    // disabled without one.
    platform::EnableControl(dialog, control::kChangePassword, !create && state.retrieved);
    platform::EnableControl(dialog, control::kDeleteUser, !create && state.retrieved);
    // The user ID box is disabled on the edit tab, so the focus goes to the retrieve button there.
    platform::SetFocusControl(dialog, create ? control::kUserIdField : control::kRetrieve);
}

// The order matters: UpdateSubmit reads the controls, so LoadTab has to fill them first. Whatever
// was typed and not yet saved to the tab's values is overwritten.
void Refresh(platform::Dialog* dialog, UserDialogState* state)
{
    LoadTab(dialog, state->tabs[state->tab]);
    ApplyLayout(dialog, *state);
    UpdateSubmit(dialog, *state);
}

// Clearing the whole field first leaves nothing of a longer earlier value behind the new text.
// Text of `size` bytes or more is cut and fills the field without a terminating zero, so a reader
// must go by the size, as Retrieve does by passing sizeof to FieldText.
void SetField(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size ? text.size() : size);
}

// Takes any callable that accepts a pointer to the client and returns a result code. The code is
// held until the communicating window is closed, so message boxes raised by the callers come after
// it.
template <typename Transaction>
int Communicate(Transaction transaction)
{
    OpenCommunicatingWindow();
    int result = transaction(&rankingClient);
    CloseCommunicatingWindow();
    return result;
}

// The known codes come first, then the server's own words if it sent some, and the general text
// last. The pointer into replyText holds only while that string is unchanged, so it is shown at
// once.
void FailureBox(int result)
{
    const char* text = kUnknownError;
    if (result == kStatusBadUserId)
        text = "Invalid User ID.";
    else if (result == kStatusBadPassword)
        text = "Invalid Password.";
    else if (result == kStatusCountryUnsupported)
        text = "The country selected is not currently supported by Toptally.";
    else if (!rankingClient.replyText.empty())
        text = rankingClient.replyText.c_str();
    ShowErrorBox(kErrorTitle, text);
}

void Fail(platform::Dialog* dialog, const char* text, int id)
{
    FieldCheckBox(text);
    FocusSelected(dialog, id);
}

// Checks the fields in a fixed order and stops at the first failure, putting the focus on that
// field. Nothing is written to the message until every check has passed.
void Submit(platform::Dialog* dialog, UserDialogState* state)
{
    bool create = state->tab == kCreateTab;
    UserTabValues values;
    SaveTab(dialog, &values);
    if (create) {
        if (values.userId.empty()) return Fail(dialog, kMissing, control::kUserIdField);
        if (values.password.empty()) return Fail(dialog, kMissing, control::kPasswordField);
        // Made only when creating: Retrieve leaves the confirmation empty, so on the edit tab this
        // comparison would reject a retrieved user who has a password.
        if (values.password != values.confirm) return Fail(dialog, kMismatch, control::kPasswordField);
    }
    if (values.firstName.empty()) return Fail(dialog, kMissing, control::kFirstName);
    if (values.lastName.empty()) return Fail(dialog, kMissing, control::kLastName);
    if (values.country.empty()) {
        FieldCheckBox(kMissing);
        // Offers the first country as a start and opens the list for the player to correct it. The
        // selection is made by code here, so the submit button is worked out again explicitly.
        if (platform::GetListItemCount(dialog, control::kCountry) > 0) {
            platform::SelectListItem(dialog, control::kCountry, 0);
            UpdateSubmit(dialog, *state);
        }
        platform::SetFocusControl(dialog, control::kCountry);
        platform::ShowComboDropDown(dialog, control::kCountry, true);
        return;
    }
    if (create && !values.agreed) {
        FieldCheckBox(kMissing);
        platform::SetFocusControl(dialog, control::kAgree);
        return;
    }

    UserInfoMessage& info = rankingClient.userInfo;
    Set(&info.requestKind, kStore);
    Set(&info.action, create ? kActionCreate : kActionModify);
    SetField(info.userId, sizeof(info.userId), values.userId);
    SetField(info.password, sizeof(info.password), values.password);
    // The message outlives this request in the global client, so a field that this request does
    // not use is emptied rather than left with an earlier value.
    SetField(info.newPassword, sizeof(info.newPassword), std::string());
    SetField(info.firstName, sizeof(info.firstName), values.firstName);
    SetField(info.lastName, sizeof(info.lastName), values.lastName);
    SetField(info.address1, sizeof(info.address1), values.address1);
    SetField(info.address2, sizeof(info.address2), values.address2);
    SetField(info.city, sizeof(info.city), values.city);
    SetField(info.state, sizeof(info.state), values.state);
    SetField(info.zip, sizeof(info.zip), values.zip);
    SetField(info.country, sizeof(info.country), values.country);
    // With no age group chosen, the index is -1 and the code sent is "0000".
    SetField(info.ageGroup, sizeof(info.ageGroup), AgeGroupCode(values.ageGroup));
    SetField(info.email, sizeof(info.email), values.email);
    int result = Communicate(UserInfoTransaction);
    // A taken ID has its own dialog. As with the other failures, the controls keep what was typed,
    // so the player can change it and submit again.
    if (result == kStatusUserExists) {
        ShowUserExistsDialog();
    } else if (result != kResultOk) {
        FailureBox(result);
    } else if (create) {
        // Reached only by a successful creation; a successful modification shows nothing and
        // leaves the controls as they are.
        AddKnownUser(values.userId);
        ShowWelcomeDialog();
        // Blanks the stored copy, and Refresh then carries that to the controls, ready for another
        // user.
        state->tabs[kCreateTab] = UserTabValues{};
        Refresh(dialog, state);
    }
}

void Retrieve(platform::Dialog* dialog, UserDialogState* state)
{
    // Before the first retrieval the detail fields are disabled and there is nothing to lose, so
    // the question is asked only when a user is already loaded.
    if (state->retrieved &&
        !AskBox("Toptally - Warning!",
                "The action you have selected may result in the loss of \nsome, or all, of the data that has already "
                "been entered. \n\nAre you sure you want to continue?",
                BoxIcon::Question))
        return;
    // Hands the login dialog the ID now in the box, which is empty until a user has been
    // retrieved.
    LoginState login{Text(dialog, control::kUserIdField), std::string()};
    if (ShowSmallLoginDialog(&login) != kDialogOk) return;

    // A retrieve request carries the credentials only; nothing of an earlier user stays in the message.
    UserInfoMessage& info = rankingClient.userInfo;
    // The memset covers the whole message including its header, so the header is set aside and put
    // back.
    Header header = info.header;
    std::memset(&info, 0, sizeof(info));
    info.header = header;
    Set(&info.requestKind, kRetrieve);
    Set(&info.action, 0);
    SetField(info.userId, sizeof(info.userId), login.userId);
    SetField(info.password, sizeof(info.password), login.password);
    int result = Communicate(UserInfoTransaction);
    // On failure the stored tab and the controls are not touched: a user retrieved earlier stays
    // in view and can still be edited.
    if (result != kResultOk) {
        ShowErrorBox(kErrorTitle, result == kStatusBadUserId     ? "Invalid User ID."
                                  : result == kStatusBadPassword ? "Invalid Password."
                                                                 : kUnknownError);
        return;
    }
    // The transaction's answer is in the same message that carried the request. It is gathered in
    // a fresh UserTabValues, so no value of the previous user survives; the confirmation stays
    // empty.
    UserTabValues values;
    values.userId = FieldText(info.userId, sizeof(info.userId));
    // Kept although its control is hidden, because the later modify, change and delete requests
    // send it.
    values.password = FieldText(info.password, sizeof(info.password));
    values.firstName = FieldText(info.firstName, sizeof(info.firstName));
    values.lastName = FieldText(info.lastName, sizeof(info.lastName));
    values.address1 = FieldText(info.address1, sizeof(info.address1));
    values.address2 = FieldText(info.address2, sizeof(info.address2));
    values.city = FieldText(info.city, sizeof(info.city));
    values.state = FieldText(info.state, sizeof(info.state));
    values.zip = FieldText(info.zip, sizeof(info.zip));
    values.email = FieldText(info.email, sizeof(info.email));
    values.country = FieldText(info.country, sizeof(info.country));
    // "0000" or an unknown code gives -1, which leaves the age group without a choice.
    values.ageGroup = AgeGroupChoice(FieldText(info.ageGroup, sizeof(info.ageGroup)));
    values.agreed = true;
    state->tabs[kEditTab] = values;
    // Must be set before Refresh, since ApplyLayout enables the detail fields and the change and
    // delete buttons by it.
    state->retrieved = true;
    Refresh(dialog, state);
}

// Authenticates with the ID and current password held by the controls. If the dialog is cancelled
// or the change fails, neither the controls nor the stored values are altered.
void ChangeCurrentPassword(platform::Dialog* dialog, UserDialogState* state)
{
    ChangePasswordState change;
    if (ShowChangePasswordDialog(&change) != kDialogOk) return;
    std::string userId = Text(dialog, control::kUserIdField);
    std::string password = Text(dialog, control::kPasswordField);
    if (ranking::ChangeUserPassword(userId.c_str(), password.c_str(), change.newPassword.c_str()) != 0) return;
    // The controls are set because the next request reads the password from them, and the tab's
    // values because a later Refresh would otherwise bring the old one back. Calling Refresh here
    // instead would discard edits not yet saved.
    platform::SetControlText(dialog, control::kPasswordField, change.newPassword.c_str());
    platform::SetControlText(dialog, control::kConfirmField, change.newPassword.c_str());
    state->tabs[state->tab].password = change.newPassword;
    state->tabs[state->tab].confirm = change.newPassword;
    UpdateStoredPassword(userId, change.newPassword);
}

void DeleteCurrentUser(platform::Dialog* dialog, UserDialogState* state)
{
    std::string userId = Text(dialog, control::kUserIdField);
    std::string password = Text(dialog, control::kPasswordField);
    if (ranking::DeleteUser(userId.c_str(), password.c_str()) != 0) return;
    // Forgets the user locally only once the deletion has returned 0, so a failed one leaves
    // everything in place.
    ForgetUser(userId);
    state->tabs[state->tab] = UserTabValues{};
    // Together with the blank values this takes the tab back to its state before a retrieval: the
    // details are disabled, and the empty ID turns the submit button off.
    state->retrieved = false;
    Refresh(dialog, state);
}

// `asked`: the player pressed "&Refresh Country List"; otherwise the dialog fetches the list by itself and
// a failure says no more than the "Problem Connecting" dialog did.
void RefreshCountries(platform::Dialog* dialog, UserDialogState* state, bool asked)
{
    // A failed transaction leaves both the stored countries and the list on screen unchanged.
    if (Communicate(CountryListTransaction) != kResultOk) {
        if (asked) ShowErrorBox(kErrorTitle, kUnknownError);
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < CountryCount(rankingClient); ++i) names.push_back(CountryName(rankingClient, i));
    // Comes before FillCountries, which reads the stored list. The present choice is copied out as
    // an argument before the list is cleared, so it can be chosen again.
    ReplaceCountries(names);
    FillCountries(dialog, ChosenCountry(dialog));
    // The chosen country may be missing from the new list, which has to turn the submit button
    // off. Refresh is not used, as it would overwrite typed text with the tab's stored values.
    UpdateSubmit(dialog, *state);
}

}  // namespace

// For example, 5 gives "5261", while -1 and 11 both fall outside the range and give "0000".
const char* AgeGroupCode(int choice) { return choice >= 0 && choice < kAgeGroupCount ? kAgeCodes[choice] : "0000"; }

int AgeGroupChoice(const std::string& code)
{
    for (int i = 0; i < kAgeGroupCount; ++i)
        if (code == kAgeCodes[i]) return i;
    return -1;
}

platform::DialogTemplate UserMaintenanceTemplate()
{
    using platform::ControlKind;
    platform::DialogTemplate dialog = NewTemplate(139, "Toptally - User Maintenance", 600, 430);
    const int left = 92, leftField = 210, right = 364, rightField = 470;
    // The top of field row n: row(0) is 48 and row(6) is 228. Row 7, at 258, holds the three user
    // buttons, which end above the notice at 296.
    auto row = [](int n) { return 48 + 30 * n; };
    // The ID defaults to -1 for stars that are never addressed. Those of the password and its
    // confirmation get real ones, because ApplyLayout hides them.
    auto star = [](int x, int y, int id = -1) { return Label("*", x, y + 2, 8, 18, id, platform::kControlBold); };
    dialog.controls = {
        PictureField(10, 10),
        {control::kTabs, ControlKind::Tab, "", left, 10, 498, 26, 0},
        Label("User &ID:", left, row(0) + 3, 116, 18),
        EditField(control::kUserIdField, leftField, row(0), 136),
        star(348, row(0)),
        Label("&Password:", left, row(1) + 3, 116, 18, control::kPasswordLabel),
        EditField(control::kPasswordField, leftField, row(1), 136, platform::kControlPassword),
        star(348, row(1), control::kPasswordStar),
        Label("Confirm Pass&word:", left, row(2) + 3, 116, 18, control::kConfirmLabel),
        EditField(control::kConfirmField, leftField, row(2), 136, platform::kControlPassword),
        star(348, row(2), control::kConfirmStar),
        Label("&Country:", left, row(3) + 3, 116, 18),
        ComboField(control::kCountry, leftField, row(3), 136, platform::kControlDropDownList),
        star(348, row(3)),
        Button(control::kRefreshCountries, "&Refresh Country List", leftField, row(4), 136, 24),
        Label("Age &Group:", left, row(5) + 3, 116, 18),
        ComboField(control::kAgeGroup, leftField, row(5), 136, platform::kControlDropDownList),
        Label("&Email Address:", left, row(6) + 3, 116, 18),
        EditField(control::kEmail, leftField, row(6), 136),
        Label("&First Name:", right, row(0) + 3, 104, 18),
        EditField(control::kFirstName, rightField, row(0), 110),
        star(582, row(0)),
        Label("&Last Name:", right, row(1) + 3, 104, 18),
        EditField(control::kLastName, rightField, row(1), 110),
        star(582, row(1)),
        Label("Address &1:", right, row(2) + 3, 104, 18),
        EditField(control::kAddress1, rightField, row(2), 120),
        Label("Address &2:", right, row(3) + 3, 104, 18),
        EditField(control::kAddress2, rightField, row(3), 120),
        Label("Cit&y:", right, row(4) + 3, 104, 18),
        EditField(control::kCity, rightField, row(4), 120),
        Label("S&tate/Province:", right, row(5) + 3, 104, 18),
        EditField(control::kState, rightField, row(5), 40),
        Label("&Zip/Postal Code:", right, row(6) + 3, 104, 18),
        EditField(control::kZip, rightField, row(6), 90),
        Button(control::kRetrieve, "Retrieve &User Info", left, row(7) + 4, 150, 26),
        Button(control::kChangePassword, "Change &Password", left + 160, row(7) + 4, 150, 26),
        Button(control::kDeleteUser, "&Delete User", left + 320, row(7) + 4, 150, 26),
        Label("Questionable or obscene entries submitted in any area of this form will be grounds for immediate "
              "removal of the user and all associated scores.  By checking the box below, you understand and "
              "accept these terms without condition.  ",
              10, 296, 580, 50, -1, platform::kControlSunken),
        CheckField(control::kAgree, "* I &Agree", 10, 352, 200),
        Button(platform::kDialogIdOk, "&Submit", 296, 396, 92, 26, platform::kControlDefault),
        Button(platform::kDialogIdCancel, "Close", 396, 396, 92, 26),
        Button(control::kUserHelp, "Help", 498, 396, 92, 26),
    };
    return dialog;
}

// `user` is the UserDialogState that ShowUserMaintenanceDialog hands to RunRankingDialog.
int UserMaintenanceProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    auto* state = static_cast<UserDialogState*>(user);
    switch (message.kind) {
    case platform::DialogMessageKind::Init:
        CentreRankingDialog(dialog);
        PutPicture(dialog, 164);
        platform::AddTab(dialog, control::kTabs, "Create New User");
        platform::AddTab(dialog, control::kTabs, "Edit Existing User");
        platform::SelectTab(dialog, control::kTabs, state->tab);
        for (const TextField& field : kTextFields) platform::SetEditLimit(dialog, field.id, field.limit);
        for (const char* group : kAgeGroups) platform::AddListItem(dialog, control::kAgeGroup, group);
        // Fills the list before Refresh, whose LoadTab can only choose a country that is present.
        FillCountries(dialog, state->tabs[state->tab].country);
        Refresh(dialog, state);
        return 0;
    case platform::DialogMessageKind::Activate:
        // A first user would find no country to choose until he thought of "&Refresh Country List". Fetched
        // once the dialog shows (so the communicating window and any question appear over it), only with
        // a server set: with none, a first start would try the default address before anything was set up.
        if (!message.active || state->shown) return 0;
        // Set before the fetch, because the communicating window may take the activation and give
        // it back; a second Activate message must not start another fetch.
        state->shown = true;
        if (platform::GetListItemCount(dialog, control::kCountry) == 0 && ServerSettingsStored())
            RefreshCountries(dialog, state, false);
        return 0;
    case platform::DialogMessageKind::Notify:
        if (message.control != control::kTabs) return 0;
        // While the tab is changing, state->tab and the controls still belong to the old tab, so
        // its values are saved now. The change notification then switches state->tab and loads the
        // new one.
        if (message.notification == platform::kNotifyTabChanging) SaveTab(dialog, &state->tabs[state->tab]);
        if (message.notification == platform::kNotifyTabChange) {
            int tab = platform::GetTabSelection(dialog, control::kTabs);
            // Any selection other than the edit tab counts as the create tab, so state->tab stays
            // a valid index into the two stored tabs.
            state->tab = tab == kEditTab ? kEditTab : kCreateTab;
            Refresh(dialog, state);
        }
        return 1;
    case platform::DialogMessageKind::Command:
        switch (message.control) {
        // These are the text fields that UpdateSubmit looks at; edits to the others cannot change
        // whether the button is enabled.
        case control::kUserIdField:
        case control::kPasswordField:
        case control::kConfirmField:
        case control::kFirstName:
        case control::kLastName:
            if (message.notification == platform::kNotifyEditChange) UpdateSubmit(dialog, *state);
            return 1;
        case control::kCountry:
            if (message.notification == platform::kNotifyComboSelectionChange) UpdateSubmit(dialog, *state);
            return 1;
        case control::kAgree: UpdateSubmit(dialog, *state); return 1;
        case platform::kDialogIdOk: Submit(dialog, state); return 1;
        case platform::kDialogIdCancel: platform::EndDialog(dialog, kDialogCancel); return 1;
        case control::kRetrieve: Retrieve(dialog, state); return 1;
        case control::kChangePassword: ChangeCurrentPassword(dialog, state); return 1;
        case control::kDeleteUser: DeleteCurrentUser(dialog, state); return 1;
        case control::kRefreshCountries: RefreshCountries(dialog, state, true); return 1;
        case control::kUserHelp: return 1;
        default: return 0;
        }
    default: return 0;
    }
}

int ShowUserMaintenanceDialog()
{
    // Lives on this stack frame and is passed by pointer, so the dialog must have ended when
    // RunRankingDialog returns. Each showing starts with both tabs blank.
    UserDialogState state;
    RunRankingDialog(UserMaintenanceTemplate(), UserMaintenanceProcedure, &state);
    return kDialogCancel;  // its own buttons never end it with OK
}

}  // namespace ranking
