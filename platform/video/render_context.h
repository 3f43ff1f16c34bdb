// Internal to platform/: the SDL objects behind the window and the display, for the modules that draw
// over the game's picture (dialogs, message boxes, the help viewer) and for window/video themselves.
// Game code never includes this header.
#pragma once

#include <cstddef>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// The main window, its renderer and the 640 x 480 render target; null before they exist or headless
// without a renderer.
SDL_Window* MainSdlWindow();
SDL_Renderer* MainRenderer();
// Counts the main windows made in this process (0 before the first): what belongs to one main window
// (its textures, the dialogs' input state) is told apart by it. SDL's window identities start again at 1
// when its video is started again, and a renderer may be allocated at the address of the one before.
unsigned MainWindowGeneration();
SDL_Texture* RenderTarget();

// The renderer of a window of its own (a dialog's), chosen as the main window's is (renderer_probe.h): GL
// only on a graphics card, else the software renderer into the window's framebuffer. AskForGlBeforeVideo,
// called before SDL's video is started, puts the question to the child process first when nobody has
// yet; once video runs, an unanswered question is answered in-process.
void AskForGlBeforeVideo();
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, unsigned flags);

// Draws over the game picture inside the render target, every present (Flip or PresentOverlayFrame),
// after the converted game picture and before the copy to the window. One drawer at a time: dialogs set it
// while they are open (the innermost dialog draws the stack) and clear it with null.
using OverlayDrawer = void (*)();
void SetOverlayDrawer(OverlayDrawer drawer);

// Presents again the last converted game picture with the overlay over it, without touching the back
// buffer: the frame of a dialog loop, while the game's loops are suspended. With `overlayChanged` false
// (the dialogs would draw what they drew last) nothing is presented unless the window needs drawing again
// (exposed, resized, new textures) or the last present did not show this overlay.
void PresentOverlayFrame(bool overlayChanged = true);

// The scale the 640 x 480 picture is shown at in a window of `width` x `height` pixels: one for the
// direct path, the renderer's path (dialogs open) and the pointer, so that the picture neither jumps in
// size as a dialog opens nor leaves a frame of another size around it as one closes. On the software
// renderer, whose direct path draws whole scales only, the largest whole scale that fits (when one
// does); otherwise the largest scale that fits.
double PictureScale(int width, int height);

// Maps a window-pixel position to picture pixels (letterboxing undone).
void WindowToPicture(int windowX, int windowY, int* pictureX, int* pictureY);
// And back: a picture-pixel position to window pixels (confining the pointer to a dialog's rectangle).
void PictureToWindow(int pictureX, int pictureY, int* windowX, int* windowY);

// Between window and video: the window reports a render-device reset (every texture gone), which the
// display turns into lost surfaces; before the renderer is destroyed the display lets go of its textures.
void NotifyRenderDeviceReset();
void ReleaseRenderTextures();
// The window was exposed or resized: the next flip draws it even if the picture did not change.
void NotifyWindowNeedsPresent();

// The virtual-key code of an SDL key code, 0 for keys the game has no code for. One table for the main
// window and for dialogs in windows of their own.
int VirtualKeyFromSdl(int sdlKeycode);

// The byte length of the UTF-8 character that starts `text` (at most `remaining`): typed text that arrives
// several characters at once is handed on one character per message.
std::size_t TypedCharacterSize(const char* text, std::size_t remaining);

}  // namespace platform
