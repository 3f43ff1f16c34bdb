// tdrtool as a level author runs it: its exit statuses, what it writes and what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/levels/round_io.h"
#include "platform/video/png.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace {

// Runs the built tdrtool binary through the shell and checks what a user would see: exit status,
// printed text and the files left behind. Each test works in its own temporary directory, prepares
// input files there, then passes a command line to Tool(), which hands back the status and the
// captured output. The expected statuses follow one scheme: 0 for success, 1 for a file that was
// read but did not pass as a level set, 2 for wrong use or a file that could not be read or
// written. The locked-folder test builds its own command because it may have to switch user first.
struct ToolRun {
    int status = -1;
    std::string output;
};

// The arguments reach the shell unchanged, so callers put single quotes around every path
// themselves. The directory must already exist, because the shell opens output.txt in it before
// tdrtool starts. Each call overwrites that file; a ToolRun keeps its own copy of the text, so
// earlier results stay valid after later runs.
ToolRun Tool(const std::string& arguments, const std::filesystem::path& dir)
{
    std::string out = (dir / "output.txt").string();
    // The order of the redirections matters: 2>&1 after the file sends error messages into the
    // same file, while the reverse order would leave them on the test's own output.
    std::string command = std::string(TDR_BINARY_DIR) + "/tdrtool " + arguments + " > '" + out + "' 2>&1";
    int raw = std::system(command.c_str());
    ToolRun run;
    // system() returns a wait status, not the exit code, so it has to be unpacked. If the shell
    // could not be started or was ended by a signal, the result is -1, which no real exit status
    // (0 to 255) can match.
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

    // The set exists now, so the same command without --force has to refuse and name the option
    // that would allow it.
    ToolRun again = Tool("new '" + set + "'", dir);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.output.find("--force"), std::string::npos);

    ToolRun check = Tool("validate '" + set + "'", dir);
    EXPECT_EQ(check.status, 1);
    // The first and the last of the 32 rounds are looked for, which shows that validate does not
    // stop at the first faulty round.
    EXPECT_NE(check.output.find("Level 1 Round 1: Nibbet Start Tessel is Undefined!"), std::string::npos);
    EXPECT_NE(check.output.find("Level 8 Round 4: Left Icy's Start Tessel is Undefined!"), std::string::npos);
}

TEST(Tdrtool, ConvertsAVersion1SetAndDumpsIt)
{
    auto dir = testing_support::MakeTempDir("tdrtool-convert");
    std::string old = (dir / "old.lev").string();
    std::string text;
    // One record per round, 8 levels of 4 rounds: seven lines, the last four empty, closed by a
    // "--" line.
    for (int round = 0; round < 32; ++round) text += "...Q\r\n.1.\r\n..U.W\r\n\r\n\r\n\r\n\r\n--\r\n";
    testing_support::WriteFileText(old, text);
    std::string converted = (dir / "new.tdr").string();
    EXPECT_EQ(Tool("convert '" + old + "' '" + converted + "'", dir).status, 0);
    ToolRun dump = Tool("dump '" + converted + "' 1 1", dir);
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.output.find("Name: Version 1 Levels"), std::string::npos);
    // Cells count from 1: the Q is the fourth character of the first line, hence (4, 1).
    EXPECT_NE(dump.output.find("Nibbet: (4, 1)"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFileText(old), text);  // the old file is never written

    // A set of the current format is not converted.
    EXPECT_EQ(Tool("convert '" + converted + "' '" + (dir / "again.tdr").string() + "'", dir).status, 2);
    // Levels run from 1 to 8, so 9 is the first one past the end.
    EXPECT_EQ(Tool("dump '" + converted + "' 9 1", dir).status, 2);
    EXPECT_EQ(Tool("validate '" + (dir / "missing.tdr").string() + "'", dir).status, 2);
    EXPECT_EQ(Tool("frobnicate", dir).status, 2);
}

// --force replaces a set in one step: the whole new set, never a deleted one, no temporary file left.
TEST(Tdrtool, ForceReplacesTheWholeSetInOneStep)
{
    auto dir = testing_support::MakeTempDir("tdrtool-force");
    std::string set = (dir / "set.tdr").string();
    // The old file ends its lines with a bare \n, which is why the blank set is stripped of \r
    // before the comparison below.
    testing_support::WriteFileText(set,
                                   "; an author's notes\n[Options]\nName=Mine\nVersion=2\n[Level1Round1]\nLine01=X\n");
    ASSERT_EQ(Tool("new --force '" + set + "'", dir).status, 0);
    std::string expected = (dir / "expected.tdr").string();
    ASSERT_TRUE(levels::WriteNewSetFileTo(expected.c_str()));
    std::string written = testing_support::ReadFileText(set);
    EXPECT_EQ(written.find("Mine"), std::string::npos);
    EXPECT_EQ(written.find("notes"), std::string::npos);
    // The blank set, in the line ending the replaced file used.
    std::string blank = testing_support::ReadFileText(expected);
    // Only the \r is erased, so the \n moves to the position at and the search goes on from there:
    // "a\r\nb" becomes "a\nb" with at still 1.
    for (std::size_t at = blank.find("\r\n"); at != std::string::npos; at = blank.find("\r\n", at)) blank.erase(at, 1);
    EXPECT_EQ(written, blank);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// What cannot be read or written is said, with the reason, and exits 2; nothing is deleted or replaced.
TEST(Tdrtool, SaysWhyAFileCannotBeReadOrWritten)
{
    auto dir = testing_support::MakeTempDir("tdrtool-why");
    std::string old = (dir / "old.lev").string();
    testing_support::WriteFileText(old, std::string(200, '.'));
    std::string folder = (dir / "folder.tdr").string();
    // The subfolder keeps the target from being empty, and finding it again at the end shows that
    // --force did not clear the folder away.
    std::filesystem::create_directories(folder + "/inside");
    std::string readOnly = (dir / "kept.tdr").string();
    testing_support::WriteFileText(readOnly, "[Options]\nName=Kept\n");
    // Renaming a new file over this one would need write access to the directory only, so mode
    // 0444 does not by itself prevent a replacement. The case requires the tool to respect the
    // mode all the same.
    std::filesystem::permissions(readOnly, std::filesystem::perms(0444));
    std::string big = (dir / "big.tdr").string();
    testing_support::WriteFileText(big, "");
    // 33 MiB is 34,603,008 bytes, one MiB past the limit. Growing the file this way fills it with
    // zeros without the test having to build them in memory.
    std::filesystem::resize_file(big, 33LL << 20);
    struct Case {
        std::string arguments;
        const char* reason;
    };
    const Case cases[] = {
        {"new --force '" + folder + "'", "it is a folder"},
        {"convert --force '" + old + "' '" + folder + "'", "it is a folder"},
        {"new --force '" + readOnly + "'", "it is read-only"},
        {"new '" + (dir / "missing" / "x.tdr").string() + "'", "does not exist"},
        {"validate '" + (dir / "missing.tdr").string() + "'", "it does not exist"},
        {"validate '" + folder + "'", "it is a folder"},
        {"validate '" + big + "'", "it is larger than 32 MiB"},
        {"dump '" + big + "'", "it is larger than 32 MiB"},
    };
    for (const Case& c : cases) {
        ToolRun run = Tool(c.arguments, dir);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.arguments << ": " << run.output;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_EQ(testing_support::ReadFileText(readOnly), "[Options]\nName=Kept\n");
}

// What is no level set at all is not dumped as a blank set: the dump fails and says why.
TEST(Tdrtool, DumpRefusesWhatIsNoLevelSet)
{
    auto dir = testing_support::MakeTempDir("tdrtool-noset");
    std::vector<std::uint8_t> noise(3000);
    std::uint32_t state = 12345;
    // A linear congruential generator with a fixed seed, so every run tests the same 3000 bytes.
    // The unsigned product wraps modulo 2^32, and the top byte is taken because the low bits of
    // such a generator repeat after short periods.
    for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    testing_support::WriteFileBytes(dir / "random.tdr", noise);
    testing_support::WriteFileText((dir / "empty.tdr").string(), "");
    testing_support::WriteFileText((dir / "other.ini").string(), "[Window]\nWidth=640\n");
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.tdr", "is not a level set: it is empty"},
        {"random.tdr", "is not a level set: it holds no sections"},
        {"other.ini", "is not a level set: none of its sections"},
    };
    for (const Case& c : cases) {
        ToolRun run = Tool("dump '" + (dir / c.file).string() + "'", dir);
        // These files can be read, so the failure is about their content and gives 1 where an
        // unreadable file gives 2.
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.file << ": " << run.output;
        // The status alone would not reveal a dump that was printed before the failure was
        // noticed.
        EXPECT_EQ(run.output.find("Set:"), std::string::npos) << c.file << ": nothing is dumped";
    }
}

// A folder that cannot be written: convert --force reports the failure and the old set stays whole. Run
// as nobody when the tests run as root, whom no permission stops.
TEST(Tdrtool, ConvertIntoAFolderThatCannotBeWrittenFails)
{
    auto dir = testing_support::MakeTempDir("tdrtool-locked");
    std::string old = (dir / "old.lev").string();
    testing_support::WriteFileText(old, std::string(200, '.'));
    std::filesystem::create_directories(dir / "locked");
    std::string set = (dir / "locked" / "set.tdr").string();
    testing_support::WriteFileText(set, "[Options]\nName=Old\nVersion=2\n");
    // Mode 0555 still lets the folder be listed and entered, but no file can be created, renamed
    // or deleted in it. The old set therefore has to be written before this line.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms(0555));
    std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // The user switch must stand before the program name, which Tool() has no place for. The
    // redirection belongs to the outer shell, so output.txt is opened with the test's own rights
    // even when tdrtool runs as another user.
    std::string command = as + std::string(TDR_BINARY_DIR) + "/tdrtool convert --force '" + old + "' '" + set +
                          "' > '" + (dir / "output.txt").string() + "' 2>&1";
    int raw = std::system(command.c_str());
    // Write access comes back before the first assertion, since a failing ASSERT leaves the test
    // at once and would leave behind a folder whose contents an ordinary user cannot delete.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms(0755));
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    std::string output = testing_support::ReadFileText(dir / "output.txt");
    EXPECT_NE(output.find("is not writable"), std::string::npos) << output;
    EXPECT_EQ(output.find("converted"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFileText(set), "[Options]\nName=Old\nVersion=2\n");
}

TEST(Tdrtool, RendersARoundAsAPicture)
{
    auto dir = testing_support::MakeTempDir("tdrtool-render");
    std::string set = (testing_support::GameDir() / "default.tdr").string();
    std::string out = (dir / "round.png").string();
    ToolRun run = Tool("render '" + set + "' 2 3 '" + out + "'", dir);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::uint8_t> png = testing_support::ReadFileBytes(out);
    platform::PngPicture picture;
    ASSERT_TRUE(platform::DecodePng(png, &picture)) << "not a sound PNG";
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    std::size_t differing = testing_support::CountDifferingPixels(
        picture.rgb, std::vector<std::uint8_t>(picture.rgb.size(), picture.rgb[0]));
    // A quarter of the picture, 640 * 480 / 4 = 76,800 pixels, is the least that must differ.
    EXPECT_GT(differing, 640u * 480u / 4) << "the round was not drawn";
    const std::uint8_t header[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10,  0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,  0,  2,  128, 0, 0, 1, 224};
    // Comparing the raw bytes keeps the check independent of DecodePng, which could share a
    // mistake with the code that wrote the picture. The successful decoding above also ensures
    // that there are enough bytes to compare.
    EXPECT_TRUE(std::equal(std::begin(header), std::end(header), png.begin()));

    struct Case {
        std::string arguments;
        std::string says;
    } refused[] = {
        {"render '" + set + "' 9 1 '" + out + "'", "LEVEL is 1 to 8"},
        {"render '" + set + "' 1 1", "wrong use"},
        {"render '" + (dir / "missing.tdr").string() + "' 1 1 '" + out + "'", "cannot read"},
        {"render '" + set + "' 1 1 '" + (dir / "no" / "such" / "dir.png").string() + "'", "could not write"},
    };
    for (const Case& c : refused) {
        ToolRun bad = Tool(c.arguments, dir);
        EXPECT_EQ(bad.status, 2) << c.arguments;
        EXPECT_NE(bad.output.find(c.says), std::string::npos) << bad.output;
    }
}

// Tessels under the status corners are warnings: they are printed, and validate still succeeds.
TEST(Tdrtool, ValidateWarnsOfTheStatusCornersWithoutFailing)
{
    auto dir = testing_support::MakeTempDir("tdrtool-corners");
    std::string set = (dir / "corners.tdr").string();
    // A pyramid of 7 rows with Nibbet on its apex: its two bottom rows lie under the score and the lives
    // when the board scrolls around him.
    levels::RoundLayout layout;
    // Each row holds 40 cells and a terminating zero, and a space is an empty cell.
    for (auto& row : layout.lines) {
        for (int x = 0; x < 40; ++x) row[x] = ' ';
        row[40] = '\0';
    }
    // Row y runs from 8 - (y - 1) to 8 + (y - 1) in steps of 2 and so has y tessels: row 1 is x =
    // 8 alone, row 7 is x = 2, 4, ... 14. The starts set below all stand on these cells, so that
    // no real problem joins the warnings.
    for (int y = 1; y <= 7; ++y)
        for (int x = 8 - (y - 1); x <= 8 + (y - 1); x += 2) levels::SetLayoutCell(layout, x, y, '.');
    layout.startNibbet = {8, 1};
    layout.leftIcyStart = {2, 7};
    layout.rightIcyStart = {14, 7};
    layout.ballStarts = 1;
    layout.ballStart[0] = {7, 2};
    levels::LevelSet header;
    // Every call writes one round into the same file. All 32 rounds share one layout, and the
    // summary expected below counts one warning per round, however many tessels of it lie under a
    // corner.
    for (int level = 1; level <= 8; ++level)
        for (int round = 1; round <= 4; ++round) levels::WriteRound(set.c_str(), header, level, round, layout);
    ToolRun run = Tool("validate '" + set + "'", dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Level 8 Round 4: warning: with scrolling on"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("no problems in 32 rounds, 32 warning(s)"), std::string::npos) << run.output;
}

}  // namespace
