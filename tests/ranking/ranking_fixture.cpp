/*
 * Gives each ranking test a fresh library, an empty registry branch and a local server to talk to.
 * SetUp installs hooks that catch message boxes and web pages in the global recorded, where tests
 * read them and queue answers; TearDown removes the hooks and resets the library. The Valid
 * functions build filled-in records that a test can alter.
 */
#include "tests/ranking/ranking_fixture.h"

#include <cstring>

#include "platform/storage/registry.h"
#include "platform/system/web_browser.h"
#include "ranking/api.h"
#include "ranking/client.h"
#include "ranking/storage.h"

namespace ranking_test {

Recorded recorded;

namespace {

// Queued answers are used up in order, one per box. When none are left, a Yes/No box gets No and
// any other gets Ok, so a test does not wait for a user.
int AnswerBox(const platform::RecordedMessageBox& box)
{
    recorded.boxes.push_back(box);
    if (!recorded.answers.empty()) {
        int answer = recorded.answers.front();
        recorded.answers.pop_front();
        return answer;
    }
    return box.buttons == platform::MessageBoxButtons::YesNo ? platform::kMessageBoxNo : platform::kMessageBoxOk;
}

void RecordPage(const std::string& address) { recorded.pages.push_back(address); }

}  // namespace

void ClearToptallyRegistry()
{
    platform::DeleteRegistryKey(platform::kRegistryLocalMachine, "Software\\Toptally");
    platform::DeleteRegistryKey(platform::kRegistryCurrentUser, "Software\\Toptally");
}

void RankingTest::SetUp()
{
    recorded = Recorded{};
    platform::SetMessageBoxHook(AnswerBox);
    platform::SetWebPageHook(RecordPage);
    ranking::UseOwnMachineSettings();
    ClearToptallyRegistry();
    ranking::ResetLibraryForTest();
    // Short limits keep failing transactions quick. The transport tests choose their delays by
    // them, for example a 1500 ms late reply against the 1000 ms receive limit, so change both
    // together.
    ranking::rankingClient.limits.connectMs = 2000;
    ranking::rankingClient.limits.receiveMs = 1000;
    ranking::rankingClient.limits.transactionMs = 3000;
    TT_ActivateToptallyAPI();
    TT_EnableMessages(0);
    server.UseForLibrary();
}

void RankingTest::TearDown()
{
    platform::SetMessageBoxHook(nullptr);
    platform::SetWebPageHook(nullptr);
    ranking::ResetLibraryForTest();
}

ScorePosting RankingTest::ValidPosting()
{
    ScorePosting posting;
    // Fields not set below stay zero, which also clears the padding.
    std::memset(&posting, 0, sizeof(posting));
    posting.size = sizeof(ScorePosting);
    std::strcpy(posting.firstText, "Tundrop");
    std::strcpy(posting.secondText, "Level set default.tdr");
    std::strcpy(posting.userId, "nibbet");
    std::strcpy(posting.password, "s3cret-pass");
    // Gives 993, 1993 and so on up to 11993, all different, so a swapped or missing result shows.
    for (int i = 0; i < 12; ++i) posting.results[i] = 1000 * (i + 1) - 7;
    std::strcpy(posting.gameData, "rounds=32;difficulty=2");
    std::strcpy(posting.firstId, "6B29FC40-CA47-1067-B31D-00DD010662DA");
    std::strcpy(posting.secondId, "00112233-4455-6677-8899-aabbccddeeff");
    return posting;
}

UserRecord RankingTest::ValidUser()
{
    UserRecord user;
    std::memset(&user, 0, sizeof(user));
    user.size = sizeof(UserRecord);
    std::strcpy(user.userId, "nibbet");
    std::strcpy(user.password, "s3cret-pass");
    std::strcpy(user.firstName, "Nib");
    std::strcpy(user.lastName, "Bet");
    std::strcpy(user.address1, "1 Ice Floe");
    std::strcpy(user.city, "Tundra");
    std::strcpy(user.state, "NU");
    std::strcpy(user.zip, "X0A 0H0");
    std::strcpy(user.country, "Canada");
    std::strcpy(user.ageGroup, "1521");
    std::strcpy(user.email, "nibbet@example.org");
    return user;
}

}  // namespace ranking_test
