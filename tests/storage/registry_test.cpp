// The registry: case rules, value types and buffer sizes, enumeration, deletion, atomic writes, two
// processes at once, damaged hives.
#include "platform/storage/registry.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Every test gets a configuration directory of its own, so hives never carry over.
class RegistryTest : public ::testing::Test {
protected:
    // The directory is fresh for each test, and the variable must be set before the first registry
    // call, because the hive paths are expected below it.
    void SetUp() override
    {
        dir_ = testing_support::MakeTempDir("registry");
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    // The armed failure count lives outside the fixture, so a test that stops between arming a
    // failure and using it up would otherwise make a later test's write fail.
    void TearDown() override { SetRegistryWriteFailuresForTest(0); }

    // Opens or creates a key and hands the handle to the caller, who has to close it. The result
    // is checked with EXPECT because the ASSERT macros return without a value and so cannot stand
    // in a function that returns one. After a failure the test therefore goes on, with key still 0
    // if the call left it alone.
    RegistryKey Create(RegistryKey parent, const char* path)
    {
        RegistryKey key = 0;
        EXPECT_EQ(CreateRegistryKey(parent, path, &key, nullptr), kRegistryOk);
        return key;
    }

    // The hives are expected in the "tundrop" folder below this directory. Tests that plant a hive
    // by hand have to create that folder first.
    std::filesystem::path dir_;
};

// Creates one path twice, the second time in other letter case, then looks at the file itself. The
// slash in "The QRX/Bellwyn Company" is part of a name, as backslashes alone separate keys here.
TEST_F(RegistryTest, CreateReportsWhetherTheKeyIsNewAndHivesLiveInTheConfigDirectory)
{
    RegistryKey key = 0;
    bool created = false;
    ASSERT_EQ(
        CreateRegistryKey(kRegistryCurrentUser, "Software\\The QRX/Bellwyn Company\\Tundrop\\1.4", &key, &created),
        kRegistryOk);
    EXPECT_TRUE(created);
    CloseRegistryKey(key);
    // created is still true from the first call, so this call has to write false into it and not
    // just leave it untouched.
    ASSERT_EQ(
        CreateRegistryKey(kRegistryCurrentUser, "software\\THE QRX/BELLWYN COMPANY\\tundrop\\1.4", &key, &created),
        kRegistryOk);
    EXPECT_FALSE(created);
    CloseRegistryKey(key);

    EXPECT_EQ(RegistryHivePath(kRegistryCurrentUser), (dir_ / "tundrop" / "registry-user.reg").string());
    EXPECT_EQ(RegistryHivePath(kRegistryLocalMachine), (dir_ / "tundrop" / "registry-machine.reg").string());
    std::string text = testing_support::ReadFileText(RegistryHivePath(kRegistryCurrentUser));
    // rfind with position 0 can match at the very start only, so this checks that the header is
    // the first line and not just somewhere in the text.
    EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
    // The key line spells out the whole path, with the letter case of the first creation and not
    // that of the second call.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\The QRX/Bellwyn Company\\Tundrop\\1.4]"), std::string::npos);
    // The two hives are separate files.
    RegistryKey missing = 0;
    // The company key was created under the current user, so finding it under the local machine
    // would mean that the two roots share their data.
    EXPECT_EQ(OpenRegistryKey(kRegistryLocalMachine, "Software\\The QRX/Bellwyn Company", &missing),
              kRegistryFileNotFound);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheCaseFirstWritten)
{
    // Each name is written twice in different case. Enumeration then has to show one entry under
    // its first spelling, while the data is that of the last write.
    RegistryKey key = Create(kRegistryCurrentUser, "Software\\Toptally\\UserInfo");
    ASSERT_EQ(SetRegistryString(key, "LastUser", "ann"), kRegistryOk);
    ASSERT_EQ(SetRegistryString(key, "LASTUSER", "bob"), kRegistryOk);  // the same value
    RegistryKey child = Create(key, "Ann");
    CloseRegistryKey(child);
    child = Create(key, "ANN");  // the same key
    CloseRegistryKey(child);

    std::string text;
    EXPECT_EQ(QueryRegistryString(key, "lastuser", &text), kRegistryOk);
    EXPECT_EQ(text, "bob");
    char name[64];
    // The size goes in as the capacity of the buffer and comes out as the length of the name, so
    // it is set again before each call below.
    std::uint32_t size = sizeof name;
    ASSERT_EQ(EnumerateRegistryValue(key, 0, name, &size), kRegistryOk);
    EXPECT_STREQ(name, "LastUser");
    size = sizeof name;
    ASSERT_EQ(EnumerateRegistrySubkey(key, 0, name, &size), kRegistryOk);
    EXPECT_STREQ(name, "Ann");
    size = sizeof name;
    // Index 1 being past the end proves that "ANN" opened the existing key and did not add a
    // second one.
    EXPECT_EQ(EnumerateRegistrySubkey(key, 1, name, &size), kRegistryNoMoreItems);
    CloseRegistryKey(key);
}

// Stores one value of each kind, asks for them with no buffer, a short one, an exact one and a
// roomy one, and then reads one again after closing and reopening the key.
TEST_F(RegistryTest, QueryTellsTypeAndSizeAndReportsSmallBuffers)
{
    RegistryKey key = Create(kRegistryLocalMachine, "Software\\Toptally");
    ASSERT_EQ(SetRegistryDword(key, "Port", 4545), kRegistryOk);
    ASSERT_EQ(SetRegistryString(key, "Server", "192.0.2.7"), kRegistryOk);
    // The leading zero would cut the blob to nothing if it were handled as a C string, and the two
    // high bytes would show any text conversion.
    const std::uint8_t blob[] = {0, 1, 0xfe, 0xff};
    ASSERT_EQ(SetRegistryValue(key, "Blob", kRegistryBinary, blob, sizeof blob), kRegistryOk);
    // A null name writes the key's default value. The text holds quotes, a backslash and a line
    // feed, each of which would break a quoted one-line entry if it were written as it is.
    ASSERT_EQ(SetRegistryString(key, nullptr, "default \"quoted\" \\ back\nslash"), kRegistryOk);

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // With a null buffer the call reports type and size alone, which lets a caller allocate before
    // it reads.
    ASSERT_EQ(QueryRegistryValue(key, "Port", &type, nullptr, &size), kRegistryOk);
    EXPECT_EQ(type, kRegistryDword);
    EXPECT_EQ(size, 4u);
    ASSERT_EQ(QueryRegistryValue(key, "Server", &type, nullptr, &size), kRegistryOk);
    EXPECT_EQ(type, kRegistryString);
    EXPECT_EQ(size, 10u);  // with its terminator

    char small[4];
    size = sizeof small;
    // Four bytes cannot hold the ten, so the call reports more data and replaces the 4 in size by
    // the 10 that are needed.
    EXPECT_EQ(QueryRegistryValue(key, "Server", &type, small, &size), kRegistryMoreData);
    EXPECT_EQ(size, 10u);
    char exact[10];
    // A buffer of exactly the needed size must do. An off-by-one in the comparison would show
    // here.
    size = sizeof exact;
    EXPECT_EQ(QueryRegistryValue(key, "Server", &type, exact, &size), kRegistryOk);
    EXPECT_STREQ(exact, "192.0.2.7");

    std::uint32_t port = 0;
    EXPECT_EQ(QueryRegistryDword(key, "Port", &port), kRegistryOk);
    EXPECT_EQ(port, 4545u);
    std::string text;
    // The typed readers do not convert: a value of the other type is an invalid parameter, which a
    // caller can tell from a missing value.
    EXPECT_EQ(QueryRegistryString(key, "Port", &text), kRegistryInvalidParameter);  // a DWORD is no string
    EXPECT_EQ(QueryRegistryDword(key, "Server", &port), kRegistryInvalidParameter);
    EXPECT_EQ(QueryRegistryString(key, "Missing", &text), kRegistryFileNotFound);

    std::uint8_t read[8];
    size = sizeof read;
    ASSERT_EQ(QueryRegistryValue(key, "Blob", &type, read, &size), kRegistryOk);
    EXPECT_EQ(type, kRegistryBinary);
    // size went in as 8 and must come out as the 4 bytes stored. This is an ASSERT because the
    // comparison below relies on those four bytes having been filled.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(read, blob, 4), 0);
    EXPECT_EQ(QueryRegistryString(key, "", &text), kRegistryOk);
    EXPECT_EQ(text, "default \"quoted\" \\ back\nslash");
    CloseRegistryKey(key);

    // What was written reads back the same through a fresh handle (from the file).
    ASSERT_EQ(OpenRegistryKey(kRegistryLocalMachine, "SOFTWARE\\toptally", &key), kRegistryOk);
    EXPECT_EQ(QueryRegistryDword(key, "port", &port), kRegistryOk);
    EXPECT_EQ(port, 4545u);
    CloseRegistryKey(key);
    // key still holds the old number after the close, and using it must give an error and not
    // reach the key again.
    EXPECT_EQ(QueryRegistryDword(key, "port", &port), kRegistryInvalidHandle);
}

// The names are created out of alphabetical order, so a sorted listing, which would start with
// "Aland Islands", fails the comparison.
TEST_F(RegistryTest, EnumerationKeepsTheOrderOfCreationAndNeedsRoomForTheName)
{
    RegistryKey countries = Create(kRegistryLocalMachine, "Software\\Toptally\\Countries");
    const char* names[] = {"Norway", "Chile", "Aland Islands", "Japan"};
    for (const char* name : names) CloseRegistryKey(Create(countries, name));
    std::vector<std::string> seen;
    // The loop has no bound of its own and ends at the no-more-items result. The ASSERT on other
    // results keeps an unexpected error from repeating forever.
    for (std::uint32_t index = 0;; ++index) {
        char name[51];
        std::uint32_t size = sizeof name;
        RegistryResult result = EnumerateRegistrySubkey(countries, index, name, &size);
        if (result == kRegistryNoMoreItems) break;
        ASSERT_EQ(result, kRegistryOk);
        // Enumeration reports the length without the terminator, so "Norway" gives 6, whereas the
        // size of a string value counts its terminator.
        EXPECT_EQ(size, std::strlen(name));
        seen.push_back(name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Norway", "Chile", "Aland Islands", "Japan"}));

    char tiny[6];  // "Norway" needs 7 with its terminator
    std::uint32_t size = sizeof tiny;
    EXPECT_EQ(EnumerateRegistrySubkey(countries, 0, tiny, &size), kRegistryMoreData);
    // The size stays at the capacity passed in. Unlike a value query, a failed enumeration does
    // not tell how much room is needed, so callers have to bring a buffer large enough for any
    // name.
    EXPECT_EQ(size, 6u);
    CloseRegistryKey(countries);
}

TEST_F(RegistryTest, DeletingValuesAndWholeKeys)
{
    RegistryKey info = Create(kRegistryCurrentUser, "Software\\Toptally\\UserInfo");
    // One call creates the three levels "ann", "Deeper" and "Still", and the handle refers to the
    // deepest one.
    RegistryKey ann = Create(info, "ann\\Deeper\\Still");
    ASSERT_EQ(SetRegistryString(ann, "Password", "x"), kRegistryOk);
    ASSERT_EQ(SetRegistryString(info, "LastUser", "ann"), kRegistryOk);
    CloseRegistryKey(Create(info, "bob"));

    EXPECT_EQ(DeleteRegistryValue(info, "lastuser"), kRegistryOk);
    // The value went with the lower-case spelling just before, so a second deletion finds nothing.
    EXPECT_EQ(DeleteRegistryValue(info, "LastUser"), kRegistryFileNotFound);
    EXPECT_EQ(DeleteRegistryKey(info, "ANN"), kRegistryOk);  // with everything below it
    // The handle was opened before its parent key was deleted. It stays known, so the write gets
    // the key-deleted result and not the one for an invalid handle, and it still has to be closed
    // at the end.
    EXPECT_EQ(SetRegistryString(ann, "Password", "y"), kRegistryKeyDeleted);
    RegistryKey again = 0;
    EXPECT_EQ(OpenRegistryKey(info, "ann\\Deeper", &again), kRegistryFileNotFound);
    EXPECT_EQ(DeleteRegistryKey(info, "ann"), kRegistryFileNotFound);

    // The country refresh pattern: delete index 0 until nothing is left.
    char name[51];
    std::uint32_t size = sizeof name;
    // Deleting index 0 moves the next subkey into its place, so a rising index would skip every
    // other one. Here "bob" is the one subkey left.
    while (EnumerateRegistrySubkey(info, 0, name, &size) == kRegistryOk) {
        ASSERT_EQ(DeleteRegistryKey(info, name), kRegistryOk);
        // The successful call left the length in size, 3 for "bob", and without the reset the next
        // call would believe the buffer to be that small.
        size = sizeof name;
    }
    size = sizeof name;
    EXPECT_EQ(EnumerateRegistrySubkey(info, 0, name, &size), kRegistryNoMoreItems);
    CloseRegistryKey(ann);
    CloseRegistryKey(info);
}

// Arms one write failure and checks that the file, the value read through the open handle and the
// folder are all as before.
TEST_F(RegistryTest, AFailedWriteLeavesTheHiveAsItWas)
{
    RegistryKey key = Create(kRegistryCurrentUser, "Software\\Test");
    ASSERT_EQ(SetRegistryString(key, "Kept", "old"), kRegistryOk);
    std::string before = testing_support::ReadFileText(RegistryHivePath(kRegistryCurrentUser));

    SetRegistryWriteFailuresForTest(1);
    // The new value is far longer than the old one, so a partly written hive could not pass for
    // the old content.
    EXPECT_EQ(SetRegistryString(key, "Kept", std::string(4000, 'n').c_str()), kRegistryCantWrite);
    EXPECT_EQ(testing_support::ReadFileText(RegistryHivePath(kRegistryCurrentUser)), before);
    std::string text;
    // The handle is still open, so this also shows that the refused value does not linger in what
    // the process reads.
    EXPECT_EQ(QueryRegistryString(key, "Kept", &text), kRegistryOk);
    EXPECT_EQ(text, "old");
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "tundrop")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    // The next write goes through again.
    EXPECT_EQ(SetRegistryString(key, "Kept", "new"), kRegistryOk);
    EXPECT_EQ(QueryRegistryString(key, "Kept", &text), kRegistryOk);
    EXPECT_EQ(text, "new");
    CloseRegistryKey(key);
}

// Runs two batches on one hive, the first ending well and the second with an injected write
// failure.
TEST_F(RegistryTest, ABatchWritesOnceAtItsEndOrNotAtAll)
{
    RegistryKey key = Create(kRegistryCurrentUser, "Software\\Batch");
    // Taken after Create, so the text already holds the key, and any difference before the batch
    // ends would come from the batch itself.
    std::string before = testing_support::ReadFileText(RegistryHivePath(kRegistryCurrentUser));
    ASSERT_EQ(BeginRegistryBatch(key), kRegistryOk);
    EXPECT_EQ(BeginRegistryBatch(kRegistryLocalMachine), kRegistryInvalidParameter);  // one hive at a time
    EXPECT_EQ(SetRegistryString(key, "One", "1"), kRegistryOk);
    EXPECT_EQ(SetRegistryString(key, "Two", "2"), kRegistryOk);
    std::string text;
    EXPECT_EQ(QueryRegistryString(key, "One", &text), kRegistryOk);  // seen inside the batch
    // Both changes can be read through the handle by now, yet the file must not have been touched.
    EXPECT_EQ(testing_support::ReadFileText(RegistryHivePath(kRegistryCurrentUser)), before);
    EXPECT_EQ(EndRegistryBatch(), kRegistryOk);
    EXPECT_EQ(QueryRegistryString(key, "Two", &text), kRegistryOk);
    EXPECT_EQ(text, "2");

    before = testing_support::ReadFileText(RegistryHivePath(kRegistryCurrentUser));
    ASSERT_EQ(BeginRegistryBatch(key), kRegistryOk);
    EXPECT_EQ(SetRegistryString(key, "Three", "3"), kRegistryOk);
    // Armed after the change inside the batch, so the failure hits the one write made when the
    // batch ends.
    SetRegistryWriteFailuresForTest(1);
    EXPECT_EQ(EndRegistryBatch(), kRegistryCantWrite);
    EXPECT_EQ(testing_support::ReadFileText(RegistryHivePath(kRegistryCurrentUser)), before);
    // A failed end drops the change from the process's view as well as from the file.
    EXPECT_EQ(QueryRegistryString(key, "Three", &text), kRegistryFileNotFound);
    // The failed end also closed the batch. If it had stayed open, this call would try to write it
    // again.
    EXPECT_EQ(EndRegistryBatch(), kRegistryInvalidParameter);  // none open
    CloseRegistryKey(key);
}

// Parent and child each add 60 values to the same key, which makes 120. A writer that stored a
// hive it had read before the other's last change would drop that change.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    RegistryKey key = Create(kRegistryCurrentUser, "Software\\Shared");
    // Closed before the fork, so each process opens a handle of its own and none is carried
    // across.
    CloseRegistryKey(key);
    constexpr int kValues = 60;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child" : "parent";
    RegistryKey mine = 0;
    // Errors are gathered in a flag because the child shares this code: a failing ASSERT there
    // would return into the test runner, which would then go on in both processes.
    bool failed = OpenRegistryKey(kRegistryCurrentUser, "Software\\Shared", &mine) != kRegistryOk;
    for (int i = 0; i < kValues && !failed; ++i) {
        std::string name = std::string(who) + std::to_string(i);
        failed = SetRegistryDword(mine, name.c_str(), static_cast<std::uint32_t>(i)) != kRegistryOk;
    }
    CloseRegistryKey(mine);
    // The child leaves by _exit, so it runs no exit handlers and does not flush output buffers
    // copied from the parent. The status carries its result.
    if (child == 0) _exit(failed ? 1 : 0);
    int status = 0;
    // Waiting comes before the check below, since the child may still be writing when the parent
    // has finished its own loop.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(failed);

    ASSERT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Software\\Shared", &key), kRegistryOk);
    for (const char* side : {"child", "parent"}) {
        for (int i = 0; i < kValues; ++i) {
            // 999 lies outside the stored range of 0 to 59, so a query that leaves the variable
            // alone cannot pass the comparison.
            std::uint32_t value = 999;
            std::string name = std::string(side) + std::to_string(i);
            EXPECT_EQ(QueryRegistryDword(key, name.c_str(), &value), kRegistryOk) << name;
            EXPECT_EQ(value, static_cast<std::uint32_t>(i));
        }
    }
    CloseRegistryKey(key);
}

// Plants a hive with good lines around broken ones, then checks what is read, the copy kept aside
// and the report. Afterwards it damages the hive a second time.
TEST_F(RegistryTest, ADamagedHiveKeepsEveryLineThatParsesAndIsKeptAside)
{
    std::filesystem::create_directories(dir_ / "tundrop");
    std::string damaged =
        "REGEDIT4\n\n"
        "[HKEY_CURRENT_USER\\Software\\Game]\n"
        "\"Good\"=\"yes\"\n"
        "\"Broken\"=dword:zz\n"
        "\"After\"=\"after the damage\"\n"
        "[HKEY_CURRENT_USER\\Software\\Game\n"
        "\"Orphan\"=\"under a broken key line\"\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"Count\"=dword:0000002a\n";
    testing_support::WriteFileText(dir_ / "tundrop" / "registry-user.reg", damaged);

    RegistryKey key = 0;
    ASSERT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Software\\Game", &key), kRegistryOk);
    std::string text;
    EXPECT_EQ(QueryRegistryString(key, "Good", &text), kRegistryOk);
    EXPECT_EQ(QueryRegistryString(key, "After", &text), kRegistryOk);
    EXPECT_EQ(text, "after the damage");
    // The value follows a key line without its closing bracket. It must be dropped, and not be
    // added to "Game", the last key that could be read.
    EXPECT_EQ(QueryRegistryString(key, "Orphan", &text), kRegistryFileNotFound);
    CloseRegistryKey(key);
    ASSERT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Software\\Other", &key), kRegistryOk);
    std::uint32_t count = 0;
    EXPECT_EQ(QueryRegistryDword(key, "Count", &count), kRegistryOk);
    // The file holds hexadecimal: 2a is 2 * 16 + 10, which is 42.
    EXPECT_EQ(count, 42u);
    // The copy holds the planted text byte for byte, broken lines included, so nothing is lost by
    // going on without them.
    EXPECT_EQ(testing_support::ReadFileText(dir_ / "tundrop" / "registry-user.reg.damaged-1"), damaged);
    RegistryHiveReport report = TakeRegistryHiveReport(kRegistryCurrentUser);
    EXPECT_TRUE(report.damaged);
    // The three are the dword with "zz", the key line without its bracket, and the value below
    // that line.
    EXPECT_EQ(report.skippedLines, 3);
    EXPECT_EQ(report.keptAs, (dir_ / "tundrop" / "registry-user.reg.damaged-1").string());
    // Taking the report clears it, so the same damage is not announced twice.
    EXPECT_FALSE(TakeRegistryHiveReport(kRegistryCurrentUser).damaged);  // told once

    // The hive goes on working, and a second damage is kept under the next free name.
    EXPECT_EQ(SetRegistryString(key, "After", "ok"), kRegistryOk);
    CloseRegistryKey(key);
    testing_support::WriteFileText(dir_ / "tundrop" / "registry-user.reg", "not a hive at all\n");
    // Without a readable header or key line there is nothing to keep, so the key that was there
    // before is gone.
    EXPECT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Software\\Game", &key), kRegistryFileNotFound);
    EXPECT_EQ(testing_support::ReadFileText(dir_ / "tundrop" / "registry-user.reg.damaged-2"), "not a hive at all\n");
    // The first copy must survive the second damage, which is why the number goes up to 2.
    EXPECT_EQ(testing_support::ReadFileText(dir_ / "tundrop" / "registry-user.reg.damaged-1"), damaged);
}

// Held writes: a damaged hive is read as far as it parses and left exactly where and as it was, no lock or
// folder is made, and a change is refused.
TEST_F(RegistryTest, WithWritesHeldADamagedHiveIsReadAndLeftAsItWas)
{
    std::filesystem::create_directories(dir_ / "tundrop");
    std::string damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Game]\n\"Good\"=\"yes\"\n\"Broken\"=dword:zz\n";
    testing_support::WriteFileText(dir_ / "tundrop" / "registry-user.reg", damaged);
    HoldRegistryWrites(true);
    RegistryKey key = 0;
    ASSERT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Software\\Game", &key), kRegistryOk);
    std::string text;
    EXPECT_EQ(QueryRegistryString(key, "Good", &text), kRegistryOk);
    EXPECT_EQ(text, "yes");
    // Any error will do here. The test requires that the change is refused, not which code says
    // so.
    EXPECT_NE(SetRegistryString(key, "Good", "changed"), kRegistryOk);
    CloseRegistryKey(key);
    // The hold applies to the whole process and not to one key, so it is lifted for the tests that
    // follow.
    HoldRegistryWrites(false);
    EXPECT_EQ(testing_support::ReadFileText(dir_ / "tundrop" / "registry-user.reg"), damaged);
    int files = 0;
    // is_regular_file adds 1 or 0, so the sum is the number of plain files and the hive itself
    // accounts for the one expected.
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "tundrop")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "nothing beside the hive: no copy kept aside, no lock";
}

// Whatever else has the hive's name is no hive: read without blocking or filling the memory, moved aside
// unread, and a new hive is written in its place.
TEST_F(RegistryTest, AHiveNameThatIsNoRegularFileIsMovedAsideUnread)
{
    // make puts the odd object at the hive's path. It is a plain function pointer, so the lambdas
    // below cannot capture anything and get the path as their argument.
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    // Each object defeats a simple read in its own way: opening a FIFO waits for a writer,
    // /dev/zero has no end, the sparse file claims 4 GiB while taking almost no disk space, and a
    // folder cannot be read as a file. The folder also has something in it, so removing it as an
    // empty one would fail.
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to an endless device",
         [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"a sparse file over the size limit",
         [](const std::string& path) {
             // resize_file needs an existing file, so the comma expression first writes an empty
             // one and then yields the path. 4LL << 30 is 4294967296 bytes, which would not fit a
             // 32-bit int.
             std::filesystem::resize_file((testing_support::WriteFileText(path, ""), path), 4LL << 30);
         }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directories(path + "/inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder in place of the fixture's, so the copy is number 1 every
        // time and one case cannot disturb the next.
        std::filesystem::path dir = testing_support::MakeTempDir("registry-odd");
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        std::filesystem::create_directories(dir / "tundrop");
        std::string hive = (dir / "tundrop" / "registry-user.reg").string();
        c.make(hive);
        RegistryKey key = 0;
        EXPECT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Software", &key), kRegistryFileNotFound);
        RegistryHiveReport report = TakeRegistryHiveReport(kRegistryCurrentUser);
        EXPECT_TRUE(report.damaged);
        EXPECT_EQ(report.keptAs, hive + ".damaged-1");
        key = Create(kRegistryCurrentUser, "Software\\Game");
        EXPECT_EQ(SetRegistryString(key, "Name", "new"), kRegistryOk);
        CloseRegistryKey(key);
        // symlink_status looks at the name itself and does not follow it. A link left in place
        // would fail here even if it led to a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(hive)));
        std::error_code error;
        // With an error code the call reports trouble without throwing, so a failed cleanup does
        // not fail the test.
        std::filesystem::remove_all(dir, error);
    }
}

// The hive's name is a link into another folder. Replacing the name itself would turn the link
// into a file and leave the target with the old content, so both are checked.
TEST_F(RegistryTest, ALinkedHiveIsWrittenBesideItsTargetAndTheLinkStays)
{
    std::filesystem::create_directories(dir_ / "tundrop");
    std::filesystem::create_directories(dir_ / "elsewhere");
    std::filesystem::path target = dir_ / "elsewhere" / "hive.reg";
    testing_support::WriteFileText(target, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"Old\"=\"kept\"\n\n");
    std::filesystem::create_symlink(target, dir_ / "tundrop" / "registry-user.reg");
    RegistryKey key = Create(kRegistryCurrentUser, "Software");
    EXPECT_EQ(SetRegistryString(key, "New", "written"), kRegistryOk);
    CloseRegistryKey(key);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "tundrop" / "registry-user.reg"));
    std::string text = testing_support::ReadFileText(target);
    // The old value has to come through the link when the hive is read, or the rewritten target
    // would hold the new one alone.
    EXPECT_NE(text.find("\"Old\"=\"kept\""), std::string::npos);
    EXPECT_NE(text.find("\"New\"=\"written\""), std::string::npos);
}

TEST_F(RegistryTest, TemporaryFilesOfACrashedWriterGoAtTheNextWrite)
{
    std::filesystem::path folder = dir_ / "tundrop";
    std::filesystem::create_directories(folder);
    // Two forms count as leftovers of this hive: its name with a number after ".tmp-", and its
    // name behind a dot with six mixed characters.
    const char* stale[] = {"registry-user.reg.tmp-999999", ".registry-user.reg.tmp-Ab12cD"};
    // Each of these misses in one point and must stay: a suffix that is neither a number nor six
    // characters long, another file's name, and the other hive, which is not written here.
    const char* others[] = {"registry-user.reg.tmp-notes", ".other.reg.tmp-Ab12cD", "registry-machine.reg.tmp-12"};
    for (const char* name : stale) testing_support::WriteFileText(folder / name, "half");
    for (const char* name : others) testing_support::WriteFileText(folder / name, "not ours");
    RegistryKey key = Create(kRegistryCurrentUser, "Software");
    EXPECT_EQ(SetRegistryString(key, "Name", "x"), kRegistryOk);
    CloseRegistryKey(key);
    for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const char* name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

// A configuration folder that cannot be written and holds no lock file: the stored values are still read,
// and changes report that they cannot be written. Run in a child that cannot write the folder (as nobody
// when the tests run as root, whom no permission stops).
TEST_F(RegistryTest, AFolderThatCannotBeWrittenStillGivesItsValues)
{
    std::filesystem::path folder = dir_ / "tundrop";
    std::filesystem::create_directories(folder);
    testing_support::WriteFileText(folder / "registry-user.reg",
                                   "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Game]\n\"Toptally1\"=\"1234567\"\n\n");
    // The file must be readable for the unprivileged user that the child may turn into, whatever
    // mask it was created under.
    std::filesystem::permissions(folder / "registry-user.reg", std::filesystem::perms(0644));
    // Mode 0555 lets a process list and enter the folder but not create, rename or delete anything
    // in it, which rules out a lock file and a temporary file.
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because a process that has given up root may no longer
        // change it. Status 10 marks a failed setup, while 1 to 4 name the check that failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        RegistryKey key = 0;
        if (OpenRegistryKey(kRegistryCurrentUser, "Software\\Game", &key) != kRegistryOk) ::_exit(1);
        std::string text;
        if (QueryRegistryString(key, "Toptally1", &text) != kRegistryOk || text != "1234567") ::_exit(2);
        if (SetRegistryString(key, "Toptally1", "1") != kRegistryCantWrite) ::_exit(3);
        // The report has to tell that the hive cannot be written, so a caller can learn the cause
        // apart from the failed change.
        if (!TakeRegistryHiveReport(kRegistryCurrentUser).unwritable) ::_exit(4);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Restored before the assertions, so the folder can be removed again even when one of them
    // ends the test.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "registry-user.lock"));
}

TEST_F(RegistryTest, BadHandlesAndNamesAreRefused)
{
    RegistryKey key = 0;
    // No call has handed out this number, so it must be refused before the path matters.
    EXPECT_EQ(OpenRegistryKey(12345, "x", &key), kRegistryInvalidHandle);
    // In the source "a\\\\b" stands for two backslashes in a row, so there is an empty name
    // between them. The next case has an empty name at its end.
    EXPECT_EQ(CreateRegistryKey(kRegistryCurrentUser, "a\\\\b", &key, nullptr), kRegistryInvalidParameter);
    EXPECT_EQ(CreateRegistryKey(kRegistryCurrentUser, "a\\", &key, nullptr), kRegistryInvalidParameter);
    EXPECT_EQ(DeleteRegistryKey(kRegistryCurrentUser, ""), kRegistryInvalidParameter);
    key = Create(kRegistryCurrentUser, "Software");
    // A DWORD is exactly four bytes, and two must not be stored as a short one.
    EXPECT_EQ(SetRegistryValue(key, "d", kRegistryDword, "ab", 2), kRegistryInvalidParameter);
    CloseRegistryKey(key);
}

// A key name is written on its own "[...]" line: a line feed in it would end the line early, so the next
// read would find the hive damaged and lose what follows (or read a key or value the name smuggled in).
TEST_F(RegistryTest, KeyNamesWithLineFeedsAreRefusedAndTheHiveStaysSound)
{
    RegistryKey key = Create(kRegistryCurrentUser, "Software\\Game");
    ASSERT_EQ(SetRegistryString(key, "Kept", "yes"), kRegistryOk);
    RegistryKey bad = 0;
    // Written out unchecked, the first name would add a key line for "Evil", and the second would
    // add a line that sets "Kept" to "no".
    for (const char* name : {"Software\\x\n[HKEY_CURRENT_USER\\Evil]", "Software\\a\n\"Kept\"=\"no\""}) {
        EXPECT_EQ(CreateRegistryKey(kRegistryCurrentUser, name, &bad, nullptr), kRegistryInvalidParameter) << name;
    }
    RegistryKey evil = 0;
    EXPECT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Evil", &evil), kRegistryFileNotFound);
    // A carriage return alone stays inside its line: such a name is kept and read back.
    RegistryKey carriage = Create(kRegistryCurrentUser, "Software\\a\rb");
    CloseRegistryKey(carriage);
    // The name is looked up again after its handle was closed, so it must have been stored with
    // the carriage return in place.
    EXPECT_EQ(OpenRegistryKey(kRegistryCurrentUser, "Software\\a\rb", &carriage), kRegistryOk);
    CloseRegistryKey(carriage);
    std::string text;
    EXPECT_EQ(QueryRegistryString(key, "Kept", &text), kRegistryOk);
    EXPECT_EQ(text, "yes");
    CloseRegistryKey(key);
    // A copy kept aside would mean that some read along the way had found a line it could not
    // parse.
    EXPECT_FALSE(std::filesystem::exists(RegistryHivePath(kRegistryCurrentUser) + ".damaged-1"));
}

}  // namespace
