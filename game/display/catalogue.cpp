// The image catalogue: 400 numbered pictures converted once into 8-bit surfaces. Sections: the table of
// LoadCatalogue; making and freeing slots; the one-time load; the restore after a loss.
#include "game/display/catalogue.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "game/display/bitmaps.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/ui/message_dialogs.h"
#include "platform/storage/libraries.h"

namespace display {

ImageRecord Images[kImageCount];

// --- The table of LoadCatalogue, in its order ---------------------------------------------------------------

constexpr CatalogueEntry kCatalogueEntries[] = {
    {0, "Q0"},         {1, "Q1"},        {2, "Q2"},        {3, "Q3"},        {4, "Q4"},        {5, "Q5"},
    {6, "Q6"},         {7, "Q7"},        {89, "BLK1"},     {90, "BLK2"},     {91, "BLK3"},     {92, "SP92"},
    {93, "SP93"},      {94, "SP94"},     {95, "SP95"},     {96, "SP96"},     {97, "SP97"},     {98, "SP98"},
    {99, "SP99"},      {100, "SP100"},   {101, "SP101"},   {102, "SP102"},   {103, "SP103"},   {104, "SP104"},
    {105, "SP105"},    {106, "SP106"},   {107, "SP107"},   {108, "SP108"},   {109, "SP109"},   {110, "SP110"},
    {111, "SP111"},    {112, "SP112"},   {113, "SP113"},   {114, "SP114"},   {115, "SP115"},   {116, "SP116"},
    {117, "SP117"},    {118, "SP118"},   {119, "SP119"},   {120, "SP120"},   {121, "SP121"},   {122, "SP122"},
    {123, "SP123"},    {124, "SP124"},   {125, "SP125"},   {126, "SP126"},   {127, "SP127"},   {128, "SP128"},
    {129, "SP129"},    {130, "SP130"},   {131, "SP131"},   {132, "SP132"},   {135, "SP135"},   {136, "SP136"},
    {246, "GSP46"},    {247, "GSP47"},   {248, "GSP48"},   {249, "GSP49"},   {250, "GSP50"},   {251, "GSP51"},
    {252, "GSP52"},    {253, "GSP53"},   {8, "SP8"},       {9, "SP9"},       {10, "SP10"},     {11, "SP11"},
    {12, "SP12"},      {13, "SP13"},     {18, "SP18"},     {19, "SP19"},     {20, "SP20"},     {21, "SP21"},
    {22, "SP22"},      {23, "SP23"},     {24, "SP24"},     {25, "SP25"},     {26, "SP26"},     {27, "SP27"},
    {32, "SP32"},      {33, "SP33"},     {41, "SP41"},     {42, "SP42"},     {43, "SP43"},     {44, "SP44"},
    {45, "SP45"},      {46, "SP46"},     {47, "SP47"},     {48, "SP48"},     {49, "SP49"},     {50, "SP50"},
    {51, "SP51"},      {52, "SP52"},     {53, "SP53"},     {54, "SP54"},     {55, "SP55"},     {56, "DIAMOND"},
    {57, "GREENBALL"}, {58, "NUMONE"},   {59, "NUMTWO"},   {60, "NUMTHREE"}, {61, "NUMFOUR"},  {62, "NUMFIVE"},
    {63, "NUMSIX"},    {64, "NUMSEVEN"}, {65, "NUMEIGHT"}, {67, "SP67"},     {74, "SP74"},     {75, "SP75"},
    {76, "SCORE"},     {77, "SC0"},      {78, "SC1"},      {79, "SC2"},      {80, "SC3"},      {81, "SC4"},
    {82, "SC5"},       {83, "SC6"},      {84, "SC7"},      {85, "SC8"},      {86, "SC9"},      {161, "LV"},
    {162, "LD"},       {163, "ST"},      {166, "SF11"},    {167, "SF12"},    {168, "SF13"},    {169, "SF14"},
    {170, "SF21"},     {171, "SF22"},    {172, "SF23"},    {173, "SF24"},    {174, "SF31"},    {175, "SF32"},
    {176, "SF33"},     {177, "SF34"},    {178, "SSF11"},   {179, "SSF12"},   {180, "SSF13"},   {181, "SSF14"},
    {182, "SSF21"},    {183, "SSF22"},   {184, "SSF23"},   {185, "SSF24"},   {186, "SSF31"},   {187, "SSF32"},
    {188, "SSF33"},    {189, "SSF34"},   {197, "LSNOW"},   {320, "D1"},      {321, "D2"},      {322, "D3"},
    {323, "D4"},       {324, "D5"},      {325, "D6"},      {326, "D7"},      {327, "D8"},      {328, "D9"},
    {330, "MC11"},     {331, "MC12"},    {332, "MC13"},    {333, "MC21"},    {334, "MC22"},    {335, "MC23"},
    {336, "MC31"},     {337, "MC32"},    {338, "MC33"},    {339, "MC41"},    {340, "MC42"},    {341, "MC43"},
    {342, "CSBAR1"},   {343, "CSBAR2"},  {344, "CSBAR3"},  {345, "BOXIN"},   {346, "CSM1-1"},  {347, "CSM1-2"},
    {348, "CSM1-3"},   {349, "CSM2-1"},  {350, "CSM2-2"},  {351, "CSM2-3"},  {352, "CSM3-1"},  {353, "CSM3-2"},
    {354, "CSM3-3"},   {355, "CSM4-1"},  {356, "CSM4-2"},  {357, "CSM4-3"},  {358, "CSM5-1"},  {359, "CSM5-2"},
    {360, "CSM5-3"},   {361, "CSM6"},    {362, "CSM7"},    {363, "CSM8"},    {364, "CSM9-1"},  {365, "CSM9-2"},
    {366, "CSM9-3"},   {367, "CSM10-1"}, {368, "CSM10-2"}, {369, "CSM10-3"}, {370, "CSM11-1"}, {371, "CSM11-2"},
    {372, "CSM11-3"},
};
const int kCatalogueEntryCount = static_cast<int>(sizeof kCatalogueEntries / sizeof kCatalogueEntries[0]);

namespace {

// The catalogue's ranges of game/display/picture_numbers.h, which must be exactly the table's slots.
constexpr PictureRange kCatalogueRanges[] = {
    kNibbetPictures,     kSealPictures,      kStatusArrowPictures,   kChaserPictures,        kLeftIcyPictures,
    kRightIcyPictures,   kSnowBallPictures,  kTargetLabelPicture,    kSingleUseBirdPictures, kHitPicture,
    kPanelPicture,       kLevelSignPictures, kFallPicture,           kGameOverPicture,       kPausePicture,
    kScoreLabelPicture,  kDigitPictures,     kTesselPictures,        kEditorMarkPictures,    kMenuHighlightPictures,
    kSmallFlakePictures, kLargeFlakePicture, kReturningBirdPictures, kDissolvePictures,      kHopPointerPictures,
    kToolStripPictures,  kToolFramePicture,  kToolPointerPictures,
};

constexpr bool InTable(int slot)
{
    for (const CatalogueEntry& entry : kCatalogueEntries)
        if (entry.imageNo == slot) return true;
    return false;
}
constexpr int RangesHolding(int slot)
{
    int n = 0;
    for (const PictureRange& range : kCatalogueRanges) n += range.Holds(slot) ? 1 : 0;
    return n;
}
// Every picture a catalogue range names is loaded by the table ...
constexpr bool RangesAreLoaded()
{
    for (const PictureRange& range : kCatalogueRanges)
        for (int slot = range.first; slot <= range.last; ++slot)
            if (!InTable(slot)) return false;
    return true;
}
// ... and every picture of the table, each into its own slot, has its one owner.
constexpr bool TableIsOwned()
{
    for (const CatalogueEntry& entry : kCatalogueEntries) {
        if (entry.imageNo < 0 || entry.imageNo >= kImageCount || RangesHolding(entry.imageNo) != 1) return false;
        int copies = 0;
        for (const CatalogueEntry& other : kCatalogueEntries) copies += other.imageNo == entry.imageNo ? 1 : 0;
        if (copies != 1) return false;
    }
    return true;
}
// The slots loaded outside the table, and the front-end screens' own slots after it, are none of its.
constexpr bool NoneInTable(const PictureRange& range)
{
    for (int slot = range.first; slot <= range.last; ++slot)
        if (InTable(slot)) return false;
    return true;
}
static_assert(RangesAreLoaded(), "a catalogue range of picture_numbers.h names a slot kCatalogueEntries leaves empty");
static_assert(TableIsOwned(),
              "a picture of kCatalogueEntries lies in no catalogue range, in two, or twice in the table");
static_assert(NoneInTable(kNoticeBoxPicture) && NoneInTable(kPointerPicture) && NoneInTable(kSealEntryPicture) &&
                  NoneInTable(kTitleSignPicture) && NoneInTable(kFrontEndPictures) &&
                  NoneInTable(kTitleQuestionPicture),
              "a slot loaded outside the catalogue, or by a screen after it, is a catalogue slot");

// The tessel shapes and the Construction Set marks are always made in system memory, whatever the
// GraphicAcceleration setting says (the game reads and redraws them often).
constexpr int kSystemMemoryFirst = kTesselPictures.first;
constexpr int kSystemMemoryLast = kEditorMarkPictures.last;

bool ValidSlot(int imageNo) { return imageNo >= 0 && imageNo < kImageCount; }

}  // namespace

// --- Making and freeing slots ---------------------------------------------------------------------------

platform::Surface* MakeImageSurface(int imageNo, const char* name)
{
    if (name == nullptr) return nullptr;
    // A copy first: the caller may pass the record's own PictureName (the restore does).
    const std::string picture(name);
    ImageRecord* record = ValidSlot(imageNo) ? &Images[imageNo] : nullptr;
    if (record != nullptr) {
        std::memset(record->PictureName, 0, sizeof record->PictureName);
        std::strncpy(record->PictureName, picture.c_str(), kPictureNameLength);
    }

    platform::Bitmap bitmap;
    if (!LoadNamedBitmap(picture.c_str(), &bitmap)) return nullptr;  // the record keeps its name
    if (record != nullptr) {
        record->Width = bitmap.width;
        record->Height = bitmap.height;
    }
    // With acceleration on the display decides where the surface lives; off, it is asked for system memory.
    platform::Surface* surface =
        platform::CreateSurface(bitmap.width, bitmap.height, settings::Settings.graphicAcceleration == 0);
    if (surface == nullptr) return nullptr;
    if (CopyBitmapToSurface(surface, &bitmap, 0, 0, 0, 0) != platform::kVideoOk) {
        platform::ReleaseSurface(surface);
        return nullptr;
    }
    return surface;
}

void LoadImageSlot(int imageNo, const char* name)
{
    if (!ValidSlot(imageNo)) return;
    FreeImageSlot(imageNo);
    Images[imageNo].Surface = MakeImageSurface(imageNo, name);
    SetTransparentColour(Images[imageNo].Surface, Rgb(0, 0, 0));
}

void FreeImageSlot(int imageNo)
{
    if (!ValidSlot(imageNo) || Images[imageNo].Surface == nullptr) return;
    platform::ReleaseSurface(Images[imageNo].Surface);
    Images[imageNo].Surface = nullptr;
}

void FreeAllImageSlots()
{
    for (int i = 0; i < kImageCount; ++i) FreeImageSlot(i);
}

// --- The resource libraries of start-up ------------------------------------------------------------------

void LoadResourceLibraries()
{
    frame::GraphicsLibrary = platform::LoadResourceLibrary("TDRgr95.dll");
    frame::SoundLibrary = platform::LoadResourceLibrary("tdrsnd95.dll");
    if (frame::SoundLibrary == nullptr) ui::ShowMessage("Sound DLL did NOT load.", "Error:");
    if (frame::GraphicsLibrary == nullptr) ui::ShowMessage("Graphics DLL did NOT load.", "Error:");
}

// --- The one-time load --------------------------------------------------------------------------------------

void LoadCatalogue()
{
    ClearAllSprites();
    // The intro's and the choice screen's pictures go first: the table overwrites most of their slots, and
    // one left behind would stay for the whole run, shown by a number the table leaves empty (the seal's
    // entry picture).
    for (const PictureRange& range : {kIntroPictures, kChoicePictures, kChoiceQuestionPicture})
        for (int slot = range.first; slot <= range.last; ++slot) FreeImageSlot(slot);
    LoadImageSlot(kNoticeBoxImage, "GRBOX");
    Sprites[1].Centred = 1;
    ShowSprite(1, 320, 250, kNoticeBoxImage);  // whole-screen clip
    ComposeFrame();

    const int acceleration = settings::Settings.graphicAcceleration;
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        const CatalogueEntry& entry = kCatalogueEntries[i];
        const bool systemMemory = entry.imageNo >= kSystemMemoryFirst && entry.imageNo <= kSystemMemoryLast;
        settings::Settings.graphicAcceleration = systemMemory ? 0 : acceleration;
        LoadImageSlot(entry.imageNo, entry.name);
    }
    settings::Settings.graphicAcceleration = acceleration;

    // A library that loaded but gave no picture at all (a damaged archive whose entries cannot be read)
    // would leave the game on a black screen with no word; the player is told, as for a missing one (this
    // load runs once, at start-up).
    if (frame::GraphicsLibrary == nullptr) return;
    for (int i = 0; i < kCatalogueEntryCount; ++i)
        if (Images[kCatalogueEntries[i].imageNo].Surface != nullptr) return;
    ui::ShowMessage("Graphics DLL is damaged: none of its pictures could be read.", "Error:");
}

// --- The restore after a loss -------------------------------------------------------------------------------

bool RestoreCatalogueSurfaces()
{
    for (int i = 0; i < kImageCount; ++i) {
        platform::Surface* surface = Images[i].Surface;
        if (surface == nullptr) continue;
        // The display still held elsewhere: a later pass tries again (a picture restored already comes
        // back at once and is read again).
        if (platform::RestoreSurface(surface) != platform::kVideoOk) return false;
        platform::Bitmap bitmap;
        if (LoadNamedBitmap(Images[i].PictureName, &bitmap)) {
            CopyBitmapToSurface(surface, &bitmap, 0, 0, 0, 0);
        } else {
            // The picture has gone since it was loaded: show nothing rather than what the loss left behind.
            platform::FillSurface(surface, nullptr, 0);
        }
        SetTransparentColour(surface, Rgb(0, 0, 0));
    }
    return true;
}

}  // namespace display
