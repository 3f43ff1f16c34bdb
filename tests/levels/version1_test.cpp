// Version-1 sets: the text reader and the conversion examples.
#include "game/levels/version1.h"

#include <gtest/gtest.h>

#include <string>

#include "game/levels/round_io.h"
#include "platform/storage/profile.h"
#include "tests/support/test_support.h"

namespace {

using levels::Version1;

// A version-1 file whose rounds are given by `rounds` (7 rows each, in file order); the rest empty.
std::string Version1Text(const std::vector<std::vector<std::string>>& rounds, const char* lineEnd = "\r\n")
{
    std::string text;
    for (int r = 0; r < 32; ++r) {
        for (int row = 0; row < 7; ++row) {
            if (r < static_cast<int>(rounds.size()))
                text += rounds[static_cast<std::size_t>(r)][static_cast<std::size_t>(row)];
            text += lineEnd;
        }
        text += "----";
        text += lineEnd;
    }
    return text;
}

// Converts `text` into a new file and returns its path.
std::string Convert(const std::string& text, const char* label)
{
    auto dir = testing_support::MakeTempDir(label);
    std::string path = (dir / "converted.tdr").string();
    levels::ParseVersion1Set(text.data(), text.size(), &Version1);
    levels::Layout = levels::RoundLayout{};
    levels::SetText(levels::Set.path, levels::kPathLength, path.c_str());
    levels::Set.currentLevel = 2;
    levels::Set.currentRound = 3;
    levels::WriteConvertedSet();
    EXPECT_EQ(levels::Set.currentLevel, 2);  // restored afterwards
    EXPECT_EQ(levels::Set.currentRound, 3);
    return path;
}

int Int(const std::string& path, const char* section, const char* key)
{
    return platform::GetProfileInt(section, key, -999, path.c_str());
}

std::string Text(const std::string& path, const char* section, const char* key)
{
    char buffer[64];
    platform::GetProfileString(section, key, "<missing>", buffer, sizeof buffer, path.c_str());
    return buffer;
}

TEST(Version1, ReaderKeepsNineteenCharactersAndContinuesLongLines)
{
    // Row 1 is 30 characters: 21 are one read (19 kept), the rest is read as row 2.
    std::string text = std::string(30, '.') + "\r\nsecond\r\n";
    levels::ParseVersion1Set(text.data(), text.size(), &Version1);
    EXPECT_EQ(std::string(Version1.rows[0][0][0]), std::string(19, '.'));
    EXPECT_EQ(std::string(Version1.rows[0][0][1]), std::string(9, '.') + "\n");
    EXPECT_EQ(std::string(Version1.rows[0][0][2]), "second\n");
    EXPECT_EQ(std::string(Version1.rows[7][3][6]), "");  // missing lines are empty
    // Ctrl+Z ends the text, as in text mode.
    std::string stopped = "..\x1a..\r\nlost\r\n";
    levels::ParseVersion1Set(stopped.data(), stopped.size(), &Version1);
    EXPECT_EQ(std::string(Version1.rows[0][0][0]), "..");
    EXPECT_EQ(std::string(Version1.rows[0][0][1]), "");
}

TEST(Version1, ConversionExamples)
{
    std::vector<std::vector<std::string>> rounds(3, std::vector<std::string>(7, ""));
    // Round 1: marks at column 3, tessels, a mark beyond column 15, digits 1 and 3 without 2.
    rounds[0][0] = "A.+/...........+X+";  // column 16 and beyond are not looked at
    rounds[0][1] = "...Q";
    rounds[0][2] = "...U...W";
    rounds[0][3] = "...*.1.3";
    rounds[0][6] = "...............*.*";  // column 15 counts, column 17 does not
    // Round 2: no Q, so Nibbet's start and the birds' landing come from round 1.
    rounds[1][0] = "..*.2";
    std::string path = Convert(Version1Text(rounds), "v1-examples");

    EXPECT_EQ(Text(path, "Options", "Name"), "Version 1 Levels");
    EXPECT_EQ(Text(path, "Options", "By"), "QRX/Bellwyn");
    EXPECT_EQ(Text(path, "Options", "MustScroll"), "N");
    EXPECT_EQ(Int(path, "Options", "Version"), 2);

    const char* r1 = "Level1Round1";
    EXPECT_EQ(Text(path, r1, "Line01"), "A.+/...........+AAAAAAAAAAAAAAAAAAAAAAAA");
    EXPECT_EQ(Int(path, r1, "StartNibbetX"), 4);
    EXPECT_EQ(Int(path, r1, "StartNibbetY"), 2);
    EXPECT_EQ(Int(path, r1, "StartUggX"), 2);
    EXPECT_EQ(Int(path, r1, "StartUggY"), 3);
    EXPECT_EQ(Int(path, r1, "StartWWX"), 6);
    EXPECT_EQ(Int(path, r1, "SpinStartX1"), 3);
    EXPECT_EQ(Int(path, r1, "SpinStartY1"), 4);
    EXPECT_EQ(Int(path, r1, "SpinStartX2"), 15);
    EXPECT_EQ(Int(path, r1, "Spinners"), 2);
    EXPECT_EQ(Text(path, r1, "SpinType1"), "R");
    EXPECT_EQ(Int(path, r1, "SpinStopX1"), 4);  // every bird lands on Nibbet's start
    EXPECT_EQ(Int(path, r1, "SpinStopY2"), 2);
    EXPECT_EQ(Int(path, r1, "BallStarts"), 3);
    EXPECT_EQ(Int(path, r1, "BallStartX1"), 4);
    EXPECT_EQ(Int(path, r1, "BallStartX3"), 6);
    EXPECT_EQ(Int(path, r1, "BallStartX2"), 0);  // entry 2 keeps what it held before (nothing yet)
    for (const char* key : {"Line08", "Line09", "Line10"}) EXPECT_EQ(Text(path, r1, key), std::string(40, 'A'));
    EXPECT_EQ(Int(path, r1, "TesselShape"), 1);
    EXPECT_EQ(Int(path, r1, "BackgroundColor"), 1);

    const char* r2 = "Level1Round2";
    EXPECT_EQ(Int(path, r2, "StartNibbetX"), 4);  // inherited
    EXPECT_EQ(Int(path, r2, "SpinStopX1"), 4);
    EXPECT_EQ(Int(path, r2, "SpinStartX1"), 2);
    EXPECT_EQ(Int(path, r2, "BallStarts"), 2);
    EXPECT_EQ(Int(path, r2, "BallStartX1"), 4);  // entry 1 as round 1 left it
    EXPECT_EQ(Int(path, r2, "BallStartX2"), 3);

    // A round with no marks at all still gets every key, with the inherited starts.
    EXPECT_EQ(Int(path, "Level8Round4", "StartUggX"), 2);
    EXPECT_EQ(Int(path, "Level8Round4", "Spinners"), 0);
    EXPECT_EQ(Int(path, "Level8Round4", "TesselShape"), 32 % 11);  // k = 31: 31 mod 11 + 1
}

// A converted section has the keys of a saved round in the saved order: the lines, the snow balls, the
// Icys' and Nibbet's starts, the birds, then the counts and the looks.
TEST(Version1, ConvertedSectionsHaveTheSavedKeyOrder)
{
    std::vector<std::vector<std::string>> rounds(1, std::vector<std::string>(7, ""));
    rounds[0][0] = "..Q.U..W";
    rounds[0][1] = "*.1.*.3";
    std::string path = Convert(Version1Text(rounds), "v1-order");
    std::string text = testing_support::ReadFileText(path);

    auto keysOf = [&](const std::string& section) {
        std::vector<std::string> keys;
        std::size_t at = text.find("[" + section + "]\r\n");
        if (at == std::string::npos) return keys;
        at = text.find('\n', at) + 1;
        while (at < text.size() && text[at] != '[') {
            std::size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            keys.push_back(line.substr(0, line.find('=')));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return keys;
    };
    std::vector<std::string> expected = {"MustScroll", "By", "Name", "Version"};
    EXPECT_EQ(keysOf("Options"), expected);

    expected.clear();
    for (int row = 1; row <= 10; ++row) expected.push_back((row < 10 ? "Line0" : "Line") + std::to_string(row));
    for (const char* key :
         {"BallStartX1", "BallStartY1", "BallStartX2", "BallStartY2",  "BallStartX3",  "BallStartY3",    "StartWWX",
          "StartWWY",    "StartUggX",   "StartUggY",   "StartNibbetX", "StartNibbetY", "SpinStartX1",    "SpinStartY1",
          "SpinType1",   "SpinStopX1",  "SpinStopY1",  "SpinStartX2",  "SpinStartY2",  "SpinType2",      "SpinStopX2",
          "SpinStopY2",  "BallStarts",  "Spinners",    "TesselShape",  "Background",   "BackgroundColor"}) {
        expected.push_back(key);
    }
    EXPECT_EQ(keysOf("Level1Round1"), expected);
    EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos) << "no blank line between sections";
}

TEST(Version1, AtMostTenBirdsPerRound)
{
    std::vector<std::vector<std::string>> rounds(1, std::vector<std::string>(7, ""));
    rounds[0][0] = "****************";
    rounds[0][1] = "****************";
    std::string path = Convert(Version1Text(rounds, "\n"), "v1-birds");
    EXPECT_EQ(Int(path, "Level1Round1", "Spinners"), 10);
    EXPECT_EQ(Int(path, "Level1Round1", "SpinStartX:"), 9);
    EXPECT_EQ(Text(path, "Level1Round1", "SpinStartX;"), "<missing>");
}

}  // namespace
