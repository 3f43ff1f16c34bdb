// The thirteen functions, called as a game calls them, against the fake server.
#include <gtest/gtest.h>

#include <cstring>

#include "ranking/client.h"
#include "tests/ranking/ranking_fixture.h"

namespace ranking_test {
namespace {

// Calls the TT_ functions and checks three things: the result code, the bytes that reached the
// fake server and the message boxes that were recorded. Replies and box answers are scripted
// before the call that uses them. Argument checks come before any traffic, so refused calls must
// leave the connection count unchanged. The calls share one client with an active switch, a
// messages switch, a server address and the details of the last user request, and several tests
// change these part-way through.
class PostScoreTest : public RankingTest {};

TEST_F(PostScoreTest, PostsEveryFieldOfTheRecordInTheRequest)
{
    server.Script(Reply(ResultReplyBytes(0, "", "https://rank.example/nibbet")));
    ScorePosting posting = ValidPosting();
    EXPECT_EQ(TT_PostScore(&posting, 0), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    std::vector<std::uint8_t> request = server.Requests()[0];
    // The fields lie back to back: twelve 4-byte results from 20 end at 68, and the texts of 4096,
    // 36, 36, 51 and 256 bytes end at 4543. One byte of padding brings the two 16-byte identifiers
    // to 4544 and 4560, and the total to 4576.
    ASSERT_EQ(request.size(), 4576u);
    EXPECT_EQ(MessageType(request), 0xA001u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Le32At(request, 20 + 4 * i), static_cast<std::uint32_t>(posting.results[i]));
    EXPECT_EQ(TextAt(request, 68, 4096), "rounds=32;difficulty=2");
    EXPECT_EQ(TextAt(request, 4164, 36), "nibbet");
    EXPECT_EQ(TextAt(request, 4200, 36), "s3cret-pass");
    EXPECT_EQ(TextAt(request, 4236, 51), "Tundrop");
    EXPECT_EQ(TextAt(request, 4287, 256), "Level set default.tdr");
    EXPECT_EQ(request[4544], 0x40);  // 6B29FC40 little-endian
    EXPECT_EQ(request[4547], 0x6B);
    EXPECT_EQ(request[4560], 0x33);  // 00112233-...
    // The check value, recomputed with the field cleared.
    std::uint32_t check = Le32At(request, 4);
    // The check value covers the whole request with its own four bytes at zero, so they are read
    // first and then cleared in this local copy before recomputing.
    std::memset(request.data() + 4, 0, 4);
    EXPECT_EQ(check, ranking::CheckValue(request.data(), request.size()));
    EXPECT_TRUE(recorded.boxes.empty());
}

TEST_F(PostScoreTest, RecordChecksComeInOrderBeforeAnyTraffic)
{
    ScorePosting posting = ValidPosting();
    EXPECT_EQ(TT_PostScore(nullptr, 0), 12);
    posting.size = 4575;
    EXPECT_EQ(TT_PostScore(&posting, 0), 13);
    TT_DeactivateToptallyAPI();
    EXPECT_EQ(TT_PostScore(nullptr, 0), 11);  // inactive comes first
    // The API must be active again before the table runs: four of its five rows expect 11, which
    // an inactive API returns too, so they would pass for the wrong reason.
    TT_ActivateToptallyAPI();

    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers. Each one spoils
        // a fresh ValidPosting, which keeps the cases independent.
        void (*change)(ScorePosting*);
        int expected;
    } cases[] = {
        {"no user ID, a password", [](ScorePosting* p) { p->userId[0] = 0; }, 11},
        {"a user ID, no password", [](ScorePosting* p) { p->password[0] = 0; }, 11},
        {"no first text", [](ScorePosting* p) { p->firstText[0] = 0; }, 11},
        {"no second text", [](ScorePosting* p) { p->secondText[0] = 0; }, 11},
        {"neither user ID nor password, messages off", [](ScorePosting* p) { p->userId[0] = p->password[0] = 0; }, 2},
    };
    for (const Case& test : cases) {
        ScorePosting changed = ValidPosting();
        test.change(&changed);
        EXPECT_EQ(TT_PostScore(&changed, 0), test.expected) << test.name;
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(recorded.boxes.empty());
}

TEST_F(PostScoreTest, CredentialsOfAnEarlierPostingAreNeverReused)
{
    server.Script(Reply(ResultReplyBytes(0)));
    ScorePosting posting = ValidPosting();
    ASSERT_EQ(TT_PostScore(&posting, 0), 0);
    // The posting before this one succeeded with the user ID, so a value left in the client could
    // fill the gap. The result must be 11 and the connection count must stay at 1. User records
    // behave differently: there an empty field is filled in for the same user.
    posting.userId[0] = 0;
    EXPECT_EQ(TT_PostScore(&posting, 0), 11);
    EXPECT_EQ(server.Connections(), 1);
}

// A posting with no game data text and malformed identifiers sends none, whatever the posting before it
// sent: it must never be ranked under the previous posting's game.
TEST_F(PostScoreTest, EveryPostingStartsFromACleanRequest)
{
    // One scripted reply answers both postings here; the fake server goes on giving the last one.
    server.Script(Reply(ResultReplyBytes(0)));
    ScorePosting first = ValidPosting();
    ASSERT_EQ(TT_PostScore(&first, 0), 0);
    ScorePosting second = ValidPosting();
    second.gameData[0] = 0;
    std::strcpy(second.firstId, "not a GUID at all");
    std::strcpy(second.secondId, "6B29FC40-CA47-1067-B31D-00DD010662D");  // one digit short
    ASSERT_EQ(TT_PostScore(&second, 0), 0);
    ASSERT_EQ(server.Requests().size(), 2u);
    const std::vector<std::uint8_t> request = server.Requests()[1];
    EXPECT_EQ(TextAt(request, 68, 4096), "");
    // Both identifiers are malformed, the second with 35 characters instead of 36. Neither stops
    // the posting: their 32 bytes go out as zeros, not as the values the first posting sent.
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 4544, request.begin() + 4576),
              std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(TextAt(request, 4236, 51), "Tundrop");  // the rest as given
    EXPECT_EQ(Le32At(request, 0), 0u);               // and a fresh header
    EXPECT_EQ(Le32At(request, 12), 0xA001u);
}

TEST_F(PostScoreTest, ServerStatusesMapToResults)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> reply;
        int expected;
    } cases[] = {
        {"posted", ResultReplyBytes(0), 0},
        {"would lower the ranking", ResultReplyBytes(12, "Not posted: lower than your best."), 5},
        {"other refusal", ResultReplyBytes(4, "Server busy"), 1},
        {"country unsupported", ResultReplyBytes(14), 1},
        {"a user-information reply to a post", UserInfoReplyBytes(ranking::UserInfoMessage{}), 1},
    };
    // Status 12 has a result of its own, 5. The other refusals give 1, and so does a well-formed
    // reply of the wrong message type, which must not pass as a success.
    for (const Case& test : cases) {
        server.Script(Reply(test.reply));
        ScorePosting posting = ValidPosting();
        EXPECT_EQ(TT_PostScore(&posting, 0), test.expected) << test.name;
    }
    EXPECT_TRUE(recorded.boxes.empty());
}

TEST_F(PostScoreTest, RejectedUserIdOrPasswordAsksToEditAndRetryEvenWithMessagesOff)
{
    struct Case {
        int status;
        const char* text;
        int answer;
        int expected;
    } cases[] = {
        {3, "The submitted User ID is invalid.\nWould you like to edit and retry?", platform::kMessageBoxNo, 2},
        {3, "The submitted User ID is invalid.\nWould you like to edit and retry?", platform::kMessageBoxYes, 2},
        {6, "The Password you submitted is invalid.\nTry again?", platform::kMessageBoxNo, 3},
        {6, "The Password you submitted is invalid.\nTry again?", platform::kMessageBoxYes, 3},
    };
    // Status 3 becomes result 2 and status 6 becomes result 3, whichever button is pressed. Yes
    // therefore only tells the player's wish; the call still returns the error, and a single box
    // shows that no second question follows.
    for (const Case& test : cases) {
        recorded.boxes.clear();
        recorded.answers = {test.answer};
        server.Script(Reply(ResultReplyBytes(test.status)));
        ScorePosting posting = ValidPosting();
        EXPECT_EQ(TT_PostScore(&posting, 0), test.expected) << test.status;
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0].caption, "Toptally - Error!");
        EXPECT_EQ(recorded.boxes[0].text, test.text);
        EXPECT_EQ(recorded.boxes[0].icon, platform::MessageBoxIcon::Stop);
        EXPECT_EQ(recorded.boxes[0].buttons, platform::MessageBoxButtons::YesNo);
    }
}

TEST_F(PostScoreTest, ConnectionFailureWithMessagesOffIsNotRetried)
{
    // Port 1 on the loopback address is expected to have no listener, so the connection fails
    // without leaving the machine. A retry question would show up as a recorded box.
    TT_SetInternetInformation("127.0.0.1", 1);
    ScorePosting posting = ValidPosting();
    EXPECT_EQ(TT_PostScore(&posting, 0), 1);
    EXPECT_TRUE(recorded.boxes.empty());
}

// Covers the calls that send user details. Their requests are told apart by the action at offset
// 384: 0 modifies, 1 creates, 2 changes the password and 3 deletes.
class UserTest : public RankingTest {};

TEST_F(UserTest, SubmissionChecksTheRecordThenTheRequiredFields)
{
    UserRecord user = ValidUser();
    EXPECT_EQ(TT_SubmitNewUserInformation(nullptr, 0), 12);
    user.size = 347;
    EXPECT_EQ(TT_SubmitModifiedUserInformation(&user, 0), 13);
    struct Case {
        const char* name;
        void (*change)(UserRecord*);
    } cases[] = {
        {"user ID", [](UserRecord* u) { u->userId[0] = 0; }},
        {"password", [](UserRecord* u) { u->password[0] = 0; }},
        {"first name", [](UserRecord* u) { u->firstName[0] = 0; }},
        {"last name", [](UserRecord* u) { u->lastName[0] = 0; }},
        {"country", [](UserRecord* u) { u->country[0] = 0; }},
    };
    for (const Case& test : cases) {
        // Empty fields can be filled from the user details the client kept, which would hide the
        // missing field this case is about. The messages switch is set after the reset so that the
        // reset cannot undo it.
        ranking::InitClient(&ranking::rankingClient);  // nothing kept from an earlier request
        ranking::rankingClient.messages = 0;
        UserRecord changed = ValidUser();
        test.change(&changed);
        EXPECT_EQ(TT_SubmitNewUserInformation(&changed, 0), 11) << test.name;
    }
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(UserTest, NewAndModifiedUsersAreSentWithTheirActionAndAnswered)
{
    server.Script({Reply(ResultReplyBytes(0)), Reply(ResultReplyBytes(9, "exists")), Reply(ResultReplyBytes(0))});
    UserRecord user = ValidUser();
    EXPECT_EQ(TT_SubmitNewUserInformation(&user, 0), 0);
    EXPECT_EQ(TT_SubmitNewUserInformation(&user, 0), 1);
    EXPECT_EQ(TT_SubmitModifiedUserInformation(&user, 0), 0);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::vector<std::uint8_t>& first = requests[0];
    // The text fields from 312 on take 51, 3, 11 and 5 bytes and end at 382; two bytes of padding
    // bring the action to 384. The 51-byte text at 388 ends at 439, and one more byte rounds the
    // request up to 440.
    ASSERT_EQ(first.size(), 440u);
    EXPECT_EQ(MessageType(first), 0xA002u);
    EXPECT_EQ(Le32At(first, 20), 1u);         // store
    EXPECT_EQ(Le32At(first, 384), 1u);        // create
    EXPECT_EQ(Le32At(requests[2], 384), 0u);  // modify
    EXPECT_EQ(TextAt(first, 24, 36), "nibbet");
    EXPECT_EQ(TextAt(first, 60, 36), "s3cret-pass");
    EXPECT_EQ(TextAt(first, 132, 36), "Nib");
    EXPECT_EQ(TextAt(first, 168, 36), "Bet");
    EXPECT_EQ(TextAt(first, 204, 36), "1 Ice Floe");
    EXPECT_EQ(TextAt(first, 276, 36), "Tundra");
    EXPECT_EQ(TextAt(first, 312, 51), "Canada");
    EXPECT_EQ(TextAt(first, 363, 3), "NU");
    EXPECT_EQ(TextAt(first, 366, 11), "X0A 0H0");
    EXPECT_EQ(TextAt(first, 377, 5), "1521");
    EXPECT_EQ(TextAt(first, 388, 51), "nibbet@example.org");
}

TEST_F(UserTest, KeptDetailsServeTheSameUserOnlyNeverAnother)
{
    server.Script(Reply(ResultReplyBytes(0)));
    UserRecord user = ValidUser();
    ASSERT_EQ(TT_SubmitNewUserInformation(&user, 0), 0);
    UserRecord changed = ValidUser();
    changed.city[0] = 0;  // the same user: an empty field keeps what the last request had
    ASSERT_EQ(TT_SubmitModifiedUserInformation(&changed, 0), 0);
    EXPECT_EQ(TextAt(server.Requests()[1], 276, 36), "Tundra");
    ASSERT_EQ(TT_DeleteUser("someone-else", "pw", 0), 0);
    const std::vector<std::uint8_t> deletion = server.Requests()[2];
    EXPECT_EQ(TextAt(deletion, 24, 36), "someone-else");
    // Three bytes are compared because the field at 363 is only three long, the shortest in this
    // list; a longer read there would run into the field at 366. Text left over from the other
    // user would show in its first character.
    for (std::size_t offset : {132, 168, 204, 276, 312, 363, 366, 388})
        EXPECT_EQ(TextAt(deletion, offset, 3), "") << offset;  // nothing of nibbet's
}

TEST_F(UserTest, ChangePassword)
{
    EXPECT_EQ(TT_ChangeUserPassword("", "a", "b", 0), 14);
    EXPECT_EQ(TT_ChangeUserPassword("u", nullptr, "b", 0), 14);
    EXPECT_EQ(TT_ChangeUserPassword("u", "a", "", 0), 14);
    EXPECT_EQ(server.Connections(), 0);

    // Status 6 gives the general result 1 here, while TT_PostScore turns the same status into 3
    // and asks to try again.
    server.Script({Reply(ResultReplyBytes(0)), Reply(ResultReplyBytes(6)), Reply(ResultReplyBytes(6))});
    EXPECT_EQ(TT_ChangeUserPassword("nibbet", "old-pass", "new-pass", 0), 0);
    auto request = server.Requests()[0];
    EXPECT_EQ(Le32At(request, 384), 2u);
    EXPECT_EQ(Le32At(request, 20), 1u);
    EXPECT_EQ(TextAt(request, 60, 36), "old-pass");
    EXPECT_EQ(TextAt(request, 96, 36), "new-pass");
    EXPECT_EQ(TT_ChangeUserPassword("nibbet", "old-pass", "new-pass", 0), 1);
    EXPECT_TRUE(recorded.boxes.empty());  // messages off: no box

    TT_EnableMessages(1);
    EXPECT_EQ(TT_ChangeUserPassword("nibbet", "old-pass", "new-pass", 0), 1);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].caption, "Toptally - Change Password");
    EXPECT_EQ(recorded.boxes[0].text, "An unknown error occured.");
    EXPECT_EQ(recorded.boxes[0].icon, platform::MessageBoxIcon::Stop);
    // No box ever shows a password.
    for (const auto& box : recorded.boxes) EXPECT_EQ(box.text.find("pass"), std::string::npos);
}

TEST_F(UserTest, DeleteUserAsksFirstWithMessagesOn)
{
    EXPECT_EQ(TT_DeleteUser("", "p", 0), 14);
    EXPECT_EQ(TT_DeleteUser("u", "", 0), 14);

    // The three replies belong to the three deletions that are really sent. The one declined with
    // No in between opens no connection, so it uses up no reply, and status 3 is left for the last
    // call.
    server.Script({Reply(ResultReplyBytes(0)), Reply(ResultReplyBytes(0)), Reply(ResultReplyBytes(3))});
    EXPECT_EQ(TT_DeleteUser("nibbet", "pw", 0), 0);  // messages off: no question
    EXPECT_TRUE(recorded.boxes.empty());
    EXPECT_EQ(Le32At(server.Requests()[0], 384), 3u);

    TT_EnableMessages(1);
    recorded.answers = {platform::kMessageBoxNo};
    EXPECT_EQ(TT_DeleteUser("nibbet", "pw", 0), 6);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].caption, "Toptally - Delete Current User");
    EXPECT_EQ(recorded.boxes[0].text, "Are you sure you want to delete the currently selected user?");
    EXPECT_EQ(recorded.boxes[0].icon, platform::MessageBoxIcon::Warning);
    EXPECT_EQ(server.Connections(), 1);

    recorded.answers = {platform::kMessageBoxYes};
    EXPECT_EQ(TT_DeleteUser("nibbet", "pw", 0), 0);
    // Two answers are needed: Yes for the question and OK for the error box after it. With one box
    // from the declined call and one from the successful call, that makes four, and the error is
    // at index 3.
    recorded.answers = {platform::kMessageBoxYes, platform::kMessageBoxOk};
    EXPECT_EQ(TT_DeleteUser("nibbet", "pw", 0), 1);
    ASSERT_EQ(recorded.boxes.size(), 4u);
    EXPECT_EQ(recorded.boxes[3].caption, "Toptally - Delete Current User");
    EXPECT_EQ(recorded.boxes[3].text, "An unknown error occured.");
}

class InternetTest : public RankingTest {};

TEST_F(InternetTest, SetAndGet)
{
    // Removes the stored settings so that the first read shows the built-in address and port, not
    // values set earlier.
    ClearToptallyRegistry();
    char buffer[64];
    std::uint32_t port = 0;
    EXPECT_EQ(TT_GetInternetInformation(buffer, sizeof(buffer), &port), 0);
    EXPECT_STREQ(buffer, "127.0.0.1");
    EXPECT_EQ(port, 4545u);

    EXPECT_EQ(TT_SetInternetInformation("", 4000), 14);
    EXPECT_EQ(TT_SetInternetInformation(nullptr, 4000), 14);
    EXPECT_EQ(TT_SetInternetInformation("192.168.10.20", 4001), 0);
    EXPECT_EQ(TT_GetInternetInformation(buffer, sizeof(buffer), &port), 0);
    EXPECT_STREQ(buffer, "192.168.10.20");
    EXPECT_EQ(port, 4001u);

    char small[5];
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(TT_GetInternetInformation(small, sizeof(small), &port), 0);
    EXPECT_STREQ(small, "192.");
    char one[1] = {'x'};
    EXPECT_EQ(TT_GetInternetInformation(one, 1, &port), 0);
    EXPECT_EQ(one[0], '\0');

    EXPECT_EQ(TT_GetInternetInformation(nullptr, 10, &port), 14);
    EXPECT_EQ(TT_GetInternetInformation(buffer, 0, &port), 14);
    EXPECT_EQ(TT_GetInternetInformation(buffer, -3, &port), 14);
    EXPECT_EQ(TT_GetInternetInformation(buffer, sizeof(buffer), nullptr), 14);
}

class MessagesTest : public RankingTest {};

TEST_F(MessagesTest, FlagAndPrompts)
{
    EXPECT_EQ(TT_DisplayingMessages(), 0);
    // With messages off a prompt has no way to ask, and it returns 7 instead of opening a window.
    EXPECT_EQ(TT_PromptForUserInformation(0), 7);
    EXPECT_EQ(TT_PromptForInternetInformation(0), 7);
    EXPECT_EQ(TT_EnableMessages(1), 1);
    EXPECT_EQ(TT_DisplayingMessages(), 1);
    TT_DeactivateToptallyAPI();
    // The messages pair works while inactive.
    EXPECT_EQ(TT_EnableMessages(0), 0);
    EXPECT_EQ(TT_DisplayingMessages(), 0);
}

TEST_F(MessagesTest, DeactivatedCallsReturnElevenAndTouchNothing)
{
    TT_DeactivateToptallyAPI();
    ScorePosting posting = ValidPosting();
    UserRecord user = ValidUser();
    char buffer[16];
    std::uint32_t port = 0;
    // The arguments are valid on purpose: a posting or user record with a missing field also gives
    // 11, so only complete ones show that the inactive state is the cause.
    EXPECT_EQ(TT_PostScore(&posting, 0), 11);
    EXPECT_EQ(TT_PromptForUserInformation(0), 11);
    EXPECT_EQ(TT_SubmitNewUserInformation(&user, 0), 11);
    EXPECT_EQ(TT_SubmitModifiedUserInformation(&user, 0), 11);
    EXPECT_EQ(TT_ChangeUserPassword("u", "p", "n", 0), 11);
    // Uses an address other than the current one, so that the read after reactivation can tell
    // whether the refused call stored it.
    EXPECT_EQ(TT_SetInternetInformation("10.0.0.1", 4000), 11);
    EXPECT_EQ(TT_GetInternetInformation(buffer, sizeof(buffer), &port), 11);
    EXPECT_EQ(TT_PromptForInternetInformation(0), 11);
    EXPECT_EQ(TT_DeleteUser("u", "p", 0), 11);
    EXPECT_EQ(server.Connections(), 0);
    TT_ActivateToptallyAPI();
    EXPECT_EQ(TT_GetInternetInformation(buffer, sizeof(buffer), &port), 0);
    EXPECT_STREQ(buffer, "127.0.0.1");  // the inactive set stored nothing
    TT_ActivateToptallyAPI();           // any number of times
    TT_DeactivateToptallyAPI();
    TT_DeactivateToptallyAPI();
    EXPECT_EQ(TT_DeleteUser("u", "p", 0), 11);
}

}  // namespace
}  // namespace ranking_test
