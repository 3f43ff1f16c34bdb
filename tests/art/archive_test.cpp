// The graphics archive TDRgr95.zip: every picture the game asks for is there as an 8-bit BMP in the game
// palette, the palette keeps its fixed roles, the backgrounds alone use the cycling range, and the generator
// writes the same bytes every time.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/gfx/palette.h"
#include "platform/storage/bitmap.h"
#include "platform/storage/libraries.h"
#include "platform/video/video.h"
#include "program_resources.h"
#include "tests/support/test_support.h"

namespace {

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every picture name the game loads, as the catalogue table and the background table spell them.
std::vector<std::string> CatalogueNames()
{
    std::vector<std::string> names;
    auto range = [&](const std::string& prefix, int from, int to, const std::string& suffix = "") {
        for (int i = from; i <= to; ++i) names.push_back(prefix + std::to_string(i) + suffix);
    };
    range("Q", 0, 7);
    names.insert(names.end(), {"ST4", "ST1", "BLANK", "SGUP", "CSUP", "SGDOWN", "CSDOWN", "CB", "STRIPES1"});
    range("SP", 8, 13);
    range("SP", 18, 27);
    range("SP", 32, 33);
    range("SP", 41, 55);
    names.insert(names.end(), {"SP67", "SP74", "SP75"});
    range("STAR", 1, 18);
    range("SSTAR", 1, 18);
    names.insert(names.end(), {"GAMEBY", "DIAMOND", "GREENBALL", "NUMONE", "NUMTWO", "NUMTHREE", "NUMFOUR", "NUMFIVE",
                               "NUMSIX", "NUMSEVEN", "NUMEIGHT", "SUPER", "SCORE"});
    range("SC", 0, 9);
    names.insert(names.end(), {"BLK1", "BLK2", "BLK3"});
    range("SP", 92, 132);
    names.insert(names.end(), {"SP135", "SP136", "LV", "LD", "ST"});
    for (const char* kind : {"SF", "SSF"}) {
        for (int k = 1; k <= 3; ++k) range(std::string(kind) + std::to_string(k), 1, 4);
    }
    names.insert(names.end(),
                 {"GRBOX",   "LSNOW",  "TDRNAME",  "BigPen", "BIGBIRD", "BIGSEAL", "BIGSNOWY", "LD1", "LV1",
                  "OPTIONS", "START1", "CONTROLS", "CREW",   "CR1",     "CR2",     "CR3",      "CR4", "CAST",
                  "NIBBET",  "SBALLS", "SNOWY",    "ICY",    "SAM",     "BANDB",   "QRX"});
    range("GSP", 46, 53);
    names.insert(names.end(), {"SMOUSE", "QT1", "QT2"});
    range("D", 1, 9);
    for (int d = 1; d <= 4; ++d) range("MC" + std::to_string(d), 1, 3);
    range("CSBAR", 1, 3);
    names.push_back("BOXIN");
    for (int t : {1, 2, 3, 4, 5, 9, 10, 11}) range("CSM" + std::to_string(t) + "-", 1, 3);
    names.insert(names.end(), {"CSM6", "CSM7", "CSM8"});
    return names;
}

const std::vector<std::string> kBackgrounds = {"QRXBKG", "TDRBKG1", "BG1", "BG2", "BG3",     "BG4",
                                               "BG5",    "BG6",     "BG7", "BG8", "BIGBLANK"};

struct Bmp {
    int w = 0, h = 0;
    std::vector<gfx::Rgb> table;
    std::vector<std::uint8_t> px;  // top row first
};

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Parses an 8-bit BI_RGB bottom-up BMP; an empty error string when it is one.
std::string ParseBmp(const std::vector<std::uint8_t>& b, Bmp* out)
{
    if (b.size() < 54 + 1024 || b[0] != 'B' || b[1] != 'M') return "not a BMP";
    if (U32(b, 2) != b.size()) return "file size field differs from the size";
    if (U32(b, 14) != 40) return "not a BITMAPINFOHEADER";
    const std::int32_t w = static_cast<std::int32_t>(U32(b, 18)), h = static_cast<std::int32_t>(U32(b, 22));
    if (w <= 0 || h <= 0) return "not a bottom-up picture with a positive size";
    if ((b[28] | (b[29] << 8)) != 8) return "not 8 bits per pixel";
    if (U32(b, 30) != 0) return "compressed";
    if (U32(b, 46) != 256 && U32(b, 46) != 0) return "colour table is not 256 entries";
    const std::uint32_t offset = U32(b, 10);
    const std::size_t stride = (static_cast<std::size_t>(w) + 3) & ~static_cast<std::size_t>(3);
    if (offset != 54 + 1024 || b.size() < offset + stride * h) return "pixel data misplaced or short";
    out->w = w, out->h = h;
    out->table.clear();
    for (int i = 0; i < 256; ++i) out->table.push_back({b[54 + 4 * i + 2], b[54 + 4 * i + 1], b[54 + 4 * i]});
    out->px.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out->px[static_cast<std::size_t>(y) * w + x] = b[offset + (h - 1 - y) * stride + x];
    }
    return "";
}

// The archive's BITMAP entries by upper-case name.
std::map<std::string, std::vector<std::uint8_t>> ReadArchive(const std::string& path)
{
    std::map<std::string, std::vector<std::uint8_t>> entries;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!z) return entries;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        std::string name = st.name;
        if (Upper(name).rfind("BITMAP/", 0) != 0 || name.size() < 11 || Upper(name.substr(name.size() - 4)) != ".BMP")
            continue;
        std::vector<std::uint8_t> bytes(st.size);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        const zip_int64_t got = zip_fread(f, bytes.data(), bytes.size());
        zip_fclose(f);
        if (got == static_cast<zip_int64_t>(bytes.size())) entries[Upper(name.substr(7, name.size() - 11))] = bytes;
    }
    zip_close(z);
    return entries;
}

class ArtArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        archive_ = new std::map<std::string, std::vector<std::uint8_t>>(
            ReadArchive((testing_support::GameDir() / "TDRgr95.zip").string()));
    }
    static void TearDownTestSuite()
    {
        delete archive_;
        archive_ = nullptr;
    }
    static std::map<std::string, std::vector<std::uint8_t>>* archive_;
};
std::map<std::string, std::vector<std::uint8_t>>* ArtArchiveTest::archive_ = nullptr;

TEST_F(ArtArchiveTest, EveryCatalogueNameAndBackgroundIsAnEightBitPictureInTheGamePalette)
{
    ASSERT_FALSE(archive_->empty()) << "TDRgr95.zip missing or unreadable in " << testing_support::GameDir();
    const auto& pal = gfx::Palette();
    std::vector<std::string> all = CatalogueNames();
    all.insert(all.end(), kBackgrounds.begin(), kBackgrounds.end());
    for (const std::string& name : all) {
        auto it = archive_->find(Upper(name));
        ASSERT_NE(it, archive_->end()) << name << " is not in the archive";
        Bmp bmp;
        const std::string error = ParseBmp(it->second, &bmp);
        ASSERT_EQ(error, "") << name;
        for (int i = 0; i < 256; ++i) {
            ASSERT_TRUE(bmp.table[i].r == pal[i].r && bmp.table[i].g == pal[i].g && bmp.table[i].b == pal[i].b)
                << name << " colour " << i << " differs from the game palette";
        }
    }
    for (const std::string& name : kBackgrounds) {
        Bmp bmp;
        ASSERT_EQ(ParseBmp(archive_->at(Upper(name)), &bmp), "");
        EXPECT_EQ(bmp.w, 640) << name;
        EXPECT_EQ(bmp.h, 480) << name;
    }
}

TEST_F(ArtArchiveTest, OnlyBackgroundsPaintTheCyclingRangeAndTheyUseItWhereTheGradientFlows)
{
    const std::set<std::string> backgrounds = [] {
        std::set<std::string> s;
        for (const std::string& b : kBackgrounds) s.insert(Upper(b));
        return s;
    }();
    for (const auto& [name, bytes] : *archive_) {
        Bmp bmp;
        ASSERT_EQ(ParseBmp(bytes, &bmp), "") << name;
        const std::size_t cycling =
            static_cast<std::size_t>(std::count_if(bmp.px.begin(), bmp.px.end(), [](std::uint8_t v) {
                return v >= gfx::kCycleFirst && v <= gfx::kCycleLast;
            }));
        if (name == "ALL2") continue;  // the palette swatch shows every entry
        if (!backgrounds.count(name)) {
            EXPECT_EQ(cycling, 0u) << name << " paints the cycling range";
        } else if (name == "BIGBLANK") {
            EXPECT_TRUE(std::all_of(bmp.px.begin(), bmp.px.end(), [](std::uint8_t v) { return v == 0; }))
                << "BIGBLANK is not black";
        } else {
            // Every other background flows in a good part of the picture (4 %), with most of the range, so
            // that the whole gradient shows.
            EXPECT_GT(cycling, bmp.px.size() / 25) << name;
            std::set<std::uint8_t> used(bmp.px.begin(), bmp.px.end());
            int inRange = 0;
            for (int i = gfx::kCycleFirst; i <= gfx::kCycleLast; ++i)
                inRange += used.count(static_cast<std::uint8_t>(i)) ? 1 : 0;
            EXPECT_GE(inRange, 35) << name;
            // A round's background keeps the flowing colour above the board: from row 125 down, where
            // the board stands, it is fixed (a tessel over flowing colour would be hard to read).
            if (name.rfind("BG", 0) == 0) {
                std::size_t below = 0;
                for (int y = 125; y < bmp.h; ++y) {
                    for (int x = 0; x < bmp.w; ++x) {
                        std::uint8_t v = bmp.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(bmp.w) +
                                                static_cast<std::size_t>(x)];
                        below += v >= gfx::kCycleFirst && v <= gfx::kCycleLast ? 1 : 0;
                    }
                }
                EXPECT_EQ(below, 0u) << name << " flows behind the board";
            }
        }
    }
}

TEST(ArtPaletteTest, FixedRolesOfTheGamePalette)
{
    const auto& pal = gfx::Palette();
    const gfx::Rgb kStatic[20] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                  {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                                  {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                                  {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 20; ++i) {
        const int index = i < 10 ? i : 236 + i;
        EXPECT_TRUE(pal[index].r == kStatic[i].r && pal[index].g == kStatic[i].g && pal[index].b == kStatic[i].b)
            << index;
    }
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t rgb = (pal[i].r << 16) | (pal[i].g << 8) | pal[i].b;
        EXPECT_TRUE(seen.insert(rgb).second) << "entry " << i << " repeats an earlier colour";
        if (i != 0) {
            EXPECT_NE(rgb, 0u) << "entry " << i << " is pure black";
        }
    }
    // The outline is dark but not black, so it is never taken for transparency.
    const gfx::Rgb o = pal[gfx::kOutline];
    EXPECT_LT(o.r + o.g + o.b, 120);
    // Ramps run from dark to light.
    for (int r = 0; r < gfx::kRampCount; ++r) {
        const gfx::RampInfo& info = gfx::GetRamp(static_cast<gfx::Ramp>(r));
        const gfx::Rgb lo = pal[info.first], hi = pal[info.first + info.count - 1];
        EXPECT_LT(lo.r + lo.g + lo.b, hi.r + hi.g + hi.b) << info.name;
        EXPECT_TRUE(info.first + info.count <= gfx::kCycleFirst || info.first > gfx::kCycleLast)
            << info.name << " overlaps the cycling range";
        EXPECT_TRUE(info.first > 11 && info.first + info.count <= 246) << info.name << " overlaps a fixed entry";
    }
}

TEST(ArtPaletteTest, ProgramResourceAll2CarriesThePaletteAndMatchesTheArchive)
{
    ASSERT_EQ(assets::kProgramResourceCount, 1u);
    const platform::ProgramResource& r = assets::kProgramResources[0];
    EXPECT_STREQ(r.type, "BITMAP");
    EXPECT_STREQ(r.name, "ALL2");
    const std::vector<std::uint8_t> bytes(r.data, r.data + r.size);
    Bmp bmp;
    ASSERT_EQ(ParseBmp(bytes, &bmp), "");
    EXPECT_EQ(bmp.w, 40);
    EXPECT_EQ(bmp.h, 40);
    const auto& pal = gfx::Palette();
    for (int i = 0; i < 256; ++i) {
        EXPECT_TRUE(bmp.table[i].r == pal[i].r && bmp.table[i].g == pal[i].g && bmp.table[i].b == pal[i].b) << i;
    }
    const auto archive = ReadArchive((testing_support::GameDir() / "TDRgr95.zip").string());
    ASSERT_TRUE(archive.count("ALL2"));
    EXPECT_EQ(archive.at("ALL2"), bytes);
}

// Tessels must tile the board: with tessel sprites centred on cells (130 + 30X, 54 + 38Y), a tessel and its
// diagonal neighbours leave no hole between them, for every shape and state, and a standing Nibbet's feet
// rest on the top face (the lowest opaque row of his picture lies within the top face's rows).
TEST_F(ArtArchiveTest, TesselsTileTheBoardAndNibbetStandsOnThem)
{
    for (int shape = 1; shape <= 11; ++shape) {
        for (int state = 0; state < 3; ++state) {
            const int n = 85 + 4 * shape + state;
            const std::string name = shape == 1 ? "BLK" + std::to_string(state + 1) : "SP" + std::to_string(n);
            Bmp t;
            ASSERT_EQ(ParseBmp(archive_->at(name), &t), "") << name;
            EXPECT_EQ(t.w, 60) << name;
            // The top face under Nibbet's feet (11 pixels above the picture's centre) is solid.
            EXPECT_NE(t.px[static_cast<std::size_t>(t.h / 2 - 11) * t.w + t.w / 2], 0) << name;
            // A diamond of four tessels: top (X, Y), left and right (X -+ 1, Y + 1), bottom (X, Y + 2).
            std::vector<std::uint8_t> board(300 * 300, 0);
            const int centres[4][2] = {{150, 100}, {120, 138}, {180, 138}, {150, 176}};
            for (const auto& c : centres) {
                for (int y = 0; y < t.h; ++y) {
                    for (int x = 0; x < t.w; ++x) {
                        const std::uint8_t v = t.px[static_cast<std::size_t>(y) * t.w + x];
                        if (v) board[static_cast<std::size_t>(c[1] - t.h / 2 + y) * 300 + c[0] - t.w / 2 + x] = v;
                    }
                }
            }
            // Blocks and pyramids (shapes 1-5) close the board between the four centres; round and
            // six-sided shapes leave their corners open by design.
            int holes = 0;
            for (int y = 110; y <= 170; ++y) {
                for (int x = 135; x <= 165; ++x) holes += board[static_cast<std::size_t>(y) * 300 + x] == 0 ? 1 : 0;
            }
            if (shape <= 5) {
                EXPECT_EQ(holes, 0) << name << " leaves holes between neighbours";
            }
        }
    }
    // Creatures stand on the top face of the tessel of their cell (Y = 0): the game fixes each picture's
    // centre, so the lowest opaque row of the picture must fall in the middle of the face's rows.
    Bmp tessel;
    ASSERT_EQ(ParseBmp(archive_->at("BLK1"), &tessel), "");
    int vertex = 0;
    while (vertex < tessel.h && tessel.px[static_cast<std::size_t>(vertex) * tessel.w + tessel.w / 2] == 0) ++vertex;
    const int faceTop = 54 - tessel.h / 2 + vertex;  // the face is 29 rows high
    auto lowestRow = [](const Bmp& b) {
        int row = -1;
        for (int y = 0; y < b.h; ++y) {
            for (int x = 0; x < b.w; ++x) {
                if (b.px[static_cast<std::size_t>(y) * b.w + x]) row = y;
            }
        }
        return row;
    };
    // Centre rules: Nibbet stands at 18; a snow ball rests when its lower edge reaches 46, the chaser hatches
    // 4 below the ball's centre, the seal lands when its lower edge reaches 58 (the height of picture 10).
    Bmp ball, seal10;
    ASSERT_EQ(ParseBmp(archive_->at("SP41"), &ball), "");
    ASSERT_EQ(ParseBmp(archive_->at("SP10"), &seal10), "");
    const int ballCentre = 46 - ball.h / 2;
    const struct {
        const char* name;
        int centre;
    } standing[] = {{"Q0", 18},
                    {"Q2", 18},
                    {"Q4", 18},
                    {"Q6", 18},
                    {"SP41", ballCentre},
                    {"SP18", ballCentre + 4},
                    {"SP20", ballCentre + 4},
                    {"SP22", ballCentre + 4},
                    {"SP24", ballCentre + 4},
                    {"SP9", 58 - seal10.h / 2},
                    {"SP10", 58 - seal10.h / 2}};
    for (const auto& c : standing) {
        Bmp b;
        ASSERT_EQ(ParseBmp(archive_->at(c.name), &b), "") << c.name;
        const int feet = c.centre - b.h / 2 + lowestRow(b);
        EXPECT_GE(feet, faceTop + 8) << c.name << " floats behind the top face";
        EXPECT_LE(feet, faceTop + 22) << c.name << " stands in front of the top face";
    }
}

// The game reads the archive through the platform's resource library and bitmap reader: every name (asked
// for in lower case, as names match without regard to case) decodes as an indexed 8-bit picture, and nearest
// colour matching against the palette maps every entry back to itself, so pictures keep their exact indices.
TEST(ArtReaderTest, EveryPictureLoadsThroughTheResourceLibraryInItsOwnColours)
{
    const std::vector<std::uint8_t> zip = testing_support::ReadFileBytes(testing_support::GameDir() / "TDRgr95.zip");
    platform::ModuleHandle library = platform::LoadResourceArchive(zip.data(), zip.size());
    ASSERT_NE(library, nullptr);
    std::vector<std::string> all = CatalogueNames();
    all.insert(all.end(), kBackgrounds.begin(), kBackgrounds.end());
    for (const std::string& name : all) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        platform::Bitmap bmp;
        ASSERT_TRUE(platform::LoadBitmapResource(library, lower.c_str(), &bmp)) << name;
        EXPECT_TRUE(bmp.indexed) << name;
        EXPECT_EQ(bmp.bitsPerPixel, 8) << name;
        EXPECT_EQ(bmp.colourCount, 256) << name;
    }
    platform::Bitmap all2;
    ASSERT_TRUE(platform::LoadBitmapResource(library, "ALL2", &all2));
    platform::Palette pal;
    for (int i = 0; i < 256; ++i) pal[i] = all2.colours[i];
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(platform::NearestPaletteIndex(pal, pal[i].red, pal[i].green, pal[i].blue), i) << "entry " << i;
    }
    platform::Palette system;
    platform::GetSystemStaticColours(system);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255}) {
        EXPECT_TRUE(pal[i].red == system[i].red && pal[i].green == system[i].green && pal[i].blue == system[i].blue)
            << i;
    }
    platform::FreeModule(library);
}

TEST(ArtGeneratorTest, TwoRunsWriteTheSameArchiveAsTheBuild)
{
    const auto a = testing_support::MakeTempDir("art-a"), b = testing_support::MakeTempDir("art-b");
    for (const auto& dir : {a, b}) {
        const std::string command =
            std::string("\"") + TDR_GEN_GFX + "\" --zip \"" + (dir / "TDRgr95.zip").string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const auto first = testing_support::ReadFileBytes(a / "TDRgr95.zip");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, testing_support::ReadFileBytes(b / "TDRgr95.zip"));
    EXPECT_EQ(first, testing_support::ReadFileBytes(testing_support::GameDir() / "TDRgr95.zip"));
}

}  // namespace
