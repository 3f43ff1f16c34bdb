// Resource libraries: lookups without regard to case, the search path, damaged archives; program
// resources; code libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/storage/libraries.h"
#include "tests/pictures/fixtures.h"
#include "tests/support/test_support.h"

namespace {

using pictures_fixtures::MakeZip;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> SampleArchive()
{
    return MakeZip({
        {"BITMAP/Sp92.bmp", Bytes("picture sp92")},
        {"BITMAP/CSM1-1.bmp", Bytes("tool pointer")},
        {"WAVE/boing.wav", Bytes("a sound")},
        {"WAVE/vc22.wav", Bytes("a voice")},
        {"BITMAP/nested/DEEP.bmp", Bytes("too deep")},
        {"BITMAP/", {}},
        {"README", Bytes("not a resource")},
        {"bitmap/SP92.bmp", Bytes("second spelling")},
    });
}

TEST(ResourceLibrary, FindsResourcesWithoutRegardToCase)
{
    std::vector<std::uint8_t> archive = SampleArchive();
    platform::ModuleHandle library = platform::LoadResourceArchive(archive.data(), archive.size());
    ASSERT_NE(library, nullptr);

    struct Case {
        const char* type;
        const char* name;
        const char* expected;  // null: not found
    } cases[] = {
        {"BITMAP", "SP92", "picture sp92"},  // the first of two spellings wins
        {"bitmap", "sp92", "picture sp92"},
        {"Bitmap", "csm1-1", "tool pointer"},
        {"WAVE", "BOING", "a sound"},
        {"wave", "VC22", "a voice"},
        {"WAVE", "SP92", nullptr},  // right name, wrong type
        {"BITMAP", "SP93", nullptr},
        {"BITMAP", "Sp92.bmp", nullptr},  // the extension is not part of the name
        {"BITMAP", "nested/DEEP", nullptr},
        {"BITMAP", "DEEP", nullptr},
        {"BITMAP", "", nullptr},
        {"README", "", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data{1, 2, 3};
        bool found = platform::FindResourceData(library, c.type, c.name, &data);
        EXPECT_EQ(found, c.expected != nullptr) << c.type << "/" << c.name;
        if (c.expected != nullptr)
            EXPECT_EQ(std::string(data.begin(), data.end()), c.expected) << c.type << "/" << c.name;
        else
            EXPECT_TRUE(data.empty()) << c.type << "/" << c.name;
    }
    EXPECT_EQ(platform::ListResources(library, "bitmap"), (std::vector<std::string>{"Sp92", "CSM1-1"}));
    EXPECT_EQ(platform::ListResources(library, "WAVE"), (std::vector<std::string>{"boing", "vc22"}));
    platform::FreeModule(library);
}

TEST(ResourceLibrary, MissingLibraryOrResourceIsPlainNotFound)
{
    std::vector<std::uint8_t> data{9};
    EXPECT_FALSE(platform::FindResourceData(nullptr, "BITMAP", "SP92", &data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(platform::ListResources(nullptr, "BITMAP").size(), 0u);
    std::filesystem::path empty = testing_support::MakeTempDir("no-library");
    testing_support::ScopedCurrentDir cwd(empty);
    EXPECT_EQ(platform::LoadResourceLibrary("NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(platform::LoadResourceLibrary(""), nullptr);
    EXPECT_EQ(platform::LoadResourceLibrary(nullptr), nullptr);
    platform::FreeModule(nullptr);
}

TEST(ResourceLibrary, DamagedArchivesFailToLoadOrLoseTheDamagedEntry)
{
    std::vector<std::uint8_t> good = SampleArchive();
    // Not an archive at all, an empty file, and an archive cut short (its directory is gone).
    for (std::vector<std::uint8_t> bad : {Bytes("BM this is no archive"), std::vector<std::uint8_t>{},
                                          std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)})
        EXPECT_EQ(platform::LoadResourceArchive(bad.data(), bad.size()), nullptr);

    // One entry's stored bytes changed: its checksum fails, so that entry is missing and the rest is there.
    std::vector<std::uint8_t> damaged = good;
    const std::string victim = "a sound";
    auto at = std::search(damaged.begin(), damaged.end(), victim.begin(), victim.end());
    ASSERT_NE(at, damaged.end());
    *at = 'A';
    platform::ModuleHandle library = platform::LoadResourceArchive(damaged.data(), damaged.size());
    ASSERT_NE(library, nullptr);
    std::vector<std::uint8_t> data;
    EXPECT_FALSE(platform::FindResourceData(library, "WAVE", "BOING", &data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(platform::FindResourceData(library, "WAVE", "vc22", &data));
    platform::FreeModule(library);
}

// The archives are found through the data search path: the player's data folder (XDG_DATA_HOME) before
// the installed game directory (XDG_DATA_DIRS, see test_main.cpp), and never the current directory.
TEST(ResourceLibrary, FoundThroughTheDataPathNeverTheCurrentDir)
{
    std::filesystem::path cwdDir = testing_support::MakeTempDir("library-cwd");
    std::filesystem::path dataDir = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "tundrop";
    std::filesystem::create_directories(dataDir);
    testing_support::ScopedCurrentDir cwd(cwdDir);
    std::vector<std::uint8_t> data;

    // Only in the current directory: not found.
    testing_support::WriteFileBytes(cwdDir / "extra.zip", MakeZip({{"BITMAP/Q0.bmp", Bytes("from cwd")}}));
    EXPECT_EQ(platform::LoadResourceLibrary("Extra.dll"), nullptr);

    // In the player's data folder, spelt in another case than asked for.
    testing_support::WriteFileBytes(dataDir / "EXTRA.ZIP", MakeZip({{"BITMAP/Q0.bmp", Bytes("data home")}}));
    platform::ModuleHandle library = platform::LoadResourceLibrary("extra.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(platform::FindResourceData(library, "BITMAP", "q0", &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "data home");
    platform::FreeModule(library);

    // The installed game directory's archive, while the data home has none.
    library = platform::LoadResourceLibrary("TDRgr95.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(platform::ListResources(library, "BITMAP").empty());
    platform::FreeModule(library);

    // The data home's copy wins over the installed one.
    testing_support::WriteFileBytes(dataDir / "TDRgr95.zip", MakeZip({{"BITMAP/Q0.bmp", Bytes("player's")}}));
    library = platform::LoadResourceLibrary("TDRgr95.zip");
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(platform::FindResourceData(library, "BITMAP", "Q0", &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "player's");
    platform::FreeModule(library);

    // A damaged first copy is a library that fails to load; the good one further down is not silently used.
    testing_support::WriteFileBytes(dataDir / "TDRgr95.zip", Bytes("damaged"));
    EXPECT_EQ(platform::LoadResourceLibrary("TDRgr95.dll"), nullptr);
    std::filesystem::remove(dataDir / "TDRgr95.zip");
    std::filesystem::remove(dataDir / "EXTRA.ZIP");
}

TEST(ProgramResources, FoundWithoutRegardToCaseLatestTableWins)
{
    static const std::uint8_t first[] = {1, 2};
    static const std::uint8_t second[] = {3};
    static const platform::ProgramResource tableA[] = {{"BITMAP", "TESTPIC", first, sizeof first},
                                                       {"WAVE", "TESTPIC", second, sizeof second}};
    static const platform::ProgramResource tableB[] = {{"bitmap", "testpic", second, sizeof second}};
    platform::RegisterProgramResources(tableA, 2);
    const platform::ProgramResource* found = platform::FindProgramResource("Bitmap", "TestPic");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->data, first);
    EXPECT_EQ(platform::FindProgramResource("WAVE", "testpic")->data, second);
    EXPECT_EQ(platform::FindProgramResource("BITMAP", "NOSUCH"), nullptr);
    platform::RegisterProgramResources(tableB, 1);
    EXPECT_EQ(platform::FindProgramResource("BITMAP", "TESTPIC")->data, second);
    EXPECT_EQ(platform::FindProgramResource(nullptr, "TESTPIC"), nullptr);
}

TEST(CodeLibrary, EntryPointsOfAPresentLibraryAndNothingOfAnAbsentOne)
{
    platform::ModuleHandle maths = platform::LoadCodeLibrary("libm.so.6");
    ASSERT_NE(maths, nullptr);
    using Cosine = double (*)(double);
    auto cosine = reinterpret_cast<Cosine>(platform::FindEntryPoint(maths, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(platform::FindEntryPoint(maths, "no_such_entry_point"), nullptr);
    std::vector<std::uint8_t> data;
    EXPECT_FALSE(platform::FindResourceData(maths, "BITMAP", "X", &data));
    platform::FreeModule(maths);
    EXPECT_EQ(platform::LoadCodeLibrary("iforce.dll"), nullptr);
    EXPECT_EQ(platform::FindEntryPoint(nullptr, "cos"), nullptr);
}

}  // namespace
