// The registry layout of the library: server settings, countries, known users, remembered passwords
// (protected, with the clear-text upgrade) and LastUser.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/storage/protect.h"
#include "platform/storage/registry.h"
#include "ranking/client.h"
#include "ranking/storage.h"
#include "tests/ranking/ranking_fixture.h"
#include "tests/support/test_support.h"

namespace ranking_test {
namespace {

class StorageTest : public RankingTest {};

// Returns a marker instead of failing, so a mismatch in the caller's EXPECT shows whether the key
// or the value was absent. Once opened, the key is closed whether or not the value is found.
std::string StringValue(platform::RegistryKey root, const char* path, const char* name)
{
    platform::RegistryKey key = 0;
    std::string text;
    if (platform::OpenRegistryKey(root, path, &key) != platform::kRegistryOk) return "<no key>";
    if (platform::QueryRegistryString(key, name, &text) != platform::kRegistryOk) text = "<no value>";
    platform::CloseRegistryKey(key);
    return text;
}

// Opens and never creates, so asking does not change the answer for a later check.
bool KeyExists(platform::RegistryKey root, const char* path)
{
    platform::RegistryKey key = 0;
    if (platform::OpenRegistryKey(root, path, &key) != platform::kRegistryOk) return false;
    platform::CloseRegistryKey(key);
    return true;
}

TEST_F(StorageTest, ServerSettingsDefaultsAndMalformedValues)
{
    ClearToptallyRegistry();
    ranking::ServerSettings settings = ranking::ReadServerSettings();
    EXPECT_EQ(settings.server, "127.0.0.1");
    EXPECT_EQ(settings.port, 4545u);
    EXPECT_FALSE(KeyExists(platform::kRegistryLocalMachine, "Software\\Toptally"));  // reading wrote nothing

    platform::RegistryKey key = 0;
    ASSERT_EQ(platform::CreateRegistryKey(platform::kRegistryLocalMachine, "Software\\Toptally", &key, nullptr), 0);
    platform::SetRegistryString(key, "Port", "4000");  // not a DWORD
    settings = ranking::ReadServerSettings();
    EXPECT_EQ(settings.port, 4545u);
    // Names and IPv6 addresses are kept for the transaction to look up; what cannot be a host is not.
    struct Case {
        const char* stored;
        const char* read;
    } cases[] = {{"ranking.example", "ranking.example"}, {"::1", "::1"},   {"[::1]", "[::1]"},
                 {"rank example", "127.0.0.1"},         {"", "127.0.0.1"}, {"tab\there", "127.0.0.1"}};
    for (const Case& test : cases) {
        platform::SetRegistryString(key, "Server", test.stored);
        EXPECT_EQ(ranking::ReadServerSettings().server, test.read) << test.stored;
    }
    platform::SetRegistryDword(key, "Port", 0x00010FA1);  // the transaction uses the low 16 bits
    platform::SetRegistryString(key, "Server", "10.1.2.3");
    settings = ranking::ReadServerSettings();
    EXPECT_EQ(settings.port, 0x00010FA1u);
    EXPECT_EQ(settings.server, "10.1.2.3");
    platform::CloseRegistryKey(key);

    // With "Server" missing, TT_GetInternetInformation reports and stores both.
    ClearToptallyRegistry();
    char buffer[32];
    std::uint32_t port = 0;
    ASSERT_EQ(TT_GetInternetInformation(buffer, sizeof(buffer), &port), 0);
    EXPECT_EQ(StringValue(platform::kRegistryLocalMachine, "Software\\Toptally", "Server"), "127.0.0.1");
    EXPECT_EQ(ranking::WebSiteAddress(), "https://www.toptally.example/");
}

// The server and its port are one write: when it fails, both keep their old values (never a new port with
// the old server).
TEST_F(StorageTest, ServerAndPortAreWrittenTogetherOrNotAtAll)
{
    ClearToptallyRegistry();
    ranking::WriteServerSettings("10.0.0.1", 4000);
    // The first pair is already stored when the failure is armed for one write. If server and port
    // were written separately, only the first of them would fail and the pair would be mixed.
    platform::SetRegistryWriteFailuresForTest(1);
    ranking::WriteServerSettings("10.0.0.2", 5000);
    platform::SetRegistryWriteFailuresForTest(0);
    ranking::ServerSettings settings = ranking::ReadServerSettings();
    EXPECT_EQ(settings.server, "10.0.0.1");
    EXPECT_EQ(settings.port, 4000u);
    ranking::WriteServerSettings("10.0.0.2", 5000);
    settings = ranking::ReadServerSettings();
    EXPECT_EQ(settings.server, "10.0.0.2");
    EXPECT_EQ(settings.port, 5000u);
}

TEST_F(StorageTest, CountryListRefreshRewritesTheKeyIncludingAnEmptyList)
{
    // The two replies answer the two transactions in turn: three names, then none.
    server.Script({Reply(CountryListReplyBytes({"Canada", "Finland", "Norway"})), Reply(CountryListReplyBytes({}))});
    // Names absent from the reply, to show that a refresh replaces the list and does not add to
    // it.
    ranking::ReplaceCountries({"Atlantis", "Old Country"});
    ASSERT_EQ(ranking::CountryListTransaction(&ranking::rankingClient), 0);
    std::vector<std::string> names;
    for (int i = 0; i < ranking::CountryCount(ranking::rankingClient); ++i)
        names.push_back(ranking::CountryName(ranking::rankingClient, i));
    ranking::ReplaceCountries(names);
    EXPECT_EQ(ranking::ReadCountries(), (std::vector<std::string>{"Canada", "Finland", "Norway"}));

    ASSERT_EQ(ranking::CountryListTransaction(&ranking::rankingClient), 0);
    EXPECT_EQ(ranking::CountryCount(ranking::rankingClient), 0);
    // An empty list still rewrites the key: the three names go, but the Countries key itself
    // remains.
    ranking::ReplaceCountries({});
    EXPECT_TRUE(ranking::ReadCountries().empty());
    EXPECT_TRUE(KeyExists(platform::kRegistryLocalMachine, "Software\\Toptally\\Countries"));
}

// The machine-wide settings live in the library's folder. Those an earlier version kept in the game's
// folder are moved there once, never over a value the new place holds, even from a damaged file.
TEST_F(StorageTest, MachineWideSettingsMoveOnceFromTheGamesFolder)
{
    using platform::kRegistryLocalMachine;
    namespace fs = std::filesystem;
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    ranking::WriteServerSettings("10.0.0.9", 4100);
    EXPECT_EQ(platform::RegistryHivePath(kRegistryLocalMachine), (config / "toptally/registry-machine.reg").string());

    // Writes the old place as an earlier version did (`damage`: a line that cannot be read in the middle).
    auto writeOld = [&](bool damage) {
        fs::create_directories(config / "tundrop");
        std::ofstream out(config / "tundrop/registry-machine.reg", std::ios::trunc);
        out << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Toptally]\n\"Server\"=\"ranking.example\"\n"
            << (damage ? "this line is no part of a hive\n" : "")
            << "\"Port\"=dword:00000fa0\n\"WebSite\"=\"https://old.example/\"\n\n"
            << "[HKEY_LOCAL_MACHINE\\Software\\Toptally\\Countries]\n\n"
            << "[HKEY_LOCAL_MACHINE\\Software\\Toptally\\Countries\\Finland]\n\n"
            << "[HKEY_LOCAL_MACHINE\\Software\\Toptally\\Countries\\Norway]\n";
    };
    auto oldHasKey = [&] {
        platform::SetRegistryHiveFolder(kRegistryLocalMachine, "tundrop");
        bool there = KeyExists(kRegistryLocalMachine, "Software\\Toptally");
        platform::SetRegistryHiveFolder(kRegistryLocalMachine, "toptally");
        return there;
    };
    struct Case {
        const char* name;
        bool newPlaceHeld;  // the new place already holds a server and a country list
        bool damage;
    } cases[] = {{"first start after the update", false, false},
                 {"new place already set", true, false},
                 {"damaged old file", false, true}};
    for (const Case& test : cases) {
        ClearToptallyRegistry();
        if (test.newPlaceHeld) {
            platform::RegistryKey key = 0;
            ASSERT_EQ(platform::CreateRegistryKey(kRegistryLocalMachine, "Software\\Toptally", &key, nullptr), 0);
            platform::SetRegistryString(key, "Server", "new.example");
            platform::CloseRegistryKey(key);
            ranking::ReplaceCountries({"Canada"});
        }
        writeOld(test.damage);
        ranking::ForgetOwnMachineSettingsForTest();
        ranking::UseOwnMachineSettings();
        ranking::ServerSettings settings = ranking::ReadServerSettings();
        EXPECT_EQ(settings.server, test.newPlaceHeld ? "new.example" : "ranking.example") << test.name;
        EXPECT_EQ(settings.port, 4000u) << test.name;
        EXPECT_EQ(ranking::WebSiteAddress(), "https://old.example/") << test.name;
        const std::vector<std::string> countries =
            test.newPlaceHeld ? std::vector<std::string>{"Canada"} : std::vector<std::string>{"Finland", "Norway"};
        EXPECT_EQ(ranking::ReadCountries(), countries) << test.name;
        EXPECT_FALSE(oldHasKey()) << test.name;

        // Once: a later start finds nothing to move, and what the player set since stays.
        ranking::WriteServerSettings("later.example", 4200);
        ranking::ForgetOwnMachineSettingsForTest();
        ranking::UseOwnMachineSettings();
        EXPECT_EQ(ranking::ReadServerSettings().server, "later.example") << test.name;
    }
    EXPECT_TRUE(fs::exists(config / "tundrop/registry-machine.reg.damaged-1"));  // kept aside, not fatal
}

TEST_F(StorageTest, KnownUsersRememberedPasswordsAndLastUser)
{
    ranking::AddKnownUser("alice");
    // With true, this both makes bob a known user and stores the password; AddKnownUser stores a
    // name without one.
    ranking::RememberUser("bob", "bobs-password", true);
    EXPECT_EQ(ranking::ReadKnownUsers(), (std::vector<std::string>{"alice", "bob"}));

    // The stored value is protected, never the clear text.
    std::string stored = StringValue(platform::kRegistryCurrentUser, "Software\\Toptally\\UserInfo\\bob", "Password");
    EXPECT_TRUE(platform::IsProtectedText(stored));
    EXPECT_EQ(stored.find("bobs-password"), std::string::npos);
    // Searches the file itself, since the password could also have been left elsewhere in the hive
    // than in the value read above.
    std::string hive = testing_support::ReadFileText(platform::RegistryHivePath(platform::kRegistryCurrentUser));
    EXPECT_EQ(hive.find("bobs-password"), std::string::npos);

    std::string password;
    EXPECT_TRUE(ranking::RecallPassword("bob", &password));
    EXPECT_EQ(password, "bobs-password");
    // alice is known but has no password. The failed call also empties the output, so bob's
    // password from the call before cannot be taken for hers.
    EXPECT_FALSE(ranking::RecallPassword("alice", &password));
    EXPECT_EQ(password, "");
    EXPECT_FALSE(ranking::RecallPassword("nobody", &password));

    ranking::RememberUser("bob", "", false);  // remembering off deletes the password, keeps the user
    EXPECT_FALSE(ranking::RecallPassword("bob", &password));
    EXPECT_EQ(ranking::ReadKnownUsers().size(), 2u);

    // A changed password is stored only for a known user.
    ranking::UpdateStoredPassword("bob", "new-one");
    ranking::UpdateStoredPassword("carol", "carols");
    EXPECT_TRUE(ranking::RecallPassword("bob", &password));
    EXPECT_EQ(password, "new-one");
    EXPECT_FALSE(KeyExists(platform::kRegistryCurrentUser, "Software\\Toptally\\UserInfo\\carol"));

    // LastUser goes with its user, and only with its user.
    ranking::RecordLastUser("bob");
    // Forgetting alice must not touch LastUser, which names bob. The later call spells the name
    // BOB, so the comparison with LastUser has to ignore case as the key lookup does.
    ranking::ForgetUser("alice");
    EXPECT_EQ(ranking::LastUser(), "bob");
    ranking::ForgetUser("BOB");  // key names ignore case
    EXPECT_EQ(ranking::LastUser(), "");
    EXPECT_TRUE(ranking::ReadKnownUsers().empty());

    // A user ID with a backslash would make a path of keys: it is not stored.
    ranking::AddKnownUser("evil\\nested");
    EXPECT_TRUE(ranking::ReadKnownUsers().empty());
}

TEST_F(StorageTest, ClearTextPasswordOfAnEarlierInstallationIsReadThenUpgraded)
{
    platform::RegistryKey key = 0;
    ASSERT_EQ(
        platform::CreateRegistryKey(platform::kRegistryCurrentUser, "Software\\Toptally\\UserInfo\\old", &key, nullptr),
        0);
    // Planted through the registry directly, because RememberUser would protect it.
    platform::SetRegistryString(key, "Password", "plain-old");
    platform::CloseRegistryKey(key);
    std::string password;
    EXPECT_TRUE(ranking::RecallPassword("old", &password));
    EXPECT_EQ(password, "plain-old");
    // Recalling returned the clear text; it is remembering the user again that is shown to replace
    // it by a protected value.
    ranking::RememberUser("old", password, true);
    std::string stored = StringValue(platform::kRegistryCurrentUser, "Software\\Toptally\\UserInfo\\old", "Password");
    EXPECT_TRUE(platform::IsProtectedText(stored));
    EXPECT_TRUE(ranking::RecallPassword("old", &password));
    EXPECT_EQ(password, "plain-old");

    // A damaged protected value is no password at all.
    ASSERT_EQ(platform::OpenRegistryKey(platform::kRegistryCurrentUser, "Software\\Toptally\\UserInfo\\old", &key), 0);
    // The marker says the value is protected, and the four letters after it cannot be unsealed.
    // Falling back to the raw text would hand out the damaged value as a password.
    platform::SetRegistryString(key, "Password", (std::string(platform::kProtectedMarker) + "AAAA").c_str());
    platform::CloseRegistryKey(key);
    EXPECT_FALSE(ranking::RecallPassword("old", &password));
}

TEST(Protect, KeyFileIsTheOwnersOnlyAndSealsDiffer)
{
    std::string first, second, clear;
    ASSERT_TRUE(platform::ProtectText("secret", &first));
    ASSERT_TRUE(platform::ProtectText("secret", &second));
    EXPECT_NE(first, second);  // a fresh nonce every time
    ASSERT_TRUE(platform::UnprotectText(first, &clear));
    EXPECT_EQ(clear, "secret");
    // This test has no fixture to set XDG_CONFIG_HOME, so the variable must already be set when it
    // runs.
    std::filesystem::path key = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "tundrop" / "protect.key";
    struct stat info {};
    ASSERT_EQ(stat(key.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    std::string tampered = first;
    // Choosing between A and B makes sure the character really changes, whatever it was.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(platform::UnprotectText(tampered, &clear));
}

}  // namespace
}  // namespace ranking_test
