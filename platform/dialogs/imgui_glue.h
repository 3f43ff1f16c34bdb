// Internal to platform/: our own small Dear ImGui glue. Input comes from our Message records (fed by the
// dialog loops), drawing goes through SDL_RenderGeometryRaw into whatever target the renderer has (the
// 640 x 480 render target of the main window, or a dialog's own window). Every ImGui context shares one
// font atlas of DejaVu Sans; frames use a fixed frame time, so the same input gives the same pictures.
#pragma once

#include <cstdint>
#include <vector>

struct ImGuiContext;
struct ImDrawData;
struct ImFont;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::glue {

// An RGBA picture and its uploads, one texture per renderer that drew it. Its address is the ImTextureID.
struct GlueTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool smooth = true;  // linear scaling (pictures); the font atlas is drawn 1:1 and nearest
    std::uint32_t version = 1;
    std::uint64_t serial = 0;  // unique over the process's textures, so a reused address is told apart
    struct Upload {
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        std::uint32_t version = 0;
    };
    std::vector<Upload> uploads;
};

GlueTexture* NewTexture(int width, int height, const std::uint8_t* rgba);
void DeleteTexture(GlueTexture* texture);
// Drops every texture made for a renderer that is about to be destroyed.
void ForgetRenderer(SDL_Renderer* renderer);
// Forgets the textures of a renderer that is already gone (its textures went with it).
void AbandonRenderer(SDL_Renderer* renderer);

// A context with our style and keyboard map, sharing the font atlas. Destroy with DestroyContext.
ImGuiContext* CreateContext();
void DestroyContext(ImGuiContext* context);

// The nearest loaded size of DejaVu Sans (regular or bold) for a pixel height.
ImFont* FontForPixels(int pixels, bool bold);
int PixelsForPoints(int points);

// Starts a frame of the current context (ImGui::SetCurrentContext first) for a display of this size.
void NewFrame(int width, int height);

// Draws ImGui's draw data with the renderer into its current target.
void RenderDrawData(ImDrawData* data, SDL_Renderer* renderer);

// A hash of everything the draw data would draw: vertices, indices, commands, and which texture (and its
// version) each command uses. Two frames with the same fingerprint draw the same picture, so the dialog
// loops present a frame only when it changes.
std::uint64_t DrawDataFingerprint(const ImDrawData* data);

}  // namespace platform::glue
