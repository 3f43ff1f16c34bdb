// The main window and its message queue: one SDL window, full-screen desktop, showing the game's
// 640 x 480 picture letterboxed. SDL events are translated here, at the edge, into our own Message
// records carrying Windows virtual-key codes and picture coordinates; nothing above platform/ sees SDL.
//
// Who calls what: the game's start-up creates the window and registers its window procedure; PumpFrame
// (game thread only) peeks and dispatches messages; modal dialogs (platform/dialogs/dialog) take messages from the
// same queue for their own loops. The window procedure is only ever called from DispatchMessage and
// SendMessage, that is on the game thread, inside the caller's pump or dialog loop.
#pragma once

#include <cstdint>

namespace platform {

// Message identities, with the values of the system the game was designed on.
enum class MessageKind : std::uint32_t {
    None = 0,
    Destroy = 0x0002,
    Paint = 0x000F,
    Close = 0x0010,
    Quit = 0x0012,
    EraseBackground = 0x0014,
    SetCursor = 0x0020,
    KeyDown = 0x0100,
    KeyUp = 0x0101,
    Char = 0x0102,  // text typed (UTF-8 in `text`); used by dialogs' edit fields
    SystemKeyDown = 0x0104,
    SystemKeyUp = 0x0105,
    SystemChar = 0x0106,     // Alt+letter: `character` is the lower-case letter
    SystemCommand = 0x0112,  // `command` is one of the kSystemCommand values
    Timer = 0x0113,
    MouseMove = 0x0200,
    LeftButtonDown = 0x0201,
    LeftButtonUp = 0x0202,
    LeftButtonDoubleClick = 0x0203,
    RightButtonDown = 0x0204,
    RightButtonUp = 0x0205,
    RightButtonDoubleClick = 0x0206,
    MiddleButtonDown = 0x0207,
    MiddleButtonUp = 0x0208,
    MiddleButtonDoubleClick = 0x0209,
    MouseWheel = 0x020A,  // `wheel` is +1 (away from the player) or -1
};

// The first and last mouse message, for peeking mouse messages before the others.
constexpr std::uint32_t kFirstMouseMessage = 0x0200;
constexpr std::uint32_t kLastMouseMessage = 0x0209;

// System command codes.
constexpr int kSystemCommandClose = 0xF060;         // window close, Alt+F4
constexpr int kSystemCommandKeyMenu = 0xF100;       // Alt alone, Alt+letter without a system character meaning
constexpr int kSystemCommandToggleWindow = 0xF1F0;  // Alt+Enter: full screen / window (a command of our own)

// One window message. Each kind uses the fields its comment names; the others are zero.
struct Message {
    MessageKind kind = MessageKind::None;
    int x = 0;             // mouse messages: position in picture pixels (0..639)
    int y = 0;             //                 (0..479), whatever the window's real size
    int key = 0;           // key messages: virtual-key code (platform/keys.h)
    int character = 0;     // SystemChar: the character
    int command = 0;       // SystemCommand: kSystemCommandClose or kSystemCommandKeyMenu
    int timer = 0;         // Timer: the timer's identity
    int wheel = 0;         // MouseWheel: +1 or -1
    bool shift = false;    // key messages: Shift held (dialogs use it for Shift+Tab)
    bool control = false;  // key-down messages: Ctrl held (the Construction Set's Ctrl+Z, Ctrl+Y)
    char text[8] = {};     // Char: the UTF-8 text of one character, terminated
};

// The window procedure: receives every dispatched or sent message, returns the message result.
using WindowProcedure = long (*)(const Message& message);

// Creates the one main window (full-screen desktop, title as given) and registers its procedure.
// Headless (SDL's dummy driver) the window exists but shows nothing. Returns false when it cannot be made.
//
// The renderer: SDL's GL renderer when GL runs on a graphics card; SDL's software renderer drawing straight
// into the window (no GL underneath: the framebuffer hint "0") when GL is only a software rasteriser
// (llvmpipe, softpipe, swrast), as under Xvfb or without a GPU driver, where GL costs ten times the CPU,
// or when there is no GL; and the software renderer always when hardware rendering is not wanted
// (SetHardwareRenderingWanted(false) before the window is made: the game's "Hardware Acceleration"
// setting). Which GL there is, a short-lived child process finds out (renderer_probe.h), so that a game
// on the software renderer never loads the GL driver. A renderer named in SDL_RENDER_DRIVER by the user
// is kept; "software" gets the framebuffer hint too.
bool CreateMainWindow(const char* title, WindowProcedure procedure);
void SetHardwareRenderingWanted(bool wanted);
// The name of the main window's renderer ("opengl", "software"), empty without one: for measurements.
const char* MainRendererName();
bool MainWindowExists();
// Replaces the window procedure (tests, and code that wraps the game's procedure); returns the old one.
WindowProcedure SetWindowProcedure(WindowProcedure procedure);
// Destroys the window; the procedure receives Destroy first.
void DestroyMainWindow();
// Takes the main window off the screen at once (the program is ending); it still exists for what remains.
void HideMainWindow();
bool MainWindowShown();

// Default handling of a message the procedure does not handle itself (the system's default procedure):
// Close becomes Destroy; SystemCommand close posts Close. Returns 0.
long DefaultWindowProcedure(const Message& message);

// Which messages PeekMessage looks at.
enum class PeekFilter { Any, MouseOnly };

// Collects waiting SDL events into the queue, then looks at the oldest waiting message that passes the
// filter; removes it when `remove`. Never blocks. Returns false when none is waiting.
bool PeekMessage(Message* message, PeekFilter filter, bool remove);
// Calls the window procedure with the message and returns its result. A release whose press a dialog took
// (NoteDialogInput) is the dialog's too: it is dropped, so that the key or click that closed a dialog
// never reaches the screen after it.
long DispatchMessage(const Message& message);
// The dialogs tell every input message they take: presses are remembered until their releases come.
void NoteDialogInput(const Message& message);
// Calls the window procedure at once, bypassing the queue (the game's "send message").
long SendMessage(const Message& message);
// Appends a message to the queue (scripted input in tests, synthetic messages).
void PostMessage(const Message& message);
// Posts Quit with the code; the queue answers PeekMessage with it like any other message.
void PostQuitMessage(int code);

// Minimised state of the main window. Tests may force it.
bool IsMinimised();
void SetMinimisedForTest(bool minimised);

// The pointer: the game draws its own; the system cursor stays hidden. Confinement is to a rectangle of
// picture pixels (a dialog's); releasing frees the pointer in the whole window.
void HideSystemCursor();
void ConfinePointer(int left, int top, int right, int bottom);
void ReleasePointerConfinement();

// Full screen (the start) or a window: the window shows the picture at the largest whole scale that fits
// the desktop, can be resized and keeps the picture letterboxed; in a window ConfinePointer does nothing,
// so the pointer may always leave it. Called before the main window exists, it is remembered for it.
void SetWindowed(bool windowed);
bool IsWindowed();

// The size the game treats as "the screen" (the system's screen metrics): always 640 x 480, since the
// picture is scaled to the real display.
int ScreenWidth();
int ScreenHeight();

// Asks the window to close as if the player had closed it (signals SIGINT/SIGTERM end up here): posts the
// system close command, so the game's own exit sequence runs. Safe to call from a signal handler.
void RequestCloseFromSignal();
// Whether a close was asked for by a signal (it stays asked for): the frame pump quits on it even when a
// dialog open at that moment took the close command for itself.
bool CloseWasSignalled();
void ClearCloseSignalForTest();

// Installs the handlers of SIGINT and SIGTERM: the first one calls RequestCloseFromSignal, so the game
// ends through its normal exit sequence; a second one of the same signal ends the process at once.
void InstallCloseOnSignals();

// Gives the main window the keyboard focus (raises it).
void FocusMainWindow();

// Ends the window system at program exit (after the main window is gone or was never made).
void CloseWindowSystem();

// Before the window exists: no window shown and no sound played (SDL's dummy video and audio drivers),
// for runs that only compute, such as a timedemo.
void UseHeadlessDrivers();

}  // namespace platform
