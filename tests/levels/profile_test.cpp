// The private-profile functions: reading, writing, the cache, batches and bad files.
#include "platform/storage/profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/levels/round_io.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFileText;
using testing_support::WriteFileText;

std::string Path(const std::filesystem::path& dir, const char* name) { return (dir / name).string(); }

std::string Read(const char* section, const char* key, const char* fallback, const std::string& path, int size = 256,
                 int* length = nullptr)
{
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '#');
    int n = platform::GetProfileString(section, key, fallback, buffer.data(), size, path.c_str());
    if (length) *length = n;
    return std::string(buffer.data());
}

struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* fallback;
    int size;
    const char* expected;
    int length;
};

TEST(Profile, ReadsValuesAsTheOriginalDid)
{
    const ReadCase cases[] = {
        {"[Options]\r\nName=Abc\r\n", "Options", "Name", "d", 64, "Abc", 3},
        {"[options]\nNAME=Abc\n", "OPTIONS", "name", "d", 64, "Abc", 3},                     // case-insensitive
        {"[A]\nk=first\nk=second\n[a]\nk=third\n", "A", "K", "d", 64, "first", 5},           // first match wins
        {"  [ A ]  \n   k   =   spaced value \t\n", "A", "k", "d", 64, "spaced value", 12},  // white space
        {"[A]\nk=\"quoted \"\n", "A", "k", "d", 64, "quoted ", 7},                           // matching quotes
        {"[A]\nk='single'\n", "A", "k", "d", 64, "single", 6},
        {"[A]\nk=\"unbalanced'\n", "A", "k", "d", 64, "\"unbalanced'", 12},
        {"[A]\nk=abcdefgh\n", "A", "k", "d", 4, "abc", 3},                // cut with terminator
        {"[A]\nk=v\n", "A", "missing", "default  \t", 64, "default", 7},  // default, trailing blanks
        {"[A]\nk=v\n", "B", "k", "dflt", 64, "dflt", 4},                  // missing section
        {"[A]\n;k=comment\nk2=v\n", "A", ";k", "none", 64, "none", 4},    // comments are no keys
        {"[A]\nno equals sign\n", "A", "no equals sign", "none", 64, "none", 4},
        {"k=before any section\n[A]\n", "A", "k", "none", 64, "none", 4},
        {"[A]\rk=cr only\r", "A", "k", "none", 64, "cr only", 7},  // old CR line ends
        {"[A]\nk=v", "A", "k", "none", 64, "v", 1},                // no final line end
        {"[A]\nk=a=b\n", "A", "k", "none", 64, "a=b", 3},
        {"[A]\nk=\x01\x02x\n", "A", "k", "none", 64, "\x01\x02x", 3},  // control characters
    };
    auto dir = testing_support::MakeTempDir("profile-read");
    int index = 0;
    for (const ReadCase& c : cases) {
        std::string path = Path(dir, ("case" + std::to_string(index++) + ".ini").c_str());
        WriteFileText(path, c.file);
        int length = -1;
        EXPECT_EQ(Read(c.section, c.key, c.fallback, path, c.size, &length), c.expected) << "case " << index - 1;
        EXPECT_EQ(length, c.length) << "case " << index - 1;
    }
    EXPECT_EQ(Read("A", "k", "missing file ", Path(dir, "nothing.ini")), "missing file");
}

TEST(Profile, ReadsIntegersFromSignAndDigits)
{
    struct IntCase {
        const char* value;
        int expected;
    };
    const IntCase cases[] = {
        {"42", 42},
        {"-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {" 7 ", 7},
        {"\"9\"", 9},
        {"4294967297", 1},
        {"2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
        {"0x1F", 0},
        {"", 77},
        {"007", 7},
    };
    auto dir = testing_support::MakeTempDir("profile-int");
    for (const IntCase& c : cases) {
        std::string path = Path(dir, "int.ini");
        WriteFileText(path, std::string("[S]\r\nn=") + c.value + "\r\n");
        EXPECT_EQ(platform::GetProfileInt("S", "n", 77, path.c_str()), c.expected) << c.value;
    }
    EXPECT_EQ(platform::GetProfileInt("S", "missing", -5, Path(dir, "int.ini").c_str()), -5);
}

TEST(Profile, ListsSectionsAndKeys)
{
    auto dir = testing_support::MakeTempDir("profile-list");
    std::string path = Path(dir, "list.ini");
    WriteFileText(path, "[One]\na=1\nb=2\n[Two]\n");
    char buffer[64];
    int n = platform::GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), std::string("One\0Two\0", 8));
    n = platform::GetProfileString("one", nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), std::string("a\0b\0", 4));
    n = platform::GetProfileString("One", nullptr, "", buffer, 4, path.c_str());
    EXPECT_EQ(n, 2);  // a cut list reports size - 2
    // A list cut right after a name that fills the buffer stays inside it, doubly terminated.
    WriteFileText(path, "[ab]\n[c]\n");
    for (int size = 2; size <= 6; ++size) {
        std::vector<char> exact(static_cast<std::size_t>(size));
        n = platform::GetProfileString(nullptr, nullptr, "", exact.data(), size, path.c_str());
        EXPECT_EQ(exact[static_cast<std::size_t>(size) - 1], '\0');
        EXPECT_LE(n, size - 1);
    }
}

struct WriteCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST(Profile, WritesKeepEveryOtherLine)
{
    const WriteCase cases[] = {
        // Update in place, keeping the key's spelling and spacing, comments and stale keys.
        {"; set\r\n[A]\r\nKey = old\r\n; note\r\nStale5=1\r\n", "a", "key", "new",
         "; set\r\n[A]\r\nKey = new\r\n; note\r\nStale5=1\r\n"},
        // A new key goes after the last key of its section.
        {"[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        // A new section goes at the end, right after the last line; the file's LF line ends are kept.
        {"[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        {"[A]\r\nkey1=string1", "App2", "k", "v", "[A]\r\nkey1=string1\r\n[App2]\r\nk=v\r\n"},
        // Blank lines the file already has are kept, and none is added.
        {"[A]\nx=1\n\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"; about\n\n", "B", "y", "2", "; about\n\n[B]\ny=2\n"},
        // A last line without its line end gets one first.
        {"[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        // New files use CR LF.
        {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
        // Only the first of duplicated keys is changed.
        {"[A]\nk=1\nk=2\n", "A", "K", "9", "[A]\nk=9\nk=2\n"},
        // Line breaks inside a value cannot split the line.
        {"[A]\n", "A", "k", "two\r\nlines", "[A]\nk=two  lines\n"},
        // Deleting a key, and a whole section.
        {"[A]\na=1\nb=2\n[B]\nc=3\n", "A", "a", nullptr, "[A]\nb=2\n[B]\nc=3\n"},
        {"[A]\na=1\n; about B\n[B]\nc=3\n", "A", nullptr, nullptr, "[B]\nc=3\n"},
    };
    auto dir = testing_support::MakeTempDir("profile-write");
    int index = 0;
    for (const WriteCase& c : cases) {
        std::string path = Path(dir, ("w" + std::to_string(index++) + ".ini").c_str());
        if (*c.before) WriteFileText(path, c.before);
        EXPECT_TRUE(platform::WriteProfileString(c.section, c.key, c.value, path.c_str())) << "case " << index - 1;
        EXPECT_EQ(ReadFileText(path), c.after) << "case " << index - 1;
    }
}

TEST(Profile, RefusesNamesThatWouldBreakTheFile)
{
    auto dir = testing_support::MakeTempDir("profile-refuse");
    std::string path = Path(dir, "r.ini");
    EXPECT_FALSE(platform::WriteProfileString("A]B", "k", "v", path.c_str()));
    EXPECT_FALSE(platform::WriteProfileString("A", "k=x", "v", path.c_str()));
    EXPECT_FALSE(platform::WriteProfileString("A", "k\nx", "v", path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Profile, NoticesChangesMadeBehindItsBack)
{
    auto dir = testing_support::MakeTempDir("profile-cache");
    std::string path = Path(dir, "c.ini");
    WriteFileText(path, "[A]\nk=one\n");
    EXPECT_EQ(Read("A", "k", "", path), "one");
    WriteFileText(path, "[A]\nk=two, longer\n");
    EXPECT_EQ(Read("A", "k", "", path), "two, longer");
    std::filesystem::remove(path);
    EXPECT_EQ(Read("A", "k", "gone", path), "gone");
}

TEST(Profile, BatchWritesOnceAndAtomically)
{
    auto dir = testing_support::MakeTempDir("profile-batch");
    std::string path = Path(dir, "b.ini");
    WriteFileText(path, "[A]\nk=0\n");
    platform::BeginProfileBatch();
    platform::WriteProfileString("A", "k", "1", path.c_str());
    platform::WriteProfileString("A", "j", "2", path.c_str());
    EXPECT_EQ(ReadFileText(path), "[A]\nk=0\n");  // nothing on disk yet
    EXPECT_EQ(Read("A", "j", "", path), "2");     // but reads see the pending writes
    EXPECT_TRUE(platform::EndProfileBatch());
    EXPECT_EQ(ReadFileText(path), "[A]\nk=1\nj=2\n");
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(Profile, FailedWriteLeavesTheFileAlone)
{
    auto dir = testing_support::MakeTempDir("profile-fail");
    std::string path = Path(dir, "missing-folder/f.ini");
    EXPECT_FALSE(platform::WriteProfileString("A", "k", "v", path.c_str()));
    EXPECT_EQ(Read("A", "k", "default", path), "default");
}

TEST(Profile, BadFilesReadAsMissingAndAreNeverOverwritten)
{
    auto dir = testing_support::MakeTempDir("profile-bad");
    // A file over the size limit.
    std::string big = Path(dir, "big.ini");
    {
        std::string text = "[A]\nk=v\n";
        text.resize(static_cast<std::size_t>(platform::kProfileMaxFileBytes) + 10, 'x');
        WriteFileText(big, text);
    }
    EXPECT_EQ(Read("A", "k", "default", big), "default");
    EXPECT_FALSE(platform::WriteProfileString("A", "k", "w", big.c_str()));
    EXPECT_EQ(std::filesystem::file_size(big), static_cast<std::uintmax_t>(platform::kProfileMaxFileBytes) + 10);
    // A folder in place of the file.
    std::string folder = Path(dir, "folder.ini");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Read("A", "k", "default", folder), "default");
    EXPECT_FALSE(platform::WriteProfileString("A", "k", "w", folder.c_str()));
    // Inside a batch the refusal is reported by its end, so a whole set "written" there is a failure.
    platform::BeginProfileBatch();
    EXPECT_TRUE(platform::WriteProfileString("A", "k", "w", Path(dir, "fine.ini").c_str()));
    EXPECT_FALSE(platform::WriteProfileString("A", "k", "w", big.c_str()));
    EXPECT_FALSE(platform::EndProfileBatch());
    EXPECT_EQ(Read("A", "k", "", Path(dir, "fine.ini")), "w");  // the other file of the batch is written
    EXPECT_FALSE(levels::WriteNewSetFileTo(folder.c_str()));
    platform::BeginProfileBatch();
    EXPECT_TRUE(platform::EndProfileBatch());  // the next batch starts clean
    // Binary content with NUL bytes and a megabyte line.
    std::string binary = Path(dir, "binary.ini");
    std::string bytes("[A]\nk=ab\0cd\n", 12);
    bytes += "long=" + std::string(1 << 20, 'z') + "\n";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    WriteFileText(binary, bytes);
    EXPECT_EQ(Read("A", "k", "", binary), "ab");
    int length = 0;
    EXPECT_EQ(Read("A", "long", "", binary, 11, &length), "zzzzzzzzzz");
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(platform::WriteProfileString("A", "k", "new", binary.c_str()));
    std::string after = ReadFileText(binary);
    EXPECT_EQ(after.size(), bytes.size() - 5 + 3);  // "ab\0cd" became "new", all else kept
}

TEST(Profile, ThousandsOfSectionsStayFast)
{
    auto dir = testing_support::MakeTempDir("profile-many");
    std::string path = Path(dir, "many.ini");
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    WriteFileText(path, text);
    for (int i = 0; i < 5000; i += 7)
        ASSERT_EQ(platform::GetProfileInt(("s" + std::to_string(i)).c_str(), "K", -1, path.c_str()), i);
}

}  // namespace

namespace {

TEST(Profile, EmptyingInABatchReplacesTheWholeFileAtOnce)
{
    auto dir = testing_support::MakeTempDir("profile-empty");
    std::string path = Path(dir, "e.ini");
    WriteFileText(path, "; old\n[Old]\nk=1\n[Old]\nk=2\n");
    platform::BeginProfileBatch();
    EXPECT_TRUE(platform::EmptyProfileFile(path.c_str()));
    EXPECT_TRUE(platform::WriteProfileString("New", "k", "3", path.c_str()));
    EXPECT_EQ(ReadFileText(path), "; old\n[Old]\nk=1\n[Old]\nk=2\n");  // untouched until the end
    EXPECT_TRUE(platform::EndProfileBatch());
    EXPECT_EQ(ReadFileText(path), "[New]\nk=3\n");  // its LF line ends kept
}

}  // namespace

namespace {

// A name is what a caller can ask for: cut at a NUL, then trimmed. The list and the lookup agree on it, so
// a listed name always finds the line it was listed for (or the first line of that name).
TEST(Profile, NamesWithANulAreListedAsTheyAreLookedUp)
{
    auto dir = testing_support::MakeTempDir("profile-nul");
    std::string path = Path(dir, "nul.ini");
    const char text[] = "[s\0x]\nk=1\nk\f\0tail=2\nj \0=3\n";
    WriteFileText(path, std::string(text, sizeof text - 1));
    char buffer[64];
    int n = platform::GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), std::string("s\0", 2));
    n = platform::GetProfileString("s", nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), std::string("k\0k\0j\0", 6));
    EXPECT_EQ(Read("s", "j", "", path), "3");
}

// The temporary file of a writer that was killed goes at the next write of the same file; one still being
// written (its writer holds the lock) and files of other names stay.
TEST(Profile, TemporaryFilesOfAKilledWriterGoAtTheNextWrite)
{
    auto dir = testing_support::MakeTempDir("profile-temps");
    std::string path = Path(dir, "set.tdr");
    const char* stale = ".set.tdr.tmp-Ab12cD";
    const char* live = ".set.tdr.tmp-Zz99zz";
    const char* others[] = {".other.tdr.tmp-Ab12cD", "set.tdr.tmp-Ab12cD", ".set.tdr.tmp-toolong1"};
    for (const char* name : {stale, live}) WriteFileText(dir / name, "half a set");
    for (const char* name : others) WriteFileText(dir / name, "not ours");
    int held = ::open((dir / live).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_TRUE(platform::WriteProfileString("A", "k", "v", path.c_str()));
    ::close(held);
    EXPECT_FALSE(std::filesystem::exists(dir / stale));
    EXPECT_TRUE(std::filesystem::exists(dir / live));
    for (const char* name : others) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_EQ(Read("A", "k", "", path), "v");
}

// A file its owner made read-only is never replaced, even by a user whom no permission stops.
TEST(Profile, AReadOnlyFileIsNeverReplaced)
{
    auto dir = testing_support::MakeTempDir("profile-readonly");
    std::string path = Path(dir, "kept.tdr");
    WriteFileText(path, "[A]\nk=old\n");
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    EXPECT_FALSE(platform::WriteProfileString("A", "k", "new", path.c_str()));
    EXPECT_EQ(ReadFileText(path), "[A]\nk=old\n");
    EXPECT_EQ(platform::LastProfileWriteError(), EACCES);
}

}  // namespace
