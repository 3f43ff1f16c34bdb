// Internal to the dialog engine (dialog.cpp, dialog_loop.cpp, dialog_draw.cpp): the state of an open
// dialog and its controls, and the seams between the engine's logic, its loops and its drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/system/utf8.h"

struct ImGuiContext;
struct SDL_Window;
struct SDL_Renderer;

namespace platform {

// A list box row in the dialogs' usual 8-point font (14 pixels, plus 3 between rows).
constexpr int kListRowHeight = 17;
namespace glue {
struct GlueTexture;
}

struct DialogControl {
    ControlTemplate source;  // as declared (id, kind, place, style)
    std::string text;        // current text (label, edit or combo text)
    bool checked = false;
    bool enabled = true;
    bool shown = true;
    bool groupStart = false;  // radio button: first of its group
    int limit = 0;            // edit: bytes of UTF-8 text, 0 none
    int selectionStart = 0;   // edit: selection in characters; the caret is at selectionEnd
    int selectionEnd = 0;
    bool selectionPending = false;  // to be applied to the drawn field when it is active
    int scrollMinimum = 0;
    int scrollMaximum = 100;
    int scrollPosition = 0;
    std::vector<std::string> items;          // combo and list boxes, tabs
    int selection = -1;                      // combo/list selection, tab index
    bool dropped = false;                    // combo box: its list is open
    bool dropRequest = false;                // ShowComboDropDown asked the drawing to open or close it
    glue::GlueTexture* image = nullptr;      // picture
    std::vector<glue::GlueTexture*> frames;  // animation
    std::uint32_t frameMilliseconds = 100;
    std::uint32_t animationStart = 0;
    // Drawing state (dialog_draw.cpp).
    std::string drawnText;                 // the text as the edit field last showed it
    bool popupShown = false;               // combo box: its list was open in the last frame
    bool thumbDragging = false;            // scroll bar: the thumb is held
    float thumbGrab = 0;                   // where on the thumb it was taken
    int thumbTrack = 0;                    // the position the held thumb shows
    bool scrollSelectionIntoView = false;  // list box: keyboard moved the selection
    int itemsVersion = 0;                  // list box: counts the changes of its items
    int clickedItem = -1;                  // list box: the item of the last click, at clickedVersion
    int clickedVersion = -1;
};

struct DialogTimer {
    int id = 0;
    std::uint32_t interval = 0;
    std::uint32_t due = 0;
};

// A window of its own (dialogs with no owner, or before the main window exists).
struct DialogWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* context = nullptr;
    std::uint32_t windowId = 0;
    std::string title;                      // as the window shows it
    std::vector<std::uint8_t> lastPicture;  // RGB of the last presented frame
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::uint64_t presentedFingerprint = 0;  // of the draw data last presented (glue::DrawDataFingerprint)
    bool presentNeeded = true;               // nothing presented yet, or the window was exposed or resized
};

// Something the drawing noticed (a click, a change); delivered after the frame, never while ImGui draws.
enum class UiEventKind { Press, Command, Scroll, Focus, SelectItem, TabClick };
struct UiEvent {
    UiEventKind kind = UiEventKind::Press;
    int index = 0;  // control index
    int notification = 0;
    int position = 0;
};

struct Dialog {
    DialogTemplate source;
    DialogProcedure procedure = nullptr;
    void* user = nullptr;
    std::vector<DialogControl> controls;
    std::string title;
    int left = 0;  // the whole window's place, picture pixels
    int top = 0;
    int focus = -1;  // index of the focused control, -1 none
    bool ended = false;
    int result = 0;
    bool modeless = false;
    bool testOnly = false;  // no drawing at all
    bool active = false;
    bool initialised = false;
    bool destroyed = false;
    std::vector<DialogTimer> timers;
    DialogWindow* window = nullptr;  // own window, or null: drawn over the main window
    std::vector<UiEvent> events;
    int frameCounter = 0;
    std::uint32_t serial = 0;  // names its ImGui window
};

// --- dialog.cpp: logic shared by the loops, the drawing and the test API -------------------------------
Dialog* BuildDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user);
void ReleaseDialog(Dialog* dialog);
// Init, the first focus, activation.
void OpenDialog(Dialog* dialog);
int ControlIndex(const Dialog* dialog, int id);
int Notify(Dialog* dialog, DialogMessageKind kind, int control, int notification, int position = 0);
// A user's press of the control (button click, check toggle, radio check), with its notification.
void PressControl(Dialog* dialog, int index);
void MoveFocus(Dialog* dialog, int index, bool selectAll);
bool TakesFocus(const DialogControl& control);
// Keyboard handling; true when the key was used (not to be fed to the edit fields).
bool HandleDialogKey(Dialog* dialog, int key, bool shift, bool alt);
bool HandleMnemonic(Dialog* dialog, int character);
// A character typed with no modifier: where the focus takes no typing (a button, a check box, none), a
// letter or digit presses the control it is the mnemonic of, as Alt with it would. True when it did.
bool HandleTypedCharacter(Dialog* dialog, const char* text);
void HandleCloseRequest(Dialog* dialog);
void DeliverUiEvents(Dialog* dialog);
void DeliverTimers(Dialog* dialog);
std::vector<Dialog*>& DialogStack();  // every open dialog, oldest first (modeless ones included)
std::size_t Utf8Offset(const std::string& text, int characters);  // bytes of the first `characters`
void ChangeEditText(Dialog* dialog, int index, const std::string& text, bool notify);

// --- dialog_draw.cpp ---------------------------------------------------------------------------------
// Draws the dialog into the current ImGui frame with its window at (originX, originY) in the frame's
// coordinates; `interactive` false draws it under a modal one, taking no input.
void DrawDialog(Dialog* dialog, int originX, int originY, bool interactive);
// Releases the drawing's textures of a control.
void ReleaseControlTextures(DialogControl* control);

// --- dialog_loop.cpp ---------------------------------------------------------------------------------
void CloseDialogWindow(Dialog* dialog);
std::uint32_t DialogNow();

}  // namespace platform
