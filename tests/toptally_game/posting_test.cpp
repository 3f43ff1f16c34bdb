// The game takes part in the rankings: with "Post Best Scores to Toptally" on, a game played to a best
// score posts it through the ranking library, with the library's own login and answer, to a real
// toptally-server on loopback, and the server's ranking page shows it. The binding finds the built library
// by name, and leaves the game as it is when the library is absent or is not the ranking library.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "game/board/board.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/play/scoring.h"
#include "game/settings/settings.h"
#include "game/toptally/toptally.h"
#include "platform/dialogs/dialog.h"
#include "platform/system/net.h"
#include "platform/video/window.h"
#include "ranking/include/toptally.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A toptally-server on free loopback ports over a fresh SQLite file, with cheap password hashing; stopped
// when the test ends.
class ServerProcess {
public:
    bool Start(const fs::path& dir)
    {
        fs::path out = dir / "server.out";
        std::string database = (dir / "toptally.db").string();
        pid_ = fork();
        if (pid_ == 0) {
            FILE* log = std::freopen(out.c_str(), "w", stdout);
            if (log == nullptr) _exit(127);
            dup2(fileno(stdout), 2);
            execl(TDR_TOPTALLY_SERVER, TDR_TOPTALLY_SERVER, "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0",
                  "--database", database.c_str(), "--hash-memory", "1", "--hash-ops", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ < 0) return false;
        // The start line names both ports.
        auto portAfter = [](const std::string& text, const std::string& marker) -> int {
            std::size_t at = text.find(marker);
            if (at == std::string::npos) return 0;
            at += marker.size();
            std::size_t end = text.find_first_not_of("0123456789", at);
            if (end == at || end == std::string::npos) return 0;
            return std::stoi(text.substr(at, end - at));
        };
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            int protocol = portAfter(text.str(), "protocol on 127.0.0.1:");
            int pages = portAfter(text.str(), "pages on 127.0.0.1:");
            if (protocol > 0 && pages > 0) {
                port = static_cast<std::uint16_t>(protocol);
                http = static_cast<std::uint16_t>(pages);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    ~ServerProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    std::uint16_t port = 0;
    std::uint16_t http = 0;

private:
    pid_t pid_ = -1;
};

// One HTTP/1.0 GET on loopback: the whole answer, headers and body.
std::string Get(std::uint16_t port, const std::string& path)
{
    platform::TcpConnection connection;
    if (platform::TcpConnect("127.0.0.1", port, 2000, &connection) != platform::NetResult::Ok) return "";
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    std::string answer;
    if (platform::TcpSendAll(&connection, request.data(), request.size(), 2000) == platform::NetResult::Ok) {
        char piece[4096];
        std::size_t received = 0;
        while (answer.size() < (1u << 20) &&
               platform::TcpReceive(&connection, piece, sizeof(piece), 2000, &received) == platform::NetResult::Ok)
            answer.append(piece, received);
    }
    platform::TcpClose(&connection);
    return answer;
}

class PostingBestScores : public screens_test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        play::ResetGame();
        frame::GameMode = 1;
        dir = testing_support::MakeTempDir("posting");
        fs::copy_file(testing_support::GameDir() / "default.tdr", dir / "default.tdr");
        levels::SetText(levels::Set.path, levels::kPathLength, (dir / "default.tdr").c_str());
        levels::Set.currentLevel = levels::Set.currentRound = 1;
        levels::LoadRound();
        settings::Settings.soundAllowed = 0;
        settings::Settings.midiAllowed = 0;
        for (settings::ScoreEntry& entry : settings::Scores.entries) entry.score = 100;  // any score enters
    }
    void TearDown() override
    {
        toptally::ReleaseToptally();
        ScreenTest::TearDown();
    }

    // A game that makes points and ends at once: the same script as the score table's own test.
    void PlayAGame()
    {
        Run([](int, std::uint32_t) {
            static int ticks = 0;
            if (!play::RoundIsTicking()) {
                ticks = 0;
                return;
            }
            if (ticks == 3) {
                platform::Message altS;
                altS.kind = platform::MessageKind::SystemChar;
                altS.character = 's';
                platform::PostMessage(altS);
            }
            if (ticks == 8) frame::Input.reset = 1;
            ++ticks;
        });
        frame::GameInProgress = 1;
        play::ResetGame();
        frame::Run(play::PlayGame());
        frame::GameInProgress = 0;
        Run(nullptr);
    }

    fs::path dir;
};

TEST_F(PostingBestScores, ABestScoreReachesTheRankingPage)
{
    ServerProcess server;
    ASSERT_TRUE(server.Start(dir)) << "toptally-server did not start";

    // The player's account, made as any game could; the server named as a player would type it.
    TT_ActivateToptallyAPI();
    TT_EnableMessages(0);
    ASSERT_EQ(TT_SetInternetInformation("localhost", server.port), 0);
    UserRecord user;
    std::memset(&user, 0, sizeof(user));
    user.size = sizeof(user);
    std::strcpy(user.userId, "nibbet");
    std::strcpy(user.password, "floe-hopper");
    std::strcpy(user.firstName, "Nib");
    std::strcpy(user.lastName, "Bet");
    std::strcpy(user.country, "Canada");
    std::strcpy(user.ageGroup, "1521");
    ASSERT_EQ(TT_SubmitNewUserInformation(&user, 0), 0);
    TT_EnableMessages(1);
    TT_DeactivateToptallyAPI();

    toptally::Entries entries;
    entries.activate = TT_ActivateToptallyAPI;
    entries.deactivate = TT_DeactivateToptallyAPI;
    entries.postScore = TT_PostScore;
    toptally::SetEntriesForTest(entries);
    settings::Settings.postScores = 1;

    // The game's dialogs take their defaults (the name "Nibbet"); the library's login is answered as the
    // player would, and its "Success" closed.
    std::vector<int> libraryDialogs;
    OnDialog([&libraryDialogs](platform::Dialog* top, int frame) {
        int number = platform::DialogTemplateOf(top).number;
        if (number == 132) return;  // "Communicating" closes by itself
        bool library = number == 133 || number == 134 || number == 138 || number == 144;
        if (frame == 0 && library) libraryDialogs.push_back(number);
        if (!library) {
            if (frame == 0) platform::EndDialog(top, 1);
            return;
        }
        if (frame != 1) {
            if (frame > 200) platform::EndDialog(top, platform::kDialogIdCancel);  // bounded
            return;
        }
        if (number == 133) {
            platform::SetControlText(top, 1049, "nibbet");
            platform::SetControlText(top, 1014, "floe-hopper");
            platform::DialogMessage ok;
            ok.kind = platform::DialogMessageKind::Command;
            ok.control = platform::kDialogIdOk;
            ok.notification = platform::kNotifyClicked;
            platform::SendDialogMessage(top, ok);
        } else {
            platform::EndDialog(top, platform::kDialogIdOk);
        }
    });
    PlayAGame();
    ASSERT_GT(play::TheGame.score, 100);
    EXPECT_EQ(settings::Scores.entries[0].score, play::TheGame.score);
    EXPECT_EQ(libraryDialogs, (std::vector<int>{133, 134})) << "the login, then the server's \"Success\"";

    std::string page = Get(server.http, std::string("/games/") + toptally::kGameId);
    EXPECT_NE(page.find("200 OK"), std::string::npos) << page.substr(0, 200);
    EXPECT_NE(page.find("Nibbet"), std::string::npos) << page;
    EXPECT_NE(page.find(std::to_string(play::TheGame.score)), std::string::npos) << page;
    EXPECT_NE(page.find("Tundrop"), std::string::npos);

    // Off, a best score posts nothing: no library dialog at all.
    libraryDialogs.clear();
    settings::Settings.postScores = 0;
    for (settings::ScoreEntry& entry : settings::Scores.entries) entry.score = 100;
    PlayAGame();
    EXPECT_TRUE(libraryDialogs.empty());
}

// The built library is found by the names the game looks for; a missing one, or a library without the
// ranking entry points, leaves the game without posting and says so once.
TEST(ToptallyBinding, FindsTheLibraryAndLeavesTheGameAsItIsWithoutOne)
{
    struct Case {
        const char* name;
        bool bound;
    } cases[] = {{TDR_TOPTALLY_LIBRARY, true}, {"libno-such-library.so", false}, {TDR_NOT_TOPTALLY_LIBRARY, false}};
    for (const Case& test : cases) {
        toptally::ReleaseToptally();
        EXPECT_EQ(toptally::BindToptally(test.name), test.bound) << test.name;
        EXPECT_EQ(toptally::BindToptally(test.name), test.bound) << "asked again: " << test.name;
        if (!test.bound) {
            toptally::BestScore best{"Nibbet", 1234, 1, 1, 0, "default.tdr"};
            EXPECT_EQ(toptally::PostBestScore(best), toptally::kNotAvailable) << test.name;
        }
    }
    toptally::ReleaseToptally();
}

// What is posted: the game's GUID and name, the nickname, the score as the server ranks it (unsigned,
// capped), where the game ended, and the set's file name without the player's folders.
TEST(ToptallyBinding, PostingCarriesTheGameAndTheScore)
{
    ScorePosting posting;
    toptally::BestScore best{"Nibbet", 5000000000LL, 3, 2, 1, "/home/someone/.local/share/tundrop/my.tdr"};
    toptally::MakePosting(best, &posting);
    EXPECT_EQ(posting.size, 4576);
    EXPECT_STREQ(posting.firstText, "Tundrop");
    EXPECT_STREQ(posting.secondText, "Nibbet");
    EXPECT_STREQ(posting.userId, "");
    EXPECT_STREQ(posting.password, "");
    EXPECT_EQ(static_cast<std::uint32_t>(posting.results[0]), 0xFFFFFFFFu);
    EXPECT_EQ(posting.results[1], 3);
    EXPECT_EQ(posting.results[2], 2);
    EXPECT_EQ(posting.results[3], 1);
    EXPECT_STREQ(posting.gameData, "set=my.tdr");
    EXPECT_STREQ(posting.firstId, toptally::kGameId);
    best.score = -5;
    toptally::MakePosting(best, &posting);
    EXPECT_EQ(posting.results[0], 0);
}

}  // namespace
