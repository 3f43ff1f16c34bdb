// The settings store and the score table: a first start, reading an existing key, saving, the score
// table's order and who may enter it.
#include "game/settings/settings.h"

#include "platform/storage/atomic_file.h"
#include "platform/storage/registry.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace settings;

// Runs loading, saving and score insertion against a registry hive in a temporary folder, then
// checks the result on two sides: the globals Settings and Scores, and the text stored under the
// settings key. SetUp moves the hive and resets the globals, so a test begins without a key. A
// test then either lets LoadSettings create the key with its defaults or plants one with MakeKey
// before loading. Value reads the hive through a handle of its own, so it shows what was stored
// and not what the globals hold. The order matters for saving: SaveSettings stores nothing until a
// key exists.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::path dir = testing_support::MakeTempDir("settings");
        // The hive path follows this variable, so it has to be set before the test's first
        // registry call. The final 1 overwrites the folder left by the test before.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        // Both globals outlive a test in the same process; without the reset, values loaded by one
        // test could satisfy the checks of the next.
        Settings = GameSettings{};
        Scores = ScoreTable{};
    }

    // Gives the stored text, or a marker in angle brackets, so that a missing key and a missing
    // value can be told apart in one comparison.
    static std::string Value(const char* name)
    {
        platform::RegistryKey key = 0;
        if (platform::OpenRegistryKey(platform::kRegistryCurrentUser, kSettingsKey, &key) != platform::kRegistryOk) {
            return "<no key>";
        }
        std::string text;
        // A failed query replaces the text instead of returning early, so the key is closed on
        // this path too.
        if (platform::QueryRegistryString(key, name, &text) != platform::kRegistryOk) text = "<missing>";
        platform::CloseRegistryKey(key);
        return text;
    }

    // A key holding exactly these values.
    static void MakeKey(const std::vector<std::pair<const char*, const char*>>& values)
    {
        platform::RegistryKey key = 0;
        // A failing ASSERT returns from this helper alone, which is why the helper must return
        // void; the calling test carries on.
        ASSERT_EQ(platform::CreateRegistryKey(platform::kRegistryCurrentUser, kSettingsKey, &key, nullptr),
                  platform::kRegistryOk);
        for (const auto& [name, text] : values) platform::SetRegistryString(key, name, text);
        platform::CloseRegistryKey(key);
    }

    // Fills the table in memory from the top and leaves the hive alone. The list must not be
    // longer than the table, as the index is not checked; rows beyond a shorter list keep what
    // they held.
    static void SetTable(const std::vector<std::pair<const char*, long long>>& entries)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // snprintf cuts a name that is too long for the array and still ends it with a zero
            // byte.
            std::snprintf(Scores.entries[i].name, sizeof Scores.entries[i].name, "%s", entries[i].first);
            Scores.entries[i].score = entries[i].second;
        }
    }
};

TEST_F(SettingsTest, AFirstStartWritesEveryDefaultAndTurnsEverythingOn)
{
    Settings.soundAllowed = 0;  // whatever was there before, the defaults win
    Settings.midiVolume = 3;
    LoadSettings();
    const std::pair<const char*, const char*> expected[] = {
        {"VoiceAllowed", "Yes"},     {"FullFrameRate", "Yes"},       {"SoundAllowed", "Yes"},
        {"MIDIAllowed", "Yes"},      {"BackgroundAllowed", "Yes"},   {"SnowAllowed", "Yes"},
        {"ScrollingAllowed", "Yes"}, {"GraphicAcceleration", "Yes"}, {"SoundDriver", "0"},
        {"MIDIVolume", "100"},       {"WaveVolume", "100"},          {"GameSpeed", "100"},
        {"Toptally1", "30000"},      {"Toptally2", "25000"},         {"Toptally3", "20000"},
        {"Toptally4", "15000"},      {"Toptally5", "10000"},         {"HighName1", "Orvan"},
        {"HighName2", "Sorine"},     {"HighName3", "Dask"},          {"HighName4", "Meleth"},
        {"HighName5", "Nibbet"},     {"BackgroundType", "0"},
    };
    for (const auto& [name, text] : expected) EXPECT_EQ(Value(name), text) << name;

    const GameSettings& s = Settings;
    // Eight flags at 1 add up to 8; a single flag left at 0 would give 7.
    EXPECT_EQ(s.soundAllowed + s.voiceAllowed + s.midiAllowed + s.backgroundAllowed + s.snowAllowed +
                  s.scrollingAllowed + s.fullFrameRate + s.graphicAcceleration,
              8);
    EXPECT_EQ(s.waveVolume, 100);
    EXPECT_EQ(s.midiVolume, 100);
    EXPECT_EQ(s.backgroundType, 0);
    EXPECT_STREQ(Scores.entries[0].name, "Orvan");
    EXPECT_EQ(Scores.entries[0].score, 30000);
    EXPECT_STREQ(Scores.entries[4].name, "Nibbet");
    EXPECT_EQ(Scores.entries[4].score, 10000);
}

TEST_F(SettingsTest, AnExistingKeyIsReadUnchangedAndFlagsGoByTheirFirstCharacter)
{
    // ScrollingAllowed, GraphicAcceleration, GameSpeed and the score rows below the first are left
    // out, so the checks can show how absent values read: flags as off, names and scores as the
    // defaults of their row.
    MakeKey({{"SoundAllowed", "yes"},
             {"VoiceAllowed", "Y"},
             {"MIDIAllowed", "No"},
             {"SnowAllowed", ""},
             {"BackgroundAllowed", "Yeti"},
             {"FullFrameRate", " Yes"},
             {"WaveVolume", "40"},
             {"MIDIVolume", "250"},
             {"BackgroundType", "2"},
             {"HighName1", "Ann"},
             {"Toptally1", "77"}});
    LoadSettings();
    const GameSettings& s = Settings;
    EXPECT_EQ(s.soundAllowed, 0);  // lower-case "yes" is off
    EXPECT_EQ(s.voiceAllowed, 1);  // "Y" alone is on
    EXPECT_EQ(s.midiAllowed, 0);
    EXPECT_EQ(s.snowAllowed, 0);
    EXPECT_EQ(s.backgroundAllowed, 1);  // only the first character counts
    // The first character of this value is a space, not Y, so the flag is off: leading blanks are
    // not skipped.
    EXPECT_EQ(s.fullFrameRate, 0);
    EXPECT_EQ(s.scrollingAllowed, 0);  // missing: off
    EXPECT_EQ(s.graphicAcceleration, 0);
    EXPECT_EQ(s.waveVolume, 40);
    EXPECT_EQ(s.midiVolume, 100);  // kept inside 0..100
    EXPECT_EQ(s.backgroundType, 2);
    EXPECT_STREQ(Scores.entries[0].name, "Ann");
    EXPECT_EQ(Scores.entries[0].score, 77);
    EXPECT_STREQ(Scores.entries[1].name, "Sorine");  // missing values read as their defaults
    EXPECT_EQ(Scores.entries[1].score, 25000);
    EXPECT_EQ(Value("GameSpeed"), "<missing>");  // no default was written into an existing key
    EXPECT_EQ(Value("SoundAllowed"), "yes");
}

TEST_F(SettingsTest, UnreadableValuesReadAsTheirDefaults)
{
    MakeKey({{"HighName2", "A name far longer than twenty-four"},
             {"Toptally2", "lots"},
             {"WaveVolume", "-5"},
             {"BackgroundType", "x"}});
    LoadSettings();
    // The 34-character name is given up whole for the default of its row, not cut to fit.
    EXPECT_STREQ(Scores.entries[1].name, "Sorine");
    EXPECT_EQ(Scores.entries[1].score, 25000);
    // -5 comes back as the default 100 and not as the lower bound 0, so a negative volume counts
    // as unreadable. 250 in the test above gives 100 as well, but there it is also the upper
    // bound.
    EXPECT_EQ(Settings.waveVolume, 100);
    EXPECT_EQ(Settings.backgroundType, 0);
}

TEST_F(SettingsTest, SaveWritesTheStoredPartAndALoadReadsItBack)
{
    // This first load creates the key; without it the save below would have nowhere to write.
    LoadSettings();
    Settings.soundAllowed = 0;
    Settings.snowAllowed = 0;
    Settings.waveVolume = 35;
    Settings.backgroundType = 1;
    Settings.lives = 20;                // not stored
    Scores.entries[2].score = 1234567;  // more than the seven characters of old
    // The name holds a letter outside ASCII, so the comparison after the reload also shows that
    // such bytes survive the trip through the file.
    std::snprintf(Scores.entries[2].name, sizeof Scores.entries[2].name, "%s", "Søren Frostbeard");
    SaveSettings();
    EXPECT_EQ(Value("SoundAllowed"), "No");
    EXPECT_EQ(Value("VoiceAllowed"), "Yes");
    EXPECT_EQ(Value("Toptally3"), "1234567");
    EXPECT_EQ(Value("SoundDriver"), "0");

    // Clearing both globals makes sure that the values checked below come from the hive and are
    // not left over in memory.
    Settings = GameSettings{};
    Scores = ScoreTable{};
    LoadSettings();
    EXPECT_EQ(Settings.soundAllowed, 0);
    EXPECT_EQ(Settings.snowAllowed, 0);
    EXPECT_EQ(Settings.voiceAllowed, 1);
    EXPECT_EQ(Settings.waveVolume, 35);
    EXPECT_EQ(Settings.backgroundType, 1);
    // The 20 set before the save is gone: neither the reset nor the load brings it back.
    EXPECT_EQ(Settings.lives, 4);
    EXPECT_EQ(Scores.entries[2].score, 1234567);
    EXPECT_STREQ(Scores.entries[2].name, "Søren Frostbeard");
}

// The key and its defaults reach the hive in one write: a first start whose write fails (a full disk)
// leaves no key without values behind (which later starts would read as everything off), and the game
// still runs with the defaults, score table included; the next start writes the key whole.
TEST_F(SettingsTest, AFirstStartWhoseWriteFailsLeavesNoHalfKeyAndRunsWithTheDefaults)
{
    platform::SetRegistryWriteFailuresForTest(1);
    LoadSettings();
    // The failure covers one load and is cleared here, because the second load has to be able to
    // write.
    platform::SetRegistryWriteFailuresForTest(0);
    EXPECT_EQ(Value("SoundAllowed"), "<no key>");
    EXPECT_EQ(Settings.soundAllowed, 1);
    EXPECT_EQ(Settings.midiVolume, 100);
    EXPECT_STREQ(Scores.entries[0].name, "Orvan");
    EXPECT_EQ(Scores.entries[0].score, 30000);
    EXPECT_STREQ(Scores.entries[4].name, "Nibbet");

    LoadSettings();
    // These checks go through the hive, since the globals already held the defaults after the
    // failed start and would prove nothing.
    EXPECT_EQ(Value("SoundAllowed"), "Yes");
    EXPECT_EQ(Value("GameSpeed"), "100");
    EXPECT_EQ(Value("HighName5"), "Nibbet");
}

// A save on a full disk keeps the file as the last save that worked left it, and the player is told why;
// the next save that works stores everything.
TEST_F(SettingsTest, ASaveOnAFullDiskKeepsTheOldFileAndSaysSo)
{
    LoadSettings();
    Settings.midiVolume = 40;
    // A save that works comes first, so there is a file with known content to compare with after
    // the failing one.
    SaveSettings();
    const std::string hive = platform::RegistryHivePath(platform::kRegistryCurrentUser);
    const std::string before = testing_support::ReadFileText(hive);
    // An empty notice here shows that the one read after the failing save belongs to that save.
    EXPECT_EQ(TakeSettingsNotice(), "");

    Settings.midiVolume = 7;
    Scores.entries[0].score = 99999999;
    platform::SetFullDiskForTest(1);
    SaveSettings();
    platform::SetFullDiskForTest(0);
    EXPECT_EQ(testing_support::ReadFileText(hive), before);
    std::string notice = TakeSettingsNotice();
    EXPECT_NE(notice.find("The settings could not be saved to " + hive + ": the disk is full"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("keeps the settings saved before"), std::string::npos) << notice;
    EXPECT_EQ(TakeSettingsNotice(), "") << "told once";

    // A failed save does not roll the globals back: 7 and 99999999 are still in memory, so saving
    // again without setting them is enough to store them.
    SaveSettings();
    EXPECT_EQ(Value("MIDIVolume"), "7");
    EXPECT_EQ(Value("Toptally1"), "99999999");
    EXPECT_EQ(TakeSettingsNotice(), "");
}

TEST_F(SettingsTest, WithNoHiveAtAllTheGameRunsWithTheDefaults)
{
    // The configuration folder cannot be made: its parent is a file.
    std::filesystem::path dir = testing_support::MakeTempDir("settings-nohive");
    testing_support::WriteFileBytes(dir / "file", std::vector<std::uint8_t>{'x'});
    setenv("XDG_CONFIG_HOME", (dir / "file").c_str(), 1);
    LoadSettings();
    EXPECT_EQ(Settings.soundAllowed, 1);
    EXPECT_EQ(Settings.waveVolume, 100);
    EXPECT_STREQ(Scores.entries[0].name, "Orvan");
    EXPECT_EQ(Scores.entries[4].score, 10000);
    // 500 loses to the default fifth score of 10000, so the entry check works on the defaults as
    // well.
    EXPECT_FALSE(ScoreQualifies(500));
}

// A damaged settings file keeps every value that can still be read (the score table too) and the player
// is told once what happened.
TEST_F(SettingsTest, ADamagedFileKeepsWhatCanBeReadAndIsToldOnce)
{
    std::string hive = platform::RegistryHivePath(platform::kRegistryCurrentUser);
    // No registry call has run yet in this test, so the folder must be made by hand before the
    // file can be written.
    std::filesystem::create_directories(std::filesystem::path(hive).parent_path());
    // One line is bad, as zz is not a hexadecimal number. It stands between good lines, so the
    // score and name after it are found only if reading goes on past the damage; the notice must
    // then count 1 line.
    testing_support::WriteFileText(hive, std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\") + kSettingsKey +
                                             "]\n\"SoundAllowed\"=\"No\"\n\"GameSpeed\"=dword:zz\n"
                                             "\"Toptally1\"=\"1234567\"\n\"HighName1\"=\"Keeper\"\n");
    LoadSettings();
    EXPECT_EQ(Settings.soundAllowed, 0);
    EXPECT_EQ(Scores.entries[0].score, 1234567);
    EXPECT_STREQ(Scores.entries[0].name, "Keeper");
    std::string notice = TakeSettingsNotice();
    EXPECT_NE(notice.find("The settings file was damaged. 1 line of it could not be read"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find(hive + ".damaged-1"), std::string::npos) << notice;
    EXPECT_EQ(TakeSettingsNotice(), "");
}

// A configuration folder that cannot be written (and so no lock file): the stored scores are read all the
// same, and the player is told the settings cannot be saved. In a child that cannot write the folder (as
// nobody when the tests run as root, whom no permission stops).
TEST_F(SettingsTest, AFolderThatCannotBeWrittenStillGivesTheStoredScores)
{
    MakeKey({{"Toptally1", "1234567"}, {"HighName1", "Keeper"}, {"SoundAllowed", "No"}});
    std::filesystem::path folder =
        std::filesystem::path(platform::RegistryHivePath(platform::kRegistryCurrentUser)).parent_path();
    // With the lock file gone, the child would have to create it, which the folder's permissions
    // prevent. If there is no such file, remove just returns false.
    std::filesystem::remove(folder / "registry-user.lock");
    // Others need read permission here, because the child may run as a different user than the one
    // who wrote the file.
    std::filesystem::permissions(folder / "registry-user.reg", std::filesystem::perms(0644));
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    // Giving up root cannot be undone, so it happens in a child; the parent keeps its rights and
    // can restore the folder afterwards. The child inherits the environment and so finds the same
    // hive.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, since a process that has given up root may no longer
        // change it. Exit code 10 keeps a failed switch apart from the failed checks 1 to 3.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        LoadSettings();
        // A failed expectation in the child would not reach the parent's test results, so the exit
        // code says which check failed. _exit also skips the exit handlers and buffered output
        // copied from the parent.
        if (Scores.entries[0].score != 1234567 || std::strcmp(Scores.entries[0].name, "Keeper") != 0) ::_exit(1);
        if (Settings.soundAllowed != 0) ::_exit(2);
        if (TakeSettingsNotice().find("The settings cannot be saved") == std::string::npos) ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the folder write-protected.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    // The exit code means something only after a normal exit; a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SettingsTest, SavingWithoutTheKeyIsSilentlyLost)
{
    // No load has run, so there is no key, and saving does not create one: LoadSettings has to
    // come first.
    SaveSettings();
    EXPECT_EQ(Value("SoundAllowed"), "<no key>");
}

TEST_F(SettingsTest, WhoMayEnterTheTable)
{
    SetTable({{"Orvan", 30000}, {"Sorine", 25000}, {"Dask", 20000}, {"Meleth", 15000}, {"Nibbet", 10000}});
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so the cases fit in a
        // simple constant array.
        void (*change)(GameSettings*);
        long long score;
        bool qualifies;
    };
    // Each case departs from the standard game in at most one setting. 50000 beats the whole
    // table, so a refusal at that score must come from the setting. The first two cases pin the
    // score limit: 10001 enters and 10000, equal to the fifth, does not.
    const Case cases[] = {
        {"standard game, one point above the fifth", [](GameSettings*) {}, 10001, true},
        {"equal to the fifth", [](GameSettings*) {}, 10000, false},
        {"4 lives", [](GameSettings* s) { s->lives = 4; }, 50000, true},
        {"1 life", [](GameSettings* s) { s->lives = 1; }, 50000, true},
        {"5 lives", [](GameSettings* s) { s->lives = 5; }, 50000, false},
        {"10 lives", [](GameSettings* s) { s->lives = 10; }, 50000, false},
        {"20 lives", [](GameSettings* s) { s->lives = 20; }, 50000, false},
        {"unlimited lives", [](GameSettings* s) { s->unlimitedLives = 1; }, 50000, false},
        {"after a cheat", [](GameSettings* s) { s->cheatUsed = 1; }, 50000, false},
        {"tessels once", [](GameSettings* s) { s->jumpOnTesselsTwice = 0; }, 50000, false},
        {"no changing back", [](GameSettings* s) { s->changeTesselsBack = 0; }, 50000, false},
        {"no Icy from the right", [](GameSettings* s) { s->rightIcy = 0; }, 50000, false},
        {"no Icy from the left", [](GameSettings* s) { s->leftIcy = 0; }, 50000, false},
        {"no seal", [](GameSettings* s) { s->seal = 0; }, 50000, false},
    };
    for (const Case& c : cases) {
        // Starting again from the defaults keeps one case's change from leaking into the next.
        Settings = GameSettings{};
        c.change(&Settings);
        EXPECT_EQ(ScoreQualifies(c.score), c.qualifies) << c.name;
    }
}

TEST_F(SettingsTest, InsertScoreKeepsTheTableInOrder)
{
    using Table = std::vector<std::pair<std::string, long long>>;
    const Table start = {{"Orvan", 30000}, {"Sorine", 25000}, {"Dask", 20000}, {"Meleth", 15000}, {"Nibbet", 10000}};
    struct Case {
        const char* name;
        long long score;
        const char* player;
        Table expected;
    };
    const Case cases[] = {
        {"equal scores: the newer one goes above",
         20000,
         "Ann",
         {{"Orvan", 30000}, {"Sorine", 25000}, {"Ann", 20000}, {"Dask", 20000}, {"Meleth", 15000}}},
        {"a new best moves everyone down",
         40000,
         "Bea",
         {{"Bea", 40000}, {"Orvan", 30000}, {"Sorine", 25000}, {"Dask", 20000}, {"Meleth", 15000}}},
        {"fifth place pushes the old fifth out",
         10001,
         "Cid",
         {{"Orvan", 30000}, {"Sorine", 25000}, {"Dask", 20000}, {"Meleth", 15000}, {"Cid", 10001}}},
        {"below the fifth changes nothing", 500, "Dee", start},
    };
    for (const Case& c : cases) {
        LoadSettings();  // the key exists, so the insertion is saved
        // From the second case on, the load brings back the table saved by the case before, so the
        // rows are set to the start again in memory.
        for (std::size_t i = 0; i < start.size(); ++i) {
            std::snprintf(Scores.entries[i].name, sizeof Scores.entries[i].name, "%s", start[i].first.c_str());
            Scores.entries[i].score = start[i].second;
        }
        // The test does not call SaveSettings itself; the stored values checked below come from
        // the insertion.
        InsertScore(c.score, c.player);
        Table got;
        // Building strings from the name arrays makes the table comparison go by content and not
        // by address.
        for (const auto& entry : Scores.entries) got.emplace_back(entry.name, entry.score);
        EXPECT_EQ(got, c.expected) << c.name;
        // The unchanged case is left out because the start table was set in memory only. The load
        // before it read the table of the case before, whose fifth score was 10001, so the hive
        // need not match the start table's 10000.
        if (c.expected != start) {
            EXPECT_EQ(Value("HighName1"), c.expected[0].first) << c.name;
            EXPECT_EQ(Value("Toptally5"), std::to_string(c.expected[4].second)) << c.name;
        }
    }
}

}  // namespace
