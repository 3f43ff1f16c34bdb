// Words in pictures; see text.h.
#include "assets/gfx/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#ifndef TDR_FONT_DIR
// Turns UTF-8 text into palette canvases. Rasterise lays the decoded characters out with FreeType
// and returns their grey coverage; RenderText cuts that to hard-edged letters, colours them with a
// gradient and sets shadow and ring underneath. Centring and size fitting both go through
// RenderText. Open faces belong to one thread, while the failure flag is shared by all threads. A
// font that cannot be opened yields a 1 x 1 canvas instead of an error, so a caller has to ask
// TextFailed.
#define TDR_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace gfx {
namespace {

// Nothing here resets it, so one failure in any thread stays visible.
std::atomic<bool> gTextFailed{false};  // a font could not be opened

// One FreeType library and its open faces per thread (FreeType objects are not shared between threads).
struct Fonts {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
    Fonts() { FT_Init_FreeType(&library); }
    ~Fonts()
    {
        // Faces go before the library, since closing the library frees the faces it still holds.
        for (auto& entry : faces) FT_Done_Face(entry.second);
        if (library) FT_Done_FreeType(library);
    }
    FT_Face Face(const char* name)
    {
        auto it = faces.find(name);
        if (it != faces.end()) return it->second;
        FT_Face face = nullptr;
        const std::string path = std::string(TDR_FONT_DIR) + "/" + name;
        if (!library || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            std::fprintf(stderr, "cannot open the font %s\n", path.c_str());
            gTextFailed = true;
        }
        // A failure is stored as null too, so each thread tries and reports a missing font only
        // once.
        faces[name] = face;
        return face;
    }
};

Fonts& ThreadFonts()
{
    thread_local Fonts fonts;
    return fonts;
}

std::vector<std::uint32_t> Decode(const std::string& s)
{
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes, and the mask strips its length
        // bits. For C3 A9, extra is 1, C3 leaves 3, and (3 << 6) | 29 hex gives E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        ++i;
        // A sequence cut off by the end of the string yields the bits gathered so far.
        for (; extra > 0 && i < s.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// The letters' coverage (0..255) on a grid with the baseline at `baseline`.
struct Mask {
    // A width of 0 tells RenderText that there was no font; empty text still has the padding's
    // width.
    int w = 0, h = 0;
    std::vector<std::uint8_t> a;
};

Mask Rasterise(const std::string& utf8, const TextStyle& style, int pad)
{
    Mask m;
    FT_Face face = ThreadFonts().Face(style.font);
    if (!face) return m;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.size));
    // FreeType gives these in 1/64 pixel, hence the shifts by 6; the descender is negative below
    // the baseline.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    const std::vector<std::uint32_t> cps = Decode(utf8);
    // First pass: the advance width.
    long pen = 0;
    FT_UInt prev = 0;
    // minX drops below 0 when a glyph reaches left of the pen's start.
    int minX = 0, maxX = 0;
    for (std::uint32_t cp : cps) {
        const FT_UInt glyph = FT_Get_Char_Index(face, cp);
        if (prev && glyph && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, glyph, FT_KERNING_DEFAULT, &k);
            pen += k.x >> 6;
        }
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) {
            FT_Glyph_Metrics& gm = face->glyph->metrics;
            minX = std::min<int>(minX, static_cast<int>(pen + (gm.horiBearingX >> 6)));
            maxX = std::max<int>(maxX, static_cast<int>(pen + ((gm.horiBearingX + gm.width) >> 6) + 1));
            pen += (face->glyph->advance.x >> 6) + style.spacing;
        }
        prev = glyph;
    }
    // Trailing spaces have no ink, so the pen can end beyond the last glyph's edge.
    maxX = std::max<int>(maxX, static_cast<int>(pen));
    m.w = maxX - minX + 2 * pad;
    m.h = ascender + descender + 2 * pad;
    m.a.assign(static_cast<std::size_t>(m.w) * m.h, 0);
    // Shifts the text so that its leftmost ink lands at `pad`: with minX -2 and pad 3 the pen
    // starts at 5.
    pen = -minX + pad;
    prev = 0;
    // Kerning and spacing must repeat the first pass exactly, or the letters drift out of the
    // measured width.
    for (std::uint32_t cp : cps) {
        const FT_UInt glyph = FT_Get_Char_Index(face, cp);
        if (prev && glyph && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, glyph, FT_KERNING_DEFAULT, &k);
            pen += k.x >> 6;
        }
        prev = glyph;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const int ox = static_cast<int>(pen) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline, which lies at row pad + ascender.
        const int oy = pad + ascender - g->bitmap_top;
        for (unsigned int y = 0; y < g->bitmap.rows; ++y) {
            for (unsigned int x = 0; x < g->bitmap.width; ++x) {
                const int px = ox + static_cast<int>(x), py = oy + static_cast<int>(y);
                if (px < 0 || py < 0 || px >= m.w || py >= m.h) continue;
                std::uint8_t& dst = m.a[static_cast<std::size_t>(py) * m.w + px];
                // The larger coverage wins, so a glyph's empty box corners cannot erase a
                // neighbour it overlaps. Rows are pitch bytes apart, which may be more than the
                // width.
                dst = std::max(dst, g->bitmap.buffer[y * static_cast<unsigned int>(g->bitmap.pitch) + x]);
            }
        }
        pen += (g->advance.x >> 6) + style.spacing;
    }
    return m;
}

}  // namespace

Canvas RenderText(const std::string& utf8, const TextStyle& style)
{
    // Room on each side for ring and shadow: with outline 2 and shadow 2 the shadow reaches 4
    // pixels out and the pad is 5.
    const int pad = style.outline + style.shadow + 1;
    const Mask m = Rasterise(utf8, style, pad);
    if (m.w == 0) return MakeCanvas(1, 1);
    Canvas fill = MakeCanvas(m.w, m.h);
    // The letters' vertical extent, for the gradient.
    int top = m.h, bottom = 0;
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            // The fill loop uses the same threshold, so the gradient spans just the rows that get
            // painted.
            if (m.a[static_cast<std::size_t>(y) * m.w + x] >= 110) top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    // At least 1, so that letters one row high, or text without ink, do not divide by zero.
    const double span = std::max(1, bottom - top);
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            if (m.a[static_cast<std::size_t>(y) * m.w + x] < 110) continue;
            // The first letter row gets style.top and the last style.bottom; from 1.0 to 0.6 over
            // a span of 20, the row 5 below the top gets 0.9.
            const double t = style.top + (style.bottom - style.top) * (y - top) / span;
            Put(fill, x, y, Dither(style.ramp, t, x, y));
        }
    }
    Canvas out = MakeCanvas(m.w, m.h);
    if (style.outline > 0 || style.shadow > 0) {
        // The ring: every pixel within `outline` of a letter pixel.
        Canvas ring = MakeCanvas(m.w, m.h);
        // With outline 0 the ring is just the letters' own shape, which the shadow still needs.
        const int r = style.outline;
        for (int y = 0; y < m.h; ++y) {
            for (int x = 0; x < m.w; ++x) {
                if (Get(fill, x, y) == kTransparent) continue;
                for (int dy = -r; dy <= r; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        // The extra r rounds the disc outwards: for r = 2 the limit is 6, so (2,
                        // 1) is in and (2, 2) is out.
                        if (dx * dx + dy * dy <= r * r + r) Put(ring, x + dx, y + dy, style.outlineColour);
                    }
                }
            }
        }
        // Later layers cover earlier ones, so the order is shadow, ring, letters.
        if (style.shadow > 0) BlitSolid(out, ring, style.shadow, style.shadow, style.shadowColour);
        if (style.outline > 0) Blit(out, ring, 0, 0);
    }
    Blit(out, fill, 0, 0);
    return out;
}

void DrawTextCentred(Canvas& c, const std::string& utf8, const TextStyle& style, int cx, int cy)
{
    const Canvas t = RenderText(utf8, style);
    // Centres the whole canvas, padding and full line height included, not just the visible ink.
    Blit(c, t, cx - t.w / 2, cy - t.h / 2);
}

bool TextFailed() { return gTextFailed; }

// Renders again at each size, one pixel smaller every time, and compares the width with its
// padding. It never enlarges, and it stops at 6 even if the text is still too wide.
int FitTextSize(const std::string& utf8, TextStyle style, int maxWidth)
{
    while (style.size > 6 && RenderText(utf8, style).w > maxWidth) --style.size;
    return style.size;
}

}  // namespace gfx
