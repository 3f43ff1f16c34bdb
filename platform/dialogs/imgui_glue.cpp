/*
 * Draws ImGui's output through SDL and keeps what that needs: fonts, clipboard, contexts and
 * textures. The first CreateContext or FontForPixels call builds the shared atlas and wraps its
 * pixels in a GlueTexture, whose address passes through ImGui as the texture id until
 * RenderDrawData casts it back. Pixels stay in main memory; each renderer gets its own SDL copy at
 * draw time, refreshed when the version numbers differ. A renderer has to go through
 * ForgetRenderer before its destruction, or AbandonRenderer after it. The globals have no lock, so
 * calls must not overlap.
 */
#include "platform/dialogs/imgui_glue.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/video/keys.h"

namespace platform::glue {

namespace {

std::vector<GlueTexture*> g_textures;  // every live texture, so a renderer's uploads can be dropped
ImFontAtlas* g_atlas = nullptr;        // shared by every context
GlueTexture* g_fontTexture = nullptr;

constexpr int kFontSizes[] = {12, 14, 16, 18, 22};
constexpr int kFontSizeCount = static_cast<int>(sizeof kFontSizes / sizeof kFontSizes[0]);
// First index 0 regular, 1 bold; second index follows kFontSizes. Null until BuildAtlas fills it.
ImFont* g_fonts[2][kFontSizeCount] = {};

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin-1, and the few signs the help viewer's texts use: the bullet, the arrows and the square.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2022, 0x2022, 0x2190, 0x2193, 0x25A0, 0x25A0, 0};

// Runs its body once: g_atlas is set at the start and turns later calls away. The atlas belongs to
// no context, so the font pointers stay good when contexts come and go.
void BuildAtlas()
{
    if (g_atlas != nullptr) return;
    g_atlas = IM_NEW(ImFontAtlas)();
    for (int bold = 0; bold < 2; ++bold) {
        const char* path = bold != 0 ? kBoldFont : kRegularFont;
        // Opened just to see whether the file is there, because ImGui asserts on a font file it
        // cannot open.
        std::FILE* probe = std::fopen(path, "rb");
        bool exists = probe != nullptr;
        if (probe != nullptr) std::fclose(probe);
        for (int i = 0; i < kFontSizeCount; ++i) {
            ImFontConfig config;
            config.OversampleH = 1;  // crisp at 1:1; the atlas stays small
            config.OversampleV = 1;
            config.PixelSnapH = true;
            if (exists) {
                // ImGui keeps the pointer to the glyph ranges instead of copying them, so the
                // array has to outlive the baking below.
                g_fonts[bold][i] =
                    g_atlas->AddFontFromFileTTF(path, static_cast<float>(kFontSizes[i]), &config, kGlyphRanges);
            }
            // Null in two cases: the file was absent, so nothing was tried, or ImGui could not
            // load it. Either way the slot is filled, and FontForPixels finds a font for each
            // size.
            if (g_fonts[bold][i] == nullptr) {
                // Without the font package the dialogs still work, in ImGui's own small font.
                config.SizePixels = static_cast<float>(kFontSizes[i]);
                g_fonts[bold][i] = g_atlas->AddFontDefault(&config);
            }
        }
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // This call bakes the glyphs, so all fonts must have been added by now. The pixels remain the
    // atlas's own; NewTexture copies them.
    g_atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    g_fontTexture = NewTexture(width, height, pixels);
    g_fontTexture->smooth = false;
    // Text commands carry this id, which RenderDrawData reads as a GlueTexture pointer. An id
    // given to ImGui for a picture must be such a pointer too.
    g_atlas->SetTexID(reinterpret_cast<ImTextureID>(g_fontTexture));
}

ImVec4 Colour(int r, int g, int b, int a = 255)
{
    return ImVec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                  static_cast<float>(a) / 255.0f);
}

// The look of the fields ImGui draws itself (edit fields, lists, drop-downs); everything else of the
// dialogs is drawn by dialog_draw.cpp in the same colours.
void ApplyStyle(ImGuiStyle* style)
{
    ImGui::StyleColorsLight(style);
    // With padding and spacing at zero ImGui adds no gaps of its own, so items sit exactly where
    // they are placed.
    style->WindowPadding = ImVec2(0, 0);
    style->WindowRounding = 0;
    style->WindowBorderSize = 0;
    style->FramePadding = ImVec2(4, 2);
    style->FrameRounding = 2;
    style->FrameBorderSize = 1;
    style->PopupRounding = 2;
    style->PopupBorderSize = 1;
    style->ItemSpacing = ImVec2(0, 0);
    style->ItemInnerSpacing = ImVec2(0, 0);
    style->ScrollbarSize = 12;
    style->ScrollbarRounding = 2;
    style->DisabledAlpha = 1.0f;  // disabled controls are drawn greyed by us, not faded
    style->AntiAliasedLines = true;
    style->AntiAliasedFill = true;
    ImVec4* c = style->Colors;
    c[ImGuiCol_Text] = Colour(18, 34, 60);
    c[ImGuiCol_TextDisabled] = Colour(128, 142, 162);
    // Fully transparent, so a window does not paint over what was drawn beneath it.
    c[ImGuiCol_WindowBg] = Colour(0, 0, 0, 0);
    c[ImGuiCol_ChildBg] = Colour(252, 254, 255);
    c[ImGuiCol_PopupBg] = Colour(246, 251, 255);
    c[ImGuiCol_Border] = Colour(96, 130, 170);
    c[ImGuiCol_BorderShadow] = Colour(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = Colour(252, 254, 255);
    // Same as the resting colour: a field does not change under the mouse.
    c[ImGuiCol_FrameBgHovered] = Colour(252, 254, 255);
    c[ImGuiCol_FrameBgActive] = Colour(255, 255, 255);
    c[ImGuiCol_TextSelectedBg] = Colour(120, 180, 235, 200);
    c[ImGuiCol_Header] = Colour(120, 176, 230);
    c[ImGuiCol_HeaderHovered] = Colour(190, 220, 248);
    c[ImGuiCol_HeaderActive] = Colour(100, 160, 220);
    c[ImGuiCol_ScrollbarBg] = Colour(222, 234, 246);
    c[ImGuiCol_ScrollbarGrab] = Colour(150, 184, 222);
    c[ImGuiCol_ScrollbarGrabHovered] = Colour(130, 168, 212);
    c[ImGuiCol_ScrollbarGrabActive] = Colour(100, 146, 200);
    // Transparent, which hides ImGui's own frame around the item with keyboard focus.
    c[ImGuiCol_NavHighlight] = Colour(0, 0, 0, 0);
}

// The system clipboard for the text fields (Ctrl+C, Ctrl+V), through SDL once its video is up.
std::string g_clipboard;  // what ImGui reads; also the clipboard itself without SDL video

// ImGui reads the returned pointer after the call, so the text is kept in g_clipboard; the pointer
// holds until the next clipboard call changes that string. SDL's copy is ours to release with
// SDL_free.
const char* GetClipboard(void*)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText() == SDL_TRUE) {
        char* text = SDL_GetClipboardText();
        g_clipboard = text != nullptr ? text : "";
        SDL_free(text);
    }
    return g_clipboard.c_str();
}

void SetClipboard(void*, const char* text)
{
    g_clipboard = text != nullptr ? text : "";
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(g_clipboard.c_str());
}

}  // namespace

// Copies width * height * 4 bytes from `rgba`. With null pixels or an empty size the texture is
// still registered but has no data, and TextureFor gives null for it. The caller ends its life
// with DeleteTexture.
GlueTexture* NewTexture(int width, int height, const std::uint8_t* rgba)
{
    static std::uint64_t serials = 0;
    auto* texture = new GlueTexture;
    // Counts up from 1 and is never handed out twice, unlike an address, which the heap may reuse.
    texture->serial = ++serials;
    texture->width = width;
    texture->height = height;
    if (rgba != nullptr && width > 0 && height > 0) {
        texture->rgba.assign(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    }
    g_textures.push_back(texture);
    return texture;
}

// The SDL copies are destroyed here, so their renderers must still exist. Leaving the list comes
// before the delete, or the renderer functions would later walk into freed memory.
void DeleteTexture(GlueTexture* texture)
{
    if (texture == nullptr) return;
    for (auto& upload : texture->uploads) {
        if (upload.texture != nullptr) SDL_DestroyTexture(upload.texture);
    }
    g_textures.erase(std::remove(g_textures.begin(), g_textures.end(), texture), g_textures.end());
    delete texture;
}

void ForgetRenderer(SDL_Renderer* renderer)
{
    for (GlueTexture* texture : g_textures) {
        auto& uploads = texture->uploads;
        for (auto it = uploads.begin(); it != uploads.end();) {
            if (it->renderer == renderer) {
                if (it->texture != nullptr) SDL_DestroyTexture(it->texture);
                // erase returns the element after the removed one, so the iterator advances by
                // itself only in the other branch.
                it = uploads.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void AbandonRenderer(SDL_Renderer* renderer)
{
    for (GlueTexture* texture : g_textures) {
        auto& uploads = texture->uploads;
        // Just the records go. SDL frees a renderer's textures along with it, so destroying them
        // here would free them twice.
        uploads.erase(
            std::remove_if(uploads.begin(), uploads.end(),
                           [renderer](const GlueTexture::Upload& upload) { return upload.renderer == renderer; }),
            uploads.end());
    }
}

namespace {

// Finds or makes the renderer's copy of a picture and brings its pixels up to date. Returns null
// when there is nothing to draw from or SDL cannot create the texture; the record then stays with
// a null texture, and the next draw tries again.
SDL_Texture* TextureFor(GlueTexture* texture, SDL_Renderer* renderer)
{
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0 || texture->rgba.empty()) return nullptr;
    GlueTexture::Upload* upload = nullptr;
    for (auto& candidate : texture->uploads) {
        if (candidate.renderer == renderer) upload = &candidate;
    }
    if (upload == nullptr) {
        texture->uploads.push_back({renderer, nullptr, 0});
        // Taken after push_back, which may move the elements and leave older pointers dangling.
        upload = &texture->uploads.back();
    }
    if (upload->texture == nullptr) {
        upload->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width,
                                            texture->height);
        if (upload->texture == nullptr) return nullptr;
        SDL_SetTextureBlendMode(upload->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(upload->texture, texture->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // Forces the upload below: a new GlueTexture has version 1, so 0 differs, the pixels are
        // sent, and the next draw finds 1 equal to 1 and skips it. Whoever changes `rgba` must
        // raise the version. Size and `smooth` are read only when the SDL texture is created.
        upload->version = 0;
    }
    if (upload->version != texture->version) {
        SDL_UpdateTexture(upload->texture, nullptr, texture->rgba.data(), texture->width * 4);
        upload->version = texture->version;
    }
    return upload->texture;
}

}  // namespace

ImGuiContext* CreateContext()
{
    BuildAtlas();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext(g_atlas);
    // GetIO and GetStyle work on the current context, so the new one must be current while it is
    // set up.
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;  // captured pictures must not depend on the frame count
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    io.MouseDoubleClickTime = 0.5f;
    io.BackendPlatformName = "tundrop";
    io.BackendRendererName = "tundrop-sdl-geometry";
    // Lets ImGui split long lists into parts with their own vertex offset, so that 16-bit indices
    // suffice. RenderDrawData has to honour VtxOffset in return.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.GetClipboardTextFn = GetClipboard;
    io.SetClipboardTextFn = SetClipboard;
    // The keys ImGui's text fields read, at our virtual-key codes (io.KeysDown is indexed by them).
    io.KeyMap[ImGuiKey_Tab] = kKeyTab;
    io.KeyMap[ImGuiKey_LeftArrow] = kKeyLeft;
    io.KeyMap[ImGuiKey_RightArrow] = kKeyRight;
    io.KeyMap[ImGuiKey_UpArrow] = kKeyUp;
    io.KeyMap[ImGuiKey_DownArrow] = kKeyDown;
    io.KeyMap[ImGuiKey_PageUp] = kKeyPageUp;
    io.KeyMap[ImGuiKey_PageDown] = kKeyPageDown;
    io.KeyMap[ImGuiKey_Home] = kKeyHome;
    io.KeyMap[ImGuiKey_End] = kKeyEnd;
    io.KeyMap[ImGuiKey_Insert] = kKeyInsert;
    io.KeyMap[ImGuiKey_Delete] = kKeyDelete;
    io.KeyMap[ImGuiKey_Backspace] = kKeyBackspace;
    io.KeyMap[ImGuiKey_Space] = kKeySpace;
    io.KeyMap[ImGuiKey_Enter] = kKeyReturn;
    io.KeyMap[ImGuiKey_Escape] = kKeyEscape;
    io.KeyMap[ImGuiKey_KeyPadEnter] = kKeyReturn;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
    ApplyStyle(&ImGui::GetStyle());
    io.FontDefault = FontForPixels(14, false);
    // Creating a dialog's context in the middle of another's work leaves that one current; the
    // first context ever made stays current itself.
    ImGui::SetCurrentContext(previous != nullptr ? previous : context);
    return context;
}

void DestroyContext(ImGuiContext* context)
{
    if (context == nullptr) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context);  // the shared atlas stays
    // When the destroyed context was the current one, its pointer is dead and must not be set
    // again; the caller then selects another before using ImGui.
    if (previous != context) ImGui::SetCurrentContext(previous);
}

// The strict comparison keeps the smaller size on a tie: 15 is one away from both 14 and 16 and
// gives 14. Requests beyond the ends get 12 or 22.
ImFont* FontForPixels(int pixels, bool bold)
{
    BuildAtlas();
    int best = 0;
    for (int i = 0; i < kFontSizeCount; ++i) {
        if (std::abs(kFontSizes[i] - pixels) < std::abs(kFontSizes[best] - pixels)) best = i;
    }
    return g_fonts[bold ? 1 : 0][best];
}

// Integer division rounds down: 9 points make 63 / 4 = 15 pixels. Zero or less counts as 8 points,
// which is 14 pixels.
int PixelsForPoints(int points) { return (points <= 0 ? 8 : points) * 7 / 4; }

void NewFrame(int width, int height)
{
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;  // fixed: pictures depend on input only
    ImGui::NewFrame();
}

void RenderDrawData(ImDrawData* data, SDL_Renderer* renderer)
{
    if (data == nullptr || renderer == nullptr) return;
    SDL_Rect oldClip;
    // The caller's clip is saved because each command below sets its own.
    SDL_bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &oldClip);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& command = list->CmdBuffer[c];
            // Draw callbacks are passed over, not run.
            if (command.UserCallback != nullptr) continue;
            SDL_Rect clip;
            // ClipRect holds left, top, right and bottom, while SDL wants a corner and a size: x
            // 10 and z 110.5 give a width of 100.
            clip.x = static_cast<int>(command.ClipRect.x - data->DisplayPos.x);
            clip.y = static_cast<int>(command.ClipRect.y - data->DisplayPos.y);
            clip.w = static_cast<int>(command.ClipRect.z - command.ClipRect.x);
            clip.h = static_cast<int>(command.ClipRect.w - command.ClipRect.y);
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(renderer, &clip);
            auto* glueTexture = reinterpret_cast<GlueTexture*>(command.GetTexID());
            SDL_Texture* texture = TextureFor(glueTexture, renderer);
            const ImDrawVert* first = vertices + command.VtxOffset;
            // Indices count from the command's offset, so the vertices before it are left out:
            // 70000 in the list and an offset of 65000 leave 5000.
            int vertexCount = list->VtxBuffer.Size - static_cast<int>(command.VtxOffset);
            // Position, colour and texture coordinates lie interleaved in ImDrawVert, hence its
            // size as the stride of all three. A null texture draws plain coloured triangles.
            SDL_RenderGeometryRaw(renderer, texture, &first->pos.x, static_cast<int>(sizeof(ImDrawVert)),
                                  reinterpret_cast<const SDL_Color*>(&first->col), static_cast<int>(sizeof(ImDrawVert)),
                                  &first->uv.x, static_cast<int>(sizeof(ImDrawVert)), vertexCount,
                                  indices + command.IdxOffset, static_cast<int>(command.ElemCount),
                                  static_cast<int>(sizeof(ImDrawIdx)));
        }
    }
    // A null rectangle switches clipping off, as it was if the caller had none.
    SDL_RenderSetClipRect(renderer, clipped ? &oldClip : nullptr);
}

namespace {

// FNV-1a, 64 bits, taken eight bytes at a step: a dialog's draw data is tens of kilobytes, hashed in
// microseconds, and a changed dialog changes its vertices in many places.
struct Fingerprint {
    std::uint64_t value = 14695981039346656037ULL;
    void Add(const void* bytes, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            // Copied because the bytes need not be aligned for a 64-bit read.
            std::memcpy(&word, p + i, 8);
            value = (value ^ word) * 1099511628211ULL;
        }
        // The tail goes in byte by byte: 20 bytes make two words and four single steps.
        for (; i < size; ++i) value = (value ^ p[i]) * 1099511628211ULL;
    }
    // Hashes the raw bytes of the value, so use it only for types without padding, whose content
    // is undefined and would make equal values differ.
    template <typename T>
    void AddValue(const T& v)
    {
        Add(&v, sizeof v);
    }
};

}  // namespace

// Null data gives the bare starting value.
std::uint64_t DrawDataFingerprint(const ImDrawData* data)
{
    Fingerprint print;
    if (data == nullptr) return print.value;
    print.AddValue(data->DisplayPos);
    print.AddValue(data->DisplaySize);
    print.AddValue(data->CmdListsCount);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        print.Add(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        print.Add(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& command : list->CmdBuffer) {
            print.AddValue(command.ClipRect);
            print.AddValue(command.VtxOffset);
            print.AddValue(command.IdxOffset);
            print.AddValue(command.ElemCount);
            const auto* texture = reinterpret_cast<const GlueTexture*>(command.GetTexID());
            print.AddValue(texture);
            if (texture != nullptr) {
                print.AddValue(texture->serial);
                // Changed pixels under a raised version alter the hash even when no vertex moved.
                print.AddValue(texture->version);
            }
        }
    }
    return print.value;
}

}  // namespace platform::glue
