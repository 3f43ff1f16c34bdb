// Draws the desktop icons: Nibbet facing down-right, as on the board, at each size of the hicolor icon
// theme, into DIR/hicolor/NxN/apps/NAME.png with transparent surroundings. Each size is drawn afresh at its
// own scale (not shrunk from the largest) so that the outline stays one crisp pixel wide.
//   tdr_gen_icons DIR NAME
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/gfx/palette.h"
#include "assets/gfx/pictures.h"
#include "assets/gfx/png.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Nibbet at size factor s, outlined and cut out to his opaque pixels.
gfx::Canvas DrawAt(double s)
{
    const int room = static_cast<int>(48 * s) + 8;
    gfx::Canvas c = gfx::MakeCanvas(room, room);
    gfx::DrawNibbet(c, room / 2.0, room / 2.0, s, 2, false);
    gfx::Finish(c);
    return gfx::Trim(c);
}

// The icon of `size` pixels: the largest Nibbet that fits with one pixel to spare, centred.
gfx::Canvas Icon(int size)
{
    const int fit = std::max(1, size - 2);
    gfx::Canvas unit = DrawAt(1.0);
    double s = fit / static_cast<double>(std::max(unit.w, unit.h));
    gfx::Canvas nibbet = DrawAt(s);
    while ((nibbet.w > fit || nibbet.h > fit) && s > 0.05) {
        s *= 0.95;
        nibbet = DrawAt(s);
    }
    gfx::Canvas icon = gfx::MakeCanvas(size, size);
    gfx::Blit(icon, nibbet, (size - nibbet.w) / 2, (size - nibbet.h) / 2);
    return icon;
}

bool WriteIcon(const gfx::Canvas& icon, const std::string& path)
{
    const auto& palette = gfx::Palette();
    std::vector<std::uint8_t> rgba;
    rgba.reserve(icon.px.size() * 4);
    for (std::uint8_t index : icon.px) {
        const gfx::Rgb& c = palette[index];
        rgba.insert(rgba.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(index == gfx::kTransparent ? 0 : 255)});
    }
    return gfx::WritePngRgba(path, icon.w, icon.h, rgba);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR NAME\n", argv[0]);
        return 2;
    }
    for (int size : kSizes) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "hicolor" / dims / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (std::string(argv[2]) + ".png")).string();
        if (error || !WriteIcon(Icon(size), path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
