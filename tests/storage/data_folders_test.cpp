// The data search path for combinations of the environment, and the player's copies of installed files.
#include "platform/storage/data_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/libraries.h"
#include "tests/support/test_support.h"

namespace {

// One row of the search path table. The text in `what` is printed when the row fails, since a loop
// over rows has no test name of its own.
struct PathCase {
    const char* what;
    platform::DataFolderSources sources;
    std::vector<std::string> expected;  // "+" before a folder: the player's own
};

// Folds the ownership flag into the path, so one comparison of string vectors checks the folders,
// their order and who owns them. A player's folder "/g/" becomes "+/g/", an installed one stays
// "/g/".
std::vector<std::string> Described(const std::vector<platform::DataFolder>& folders)
{
    std::vector<std::string> described;
    for (const platform::DataFolder& folder : folders)
        described.push_back((folder.playerOwned ? "+" : "") + folder.path);
    return described;
}

// Builds the input by hand, so the rows don't depend on the environment or install place of the
// test run. A null pointer plays an unset variable, which is a different input from an empty
// string.
platform::DataFolderSources Sources(const char* program, bool writable, const char* dataHome, const char* home,
                                    const char* dataDirs)
{
    platform::DataFolderSources sources;
    sources.programFolder = program;
    sources.programFolderWritable = writable;
    // Taken relative to the program folder: from "/opt/t/games/" it leads to
    // "/opt/t/share/games/tundrop/", and from "/g/" to "/share/games/tundrop/".
    sources.installedFromProgram = "../share/games/tundrop";
    sources.xdgDataHome = dataHome;
    sources.home = home;
    sources.xdgDataDirs = dataDirs;
    return sources;
}

TEST(DataSearchPath, FollowsTheEnvironment)
{
    // Each base folder yields two entries, games/tundrop before plain tundrop, and
    // /usr/local/share comes before /usr/share.
    const std::vector<std::string> systemDefaults = {"/usr/local/share/games/tundrop/", "/usr/local/share/tundrop/",
                                                     "/usr/share/games/tundrop/", "/usr/share/tundrop/"};
    // Takes `head` by value because it appends to it; `tail` is only read, so the same defaults
    // serve several rows.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // In the /usr row the program's data folder, "/usr/games/" plus "../share/games/tundrop",
    // equals the first entry from XDG_DATA_DIRS, and that variable names /usr/share twice; four
    // entries remain, each once. In the relative row "rel" and the empty part between the colons
    // drop out, leaving /a and /b with two entries each and no system defaults. With no program
    // folder, both the program's entry and the data folder derived from it are absent.
    const PathCase cases[] = {
        {"a development build: its own writable folder first, then the data home",
         Sources("/src/build/gamedir/", true, nullptr, "/home/p", nullptr),
         with({"+/src/build/gamedir/", "+/home/p/.local/share/tundrop/", "/src/build/share/games/tundrop/"},
              systemDefaults)},
        {"installed under a prefix: the data home before the program's read-only folder and its data",
         Sources("/opt/t/games/", false, "/x/data", "/home/p", nullptr),
         with({"+/x/data/tundrop/", "/opt/t/games/", "/opt/t/share/games/tundrop/"}, systemDefaults)},
        {"installed in /usr: share/games/tundrop is named once, where the program's data is",
         Sources("/usr/games/", false, "/x/data/", nullptr, "/usr/share/:/usr/share"),
         {"+/x/data/tundrop/", "/usr/games/", "/usr/share/games/tundrop/", "/usr/share/tundrop/"}},
        {"relative XDG entries are ignored; HOME stands in for a relative data home",
         Sources("/g/", true, "relative", "/home/p", "rel:/a/::/b"),
         {"+/g/", "+/home/p/.local/share/tundrop/", "/share/games/tundrop/", "/a/games/tundrop/", "/a/tundrop/",
          "/b/games/tundrop/", "/b/tundrop/"}},
        {"an empty XDG_DATA_DIRS is the default; no HOME and no data home: no player's folder but the program's",
         Sources("/g/", true, "", nullptr, ""), with({"+/g/", "/share/games/tundrop/"}, systemDefaults)},
        {"an unknown program folder",
         Sources("", false, "/d", nullptr, "/s"),
         {"+/d/tundrop/", "/s/games/tundrop/", "/s/tundrop/"}},
    };
    // Whole vectors are compared, so a missing, extra or misplaced folder fails the row.
    for (const PathCase& c : cases) EXPECT_EQ(Described(platform::BuildDataFolders(c.sources)), c.expected) << c.what;
}

TEST(DataSearchPath, NeverTheCurrentDirectory)
{
    // An absolute path means the same wherever the process stands, so the leading slash is what
    // keeps the current directory out of the search.
    for (const std::string& folder : platform::DataSearchPath()) {
        EXPECT_EQ(folder.front(), '/') << folder;
        EXPECT_EQ(folder.back(), '/') << folder;
    }
    // The file really exists in what becomes the current directory, so a lookup that fell back to
    // the bare name would find it and return something other than the empty string.
    std::filesystem::path here = testing_support::MakeTempDir("cwd");
    testing_support::WriteFileText(here / "only-here.tdr", "[Options]\n");
    testing_support::ScopedCurrentDir cwd(here);
    EXPECT_EQ(platform::FindDataFile("only-here.tdr"), "");
}

// A private environment: an installed folder (XDG_DATA_DIRS), the player's data home, and the program's
// folder of the test, which is neither.
class PlayerCopies : public testing::Test {
protected:
    // HOME is set to the value it already has: nothing changes for the test, but the guard can
    // then put it back after a test that unsets it.
    PlayerCopies()
        : root_(testing_support::MakeTempDir("copies")),
          system_(root_ / "system"),
          installed_(system_ / "games" / "tundrop"),
          home_(root_ / "home"),
          dirs_("XDG_DATA_DIRS", system_.c_str()),
          dataHome_("XDG_DATA_HOME", home_.c_str()),
          homeVar_("HOME", std::getenv("HOME"))
    {
        // Only the installed folder is made. The data home stays absent, so a first write has to
        // create it, and a test can put a plain file in its place.
        std::filesystem::create_directories(installed_);
    }

    // Members are initialised in declaration order. The paths must stay ahead of the environment
    // guards, whose constructors read them.
    std::filesystem::path root_, system_, installed_, home_;
    testing_support::ScopedEnv dirs_, dataHome_, homeVar_;  // as they were, after the test
};

TEST_F(PlayerCopies, AnInstalledFileIsCopiedOnItsFirstWriteAndTheCopyIsUsedFromThenOn)
{
    const std::filesystem::path set = installed_ / "Levels.tdr";
    testing_support::WriteFileText(set, "installed");
    const std::string copy = (home_ / "tundrop" / "Levels.tdr").string();

    // The result carries the spelling on disk, "Levels.tdr", not the one asked for.
    EXPECT_EQ(platform::FindDataFile("levels.tdr"), set.string());  // matched without regard to case
    EXPECT_TRUE(platform::IsInstalledDataFile(set.string()));
    EXPECT_EQ(platform::PlayerPathFor(set.string()), copy);
    EXPECT_FALSE(std::filesystem::exists(copy));  // PlayerPathFor changes nothing

    std::string error;
    EXPECT_EQ(platform::PathForWriting(set.string(), &error), copy) << error;
    EXPECT_EQ(testing_support::ReadFileText(copy), "installed");
    // The copy is the player's: found first, written in place, and kept by a later first write of the
    // installed file.
    EXPECT_EQ(platform::FindDataFile("Levels.tdr"), copy);
    EXPECT_FALSE(platform::IsInstalledDataFile(copy));
    // A path outside the installed folders comes back unchanged, with no second copy made.
    EXPECT_EQ(platform::PathForWriting(copy), copy);
    // Makes the two files differ. If the next call for the installed path copied again, "edited"
    // would turn back into "installed".
    testing_support::WriteFileText(copy, "edited");
    EXPECT_EQ(platform::PathForWriting(set.string()), copy);
    EXPECT_EQ(testing_support::ReadFileText(copy), "edited");
    EXPECT_EQ(testing_support::ReadFileText(set), "installed");
}

TEST_F(PlayerCopies, WhatIsAndIsNotInstalled)
{
    const std::filesystem::path elsewhere = testing_support::MakeTempDir("players-own");
    const std::filesystem::path link = testing_support::MakeTempDir("links") / "to-installed";
    std::filesystem::create_directory_symlink(installed_, link);
    // Neither the file nor its folder has to exist to count as installed: system_/tundrop is never
    // created, yet it is on the search path that XDG_DATA_DIRS gives.
    struct {
        std::filesystem::path path;
        bool installed;
    } const cases[] = {
        {installed_ / "a.tdr", true},
        {installed_ / "not-there-yet.tdr", true},
        {link / "a.tdr", true},  // through a link to the installed folder
        {system_ / "tundrop" / "a.tdr", true},
        {installed_ / "sub" / "a.tdr", false},  // only the folders of the path themselves
        {home_ / "tundrop" / "a.tdr", false},
        {elsewhere / "a.tdr", false},
    };
    // An installed path keeps only its file name when it moves to the data home, so the one
    // through the link also becomes tundrop/a.tdr there. The other paths must come back as they
    // were.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsInstalledDataFile(c.path.string()), c.installed) << c.path;
        EXPECT_EQ(platform::PlayerPathFor(c.path.string()),
                  c.installed ? (home_ / "tundrop" / c.path.filename()).string() : c.path.string())
            << c.path;
    }
    // A new file named in an installed folder needs no copy: its path moves to the data home, empty.
    EXPECT_EQ(platform::PathForWriting((installed_ / "new.tdr").string()), (home_ / "tundrop" / "new.tdr").string());
    EXPECT_FALSE(std::filesystem::exists(home_ / "tundrop" / "new.tdr"));
}

TEST_F(PlayerCopies, WithoutAPlayersFolderNothingIsWritten)
{
    const std::filesystem::path set = installed_ / "default.tdr";
    testing_support::WriteFileText(set, "installed");
    // Both variables have to go, because HOME alone would still supply a data home under
    // .local/share.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    std::string error;
    // An empty path is the sign of failure, and the reason arrives in `error`.
    EXPECT_EQ(platform::PathForWriting(set.string(), &error), "");
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testing_support::ReadFileText(set), "installed");

    // A data home that cannot be made (a file where its folder should be) fails the same way.
    testing_support::WriteFileText(home_, "a file, not a folder");
    // HOME is still unset here, so this is the only data home on offer, and no tundrop folder can
    // be made beneath a plain file.
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    // Emptied so that the check below proves the second call reported its own error.
    error.clear();
    EXPECT_EQ(platform::PathForWriting(set.string(), &error), "");
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testing_support::ReadFileText(set), "installed");
}

TEST(PrivateLibraries, TheProgramsFolderThenTheInstalledLibraryFolder)
{
    std::vector<std::string> folders = platform::PrivateLibraryFolders();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], platform::ProgramFolder());
    // Found relative to the program (the install test binds the library from there), named without detours.
    EXPECT_EQ(folders[1].front(), '/') << folders[1];
    EXPECT_TRUE(folders[1].ends_with("/tundrop/")) << folders[1];
    // Joining the program folder with a relative part would leave "/../" in the middle unless the
    // path is normalised.
    EXPECT_EQ(folders[1].find("/../"), std::string::npos) << folders[1];
}

}  // namespace
