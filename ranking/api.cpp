/*
 * Turns calls from a game into server transactions and dialogs. The posting and account calls
 * check the active flag and their arguments, write the accepted values into the requests kept in
 * rankingClient, run a transaction on them and translate its numeric result into a TT_STATUS
 * value. Activate must come first, since the calls that send, prompt or touch the server settings
 * refuse to work while library.active is 0. Requests outlive the call that filled them, so the
 * order in which fields are compared, cleared and copied matters.
 */
#include "ranking/api.h"

#include <cstring>
#include <string>

#include "ranking/client.h"
#include "ranking/communicating.h"
#include "ranking/dialogs.h"
#include "ranking/storage.h"

namespace ranking {

LibraryState library{0};

namespace {

constexpr const char* kUnknownError = "An unknown error occured.";

// Sets a request field exactly: the text (bounded by both fields), or all zeros when the text is empty.
// Used for the fields a call must never inherit from an earlier call (user ID, password, required texts).
void SetField(char* field, std::size_t fieldSize, const char* source, std::size_t sourceSize)
{
    // CopyIntoField leaves the target as it was when the source is empty, so the clear has to come
    // first.
    std::memset(field, 0, fieldSize);
    CopyIntoField(field, fieldSize, source, sourceSize);
}

void SetField(char* field, std::size_t fieldSize, const std::string& text)
{
    // The extra byte is the terminator of c_str(), so even an empty text is a source of size 1.
    SetField(field, fieldSize, text.c_str(), text.size() + 1);
}

bool Empty(const char* text) { return text == nullptr || text[0] == '\0'; }

// The user-information request keeps what the previous one left, so that a caller may send only what
// changed; but never another user's details: when the user ID changes, the details are cleared first.
void ForgetOtherUsersDetails(UserInfoMessage* info, const std::string& userId)
{
    // The given ID is cut to the field's size because the kept copy cannot be longer than that.
    if (FieldText(info->userId, sizeof(info->userId)) == userId.substr(0, sizeof(info->userId))) return;
    // The header is carried over the clear because the user-information calls fill only the fields
    // behind it; InitClient set it up.
    Header header = info->header;
    std::memset(info, 0, sizeof(*info));
    info->header = header;
}

// Runs a transaction inside the communicating window (messages flag set).
template <typename Transaction>
int WithAnimation(Transaction transaction)
{
    // Any retry dialog of the transaction appears between opening and closing, as the retry loop
    // runs inside `transaction`. The close is unconditional, so it also runs when messages are off
    // and nothing was opened.
    if (rankingClient.messages) OpenCommunicatingWindow();
    int result = transaction(&rankingClient);
    CloseCommunicatingWindow();
    return result;
}

}  // namespace

// A plain flag, not a counter: one Deactivate undoes any number of Activate calls. Neither touches
// rankingClient, so kept requests and the messages flag survive.
void Activate() { library.active = 1; }
void Deactivate() { library.active = 0; }

int PostScore(const ScorePosting* posting)
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    if (posting == nullptr) return TT_STATUS_RECORD_UNREADABLE;
    // The size is compared before any other field is read, so a record of another layout is
    // refused instead of misread.
    if (posting->size != static_cast<std::int32_t>(sizeof(ScorePosting))) return TT_STATUS_WRONG_SIZE;

    std::string userId = FieldText(posting->userId, sizeof(posting->userId));
    std::string password = FieldText(posting->password, sizeof(posting->password));
    // The login is shown only when both texts are missing, and again if it is confirmed with both
    // still empty. A posting with just one of them skips the dialog and is refused by the
    // required-field check below.
    while (userId.empty() && password.empty()) {
        if (!rankingClient.messages || ShowLoginDialog(&userId, &password) != kDialogOk)
            return TT_STATUS_LOGIN_CANCELLED;
    }

    // Every posting starts from a clean request. Fields left as they were would let an empty game data text
    // or a malformed GUID carry the previous posting's value: a result ranked under the previous game.
    PostRequest& post = rankingClient.post;
    std::memset(&post, 0, sizeof(post));
    InitHeader(&post.header, kPostRequest);
    SetField(post.firstText, sizeof(post.firstText), posting->firstText, sizeof(posting->firstText));
    SetField(post.secondText, sizeof(post.secondText), posting->secondText, sizeof(posting->secondText));
    SetField(post.userId, sizeof(post.userId), userId);
    SetField(post.password, sizeof(post.password), password);
    // The cast keeps the bit pattern of negative results: -1 is stored as 4294967295.
    for (int i = 0; i < 12; ++i) Set(&post.results[i], static_cast<std::uint32_t>(posting->results[i]));
    CopyIntoField(post.gameData, sizeof(post.gameData), posting->gameData, sizeof(posting->gameData));
    ParseGuidText(posting->firstId, sizeof(posting->firstId), post.firstId);
    ParseGuidText(posting->secondId, sizeof(posting->secondId), post.secondId);
    // Tested on the request rather than the record, so it judges what would be sent.
    // PostTransaction repeats the test, but its result 8 would come out of the switch below as
    // TT_STATUS_FAILED. Game data and the two IDs are not required.
    if (FieldEmpty(post.userId) || FieldEmpty(post.password) || FieldEmpty(post.firstText) ||
        FieldEmpty(post.secondText))
        return TT_STATUS_INACTIVE_OR_INCOMPLETE;

    // Another round happens only after a refused user ID or password, a Yes and a confirmed login.
    // Results, texts and game data stay in the request, so the same score is sent again.
    for (;;) {
        int result = WithAnimation(PostTransaction);
        const char* question = nullptr;
        int refusal = TT_STATUS_FAILED;
        switch (result) {
        case 0:
            if (rankingClient.messages) ShowSuccessDialog(rankingClient.replyAddress);
            return TT_STATUS_SUCCESS;
        case kStatusWouldLowerRanking:
            if (rankingClient.messages) ShowNoPostingDialog(rankingClient.replyText, rankingClient.replyAddress);
            return TT_STATUS_NOT_POSTED;
        case kStatusBadUserId:
            question = "The submitted User ID is invalid.\nWould you like to edit and retry?";
            refusal = TT_STATUS_LOGIN_CANCELLED;
            break;
        case kStatusBadPassword:
            question = "The Password you submitted is invalid.\nTry again?";
            refusal = TT_STATUS_PASSWORD_REJECTED;
            break;
        // Takes in failed connections (1), incomplete requests (8), replies of the wrong type (10)
        // and the remaining server codes.
        default: return TT_STATUS_FAILED;
        }
        // These two questions are asked even with messages off; Yes then cannot show the login.
        if (!AskBox("Toptally - Error!", question, BoxIcon::Error)) return refusal;
        if (!rankingClient.messages || ShowLoginDialog(&userId, &password) != kDialogOk) return refusal;
        // SetField, not CopyIntoField: a text emptied in the login must not leave the refused one
        // behind. PostTransaction then returns 8 and the call ends with TT_STATUS_FAILED.
        SetField(post.userId, sizeof(post.userId), userId);
        SetField(post.password, sizeof(post.password), password);
    }
}

int PromptForUserInformation()
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    if (!rankingClient.messages) return TT_STATUS_MESSAGES_OFF;
    return ShowUserMaintenanceDialog() == kDialogOk ? TT_STATUS_SUCCESS : TT_STATUS_CANCELLED;
}

int SubmitUserInformation(const UserRecord* user, std::uint32_t action)
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    if (user == nullptr) return TT_STATUS_RECORD_UNREADABLE;
    if (user->size != static_cast<std::int32_t>(sizeof(UserRecord))) return TT_STATUS_WRONG_SIZE;

    UserInfoMessage& info = rankingClient.userInfo;
    // Must run before the user ID is written below; afterwards the IDs would match and another
    // user's details would stay.
    ForgetOtherUsersDetails(&info, FieldText(user->userId, sizeof(user->userId)));
    Set(&info.requestKind, kStore);
    Set(&info.action, action);
    SetField(info.userId, sizeof(info.userId), user->userId, sizeof(user->userId));
    SetField(info.password, sizeof(info.password), user->password, sizeof(user->password));
    std::memset(info.newPassword, 0, sizeof(info.newPassword));
    // From here on an empty record field keeps the request's value. If the last call for this user
    // sent a city and this one leaves it empty, the earlier city is sent again. Details from a
    // user-information reply are kept in the same fields.
    CopyIntoField(info.firstName, sizeof(info.firstName), user->firstName, sizeof(user->firstName));
    CopyIntoField(info.lastName, sizeof(info.lastName), user->lastName, sizeof(user->lastName));
    CopyIntoField(info.address1, sizeof(info.address1), user->address1, sizeof(user->address1));
    CopyIntoField(info.address2, sizeof(info.address2), user->address2, sizeof(user->address2));
    CopyIntoField(info.city, sizeof(info.city), user->city, sizeof(user->city));
    CopyIntoField(info.state, sizeof(info.state), user->state, sizeof(user->state));
    CopyIntoField(info.zip, sizeof(info.zip), user->zip, sizeof(user->zip));
    CopyIntoField(info.country, sizeof(info.country), user->country, sizeof(user->country));
    CopyIntoField(info.ageGroup, sizeof(info.ageGroup), user->ageGroup, sizeof(user->ageGroup));
    CopyIntoField(info.email, sizeof(info.email), user->email, sizeof(user->email));
    // Checks the merged request, so a name or country left out of the record passes if an earlier
    // call or reply supplied it. This applies to every action, while UserInfoTransaction asks for
    // these details only when modifying or creating.
    if (FieldEmpty(info.userId) || FieldEmpty(info.password) || FieldEmpty(info.firstName) ||
        FieldEmpty(info.lastName) || FieldEmpty(info.country))
        return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    return WithAnimation(UserInfoTransaction) == 0 ? TT_STATUS_SUCCESS : TT_STATUS_FAILED;
}

namespace {

// A change-password or delete request: the credentials, the new password (change only), kind store.
int AccountTransaction(const char* userId, const char* password, const char* newPassword, std::uint32_t action)
{
    UserInfoMessage& info = rankingClient.userInfo;
    // Both texts must be non-null, which the callers ensure with Empty. As in
    // SubmitUserInformation, this comes before the ID is overwritten.
    ForgetOtherUsersDetails(&info, userId);
    Set(&info.requestKind, kStore);
    Set(&info.action, action);
    SetField(info.userId, sizeof(info.userId), std::string(userId));
    SetField(info.password, sizeof(info.password), std::string(password));
    // Deleting passes null here, which becomes an empty text and so clears the field.
    SetField(info.newPassword, sizeof(info.newPassword), std::string(newPassword ? newPassword : ""));
    return WithAnimation(UserInfoTransaction);
}

}  // namespace

int ChangeUserPassword(const char* userId, const char* password, const char* newPassword)
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    if (Empty(userId) || Empty(password) || Empty(newPassword)) return TT_STATUS_BAD_ARGUMENT;
    // The result is held back so that the new password is wiped on success and failure alike.
    int result = AccountTransaction(userId, password, newPassword, kActionChangePassword);
    // The new password has done its work; it does not stay in the kept request.
    std::memset(rankingClient.userInfo.newPassword, 0, sizeof(rankingClient.userInfo.newPassword));
    if (result == 0) return TT_STATUS_SUCCESS;
    if (rankingClient.messages) ShowErrorBox("Toptally - Change Password", kUnknownError);
    return TT_STATUS_FAILED;
}

int DeleteUser(const char* userId, const char* password)
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    if (Empty(userId) || Empty(password)) return TT_STATUS_BAD_ARGUMENT;
    // With messages off there is no question and the deletion goes straight to the server.
    if (rankingClient.messages &&
        !AskBox("Toptally - Delete Current User", "Are you sure you want to delete the currently selected user?",
                BoxIcon::Warning))
        return TT_STATUS_CANCELLED;
    if (AccountTransaction(userId, password, nullptr, kActionDelete) == 0) return TT_STATUS_SUCCESS;
    if (rankingClient.messages) ShowErrorBox("Toptally - Delete Current User", kUnknownError);
    return TT_STATUS_FAILED;
}

int SetInternetInformation(const char* server, std::uint32_t port)
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    if (Empty(server)) return TT_STATUS_BAD_ARGUMENT;
    // Nothing in rankingClient needs updating, because Transact reads the settings for each
    // exchange.
    WriteServerSettings(server, port);
    return TT_STATUS_SUCCESS;
}

int GetInternetInformation(char* buffer, std::int32_t bufferSize, std::uint32_t* port)
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    // Refusing sizes below 1 keeps bufferSize - 1 from going negative before the casts below.
    if (buffer == nullptr || bufferSize <= 0 || port == nullptr) return TT_STATUS_BAD_ARGUMENT;
    ServerSettings settings = ReadServerSettingsStoringDefaults();
    std::size_t length = settings.server.size();
    // A long name is cut and the call still succeeds: with a buffer of 10, a 20-character name
    // yields 9 characters and the terminator.
    if (length > static_cast<std::size_t>(bufferSize - 1)) length = static_cast<std::size_t>(bufferSize - 1);
    std::memcpy(buffer, settings.server.data(), length);
    buffer[length] = '\0';
    *port = settings.port;
    return TT_STATUS_SUCCESS;
}

int PromptForInternetInformation()
{
    if (!library.active) return TT_STATUS_INACTIVE_OR_INCOMPLETE;
    if (!rankingClient.messages) return TT_STATUS_MESSAGES_OFF;
    return ShowIpSettingsDialog() == kDialogOk ? TT_STATUS_SUCCESS : TT_STATUS_CANCELLED;
}

int EnableMessages(std::int32_t enable)
{
    // Works while inactive too. The value is stored unchanged and any non-zero value counts as on,
    // so DisplayingMessages may return something other than 1.
    rankingClient.messages = enable;
    return enable;
}

int DisplayingMessages() { return rankingClient.messages; }

void ResetLibraryForTest()
{
    CloseCommunicatingWindow();
    library.active = 0;
    // Resets memory only; server settings written by a test stay stored.
    InitClient(&rankingClient);
}

}  // namespace ranking
