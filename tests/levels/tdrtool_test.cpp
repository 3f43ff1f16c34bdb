// tdrtool as a level author runs it: its exit statuses, what it writes and what it prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "game/levels/round_io.h"
#include "tests/support/test_support.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun Tool(const std::string& arguments, const std::filesystem::path& dir)
{
    std::string out = (dir / "output.txt").string();
    std::string command = std::string(TDR_BINARY_DIR) + "/tdrtool " + arguments + " > '" + out + "' 2>&1";
    int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = testing_support::ReadFileText(out);
    return run;
}

TEST(Tdrtool, NewWritesTheBlankSetAndValidateFindsItsProblems)
{
    auto dir = testing_support::MakeTempDir("tdrtool-new");
    std::string set = (dir / "blank.tdr").string();
    EXPECT_EQ(Tool("new '" + set + "'", dir).status, 0);
    std::string expected = (dir / "expected.tdr").string();
    ASSERT_TRUE(levels::WriteNewSetFileTo(expected.c_str()));
    EXPECT_EQ(testing_support::ReadFileText(set), testing_support::ReadFileText(expected));

    ToolRun again = Tool("new '" + set + "'", dir);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.output.find("--force"), std::string::npos);

    ToolRun check = Tool("validate '" + set + "'", dir);
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("Level 1 Round 1: Nibbet Start Tessel is Undefined!"), std::string::npos);
    EXPECT_NE(check.output.find("Level 8 Round 4: Left Icy's Start Tessel is Undefined!"), std::string::npos);
}

TEST(Tdrtool, ConvertsAVersion1SetAndDumpsIt)
{
    auto dir = testing_support::MakeTempDir("tdrtool-convert");
    std::string old = (dir / "old.lev").string();
    std::string text;
    for (int round = 0; round < 32; ++round) text += "...Q\r\n.1.\r\n..U.W\r\n\r\n\r\n\r\n\r\n--\r\n";
    testing_support::WriteFileText(old, text);
    std::string converted = (dir / "new.tdr").string();
    EXPECT_EQ(Tool("convert '" + old + "' '" + converted + "'", dir).status, 0);
    ToolRun dump = Tool("dump '" + converted + "' 1 1", dir);
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.output.find("Name: Version 1 Levels"), std::string::npos);
    EXPECT_NE(dump.output.find("Nibbet: (4, 1)"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFileText(old), text);   // the old file is never written

    // A set of the current format is not converted.
    EXPECT_EQ(Tool("convert '" + converted + "' '" + (dir / "again.tdr").string() + "'", dir).status, 2);
    EXPECT_EQ(Tool("dump '" + converted + "' 9 1", dir).status, 2);
    EXPECT_EQ(Tool("validate '" + (dir / "missing.tdr").string() + "'", dir).status, 2);
    EXPECT_EQ(Tool("frobnicate", dir).status, 2);
}

}  // namespace
