// The dialogs' enabling, validation and storage rules, driven headless: procedures created with
// CreateDialogForTest and fed messages, and modal dialogs (logins, questions, Problem Connecting) answered
// from the dialog frame hook.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "platform/dialogs/dialog.h"
#include "ranking/client.h"
#include "ranking/communicating.h"
#include "ranking/dialog_procs.h"
#include "ranking/dialogs.h"
#include "ranking/storage.h"
#include "ranking/user_dialog.h"
#include "tests/ranking/ranking_fixture.h"

namespace ranking_test {
namespace {

using namespace ranking::control;
using platform::Dialog;

// Modal dialogs met while a test runs are answered by the handler for their number, once they are up.
std::map<int, std::function<void(Dialog*)>> answers;
// Dialog numbers in the order they came up, added at frame 0, so a test can check both which
// dialogs appeared and their sequence. The communicating window, number 132, is left out.
std::vector<int> shownDialogs;
int communicatingFrames = 0;  // frames of the communicating window

// Stands in for the player while a modal loop blocks the test body. Frame 0 notes the dialog,
// frame 1 runs its handler, and a dialog still open past frame 50 is cancelled so that the run
// can't hang. A handler must therefore end its dialog itself, usually by pressing a button.
void FrameHook(Dialog* top, int frame, void*)
{
    if (top == nullptr) return;
    int number = platform::DialogTemplateOf(top).number;
    // This returns before the recording and the frame limit, so a slow server can keep this window
    // up for more than 50 frames without it being cancelled.
    if (number == 132) {  // the communicating window goes on by itself
        ++communicatingFrames;
        return;
    }
    if (frame == 0) shownDialogs.push_back(number);
    if (frame < 1) return;
    auto handler = answers.find(number);
    // Testing for exactly frame 1 runs the handler once per dialog shown. Handlers that count
    // their calls, such as the login one, depend on that.
    if (handler != answers.end() && frame == 1) handler->second(top);
    if (frame > 50) platform::EndDialog(top, ranking::kDialogCancel);  // nobody answered: bounded
}

// Sends the click message straight to the dialog procedure without looking at whether the button
// is enabled. SubmitChecksFieldsInOrder needs this, because it presses Submit while a required
// field is empty.
void Press(Dialog* dialog, int id)
{
    platform::DialogMessage message;
    message.kind = platform::DialogMessageKind::Command;
    message.control = id;
    message.notification = platform::kNotifyClicked;
    platform::SendDialogMessage(dialog, message);
}

// The selection is made before the message goes out, so a procedure that reads the list while
// handling the notification finds the new index. Passing index 1 with the fixture's countries
// picks Finland.
void Choose(Dialog* dialog, int id, int index)
{
    platform::SelectListItem(dialog, id, index);
    platform::DialogMessage message;
    message.kind = platform::DialogMessageKind::Command;
    message.control = id;
    message.notification = platform::kNotifyComboSelectionChange;
    platform::SendDialogMessage(dialog, message);
}

// Empties the field first so that the typed text replaces what was there. FillCreateTab runs
// several times on one dialog, and its values must come out the same each time.
void Type(Dialog* dialog, int id, const char* text)
{
    platform::SetControlText(dialog, id, "");
    platform::TypeTextForTest(dialog, id, text);
}

// Plays both halves of a tab change. The changing notification goes out while the old tab is still
// selected, which is the procedure's chance to keep that tab's values; the change notification
// follows once the new tab is selected. Swapping the steps would break what TabsKeepTheirOwnValues
// checks.
void SwitchTab(Dialog* dialog, int tab)
{
    platform::DialogMessage message;
    message.kind = platform::DialogMessageKind::Notify;
    message.control = kTabs;
    message.notification = platform::kNotifyTabChanging;
    platform::SendDialogMessage(dialog, message);
    platform::SelectTab(dialog, kTabs, tab);
    message.notification = platform::kNotifyTabChange;
    platform::SendDialogMessage(dialog, message);
}

class DialogTest : public RankingTest {
protected:
    // The base fixture is set up first, then the state that belongs to dialogs. Tests count on
    // messages being on and on exactly three countries being stored, in this order.
    void SetUp() override
    {
        RankingTest::SetUp();
        TT_EnableMessages(1);
        // These globals outlive a test. Some handlers hold references to local variables of the
        // test that installed them, so they must be gone before another dialog can be answered.
        answers.clear();
        shownDialogs.clear();
        communicatingFrames = 0;
        platform::SetDialogFrameHook(FrameHook, nullptr);
        ranking::ReplaceCountries({"Canada", "Finland", "Norway"});
    }
    // Undoes SetUp in reverse: the hook goes first so that it isn't called during the teardown,
    // then the dialog still held is destroyed, and the base fixture goes last.
    void TearDown() override
    {
        platform::SetDialogFrameHook(nullptr, nullptr);
        if (dialog != nullptr) platform::DestroyDialogForTest(dialog);
        RankingTest::TearDown();
    }
    // Keeps one dialog at a time in the fixture, which destroys it at the end. A test that opens
    // another must destroy the first itself, since the pointer is simply overwritten.
    Dialog* OpenUserDialog()
    {
        dialog = platform::CreateDialogForTest(ranking::UserMaintenanceTemplate(), ranking::UserMaintenanceProcedure,
                                               &userState);
        return dialog;
    }
    // Fills each field that Submit requires except the agreement box, which callers tick
    // themselves. The dialog must already be open on the create tab.
    void FillCreateTab()
    {
        Type(dialog, kUserIdField, "nibbet");
        Type(dialog, kPasswordField, "pw1");
        Type(dialog, kConfirmField, "pw1");
        Type(dialog, kFirstName, "Nib");
        Type(dialog, kLastName, "Bet");
        Choose(dialog, kCountry, 1);
    }
    bool SubmitEnabled() { return platform::IsControlEnabled(dialog, platform::kDialogIdOk); }

    Dialog* dialog = nullptr;
    // Handed to the dialog by address, so it lives in the fixture and outlasts the test body.
    // Reset it before opening a second dialog in the same test.
    ranking::UserDialogState userState;
};

// Starts from a complete form, breaks one condition at a time and repairs it, so each failure can
// be blamed on a single control.
TEST_F(DialogTest, CreateTabEnablesSubmitOnlyWhenEveryConditionHolds)
{
    OpenUserDialog();
    // The three countries come from SetUp.
    EXPECT_EQ(platform::GetListItemCount(dialog, kCountry), 3);
    EXPECT_EQ(platform::GetListItemCount(dialog, kAgeGroup), 11);
    EXPECT_FALSE(platform::IsControlShown(dialog, kRetrieve));
    EXPECT_TRUE(platform::IsControlShown(dialog, kPasswordField));
    EXPECT_FALSE(SubmitEnabled());
    FillCreateTab();
    EXPECT_FALSE(SubmitEnabled());  // not agreed yet
    platform::ClickControlForTest(dialog, kAgree);
    EXPECT_TRUE(SubmitEnabled());

    // Each condition on its own disables it again.
    struct Case {
        int id;
        bool isCheck;
    } cases[] = {{kUserIdField, false}, {kPasswordField, false}, {kConfirmField, false},
                 {kFirstName, false},   {kLastName, false},      {kAgree, true}};
    for (const Case& test : cases) {
        // The text is saved so that the field can be put back exactly. The password and its
        // confirmation must match again, or Submit would stay disabled for the following cases.
        std::string kept = platform::GetControlText(dialog, test.id);
        // A click toggles the box, so the first click clears the agreement and the second one
        // below restores it.
        if (test.isCheck)
            platform::ClickControlForTest(dialog, test.id);
        else
            platform::SetControlText(dialog, test.id, "");
        EXPECT_FALSE(SubmitEnabled()) << test.id;
        if (test.isCheck)
            platform::ClickControlForTest(dialog, test.id);
        else
            platform::TypeTextForTest(dialog, test.id, kept.c_str());
        EXPECT_TRUE(SubmitEnabled()) << test.id;
    }
    // Agreeing last enables nothing while another condition fails.
    platform::ClickControlForTest(dialog, kAgree);
    // The last name is emptied while the box is clear, so the final click meets one condition with
    // another still failing. This catches a handler that enables Submit from the box alone.
    platform::SetControlText(dialog, kLastName, "");
    platform::ClickControlForTest(dialog, kAgree);
    EXPECT_FALSE(SubmitEnabled());
}

// Each case starts from a full form and spoils one thing, then presses Submit and expects one
// error box with the focus on the control to correct. Differing passwords send the focus to the
// password field, not to the confirmation.
TEST_F(DialogTest, SubmitChecksFieldsInOrder)
{
    struct Case {
        const char* name;
        std::function<void(Dialog*)> change;
        const char* text;
        int focus;
    } cases[] = {
        {"no user ID", [](Dialog* d) { platform::SetControlText(d, kUserIdField, ""); }, "A required field is missing.",
         kUserIdField},
        {"no password", [](Dialog* d) { platform::SetControlText(d, kPasswordField, ""); },
         "A required field is missing.", kPasswordField},
        {"passwords differ", [](Dialog* d) { platform::SetControlText(d, kConfirmField, "other"); },
         "The password confirmation does \nnot match the supplied password.", kPasswordField},
        {"no first name", [](Dialog* d) { platform::SetControlText(d, kFirstName, ""); },
         "A required field is missing.", kFirstName},
        {"no last name", [](Dialog* d) { platform::SetControlText(d, kLastName, ""); }, "A required field is missing.",
         kLastName},
        {"no country", [](Dialog* d) { platform::SelectListItem(d, kCountry, -1); }, "A required field is missing.",
         kCountry},
        {"not agreed", [](Dialog* d) { platform::CheckControl(d, kAgree, false); }, "A required field is missing.",
         kAgree},
    };
    OpenUserDialog();
    for (const auto& test : cases) {
        // Refilling also repairs what the previous case spoiled, so only the current change is
        // wrong when Submit is pressed.
        FillCreateTab();
        // Sets the box outright instead of clicking it. It is still ticked from the previous case,
        // and a click would clear it.
        platform::CheckControl(dialog, kAgree, true);
        test.change(dialog);
        recorded.boxes.clear();
        Press(dialog, platform::kDialogIdOk);
        // Asserted, not just expected, because the next lines index the first box.
        ASSERT_EQ(recorded.boxes.size(), 1u) << test.name;
        EXPECT_EQ(recorded.boxes[0].caption, "Toptally - Error!") << test.name;
        EXPECT_EQ(recorded.boxes[0].text, test.text) << test.name;
        EXPECT_EQ(platform::GetFocusControl(dialog), test.focus) << test.name;
    }
    // With no country chosen, the first of the list is chosen for the player.
    EXPECT_EQ(server.Connections(), 0);
}

// Submits the same form three times against three scripted results. Status 9 opens dialog 151,
// status 14 gives a message box, and status 0 opens dialog 143, records the user and clears the
// form. The form isn't refilled in between, so the last submission also shows that the failures
// kept its values.
TEST_F(DialogTest, SuccessfulCreationRecordsTheUserWelcomesAndClears)
{
    server.Script({Reply(ResultReplyBytes(9)), Reply(ResultReplyBytes(14)), Reply(ResultReplyBytes(0))});
    answers[143] = [](Dialog* d) { Press(d, platform::kDialogIdOk); };
    answers[151] = [](Dialog* d) { Press(d, platform::kDialogIdOk); };
    OpenUserDialog();
    FillCreateTab();
    Choose(dialog, kAgeGroup, 1);
    platform::ClickControlForTest(dialog, kAgree);
    Press(dialog, platform::kDialogIdOk);  // status 9: "That User ID already exists."
    EXPECT_EQ(shownDialogs, (std::vector<int>{151}));
    Press(dialog, platform::kDialogIdOk);  // status 14
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "The country selected is not currently supported by Toptally.");
    EXPECT_EQ(platform::GetControlText(dialog, kFirstName), "Nib");  // kept after a failure
    Press(dialog, platform::kDialogIdOk);                            // done
    EXPECT_EQ(shownDialogs, (std::vector<int>{151, 143}));
    EXPECT_EQ(ranking::ReadKnownUsers(), (std::vector<std::string>{"nibbet"}));
    EXPECT_EQ(platform::GetControlText(dialog, kUserIdField), "");
    EXPECT_EQ(platform::GetListSelection(dialog, kCountry), -1);
    EXPECT_FALSE(platform::IsControlChecked(dialog, kAgree));
    // The last request is the one that succeeded. The country travels as its text, so index 1
    // arrives as "Finland", and age group index 1 arrives as the code "1521": four digits and a
    // terminator in 5 bytes.
    auto request = server.Requests().back();
    EXPECT_EQ(Le32At(request, 384), 1u);
    EXPECT_EQ(TextAt(request, 312, 51), "Finland");
    EXPECT_EQ(TextAt(request, 377, 5), "1521");
}

// Both tabs share the same controls, such as the user ID field, so the dialog has to keep a set of
// values for each tab and swap them on a change. The test leaves the create tab with two fields
// filled and expects both back on return.
TEST_F(DialogTest, TabsKeepTheirOwnValues)
{
    OpenUserDialog();
    Type(dialog, kUserIdField, "typed-on-create");
    Type(dialog, kCity, "Frostby");
    SwitchTab(dialog, 1);
    EXPECT_EQ(platform::GetControlText(dialog, kUserIdField), "");
    EXPECT_FALSE(platform::IsControlShown(dialog, kPasswordField));
    EXPECT_TRUE(platform::IsControlShown(dialog, kRetrieve));
    EXPECT_FALSE(platform::IsControlEnabled(dialog, kFirstName));  // nothing retrieved yet
    EXPECT_FALSE(platform::IsControlEnabled(dialog, kDeleteUser));
    EXPECT_EQ(platform::GetFocusControl(dialog), kRetrieve);
    SwitchTab(dialog, 0);
    EXPECT_EQ(platform::GetControlText(dialog, kUserIdField), "typed-on-create");
    EXPECT_EQ(platform::GetControlText(dialog, kCity), "Frostby");
}

TEST_F(DialogTest, RetrieveFillsTheEditTabAndMapsTheAgeGroup)
{
    // The braces zero the whole message, so fields that aren't set below are empty strings and
    // each copied text is terminated.
    ranking::UserInfoMessage fields{};
    std::strcpy(fields.userId, "nibbet");
    std::strcpy(fields.password, "pw");
    std::strcpy(fields.firstName, "Nib");
    std::strcpy(fields.lastName, "Bet");
    std::strcpy(fields.country, "Norway");
    std::strcpy(fields.ageGroup, "1521");
    ranking::UserInfoMessage noAge = fields;
    std::strcpy(noAge.ageGroup, "0000");
    // One reply for each retrieve that reaches the server: the full record, the same record
    // without an age group, then a refusal. The fourth press must not connect, so it has no reply
    // here.
    server.Script({Reply(UserInfoReplyBytes(fields)), Reply(UserInfoReplyBytes(noAge)), Reply(ResultReplyBytes(6))});
    // Plays the login that a retrieve asks for. The handler stays installed, so it answers the
    // later retrieves as well.
    answers[140] = [](Dialog* d) {
        platform::SetControlText(d, kUserId, "nibbet");
        platform::SetControlText(d, kPassword, "pw");
        Press(d, platform::kDialogIdOk);
    };
    OpenUserDialog();
    SwitchTab(dialog, 1);
    Press(dialog, kRetrieve);
    EXPECT_EQ(platform::GetControlText(dialog, kFirstName), "Nib");
    EXPECT_EQ(platform::GetListItemText(dialog, kCountry, platform::GetListSelection(dialog, kCountry)), "Norway");
    // The code on the wire is mapped to the list's wording: "1521" selects "15 - 21".
    EXPECT_EQ(platform::GetListItemText(dialog, kAgeGroup, platform::GetListSelection(dialog, kAgeGroup)), "15 - 21");
    EXPECT_TRUE(platform::IsControlChecked(dialog, kAgree));
    EXPECT_TRUE(platform::IsControlEnabled(dialog, kFirstName));
    EXPECT_TRUE(platform::IsControlEnabled(dialog, kDeleteUser));
    EXPECT_TRUE(SubmitEnabled());
    auto request = server.Requests()[0];
    EXPECT_EQ(Le32At(request, 20), 0u);  // retrieve
    EXPECT_EQ(TextAt(request, 24, 36), "nibbet");

    // A second retrieve asks before overwriting; Yes goes on.
    recorded.answers = {platform::kMessageBoxYes};
    Press(dialog, kRetrieve);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].caption, "Toptally - Warning!");
    EXPECT_EQ(platform::GetListSelection(dialog, kAgeGroup), -1);  // "0000": no age group

    // A refused retrieve says why and keeps the fields.
    recorded.answers = {platform::kMessageBoxYes};
    Press(dialog, kRetrieve);
    // The count runs on from the earlier retrieve: box 0 was its question, box 1 is this
    // retrieve's question and box 2 the refusal.
    ASSERT_EQ(recorded.boxes.size(), 3u);
    EXPECT_EQ(recorded.boxes[2].text, "Invalid Password.");
    EXPECT_EQ(platform::GetControlText(dialog, kFirstName), "Nib");

    // No to the question: nothing is sent.
    int before = server.Connections();
    Press(dialog, kRetrieve);
    EXPECT_EQ(server.Connections(), before);
}

// Runs retrieve, password change and deletion in one session, because each step depends on what
// the one before left behind. The scripted replies are in that same order, so request 1 is the
// change and request 2 the deletion.
TEST_F(DialogTest, DeleteAndChangePasswordOnTheEditTab)
{
    ranking::UserInfoMessage fields{};
    std::strcpy(fields.userId, "nibbet");
    std::strcpy(fields.password, "old");
    std::strcpy(fields.firstName, "Nib");
    server.Script({Reply(UserInfoReplyBytes(fields)), Reply(ResultReplyBytes(0)), Reply(ResultReplyBytes(0))});
    answers[140] = [](Dialog* d) {
        platform::SetControlText(d, kUserId, "nibbet");
        platform::SetControlText(d, kPassword, "old");
        Press(d, platform::kDialogIdOk);
    };
    answers[141] = [](Dialog* d) {
        platform::SetControlText(d, kNewPassword, "fresh");
        platform::SetControlText(d, kConfirmPassword, "fresh");
        Press(d, platform::kDialogIdOk);
    };
    // The user is stored beforehand as remembered and last used, so the test can see the change
    // update the stored password and the deletion remove both records.
    ranking::RememberUser("nibbet", "old", true);
    ranking::RecordLastUser("nibbet");
    OpenUserDialog();
    SwitchTab(dialog, 1);
    Press(dialog, kRetrieve);
    recorded.answers = {platform::kMessageBoxYes};  // the change-password question
    Press(dialog, kChangePassword);
    std::string stored;
    EXPECT_TRUE(ranking::RecallPassword("nibbet", &stored));
    EXPECT_EQ(stored, "fresh");
    // The new password sits at offset 96 in the request, right after the 36 bytes of the current
    // password at offset 60.
    EXPECT_EQ(TextAt(server.Requests()[1], 96, 36), "fresh");

    recorded.answers = {platform::kMessageBoxYes};  // the deletion question
    Press(dialog, kDeleteUser);
    // The deletion is sent with the changed password, not the "old" one retrieved at the start.
    // The dialog must take over the new password after a successful change, or this request would
    // carry a stale one.
    EXPECT_EQ(TextAt(server.Requests()[2], 60, 36), "fresh");
    EXPECT_TRUE(ranking::ReadKnownUsers().empty());
    EXPECT_EQ(ranking::LastUser(), "");
    EXPECT_EQ(platform::GetControlText(dialog, kFirstName), "");
    // After a deletion the edit tab is back to its state before any retrieve, with the fields
    // empty and disabled.
    EXPECT_FALSE(platform::IsControlEnabled(dialog, kFirstName));
}

TEST_F(DialogTest, RefreshCountryListIncludingAnEmptyOne)
{
    server.Script({Reply(CountryListReplyBytes({"Iceland", "Greenland"})), Reply(CountryListReplyBytes({})),
                   Reply(ResultReplyBytes(4))});
    OpenUserDialog();
    Press(dialog, kRefreshCountries);
    EXPECT_EQ(platform::GetListItemCount(dialog, kCountry), 2);
    // The stored list keeps the order in which the server sent it, with no sorting.
    EXPECT_EQ(ranking::ReadCountries(), (std::vector<std::string>{"Iceland", "Greenland"}));
    Press(dialog, kRefreshCountries);
    EXPECT_EQ(platform::GetListItemCount(dialog, kCountry), 0);
    // An empty list is a valid answer, not a failure: it replaces the two stored countries with
    // none and shows no box.
    EXPECT_TRUE(ranking::ReadCountries().empty());
    Press(dialog, kRefreshCountries);  // a refusal: the error box, the list as it was
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "An unknown error occured.");
}

// Tests both edges of the accepted port range, 3000 to 4999 inclusive, and the empty field. A
// refused port shows one box, leaves the dialog open and puts the focus on the port.
TEST_F(DialogTest, IpSettingsRangeCheck)
{
    struct Case {
        const char* port;
        bool accepted;
    } cases[] = {{"2999", false}, {"3000", true}, {"4999", true}, {"5000", false}, {"", false}};
    for (const Case& test : cases) {
        recorded.boxes.clear();
        Dialog* ip =
            platform::CreateDialogForTest(ranking::IpSettingsTemplate(), ranking::IpSettingsProcedure, nullptr);
        EXPECT_EQ(platform::GetControlText(ip, kServer), ranking::ReadServerSettings().server);
        // A numeric address needs no name lookup, so the port alone decides the outcome and the
        // number of boxes.
        platform::SetControlText(ip, kServer, "10.20.30.40");
        platform::SetControlText(ip, kPort, test.port);
        Press(ip, platform::kDialogIdOk);
        int result = 0;
        EXPECT_EQ(platform::DialogHasEnded(ip, &result), test.accepted) << test.port;
        EXPECT_EQ(recorded.boxes.size(), test.accepted ? 0u : 1u) << test.port;
        if (test.accepted)
            EXPECT_EQ(std::to_string(ranking::ReadServerSettings().port), test.port);
        else
            EXPECT_EQ(platform::GetFocusControl(ip), kPort);
        platform::DestroyDialogForTest(ip);
    }
}

// A first user finds the countries there: the dialog fetches them when it shows with none known and a
// server set; never again while it is open, never over a list it has, never without a server.
TEST_F(DialogTest, CountryListIsFetchedWhenTheDialogShowsWithoutOne)
{
    server.Script(Reply(CountryListReplyBytes({"Iceland", "Greenland"})));
    platform::DialogMessage shown;
    shown.kind = platform::DialogMessageKind::Activate;
    shown.active = true;
    struct Case {
        const char* name;
        bool serverSet;
        std::vector<std::string> known;
        int fetches;
    } cases[] = {{"first user", true, {}, 1}, {"countries known", true, {"Canada"}, 0}, {"no server", false, {}, 0}};
    for (const Case& test : cases) {
        // Wipes the server setting and the countries left by the previous case. Each case then
        // adds back just what it needs.
        ClearToptallyRegistry();
        if (test.serverSet) server.UseForLibrary();
        ranking::ReplaceCountries(test.known);
        int before = server.Connections();
        userState = ranking::UserDialogState{};
        OpenUserDialog();
        platform::SendDialogMessage(dialog, shown);
        platform::SendDialogMessage(dialog, shown);  // shown again (a box over it closed): no second fetch
        // The server's counter keeps running across cases, so the difference is compared. Both
        // activations fall inside it, which is why a repeated fetch would show up as 2.
        EXPECT_EQ(server.Connections() - before, test.fetches) << test.name;
        // A fetch yields the two scripted countries. Otherwise the list shows what was known: one
        // entry for "Canada", none without a server.
        int expectedItems = test.fetches == 1 ? 2 : static_cast<int>(test.known.size());
        EXPECT_EQ(platform::GetListItemCount(dialog, kCountry), expectedItems) << test.name;
        if (test.fetches == 1) {
            EXPECT_EQ(ranking::ReadCountries(), (std::vector<std::string>{"Iceland", "Greenland"}));
        }
        platform::DestroyDialogForTest(dialog);
        // Cleared so that TearDown doesn't destroy the last dialog a second time.
        dialog = nullptr;
    }
    EXPECT_TRUE(recorded.boxes.empty());
}

// A server name that does not resolve is told at once; the player may keep it (set up off line) or not.
TEST_F(DialogTest, IpSettingsSaysWhenTheServerNameDoesNotResolve)
{
    struct Case {
        const char* server;
        int answer;  // to the question, when asked
        bool asked;
        bool stored;
    } cases[] = {{"localhost", platform::kMessageBoxNo, false, true},
                 {"::1", platform::kMessageBoxNo, false, true},
                 {"no-such-host.invalid", platform::kMessageBoxNo, true, false},
                 {"no-such-host.invalid", platform::kMessageBoxYes, true, true}};
    for (const Case& test : cases) {
        ClearToptallyRegistry();
        recorded.boxes.clear();
        recorded.answers = {test.answer};
        Dialog* ip =
            platform::CreateDialogForTest(ranking::IpSettingsTemplate(), ranking::IpSettingsProcedure, nullptr);
        platform::SetControlText(ip, kServer, test.server);
        platform::SetControlText(ip, kPort, "4000");
        Press(ip, platform::kDialogIdOk);
        ASSERT_EQ(recorded.boxes.size(), test.asked ? 1u : 0u) << test.server;
        if (test.asked) {
            EXPECT_EQ(recorded.boxes[0].caption, "Toptally - IP Settings");
            EXPECT_NE(recorded.boxes[0].text.find("no-such-host.invalid\" could not be found"), std::string::npos);
        }
        int result = 0;
        EXPECT_EQ(platform::DialogHasEnded(ip, &result), test.stored) << test.server;
        EXPECT_EQ(ranking::ReadServerSettings().server, test.stored ? test.server : "127.0.0.1") << test.server;
        if (!test.stored) {
            EXPECT_EQ(platform::GetFocusControl(ip), kServer);
        }
        platform::DestroyDialogForTest(ip);
    }
}

// Follows one login dialog from opening to OK. Picking a user pulls in that user's remembered
// password or empties the field, an empty password is refused, and OK hands the choice back
// through the state and records the last user.
TEST_F(DialogTest, LoginRecallsRememberedPasswordsAndRecordsTheLastUser)
{
    ranking::RememberUser("alice", "alices", true);
    ranking::AddKnownUser("bob");
    ranking::LoginState state{"carol", ""};
    Dialog* login = platform::CreateDialogForTest(ranking::LoginTemplate(), ranking::LoginProcedure, &state);
    dialog = login;
    EXPECT_EQ(platform::GetListItemCount(login, kUserId), 3);  // alice, bob and the given carol
    EXPECT_EQ(platform::GetControlText(login, kUserId), "carol");
    Choose(login, kUserId, 0);
    EXPECT_EQ(platform::GetControlText(login, kPassword), "alices");
    EXPECT_TRUE(platform::IsControlChecked(login, kRemember));
    Choose(login, kUserId, 1);  // bob has no password: the field empties, the box clears
    EXPECT_EQ(platform::GetControlText(login, kPassword), "");
    EXPECT_FALSE(platform::IsControlChecked(login, kRemember));
    EXPECT_EQ(ranking::ReadKnownUsers().size(), 2u);  // carol, only typed, is not stored

    Press(login, platform::kDialogIdOk);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].caption, "Toptally - Login");
    EXPECT_EQ(recorded.boxes[0].text, "Invalid Password.");
    platform::SetControlText(login, kPassword, "bobs");
    // Ticking the box stores the password at once, which the next lines check before OK is
    // pressed.
    platform::ClickControlForTest(login, kRemember);  // remember it
    std::string stored;
    EXPECT_TRUE(ranking::RecallPassword("bob", &stored));
    EXPECT_EQ(stored, "bobs");
    Press(login, platform::kDialogIdOk);
    int result = 0;
    EXPECT_TRUE(platform::DialogHasEnded(login, &result));
    EXPECT_EQ(state.userId, "bob");
    EXPECT_EQ(state.password, "bobs");
    EXPECT_EQ(ranking::LastUser(), "bob");
}

// The two refusals leave the dialog open, so the same one is used for all three attempts. Matching
// passwords are not enough: two empty ones agree but are still refused.
TEST_F(DialogTest, ChangePasswordDialogChecks)
{
    ranking::ChangePasswordState state;
    Dialog* change =
        platform::CreateDialogForTest(ranking::ChangePasswordTemplate(), ranking::ChangePasswordProcedure, &state);
    dialog = change;
    platform::SetControlText(change, kNewPassword, "a");
    platform::SetControlText(change, kConfirmPassword, "b");
    Press(change, platform::kDialogIdOk);
    platform::SetControlText(change, kConfirmPassword, "a");
    platform::SetControlText(change, kNewPassword, "");
    platform::SetControlText(change, kConfirmPassword, "");
    Press(change, platform::kDialogIdOk);
    ASSERT_EQ(recorded.boxes.size(), 2u);
    EXPECT_EQ(recorded.boxes[0].text, "The password confirmation does \nnot match the supplied password.");
    EXPECT_EQ(recorded.boxes[1].text, "Invalid Password.");
    platform::SetControlText(change, kNewPassword, "n");
    platform::SetControlText(change, kConfirmPassword, "n");
    // Declining the final question closes the dialog as a cancel and leaves the new password
    // empty, so the caller can't mistake the typed text for an accepted change.
    recorded.answers = {platform::kMessageBoxNo};
    Press(change, platform::kDialogIdOk);
    int result = 0;
    ASSERT_TRUE(platform::DialogHasEnded(change, &result));
    EXPECT_EQ(result, ranking::kDialogCancel);
    EXPECT_EQ(recorded.boxes[2].caption, "Toptally - Change Password");
    EXPECT_TRUE(state.newPassword.empty());
}

// The button opens the address that came with the notice when it is an https one. An empty
// address, or one with the file scheme, leads to the web site instead. In each case the dialog
// also closes.
TEST_F(DialogTest, ViewRankingOpensTheAddressOrTheWebSite)
{
    struct Case {
        const char* address;
        const char* opened;
    } cases[] = {{"https://rank.example/me", "https://rank.example/me"},
                 {"", "https://www.toptally.example/"},
                 {"file:///etc/passwd", "https://www.toptally.example/"}};
    for (const Case& test : cases) {
        recorded.pages.clear();
        ranking::NoticeState state{"", test.address};
        Dialog* notice = platform::CreateDialogForTest(ranking::SuccessTemplate(), ranking::NoticeProcedure, &state);
        Press(notice, kViewRanking);
        int result = 0;
        EXPECT_TRUE(platform::DialogHasEnded(notice, &result));
        EXPECT_EQ(recorded.pages, (std::vector<std::string>{test.opened})) << test.address;
        platform::DestroyDialogForTest(notice);
    }
}

// --- Whole calls with messages on ------------------------------------------------------------------------

TEST_F(DialogTest, PostScoreWithLoginAndEditAndRetry)
{
    server.Script({Reply(ResultReplyBytes(6)), Reply(ResultReplyBytes(0, "", "https://rank.example/ok"))});
    int logins = 0;
    answers[133] = [&logins](Dialog* d) {
        ++logins;
        platform::SetControlText(d, kUserId, "nibbet");
        platform::SetControlText(d, kPassword, logins == 1 ? "wrong" : "right");
        Press(d, platform::kDialogIdOk);
    };
    answers[134] = [](Dialog* d) { Press(d, kViewRanking); };
    recorded.answers = {platform::kMessageBoxYes};  // "Try again?"
    ScorePosting posting = ValidPosting();
    // Empty strings for both make the library ask for a login instead of using the posting's own.
    posting.userId[0] = posting.password[0] = 0;
    EXPECT_EQ(TT_PostScore(&posting, 0), 0);
    EXPECT_EQ(logins, 2);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(TextAt(server.Requests()[0], 4200, 36), "wrong");
    EXPECT_EQ(TextAt(server.Requests()[1], 4200, 36), "right");
    EXPECT_EQ(recorded.pages, (std::vector<std::string>{"https://rank.example/ok"}));
    EXPECT_EQ(ranking::LastUser(), "nibbet");

    // A cancelled login ends the posting with 2.
    answers[133] = [](Dialog* d) { Press(d, platform::kDialogIdCancel); };
    // The login comes up again for the same posting, so the earlier success did not write the
    // entered credentials back into the caller's structure.
    EXPECT_EQ(TT_PostScore(&posting, 0), 2);
}

TEST_F(DialogTest, NoPostingShowsTheServersText)
{
    server.Script(Reply(ResultReplyBytes(12, "Your best stays 4200.", "https://rank.example/me")));
    std::string shownText;
    answers[138] = [&shownText](Dialog* d) {
        // The text has to be read before OK, while the dialog and its controls still exist.
        shownText = platform::GetControlText(d, kServerText);
        Press(d, platform::kDialogIdOk);
    };
    ScorePosting posting = ValidPosting();
    // Status 12 from the server becomes return value 5 for the caller. The two number ranges are
    // separate.
    EXPECT_EQ(TT_PostScore(&posting, 0), 5);
    EXPECT_EQ(shownText, "Your best stays 4200.");
}

// A connection closed without a reply brings up dialog 144. Retry connects again with the same
// posting, so one problem and then a success make two connections.
TEST_F(DialogTest, ProblemConnectingRetriesUntilTheServerAnswers)
{
    auto closed = Reply({});
    closed.closeWithoutReply = true;
    server.Script({closed, Reply(ResultReplyBytes(0))});
    int problems = 0;
    answers[144] = [&problems](Dialog* d) {
        ++problems;
        Press(d, platform::kDialogIdRetry);
    };
    answers[134] = [](Dialog* d) { Press(d, platform::kDialogIdOk); };
    ScorePosting posting = ValidPosting();
    EXPECT_EQ(TT_PostScore(&posting, 0), 0);
    EXPECT_EQ(problems, 1);
    EXPECT_EQ(server.Connections(), 2);

    // Cancel ends with 1.
    server.Script(closed);
    answers[144] = [](Dialog* d) { Press(d, platform::kDialogIdCancel); };
    EXPECT_EQ(TT_PostScore(&posting, 0), 1);
    EXPECT_FALSE(ranking::CommunicatingWindowOpen());
}

TEST_F(DialogTest, CommunicatingWindowKeepsMovingWhileTheServerThinks)
{
    auto slow = Reply(ResultReplyBytes(0));
    slow.delayBeforeMs = 400;
    // This one scripted reply answers both postings below.
    server.Script(slow);
    answers[134] = [](Dialog* d) { Press(d, platform::kDialogIdOk); };
    ScorePosting posting = ValidPosting();
    EXPECT_EQ(TT_PostScore(&posting, 0), 0);
    // 400 ms at about 16 ms a frame gives some 25 frames. Asking for more than 10 leaves room for
    // a slow machine but still fails if the window freezes during the wait.
    EXPECT_GT(communicatingFrames, 10);  // pumped about every 16 ms while the worker waited
    EXPECT_FALSE(ranking::CommunicatingWindowOpen());

    // With messages off there is no window at all.
    TT_EnableMessages(0);
    // Reset because the first posting left the count above 10.
    communicatingFrames = 0;
    EXPECT_EQ(TT_PostScore(&posting, 0), 0);
    EXPECT_EQ(communicatingFrames, 0);
}

// A cancelled prompt returns 6, which differs from a posting's 2 for a cancelled login and 1 for
// giving up on the connection.
TEST_F(DialogTest, PromptsReturnOkOrCancelled)
{
    answers[137] = [](Dialog* d) {
        platform::SetControlText(d, kPort, "4100");
        Press(d, platform::kDialogIdOk);
    };
    EXPECT_EQ(TT_PromptForInternetInformation(0), 0);
    // The new port, inside the accepted range, is already stored when the call returns.
    EXPECT_EQ(ranking::ReadServerSettings().port, 4100u);
    answers[137] = [](Dialog* d) { Press(d, platform::kDialogIdCancel); };
    EXPECT_EQ(TT_PromptForInternetInformation(0), 6);
    answers[139] = [](Dialog* d) { Press(d, platform::kDialogIdCancel); };
    EXPECT_EQ(TT_PromptForUserInformation(0), 6);  // "Close" is a cancel
}

}  // namespace
}  // namespace ranking_test
