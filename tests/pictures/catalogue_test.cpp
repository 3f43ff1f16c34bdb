// The image catalogue over a headless display: the library-then-file fallback, slot loading and freeing,
// colour matching of the transparent colour, LoadCatalogue's order and memory placement, the restore after
// a loss, and the start-up messages of missing resource libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/ui/message_dialogs.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/pictures/fixtures.h"
#include "tests/support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define TDR_TEST_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TDR_TEST_HAS_ASAN 1
#endif
#endif
#if TDR_TEST_HAS_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

using pictures_fixtures::MakeZip;
using pictures_fixtures::SolidBmp;

struct ShownMessage {
    std::string title, text;
};
std::vector<ShownMessage> g_messages;
int RecordMessage(const char* text, const char* title, bool)
{
    g_messages.push_back({title, text});
    return ui::kYes;
}

// A colour of the loaded palette and the entry it must become: the lowest entry of exactly that colour.
struct PaletteColour {
    std::uint8_t red, green, blue;
    int index;
};
PaletteColour ColourOfEntry(int entry)
{
    const platform::PaletteEntry& e = display::LoadedPalette[entry];
    int lowest = entry;
    for (int i = 0; i < entry; ++i)
        if (display::LoadedPalette[i].red == e.red && display::LoadedPalette[i].green == e.green &&
            display::LoadedPalette[i].blue == e.blue) {
            lowest = i;
            break;
        }
    return {e.red, e.green, e.blue, lowest};
}
std::vector<std::uint8_t> SolidOf(int width, int height, const PaletteColour& c)
{
    return SolidBmp(width, height, c.red, c.green, c.blue);
}

// Whether the memory of a surface was given back. The test suite runs under the address sanitizer, whose
// quarantine keeps freed memory poisoned; without it this cannot be told and the check is left out.
#if TDR_TEST_HAS_ASAN
constexpr bool kCanTellRelease = true;
bool Released(const platform::Surface* surface) { return __asan_address_is_poisoned(surface) != 0; }
#else
constexpr bool kCanTellRelease = false;
bool Released(const platform::Surface*) { return false; }
#endif

// Every pixel of the surface inside its width (not the pitch's padding) equals `index`.
bool AllPixels(const platform::Surface* surface, int index)
{
    if (surface == nullptr) return false;
    for (int y = 0; y < surface->height; ++y)
        for (int x = 0; x < surface->width; ++x)
            if (surface->pixels[static_cast<std::size_t>(y) * surface->pitch + x] != index) return false;
    return true;
}

class Catalogue : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        platform::UseSimulatedClock(true);
        display::RegisterProgramPictures();
        ASSERT_TRUE(platform::CreateMainWindow("pictures", platform::DefaultWindowProcedure));
        ui::SetMessageDialogHook(RecordMessage);
        ASSERT_TRUE(display::SetUpDisplay());
    }
    static void TearDownTestSuite()
    {
        display::FreeAllImageSlots();
        platform::ReleasePrimarySurface();
        display::BackBuffer = nullptr;
        platform::ReleaseDisplay();
        platform::DestroyMainWindow();
        ui::SetMessageDialogHook(nullptr);
    }
    void SetUp() override
    {
        // Picture files of a name are data files: the player's data folder is searched first.
        dir_ = testing_support::PlayerDataDir();
        frame::QuitRequested = 0;
        settings::Settings.graphicAcceleration = 1;
        g_messages.clear();
        red_ = ColourOfEntry(249);  // a static colour
        green_ = ColourOfEntry(250);
        other_ = ColourOfEntry(120);  // an art colour
        black_ = ColourOfEntry(0);
    }
    void TearDown() override
    {
        display::FreeAllImageSlots();
        for (display::ImageRecord& record : display::Images) record = display::ImageRecord{};
        UseLibrary({});
        std::filesystem::remove_all(dir_);
    }
    // Makes `entries` the graphics library (none for an empty list).
    void UseLibrary(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries)
    {
        platform::FreeModule(frame::GraphicsLibrary);
        frame::GraphicsLibrary = nullptr;
        if (entries.empty()) return;
        library_ = MakeZip(entries);
        frame::GraphicsLibrary = platform::LoadResourceArchive(library_.data(), library_.size());
        ASSERT_NE(frame::GraphicsLibrary, nullptr);
    }

    std::filesystem::path dir_;
    std::vector<std::uint8_t> library_;
    PaletteColour red_{}, green_{}, other_{}, black_{};
};

TEST_F(Catalogue, LibraryFirstThenABitmapFileOfThatName)
{
    UseLibrary({{"BITMAP/Q0.bmp", SolidOf(2, 3, red_)}, {"BITMAP/SP9.bmp", {'n', 'o', 't'}}});
    testing_support::WriteFileBytes(dir_ / "Q0", SolidOf(4, 4, green_));
    testing_support::WriteFileBytes(dir_ / "SP8", SolidOf(5, 1, green_));

    display::LoadImageSlot(0, "q0");  // the library's, found without regard to case
    ASSERT_NE(display::Images[0].Surface, nullptr);
    EXPECT_EQ(display::Images[0].Width, 2);
    EXPECT_EQ(display::Images[0].Height, 3);
    EXPECT_STREQ(display::Images[0].PictureName, "q0");
    EXPECT_TRUE(AllPixels(display::Images[0].Surface, red_.index));

    display::LoadImageSlot(8, "SP8");  // not in the library: the file
    ASSERT_NE(display::Images[8].Surface, nullptr);
    EXPECT_EQ(display::Images[8].Width, 5);
    EXPECT_TRUE(AllPixels(display::Images[8].Surface, green_.index));

    // Damaged in the library and no file; missing everywhere: no surface, the name is kept for later.
    display::LoadImageSlot(9, "SP9");
    display::LoadImageSlot(10, "SP10");
    EXPECT_EQ(display::Images[9].Surface, nullptr);
    EXPECT_EQ(display::Images[10].Surface, nullptr);
    EXPECT_STREQ(display::Images[10].PictureName, "SP10");

    // A surface of its own (a background) touches no slot.
    platform::Surface* own = display::MakeImageSurface(-1, "Q0");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->width, 2);
    platform::ReleaseSurface(own);
    EXPECT_STREQ(display::Images[0].PictureName, "q0");
}

TEST_F(Catalogue, WithoutTheLibraryImageZeroShowsTheFileQ0)
{
    testing_support::WriteFileBytes(dir_ / "Q0", SolidOf(3, 2, other_));
    display::LoadImageSlot(0, "Q0");
    ASSERT_NE(display::Images[0].Surface, nullptr);
    EXPECT_EQ(display::Images[0].Surface->width, 3);
    EXPECT_EQ(display::Images[0].Surface->height, 2);
    EXPECT_TRUE(AllPixels(display::Images[0].Surface, other_.index));
}

TEST_F(Catalogue, OnePixelPictureGivesAOnePixelSurface)
{
    UseLibrary({{"BITMAP/DOT.bmp", SolidOf(1, 1, other_)}});
    display::LoadImageSlot(42, "DOT");
    ASSERT_NE(display::Images[42].Surface, nullptr);
    EXPECT_EQ(display::Images[42].Surface->width, 1);
    EXPECT_EQ(display::Images[42].Surface->height, 1);
    EXPECT_EQ(display::Images[42].Width, 1);
    EXPECT_EQ(display::Images[42].Height, 1);
    EXPECT_TRUE(AllPixels(display::Images[42].Surface, other_.index));
}

TEST_F(Catalogue, LoadingASlotTwiceReplacesAndReleasesTheFirstSurface)
{
    UseLibrary({{"BITMAP/A.bmp", SolidOf(2, 2, red_)}, {"BITMAP/B.bmp", SolidOf(3, 3, green_)}});
    display::LoadImageSlot(5, "A");
    platform::Surface* first = display::Images[5].Surface;
    ASSERT_NE(first, nullptr);
    if (kCanTellRelease) {
        EXPECT_FALSE(Released(first));
    }
    display::LoadImageSlot(5, "B");
    // The display keeps every live surface in its own list, so a leak would not show as one at exit: the
    // address sanitizer's view of the first surface's memory tells whether it was given back.
    if (kCanTellRelease) {
        EXPECT_TRUE(Released(first));
    }
    ASSERT_NE(display::Images[5].Surface, nullptr);
    EXPECT_EQ(display::Images[5].Surface->width, 3);
    EXPECT_TRUE(AllPixels(display::Images[5].Surface, green_.index));
    EXPECT_STREQ(display::Images[5].PictureName, "B");
    // Reloaded under a name that is missing: the old picture is gone too.
    display::LoadImageSlot(5, "MISSING");
    EXPECT_EQ(display::Images[5].Surface, nullptr);
}

TEST_F(Catalogue, FreeingAnEmptySlotOrANumberOutOfRangeDoesNothing)
{
    UseLibrary({{"BITMAP/A.bmp", SolidOf(2, 2, red_)}});
    display::LoadImageSlot(6, "A");
    display::FreeImageSlot(7);
    display::FreeImageSlot(-1);
    display::FreeImageSlot(display::kImageCount);
    display::LoadImageSlot(display::kImageCount, "A");
    EXPECT_EQ(display::Images[7].Surface, nullptr);
    ASSERT_NE(display::Images[6].Surface, nullptr);
    display::FreeImageSlot(6);
    EXPECT_EQ(display::Images[6].Surface, nullptr);
    EXPECT_STREQ(display::Images[6].PictureName, "A");
    display::FreeImageSlot(6);
    EXPECT_EQ(display::Images[6].Surface, nullptr);
}

TEST_F(Catalogue, MatchColourAndTheTransparentColour)
{
    UseLibrary({{"BITMAP/A.bmp", SolidOf(3, 2, other_)}});
    display::LoadImageSlot(3, "A");
    platform::Surface* surface = display::Images[3].Surface;
    ASSERT_NE(surface, nullptr);
    // Every catalogue picture gets black as its key.
    EXPECT_TRUE(surface->hasColourKey);
    EXPECT_EQ(surface->colourKey, black_.index);

    const std::vector<std::uint8_t> before = surface->pixels;
    EXPECT_EQ(display::MatchColour(surface, display::kInvalidColour), static_cast<std::uint32_t>(other_.index));
    EXPECT_EQ(display::MatchColour(surface, display::Rgb(red_.red, red_.green, red_.blue)),
              static_cast<std::uint32_t>(red_.index));
    EXPECT_EQ(display::MatchColour(surface, display::Rgb(green_.red, green_.green, green_.blue)),
              static_cast<std::uint32_t>(green_.index));
    EXPECT_EQ(surface->pixels, before);  // the old top-left pixel is put back

    display::SetTransparentColour(surface, display::kInvalidColour);  // its own top-left pixel
    EXPECT_EQ(surface->colourKey, other_.index);
    display::SetTransparentColour(surface, display::Rgb(green_.red, green_.green, green_.blue));
    EXPECT_EQ(surface->colourKey, green_.index);

    EXPECT_EQ(display::MatchColour(nullptr, 0), display::kInvalidColour);
    surface->lost = true;
    EXPECT_EQ(display::MatchColour(surface, 0), display::kInvalidColour);
    display::SetTransparentColour(surface, 0);  // cannot be read: the key stays
    EXPECT_EQ(surface->colourKey, green_.index);
    surface->lost = false;
}

TEST_F(Catalogue, CopyStretchesASmallBitmapOverTheWholeSurface)
{
    // Two columns, red and green, copied onto a 6 x 2 surface: three pixels of each.
    pictures_fixtures::BmpSpec spec;
    spec.width = 2;
    spec.table = {{red_.red, red_.green, red_.blue, 0}, {green_.red, green_.green, green_.blue, 0}};
    spec.pixels = {0, 1};
    std::vector<std::uint8_t> bytes = pictures_fixtures::EncodeBmp(spec);
    platform::Bitmap bitmap;
    ASSERT_TRUE(platform::DecodeBitmap(bytes.data(), bytes.size(), &bitmap));
    platform::Surface* surface = platform::CreateSurface(6, 2, true);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(display::CopyBitmapToSurface(surface, &bitmap, 0, 0, 0, 0), platform::kVideoOk);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(surface->pixels[static_cast<std::size_t>(y) * surface->pitch + x],
                      x < 3 ? red_.index : green_.index);
    EXPECT_EQ(display::CopyBitmapToSurface(nullptr, &bitmap, 0, 0, 0, 0), platform::kVideoGeneric);
    EXPECT_EQ(display::CopyBitmapToSurface(surface, nullptr, 0, 0, 0, 0), platform::kVideoGeneric);
    platform::ReleaseSurface(surface);
}

TEST_F(Catalogue, LoadCatalogueFillsItsSlotsWithTheTesselsInSystemMemory)
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries{
        {"BITMAP/GRBOX.bmp", SolidOf(40, 20, other_)}};
    for (int i = 0; i < display::kCatalogueEntryCount; ++i)
        entries.push_back({std::string("BITMAP/") + display::kCatalogueEntries[i].name + ".bmp", SolidOf(2, 2, red_)});
    UseLibrary(entries);

    display::LoadCatalogue();
    EXPECT_EQ(settings::Settings.graphicAcceleration, 1);  // restored after the tessels
    ASSERT_NE(display::Images[display::kNoticeBoxImage].Surface, nullptr);
    EXPECT_EQ(display::Sprites[1].ImageNo, display::kNoticeBoxImage);
    EXPECT_EQ(display::Sprites[1].Shown, 1);
    EXPECT_EQ(display::Sprites[1].Centred, 1);
    EXPECT_EQ(display::Sprites[1].X, 320);
    EXPECT_EQ(display::Sprites[1].Y, 250);
    EXPECT_EQ(display::Sprites[1].ClipRight, 640);
    EXPECT_EQ(display::Sprites[1].ClipBottom, 480);

    int filled = 0;
    for (int i = 0; i < display::kCatalogueEntryCount; ++i) {
        const display::CatalogueEntry& entry = display::kCatalogueEntries[i];
        const platform::Surface* surface = display::Images[entry.imageNo].Surface;
        ASSERT_NE(surface, nullptr) << entry.name;
        EXPECT_STREQ(display::Images[entry.imageNo].PictureName, entry.name);
        EXPECT_EQ(surface->systemMemory, entry.imageNo >= 89 && entry.imageNo <= 136) << entry.name;
        ++filled;
    }
    EXPECT_EQ(filled, 199);
    // Slots the screens fill themselves are left alone.
    for (int image : {14, 71, 133, 200, 219, 231, 300, 373})
        EXPECT_EQ(display::Images[image].Surface, nullptr) << image;

    // With acceleration off everything is in system memory.
    settings::Settings.graphicAcceleration = 0;
    display::LoadCatalogue();
    EXPECT_TRUE(display::Images[0].Surface->systemMemory);
    EXPECT_TRUE(display::Images[372].Surface->systemMemory);
    EXPECT_EQ(settings::Settings.graphicAcceleration, 0);
}

// A library whose every picture is unreadable is named to the player, not left as a black screen; one that
// gives at least one picture is not.
TEST_F(Catalogue, ALibraryThatGivesNoPictureIsReportedAsDamaged)
{
    for (bool onePicture : {false, true}) {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
        for (int i = 0; i < display::kCatalogueEntryCount; ++i)
            entries.push_back({std::string("BITMAP/") + display::kCatalogueEntries[i].name + ".bmp",
                               onePicture && i == 7 ? SolidOf(2, 2, red_) : std::vector<std::uint8_t>{'B', 'M', 0, 0}});
        UseLibrary(entries);
        g_messages.clear();
        display::LoadCatalogue();
        if (onePicture) {
            EXPECT_TRUE(g_messages.empty());
        } else {
            ASSERT_EQ(g_messages.size(), 1u);
            EXPECT_EQ(g_messages[0].title, "Error:");
            EXPECT_EQ(g_messages[0].text, "Graphics DLL is damaged: none of its pictures could be read.");
        }
        display::FreeAllImageSlots();
    }
}

TEST_F(Catalogue, TheBuiltGraphicsLibraryFillsEveryCatalogueSlot)
{
    const std::filesystem::path archive = testing_support::GameDir() / "TDRgr95.zip";
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "the graphics library of this build is not generated";
    frame::GraphicsLibrary = platform::LoadResourceLibrary(archive.c_str());
    ASSERT_NE(frame::GraphicsLibrary, nullptr);
    display::LoadCatalogue();
    for (int i = 0; i < display::kCatalogueEntryCount; ++i) {
        const display::CatalogueEntry& entry = display::kCatalogueEntries[i];
        EXPECT_NE(display::Images[entry.imageNo].Surface, nullptr) << entry.name;
    }
    EXPECT_NE(display::Images[display::kNoticeBoxImage].Surface, nullptr);
    display::LoadImageSlot(display::kPointerImage, "SMOUSE");
    EXPECT_NE(display::Images[display::kPointerImage].Surface, nullptr);
}

TEST_F(Catalogue, RestoreAfterALossRefillsEverySlotFromItsName)
{
    UseLibrary({{"BITMAP/A.bmp", SolidOf(3, 3, red_)}, {"BITMAP/B.bmp", SolidOf(2, 4, green_)}});
    testing_support::WriteFileBytes(dir_ / "FROMFILE", SolidOf(2, 2, other_));
    display::LoadImageSlot(1, "A");
    display::LoadImageSlot(399, "B");
    display::LoadImageSlot(77, "FROMFILE");
    ASSERT_NE(display::Images[77].Surface, nullptr);

    // The device goes; the first three restores fail, as while another program holds the display.
    platform::LoseAllSurfacesForTest(3);
    for (int image : {1, 77, 399}) {
        ASSERT_TRUE(display::Images[image].Surface->lost);
        std::fill(display::Images[image].Surface->pixels.begin(), display::Images[image].Surface->pixels.end(), 0x55);
        display::Images[image].Surface->colourKey = 0x55;
    }
    std::filesystem::remove(dir_ / "FROMFILE");  // gone since it was loaded
    int attempts = 1;  // one a pass, as the frame loop makes them; a held display fails the first slot
    while (!display::RestoreCatalogueSurfaces() && attempts < 10) ++attempts;
    EXPECT_EQ(attempts, 4);

    for (int image : {1, 77, 399}) {
        EXPECT_FALSE(display::Images[image].Surface->lost) << image;
        EXPECT_EQ(display::Images[image].Surface->colourKey, black_.index) << image;
    }
    EXPECT_TRUE(AllPixels(display::Images[1].Surface, red_.index));
    EXPECT_TRUE(AllPixels(display::Images[399].Surface, green_.index));
    EXPECT_TRUE(AllPixels(display::Images[77].Surface, 0));  // nothing to show rather than garbage
    EXPECT_EQ(display::Images[2].Surface, nullptr);
}

TEST_F(Catalogue, ARestoreThatCannotFinishReturnsAtOnce)
{
    UseLibrary({{"BITMAP/A.bmp", SolidOf(3, 3, red_)}});
    display::LoadImageSlot(1, "A");
    platform::LoseAllSurfacesForTest(1000000);
    EXPECT_FALSE(display::RestoreCatalogueSurfaces());  // returns instead of waiting for ever
    EXPECT_TRUE(display::Images[1].Surface->lost);
    platform::LoseAllSurfacesForTest(0);
    EXPECT_TRUE(display::RestoreCatalogueSurfaces());
    EXPECT_FALSE(display::Images[1].Surface->lost);
    EXPECT_EQ(platform::RestorePrimarySurface(), platform::kVideoOk);
}

TEST_F(Catalogue, MissingLibrariesAreReportedSoundFirst)
{
    struct Case {
        bool graphics, sound;
        std::vector<std::string> texts;
    } cases[] = {
        {false, false, {"Sound DLL did NOT load.", "Graphics DLL did NOT load."}},
        {true, false, {"Sound DLL did NOT load."}},
        {false, true, {"Graphics DLL did NOT load."}},
        {true, true, {}},
    };
    // No installed archives: the game directory is out of the search path.
    testing_support::ScopedEnv noInstalledData("XDG_DATA_DIRS", testing_support::MakeTempDir("no-data").c_str());
    for (const Case& c : cases) {
        std::filesystem::remove(dir_ / "TDRgr95.zip");
        std::filesystem::remove(dir_ / "tdrsnd95.zip");
        if (c.graphics)
            testing_support::WriteFileBytes(dir_ / "TDRgr95.zip", MakeZip({{"BITMAP/Q0.bmp", SolidOf(1, 1, red_)}}));
        if (c.sound) testing_support::WriteFileBytes(dir_ / "tdrsnd95.zip", MakeZip({{"WAVE/BOING.wav", {1}}}));
        g_messages.clear();
        display::LoadResourceLibraries();
        EXPECT_EQ(frame::GraphicsLibrary != nullptr, c.graphics);
        EXPECT_EQ(frame::SoundLibrary != nullptr, c.sound);
        ASSERT_EQ(g_messages.size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(g_messages[i].title, "Error:");
            EXPECT_EQ(g_messages[i].text, c.texts[i]);
        }
        platform::FreeModule(frame::SoundLibrary);
        frame::SoundLibrary = nullptr;
        platform::FreeModule(frame::GraphicsLibrary);
        frame::GraphicsLibrary = nullptr;
    }
}

}  // namespace
