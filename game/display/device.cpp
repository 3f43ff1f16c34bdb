#include "game/display/device.h"

#include <string>

#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "platform/dialogs/msgbox.h"
#include "platform/storage/bitmap.h"
#include "platform/storage/libraries.h"
#include "platform/storage/little_endian.h"

namespace display {

platform::Palette WorkingPalette;
platform::Palette LoadedPalette;
platform::Surface* BackBuffer = nullptr;

namespace {

constexpr std::uint8_t kPaletteFlags = 5;  // reserved and no-collapse, as the palette was made with

struct ErrorText {
    std::uint32_t result;
    const char* text;
};

// The texts the game shows for the display's result codes (the values as published for the interface
// the game was designed on). The misspelling of "Incompatable" is the game's own.
constexpr ErrorText kErrorTexts[] = {
    {0x80004001u, "Unsupported"},
    {0x80004005u, "Generic"},
    {0x8007000Eu, "Out of Memory"},
    {0x80070057u, "Invalid Params"},
    {0x88760005u, "Already Initialized"},
    {0x8876005Fu, "Incompatable Primary"},
    {0x88760064u, "Invalid Caps"},
    {0x88760078u, "Invalid Mode"},
    {0x88760082u, "Invalid Object"},
    {0x88760091u, "Invalid Pixel Format"},
    {0x887600A0u, "Locked Surfaces"},
    {0x887600AAu, "No 3D"},
    {0x887600B4u, "No Alpha HW"},
    {0x887600D4u, "No Coop Level Set"},
    {0x887600E1u, "No Exclusive Mode"},
    {0x887600E6u, "No Flip HW"},
    {0x887600FFu, "Not Found"},
    {0x88760154u, "No Z-Buffer HW"},
    {0x8876017Cu, "Out of Video Memory"},
    {0x887601AEu, "Surface Busy"},
    {0x887601C2u, "Surface lost"},
    {0x887601EAu, "Too Big Width"},
    {0x8876021Cu, "Was Still Drawing"},
    {0x88760231u, "Invalid DirectDraw GUID"},
    {0x88760232u, "Already Created"},
    {0x88760233u, "No DirectDraw HW"},
    {0x88760234u, "Primary Surface Already Exists"},
    {0x88760235u, "No Emulation"},
    {0x8876023Au, "HWND Subclassed"},
    {0x8876023Bu, "HWND Already Set"},
    {0x88760245u, "Exclusive Mode Already Set"},
    {0x8876024Bu, "Wrong Mode"},
    {0x8876024Eu, "Unsupported Mode"},
    {0x8876024Fu, "No Mip Map HW"},
};

using platform::ReadLe32;

// The colour table of a program bitmap resource: a whole bitmap file image (the 14-byte file header,
// then the information header) or a packed bitmap without the file header. Every size is checked
// against the bytes there are. Returns the number of entries copied.
int ColourTableOfResource(const std::uint8_t* data, std::size_t size, platform::Palette entries)
{
    std::size_t info = (size >= 2 && data[0] == 'B' && data[1] == 'M') ? 14 : 0;
    if (size < info + 40) return 0;
    std::uint32_t infoSize = ReadLe32(data + info);
    int bitCount = data[info + 14] | (data[info + 15] << 8);
    std::uint32_t coloursUsed = ReadLe32(data + info + 32);
    if (infoSize < 40 || infoSize > size || bitCount > 8 || bitCount <= 0) return 0;
    std::size_t count = coloursUsed != 0 ? coloursUsed : (std::size_t{1} << bitCount);
    if (count > 256) count = 256;
    std::size_t table = info + infoSize;
    if (table > size) return 0;
    std::size_t available = (size - table) / 4;
    if (count > available) count = available;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* quad = data + table + 4 * i;
        entries[i].red = quad[2];
        entries[i].green = quad[1];
        entries[i].blue = quad[0];
        entries[i].flags = kPaletteFlags;
    }
    return static_cast<int>(count);
}

bool Failed(platform::VideoResult result, const char* step)
{
    if (result == platform::kVideoOk) return false;
    ReportDirectDrawError(result, step);
    return true;
}

}  // namespace

platform::VideoResult LoadPaletteFromBitmap(const char* name, platform::Palette entries)
{
    // 1. The 3-3-2 colour cube, so that every entry has a sensible colour whatever the picture holds.
    for (int i = 0; i < 256; ++i) {
        entries[i].red = static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7);
        entries[i].green = static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7);
        entries[i].blue = static_cast<std::uint8_t>((i & 3) * 255 / 3);
        entries[i].flags = kPaletteFlags;
    }
    // 2. The program's own picture of that name, 3. else a bitmap file of that name.
    if (const platform::ProgramResource* resource = platform::FindProgramResource("BITMAP", name)) {
        ColourTableOfResource(resource->data, resource->size, entries);
    } else {
        platform::Bitmap bitmap;
        if (platform::LoadBitmapFile(name, &bitmap) && bitmap.headerSize == 40 && bitmap.bitsPerPixel <= 8) {
            for (int i = 0; i < bitmap.colourCount && i < 256; ++i)
                entries[i] = bitmap.colours[static_cast<std::size_t>(i)];
        }
    }
    // 4. The twenty static colours of the system.
    platform::GetSystemStaticColours(entries);
    // 5. The display palette, all 256 entries usable.
    return platform::CreateDisplayPalette(entries);
}

bool SetUpDisplay()
{
    if (Failed(platform::CreateDisplay(), "Create")) return false;
    if (Failed(platform::SetExclusiveFullScreen(), "SetCoopLevel")) return false;
    if (Failed(platform::SetDisplayMode(kScreenWidth, kScreenHeight, 8), "SetDisplayMode")) return false;
    if (Failed(platform::CreatePrimarySurface(1), "CreateSurface")) return false;
    if (Failed(platform::GetBackBuffer(&BackBuffer), "GetAttachedSurface")) return false;

    // 6. The palette from "ALL2". Every frame needs it, so the program cannot run without it.
    platform::Palette entries;
    if (Failed(LoadPaletteFromBitmap("ALL2", entries), "CreatePalette")) return false;
    platform::GetDisplayPaletteEntries(WorkingPalette);
    platform::GetDisplayPaletteEntries(LoadedPalette);
    platform::GetSystemStaticColours(WorkingPalette);
    platform::SetDisplayPaletteEntries(WorkingPalette);
    for (int tries = 0; tries < 100 && platform::GetDisplayPaletteEntries(LoadedPalette) != platform::kVideoOk;
         ++tries) {}
    platform::GetDisplayPaletteEntries(WorkingPalette);
    return true;
}

const char* DirectDrawErrorText(platform::VideoResult result)
{
    if (result == platform::kVideoOk) return "";
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.result == static_cast<std::uint32_t>(result)) return entry.text;
    }
    return "Unknown Error!";
}

void ReportDirectDrawError(platform::VideoResult result, const char* step)
{
    if (result == platform::kVideoOk) return;
    std::string caption = std::string("Error: ") + (step != nullptr ? step : "");
    platform::ShowMessageBox(caption.c_str(), DirectDrawErrorText(result), platform::MessageBoxIcon::None,
                             platform::MessageBoxButtons::Ok, true);
}

platform::VideoResult RestoreAllSurfaces()
{
    // 1. The palette and the primary surface.
    platform::SetDisplayPaletteEntries(LoadedPalette);
    platform::VideoResult result = platform::RestorePrimarySurface();
    if (result != platform::kVideoOk) return result;
    platform::SetDisplayPaletteEntries(LoadedPalette);

    // 2. The notice box on a black screen while the rest comes back.
    LoadImageSlot(kNoticeBoxImage, "GRBOX");
    ShowSprite(kRestoreNoticeSprite, 320, 250, kNoticeBoxImage);
    Sprites[kRestoreNoticeSprite].Centred = 1;
    if (BackBuffer != nullptr) {
        platform::FillSurface(BackBuffer, nullptr, 0);
        DrawSprite(kRestoreNoticeSprite);
        platform::Flip();
    }

    // 3. Every catalogue picture, restored and reloaded from its name; the notice stays while one cannot be.
    if (!RestoreCatalogueSurfaces()) return platform::kVideoSurfaceLost;

    // 4. The notice goes.
    Sprites[kRestoreNoticeSprite] = SpriteRecord{};
    return platform::kVideoOk;
}

}  // namespace display
