// Draws every picture of the game and writes the graphics resource library, a zip archive with one entry
// "BITMAP/NAME.bmp" per picture, in a fixed order and with fixed timestamps, so that two runs write the same
// bytes. Options:
//   --zip PATH           write the archive
//   --sheet PATH         write the contact sheet (PNG)
//   --list               print every picture's catalogue number, name and size
//   --mock PNG           write mock screens (a round, the title, the menu...) for review
//   --look PNG ZOOM NAME...  write the named pictures side by side, enlarged ZOOM times, as one PNG
//   --gradients PNG NAME     write the named picture at half size under each of the eight round gradients
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "assets/gfx/mock.h"
#include "assets/gfx/palette_picture.h"
#include "assets/gfx/pictures.h"
#include "assets/gfx/png.h"
#include "assets/gfx/sheet.h"
#include "assets/gfx/text.h"

namespace {

using gfx::PictureList;

// The groups, drawn in parallel, collected in this order.
void (*const kGroups[])(PictureList&) = {
    gfx::AddCreaturePictures, gfx::AddTesselPictures, gfx::AddStatusPictures,     gfx::AddScreenPictures,
    gfx::AddPointerPictures,  gfx::AddEffectPictures, gfx::AddBackgroundPictures,
};

// Each entry of kGroups runs in its own thread and fills its own list, so the lists need no lock.
// The lists are joined in table order, which keeps the result independent of which thread ends
// first. Whatever the group functions share must stand concurrent use, as the function-local
// statics behind Palette() do: C++ initialises those once even when threads race.
PictureList DrawAll()
{
    constexpr std::size_t n = sizeof kGroups / sizeof kGroups[0];
    // Sized before the first thread starts and not resized afterwards, because the threads hold
    // references into it.
    std::vector<PictureList> parts(n);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < n; ++i) threads.emplace_back([&parts, i] { kGroups[i](parts[i]); });
    // The lists may be read only after this loop. Destroying a thread that has not been joined
    // would also end the program through std::terminate.
    for (std::thread& t : threads) t.join();
    PictureList all;
    all.push_back({"ALL2", -1, gfx::PalettePicture()});
    for (PictureList& part : parts) {
        for (gfx::Picture& p : part) all.push_back(std::move(p));
    }
    return all;
}

// Returns false after printing a message. Entries follow the order of `pictures`, so the archive's
// layout depends on DrawAll keeping its order stable.
bool WriteArchive(const PictureList& pictures, const std::string& path)
{
    // The result is ignored, since there may be no old file to remove.
    std::remove(path.c_str());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        std::fprintf(stderr, "cannot create %s (libzip error %d)\n", path.c_str(), error);
        return false;
    }
    // A fixed time stamp: 1 January 2000, 00:00 (DOS date and time).
    const zip_uint16_t dosTime = 0, dosDate = static_cast<zip_uint16_t>(((2000 - 1980) << 9) | (1 << 5) | 1);
    // Holds the encoded pictures until the function returns. libzip keeps only pointers to these
    // bytes and reads them in zip_close, so they must outlive the loop below.
    std::vector<std::vector<std::uint8_t>> files;
    files.reserve(pictures.size());
    for (const gfx::Picture& p : pictures) {
        files.push_back(gfx::EncodeBmp(p.canvas));
        const std::vector<std::uint8_t>& bytes = files.back();
        // The final 0 tells libzip not to free the buffer, which stays owned by `files`.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const std::string entry = "BITMAP/" + p.name + ".bmp";
        // On success the archive takes over the source; on failure it still belongs to the caller.
        // A null source takes the same error path through index -1.
        const zip_int64_t index = source ? zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            std::fprintf(stderr, "cannot add %s: %s\n", entry.c_str(), zip_strerror(archive));
            // Comes after the message, because zip_strerror reads from the archive that this call
            // frees.
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        // The date works out as 20 * 512 + 1 * 32 + 1 = 10273. A constant here keeps the time of
        // the run out of the archive.
        zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), dosTime, dosDate, 0);
        // The Unix mode sits in the upper 16 bits: a regular file, readable by all and writable by
        // its owner (octal 100644).
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0100644u << 16);
    }
    // The compressing and writing happen here, so a full disk shows up now and not in the loop. A
    // failed close leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

// One strip of the named pictures (in the order given), enlarged `zoom` times, on a checkerboard.
bool WriteLooks(const PictureList& pictures, const std::string& path, const std::vector<std::string>& names, int zoom)
{
    const auto& pal = gfx::Palette();
    std::vector<const gfx::Picture*> chosen;
    // Names form the outer loop, so the strip follows their order and a repeated name appears
    // twice. Matching is case-sensitive, and a name without a match adds nothing.
    for (const std::string& n : names) {
        for (const gfx::Picture& p : pictures) {
            if (p.name == n) chosen.push_back(&p);
        }
    }
    int w = 0, h = 1;
    // Every picture is followed by an 8-pixel gap, the last one too: two pictures 11 wide at zoom
    // 4 give 2 * (44 + 8) = 104. The starting height of 1 and the clamp below keep the image from
    // being empty when nothing was chosen.
    for (const gfx::Picture* p : chosen) w += p->canvas.w * zoom + 8, h = std::max(h, p->canvas.h * zoom);
    w = std::max(w, 1);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 40);
    int x0 = 0;
    for (const gfx::Picture* p : chosen) {
        for (int y = 0; y < p->canvas.h * zoom; ++y) {
            for (int x = 0; x < p->canvas.w * zoom; ++x) {
                // Integer division repeats pixels: at zoom 4, x from 0 to 3 reads column 0.
                const std::uint8_t v = gfx::Get(p->canvas, x / zoom, y / zoom);
                gfx::Rgb c = pal[v];
                // Index 0 shows the checkerboard instead of its palette colour. The squares are 8
                // output pixels wide whatever the zoom.
                if (v == 0) {
                    const std::uint8_t g = ((x / 8 + y / 8) % 2) ? 110 : 150;
                    c = {g, g, g};
                }
                std::uint8_t* d = &rgb[(static_cast<std::size_t>(y) * w + x0 + x) * 3];
                d[0] = c.r, d[1] = c.g, d[2] = c.b;
            }
        }
        // Must advance by the same amount as the width sum above, or the last picture would run
        // past its row.
        x0 += p->canvas.w * zoom + 8;
    }
    return gfx::WritePng(path, w, h, rgb);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string zipPath, sheetPath, lookPath, mockPath, gradientsPath, gradientsName;
    std::vector<std::string> looks;
    int zoom = 1;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--zip") && i + 1 < argc) {
            zipPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc) {
            sheetPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--list")) {
            list = true;
        } else if (!std::strcmp(argv[i], "--mock") && i + 1 < argc) {
            mockPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--look") && i + 2 < argc) {
            lookPath = argv[++i];
            zoom = std::max(1, std::atoi(argv[++i]));
            while (i + 1 < argc && argv[i + 1][0] != '-') looks.push_back(argv[++i]);
        } else if (!std::strcmp(argv[i], "--gradients") && i + 2 < argc) {
            gradientsPath = argv[++i];
            gradientsName = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--zip PATH] [--sheet PATH] [--list] [--mock PNG] [--look PNG ZOOM NAME...] "
                         "[--gradients PNG NAME]\n",
                         argv[0]);
            return 2;
        }
    }
    const PictureList pictures = DrawAll();
    if (gfx::TextFailed()) return 1;
    std::set<std::string> seen;
    for (const gfx::Picture& p : pictures) {
        std::string upper = p.name;
        for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        if (!seen.insert(upper).second) {
            std::fprintf(stderr, "picture %s drawn twice\n", p.name.c_str());
            return 1;
        }
    }
    if (!zipPath.empty() && !WriteArchive(pictures, zipPath)) return 1;
    if (!sheetPath.empty() && !gfx::WriteContactSheet(pictures, sheetPath)) {
        std::fprintf(stderr, "cannot write %s\n", sheetPath.c_str());
        return 1;
    }
    if (list) {
        for (const gfx::Picture& p : pictures)
            std::printf("%4d %-10s %3d x %3d\n", p.slot, p.name.c_str(), p.canvas.w, p.canvas.h);
    }
    if (!mockPath.empty() && !gfx::WriteMockScreens(pictures, mockPath)) return 1;
    if (!lookPath.empty() && !WriteLooks(pictures, lookPath, looks, zoom)) return 1;
    if (!gradientsPath.empty() && !gfx::WriteGradientSheet(pictures, gradientsName, gradientsPath)) {
        std::fprintf(stderr, "no picture %s, or cannot write %s\n", gradientsName.c_str(), gradientsPath.c_str());
        return 1;
    }
    return 0;
}
