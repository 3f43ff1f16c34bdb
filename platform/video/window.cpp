// The main window and its message queue on SDL2.
//
// Sections: key translation; the queue and its SDL event collection; the window and its renderer; the
// pointer; signals.
//
// SDL events are turned into our Message records as the window system the game was designed on produced
// them: keys carry virtual-key codes; Alt alone (pressed and released with nothing in between) becomes
// the keyboard-menu system command, Alt+letter a system key and a system character (whose default
// handling is again the keyboard-menu command), Alt+F4 and closing the window the close system command;
// F10 is a system key whose release enters the menu; typed text becomes Char messages after the key.
// Mouse positions are mapped from the window to the 640 x 480 picture here, letterboxing undone; mouse
// moves are coalesced (one waiting move carries the latest position), so that the pump's two messages a
// pass never fall behind the mouse.
#include "platform/video/window.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/video/keys.h"
#include "platform/video/render_context.h"
#include "platform/video/renderer_probe.h"

namespace platform {

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
WindowProcedure g_procedure = nullptr;
std::deque<Message> g_queue;
bool g_minimised = false;
bool g_altAlone = false;  // Alt is down and no other key was pressed since
// Presses a dialog took whose releases are still to come: keys by code, mouse buttons by bit (1 left,
// 2 right, 4 middle).
std::vector<int> g_keysHeldByDialog;
unsigned g_buttonsHeldByDialog = 0;
bool g_confined = false;
bool g_windowed = false;                           // a window of the desktop rather than the whole screen
volatile std::sig_atomic_t g_closeSignalled = 0;   // a close command is owed to the queue
volatile std::sig_atomic_t g_closeSignalSeen = 0;  // a signal asked to close (stays set)

// --- Key translation. --------------------------------------------------------------------------------------

int VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + (key - SDLK_F1);
    switch (key) {
    case SDLK_KP_0: return kKeyNumpad0;
    case SDLK_KP_1: return kKeyNumpad0 + 1;
    case SDLK_KP_2: return kKeyNumpad0 + 2;
    case SDLK_KP_3: return kKeyNumpad0 + 3;
    case SDLK_KP_4: return kKeyNumpad0 + 4;
    case SDLK_KP_5: return kKeyNumpad0 + 5;
    case SDLK_KP_6: return kKeyNumpad0 + 6;
    case SDLK_KP_7: return kKeyNumpad0 + 7;
    case SDLK_KP_8: return kKeyNumpad0 + 8;
    case SDLK_KP_9: return kKeyNumpad0 + 9;
    case SDLK_KP_MULTIPLY: return kKeyMultiply;
    case SDLK_KP_PLUS: return kKeyAdd;
    case SDLK_KP_MINUS: return kKeySubtract;
    case SDLK_KP_PERIOD: return kKeyDecimal;
    case SDLK_KP_DIVIDE: return kKeyDivide;
    case SDLK_KP_ENTER: return kKeyReturn;
    case SDLK_RETURN: return kKeyReturn;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return kKeyTab;
    case SDLK_SPACE: return kKeySpace;
    case SDLK_PAUSE: return kKeyPause;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    case SDLK_END: return kKeyEnd;
    case SDLK_HOME: return kKeyHome;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kKeyControl;
    case SDLK_LALT:
    case SDLK_RALT: return kKeyAlt;
    case SDLK_APPLICATION: return kKeyApps;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

// --- The queue. ------------------------------------------------------------------------------------------

bool IsMouseMessage(MessageKind kind)
{
    auto value = static_cast<std::uint32_t>(kind);
    return value >= kFirstMouseMessage && value <= kLastMouseMessage;
}

void Enqueue(const Message& message) { g_queue.push_back(message); }

Message KeyMessage(MessageKind kind, int key, bool shift)
{
    Message message;
    message.kind = kind;
    message.key = key;
    message.shift = shift;
    return message;
}

Message SystemCommand(int command)
{
    Message message;
    message.kind = MessageKind::SystemCommand;
    message.command = command;
    return message;
}

Message MouseMessage(MessageKind kind, int windowX, int windowY)
{
    Message message;
    message.kind = kind;
    WindowToPicture(windowX, windowY, &message.x, &message.y);
    return message;
}

void TranslateKeyDown(const SDL_KeyboardEvent& event)
{
    int key = VirtualKey(event.keysym.sym);
    // Any other key pressed with Alt, even one the game has no code for, makes that Alt no menu press.
    if (key != kKeyAlt) g_altAlone = false;
    if (key == 0) return;
    bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    bool alt = (event.keysym.mod & KMOD_ALT) != 0 && (event.keysym.mod & KMOD_CTRL) == 0;
    if (key == kKeyAlt) {
        if (event.repeat == 0) g_altAlone = true;
        Enqueue(KeyMessage(MessageKind::SystemKeyDown, key, shift));
        return;
    }
    if (alt) {
        if (key == kKeyF4) {
            Enqueue(SystemCommand(kSystemCommandClose));
            return;
        }
        if (key == kKeyReturn) {
            // Alt+Enter switches between full screen and a window; held down, it switches once.
            if (event.repeat == 0) Enqueue(SystemCommand(kSystemCommandToggleWindow));
            return;
        }
        Enqueue(KeyMessage(MessageKind::SystemKeyDown, key, shift));
        if (key >= 'A' && key <= 'Z') {
            Message character;
            character.kind = MessageKind::SystemChar;
            character.character = 'a' + (key - 'A');
            Enqueue(character);
        }
        return;
    }
    if (key == kKeyF10) {
        Enqueue(KeyMessage(MessageKind::SystemKeyDown, key, shift));
        return;
    }
    Message down = KeyMessage(MessageKind::KeyDown, key, shift);
    down.control = (event.keysym.mod & KMOD_CTRL) != 0;
    Enqueue(down);
}

void TranslateKeyUp(const SDL_KeyboardEvent& event)
{
    int key = VirtualKey(event.keysym.sym);
    if (key == 0) return;
    bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    bool alt = (event.keysym.mod & KMOD_ALT) != 0 && (event.keysym.mod & KMOD_CTRL) == 0;
    if (key == kKeyAlt) {
        Enqueue(KeyMessage(MessageKind::SystemKeyUp, key, shift));
        if (g_altAlone) Enqueue(SystemCommand(kSystemCommandKeyMenu));
        g_altAlone = false;
        return;
    }
    if (key == kKeyF10 && !alt) {
        Enqueue(KeyMessage(MessageKind::SystemKeyUp, key, shift));
        Enqueue(SystemCommand(kSystemCommandKeyMenu));
        return;
    }
    Enqueue(KeyMessage(alt ? MessageKind::SystemKeyUp : MessageKind::KeyUp, key, shift));
}

void TranslateButton(const SDL_MouseButtonEvent& event, bool down)
{
    bool doubled = down && event.clicks >= 2 && event.clicks % 2 == 0;
    MessageKind kind;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        kind = !down     ? MessageKind::LeftButtonUp
               : doubled ? MessageKind::LeftButtonDoubleClick
                         : MessageKind::LeftButtonDown;
        break;
    case SDL_BUTTON_RIGHT:
        kind = !down     ? MessageKind::RightButtonUp
               : doubled ? MessageKind::RightButtonDoubleClick
                         : MessageKind::RightButtonDown;
        break;
    case SDL_BUTTON_MIDDLE:
        kind = !down     ? MessageKind::MiddleButtonUp
               : doubled ? MessageKind::MiddleButtonDoubleClick
                         : MessageKind::MiddleButtonDown;
        break;
    default: return;
    }
    Enqueue(MouseMessage(kind, event.x, event.y));
}

void TranslateMotion(const SDL_MouseMotionEvent& event)
{
    Message move = MouseMessage(MessageKind::MouseMove, event.x, event.y);
    // One waiting move at the end of the queue carries the latest position instead of a second move.
    if (!g_queue.empty() && g_queue.back().kind == MessageKind::MouseMove) {
        g_queue.back() = move;
        return;
    }
    Enqueue(move);
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    if (g_window == nullptr || event.windowID != SDL_GetWindowID(g_window)) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED: g_minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        g_minimised = false;
        NotifyWindowNeedsPresent();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: NotifyWindowNeedsPresent(); break;
    case SDL_WINDOWEVENT_EXPOSED: {
        NotifyWindowNeedsPresent();
        Message erase;
        erase.kind = MessageKind::EraseBackground;
        Enqueue(erase);
        Message paint;
        paint.kind = MessageKind::Paint;
        Enqueue(paint);
        break;
    }
    case SDL_WINDOWEVENT_ENTER: {
        Message cursor;
        cursor.kind = MessageKind::SetCursor;
        Enqueue(cursor);
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        // A window manager that binds Alt+F4 itself closes the window without our seeing the F4: the
        // Alt released afterwards is then no keyboard-menu press.
        g_altAlone = false;
        Enqueue(SystemCommand(kSystemCommandClose));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: g_altAlone = false; break;
    default: break;
    }
}

// One Char message per UTF-8 character: an input method may commit several characters in one event, and
// none of them may be lost or cut in half.
void EnqueueTypedText(const char* typed)
{
    std::size_t length = std::strlen(typed);
    std::size_t at = 0;
    while (at < length) {
        std::size_t size = TypedCharacterSize(typed + at, length - at);
        Message text;
        text.kind = MessageKind::Char;
        std::memcpy(text.text, typed + at, size);
        text.text[size] = '\0';
        Enqueue(text);
        at += size;
    }
}

bool ForMainWindow(std::uint32_t windowId)
{
    return g_window != nullptr && (windowId == 0 || windowId == SDL_GetWindowID(g_window));
}

void CollectEvents()
{
    if (g_closeSignalled != 0) {
        g_closeSignalled = 0;
        Enqueue(SystemCommand(kSystemCommandClose));
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_KEYDOWN:
            if (ForMainWindow(event.key.windowID)) TranslateKeyDown(event.key);
            break;
        case SDL_KEYUP:
            if (ForMainWindow(event.key.windowID)) TranslateKeyUp(event.key);
            break;
        case SDL_TEXTINPUT:
            // Alt+letter is a system character, not typed text (AltGr, reported as Ctrl+Alt, still types).
            if ((SDL_GetModState() & KMOD_ALT) != 0 && (SDL_GetModState() & KMOD_CTRL) == 0) break;
            if (ForMainWindow(event.text.windowID)) EnqueueTypedText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (ForMainWindow(event.motion.windowID)) TranslateMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ForMainWindow(event.button.windowID)) TranslateButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            if (ForMainWindow(event.wheel.windowID) && event.wheel.y != 0) {
                Message wheel;
                wheel.kind = MessageKind::MouseWheel;
                int direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                wheel.wheel = direction > 0 ? 1 : -1;
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                WindowToPicture(x, y, &wheel.x, &wheel.y);
                Enqueue(wheel);
            }
            break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
        case SDL_QUIT:
            // The last window closed (or the session asks us to end): the close command, once.
            if (g_window != nullptr && std::none_of(g_queue.begin(), g_queue.end(), [](const Message& m) {
                    return m.kind == MessageKind::SystemCommand && m.command == kSystemCommandClose;
                })) {
                Enqueue(SystemCommand(kSystemCommandClose));
            }
            break;
        case SDL_RENDER_DEVICE_RESET: NotifyRenderDeviceReset(); break;
        default: break;
        }
    }
}

void Letterbox(int* offsetX, int* offsetY, double* scale)
{
    int width = kPictureWidth;
    int height = kPictureHeight;
    if (g_window != nullptr) SDL_GetWindowSize(g_window, &width, &height);
    if (width <= 0 || height <= 0) {
        width = kPictureWidth;
        height = kPictureHeight;
    }
    double s = PictureScale(width, height);
    *scale = s;
    *offsetX = static_cast<int>((width - kPictureWidth * s) / 2);
    *offsetY = static_cast<int>((height - kPictureHeight * s) / 2);
}

void OnCloseSignal(int) { RequestCloseFromSignal(); }

}  // namespace

std::size_t TypedCharacterSize(const char* text, std::size_t remaining)
{
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    return std::min(size, remaining);
}

int VirtualKeyFromSdl(int sdlKeycode) { return VirtualKey(static_cast<SDL_Keycode>(sdlKeycode)); }

// --- The window. -----------------------------------------------------------------------------------------

namespace {

bool g_hardwareWanted = true;
unsigned g_windowGeneration = 0;

// Whether the renderer draws through a GL that is only a CPU rasteriser. Read while its context is current:
// for a window made while SDL's video was already running in this process, where no probe can be forked.
bool OnSoftwareRasteriser(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    return NamesSoftwareRasteriser(reinterpret_cast<const char*>(getString(kGlRenderer)));
}

// SDL's software renderer with the window's own framebuffer: without the hint SDL would put that
// framebuffer through a GL texture again (and load GL for it). Set however the software renderer was
// chosen: by the probe, by the setting, or by the user's SDL_RENDER_DRIVER. A value the user gave in the
// environment outranks it.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool NamesSoftwareDriver(const char* driver) { return driver != nullptr && SDL_strcasecmp(driver, "software") == 0; }

// What the probe answered for this process's display, once asked: every later main window (tests make
// many) has the same display and driver.
bool g_probeAnswered = false;
GlProbeAnswer g_probeAnswer = GlProbeAnswer::NoGl;
constexpr int kProbeTimeoutMilliseconds = 2000;

// Whether the renderer is to be decided by a probe: hardware rendering wanted, no renderer named by the
// user, a video driver that shows something.
bool ProbeWanted()
{
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return g_hardwareWanted && (chosen == nullptr || chosen[0] == '\0') && !RendererNeedsNoProbe();
}

SDL_Renderer* CreateRendererFor(SDL_Window* window, Uint32 flags)
{
    const bool probed = g_probeAnswered;
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (NamesSoftwareDriver(chosen)) return CreateSoftwareRenderer(window);
    if (chosen != nullptr && chosen[0] != '\0') {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    } else if (g_hardwareWanted && probed) {
        if (g_probeAnswer == GlProbeAnswer::Hardware) {
            if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
        }
    } else if (g_hardwareWanted && !RendererNeedsNoProbe()) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
        if (renderer != nullptr && !OnSoftwareRasteriser(renderer)) return renderer;
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    }
    return CreateSoftwareRenderer(window);
}

}  // namespace

void SetHardwareRenderingWanted(bool wanted) { g_hardwareWanted = wanted; }

void AskForGlBeforeVideo()
{
    if (g_probeAnswered || SDL_WasInit(SDL_INIT_VIDEO) != 0 || !ProbeWanted()) return;
    GlProbe probe = StartGlProbe();
    g_probeAnswer = FinishGlProbe(&probe, kProbeTimeoutMilliseconds);
    g_probeAnswered = true;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, unsigned flags) { return CreateRendererFor(window, flags); }

const char* MainRendererName()
{
    SDL_RendererInfo info;
    if (g_renderer == nullptr || SDL_GetRendererInfo(g_renderer, &info) != 0 || info.name == nullptr) return "";
    return info.name;
}

namespace {

// The largest whole scale of the picture that fits the display's usable area, at least 1.
int WindowedScale(int display)
{
    SDL_Rect usable{0, 0, kPictureWidth, kPictureHeight};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        usable = SDL_Rect{0, 0, kPictureWidth, kPictureHeight};
    }
    return std::max(1, std::min((usable.w - 16) / kPictureWidth, (usable.h - 48) / kPictureHeight));
}

}  // namespace

bool CreateMainWindow(const char* title, WindowProcedure procedure)
{
    if (g_window != nullptr) return false;
    // The game handles SIGINT and SIGTERM itself (InstallCloseOnSignals), through its exit sequence.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Mouse moves and clicks of the letterboxed window are ours to map; a click that activates the window
    // counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The GL question goes to a child process before this process's video starts (the child must have a
    // display connection of its own); it works while the window is made here.
    GlProbe probe;
    const bool probing = !g_probeAnswered && SDL_WasInit(SDL_INIT_VIDEO) == 0 && ProbeWanted();
    if (probing) probe = StartGlProbe();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (probing) FinishGlProbe(&probe, 0);
        return false;
    }
    // Made in the mode asked for (SetWindowed before the window exists): a window that is to be one is
    // never shown full screen first.
    if (g_windowed) {
        int scale = WindowedScale(0);
        g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                    kPictureWidth * scale, kPictureHeight * scale, SDL_WINDOW_RESIZABLE);
        if (g_window != nullptr) SDL_SetWindowMinimumSize(g_window, kPictureWidth / 2, kPictureHeight / 2);
    } else {
        g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kPictureWidth,
                                    kPictureHeight, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (probing) {
        g_probeAnswer = FinishGlProbe(&probe, kProbeTimeoutMilliseconds);
        g_probeAnswered = true;
    }
    if (g_window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    ++g_windowGeneration;
    g_renderer = CreateRendererFor(g_window, SDL_RENDERER_TARGETTEXTURE);
    g_procedure = procedure;
    g_queue.clear();
    g_keysHeldByDialog.clear();
    g_buttonsHeldByDialog = 0;
    g_minimised = false;
    g_altAlone = false;
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

bool MainWindowExists() { return g_window != nullptr; }

WindowProcedure SetWindowProcedure(WindowProcedure procedure)
{
    WindowProcedure previous = g_procedure;
    g_procedure = procedure;
    return previous;
}

void HideMainWindow()
{
    if (g_window == nullptr) return;
    SDL_HideWindow(g_window);
    SDL_PumpEvents();  // the window system is told now, not at the next look at the queue
}

bool MainWindowShown() { return g_window != nullptr && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_SHOWN) != 0; }

void DestroyMainWindow()
{
    if (g_window == nullptr) return;
    Message destroy;
    destroy.kind = MessageKind::Destroy;
    SendMessage(destroy);
    ReleaseRenderTextures();
    if (g_renderer != nullptr) SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    g_procedure = nullptr;
    g_queue.clear();
    g_confined = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void UseHeadlessDrivers()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void CloseWindowSystem()
{
    DestroyMainWindow();
    SDL_Quit();
}

long DefaultWindowProcedure(const Message& message)
{
    switch (message.kind) {
    case MessageKind::Close: {
        // The window itself lives until the program ends; the procedure learns that it is going.
        Message destroy;
        destroy.kind = MessageKind::Destroy;
        SendMessage(destroy);
        break;
    }
    case MessageKind::SystemCommand:
        if (message.command == kSystemCommandClose) {
            Message close;
            close.kind = MessageKind::Close;
            PostMessage(close);
        }
        break;
    case MessageKind::SystemChar:
        // An Alt+letter nobody claimed enters the keyboard menu.
        SendMessage(SystemCommand(kSystemCommandKeyMenu));
        break;
    default: break;
    }
    return 0;
}

bool PeekMessage(Message* message, PeekFilter filter, bool remove)
{
    CollectEvents();
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (filter == PeekFilter::MouseOnly && !IsMouseMessage(it->kind)) continue;
        if (message != nullptr) *message = *it;
        if (remove) g_queue.erase(it);
        return true;
    }
    return false;
}

namespace {

// The mouse button a message presses or releases (its bit), or 0.
unsigned ButtonOf(MessageKind kind, bool* press)
{
    switch (kind) {
    case MessageKind::LeftButtonDown:
    case MessageKind::LeftButtonDoubleClick: *press = true; return 1;
    case MessageKind::LeftButtonUp: *press = false; return 1;
    case MessageKind::RightButtonDown:
    case MessageKind::RightButtonDoubleClick: *press = true; return 2;
    case MessageKind::RightButtonUp: *press = false; return 2;
    case MessageKind::MiddleButtonDown:
    case MessageKind::MiddleButtonDoubleClick: *press = true; return 4;
    case MessageKind::MiddleButtonUp: *press = false; return 4;
    default: return 0;
    }
}

// Whether the message presses (1) or releases (-1) a key, or neither (0).
int KeyChange(MessageKind kind)
{
    if (kind == MessageKind::KeyDown || kind == MessageKind::SystemKeyDown) return 1;
    if (kind == MessageKind::KeyUp || kind == MessageKind::SystemKeyUp) return -1;
    return 0;
}

// Forgets the dialog's press of the key; true when there was one.
bool ForgetKeyHeldByDialog(int key)
{
    auto it = std::find(g_keysHeldByDialog.begin(), g_keysHeldByDialog.end(), key);
    if (it == g_keysHeldByDialog.end()) return false;
    g_keysHeldByDialog.erase(it);
    return true;
}

}  // namespace

void NoteDialogInput(const Message& message)
{
    bool press = false;
    if (unsigned button = ButtonOf(message.kind, &press)) {
        if (press)
            g_buttonsHeldByDialog |= button;
        else
            g_buttonsHeldByDialog &= ~button;
        return;
    }
    int change = KeyChange(message.kind);
    if (change == 0 || message.key == 0) return;
    ForgetKeyHeldByDialog(message.key);
    if (change > 0) g_keysHeldByDialog.push_back(message.key);
}

long DispatchMessage(const Message& message)
{
    if (message.kind == MessageKind::Quit || g_procedure == nullptr) return 0;
    // The release of a press a dialog took belongs to that dialog; a new press in the main window ends the
    // dialog's claim (its release was lost, say to another window).
    bool press = false;
    if (unsigned button = ButtonOf(message.kind, &press)) {
        bool dialogs = (g_buttonsHeldByDialog & button) != 0;
        g_buttonsHeldByDialog &= ~button;
        if (dialogs && !press) return 0;
    } else if (int change = KeyChange(message.kind)) {
        if (ForgetKeyHeldByDialog(message.key) && change < 0) return 0;
    }
    return g_procedure(message);
}

long SendMessage(const Message& message)
{
    if (g_procedure == nullptr) return 0;
    return g_procedure(message);
}

void PostMessage(const Message& message) { Enqueue(message); }

void PostQuitMessage(int code)
{
    Message quit;
    quit.kind = MessageKind::Quit;
    quit.command = code;
    Enqueue(quit);
}

bool IsMinimised()
{
    CollectEvents();
    return g_minimised;
}

void SetMinimisedForTest(bool minimised) { g_minimised = minimised; }

void FocusMainWindow()
{
    if (g_window == nullptr) return;
    SDL_RaiseWindow(g_window);
}

// --- The pointer. ----------------------------------------------------------------------------------------

void HideSystemCursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_ShowCursor(SDL_QUERY) != SDL_DISABLE) SDL_ShowCursor(SDL_DISABLE);
}

void ConfinePointer(int left, int top, int right, int bottom)
{
    // In a window the pointer stays free to leave it, even while a dialog is open.
    if (g_window == nullptr || g_windowed) return;
    SDL_Rect rect;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    PictureToWindow(left, top, &x0, &y0);
    PictureToWindow(right, bottom, &x1, &y1);
    rect.x = x0;
    rect.y = y0;
    rect.w = std::max(1, x1 - x0);
    rect.h = std::max(1, y1 - y0);
    SDL_SetWindowMouseRect(g_window, &rect);
    g_confined = true;
}

void ReleasePointerConfinement()
{
    if (g_window == nullptr || !g_confined) return;
    SDL_SetWindowMouseRect(g_window, nullptr);
    g_confined = false;
}

void SetWindowed(bool windowed)
{
    if (g_window == nullptr) {
        g_windowed = windowed;
        return;
    }
    if (windowed == g_windowed) return;
    if (windowed) {
        ReleasePointerConfinement();
        SDL_SetWindowFullscreen(g_window, 0);
        int display = SDL_GetWindowDisplayIndex(g_window);
        int scale = WindowedScale(display);
        SDL_SetWindowResizable(g_window, SDL_TRUE);
        SDL_SetWindowMinimumSize(g_window, kPictureWidth / 2, kPictureHeight / 2);
        SDL_SetWindowSize(g_window, kPictureWidth * scale, kPictureHeight * scale);
        SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED_DISPLAY(std::max(display, 0)),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(std::max(display, 0)));
    } else {
        SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    g_windowed = windowed;
    NotifyWindowNeedsPresent();
}

bool IsWindowed() { return g_windowed; }

int ScreenWidth() { return kPictureWidth; }
int ScreenHeight() { return kPictureHeight; }

// --- Signals. --------------------------------------------------------------------------------------------

void RequestCloseFromSignal()
{
    g_closeSignalled = 1;
    g_closeSignalSeen = 1;
}

bool CloseWasSignalled() { return g_closeSignalSeen != 0; }

void ClearCloseSignalForTest()
{
    g_closeSignalled = 0;
    g_closeSignalSeen = 0;
}

void InstallCloseOnSignals()
{
    // SDL must not put handlers of its own over these when a dialog window starts it before the main window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind finds the default action back and ends the process at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// --- Render context. -------------------------------------------------------------------------------------

SDL_Window* MainSdlWindow() { return g_window; }
unsigned MainWindowGeneration() { return g_windowGeneration; }
SDL_Renderer* MainRenderer() { return g_renderer; }

void WindowToPicture(int windowX, int windowY, int* pictureX, int* pictureY)
{
    int offsetX = 0;
    int offsetY = 0;
    double scale = 1.0;
    Letterbox(&offsetX, &offsetY, &scale);
    int x = static_cast<int>((windowX - offsetX) / scale);
    int y = static_cast<int>((windowY - offsetY) / scale);
    if (pictureX != nullptr) *pictureX = std::clamp(x, 0, kPictureWidth - 1);
    if (pictureY != nullptr) *pictureY = std::clamp(y, 0, kPictureHeight - 1);
}

void PictureToWindow(int pictureX, int pictureY, int* windowX, int* windowY)
{
    int offsetX = 0;
    int offsetY = 0;
    double scale = 1.0;
    Letterbox(&offsetX, &offsetY, &scale);
    if (windowX != nullptr) *windowX = offsetX + static_cast<int>(pictureX * scale);
    if (windowY != nullptr) *windowY = offsetY + static_cast<int>(pictureY * scale);
}

}  // namespace platform
