// Dialogs: templates declared as data, a dialog procedure receiving the messages the game's and the
// ranking library's dialogs rely on, the control operations, modal loops and modeless windows, timers.
// Drawn with Dear ImGui in a look of our own over the game's last frame, or in a window of their own
// when they have no owner window (or no main window exists yet).
//
// Who calls what: game and ranking code declare a DialogTemplate, then RunModalDialog (blocks until the
// procedure calls EndDialog) or CreateModelessDialog (pumped by the caller). The engine calls the dialog
// procedure, on the caller's thread, from inside RunModalDialog / PumpModelessDialog / the control
// operations that notify (never from anywhere else). While a modal dialog runs, the game's own loops are
// suspended: the dialog loop takes the messages of the window queue (PeekMessage), feeds input messages to
// the dialogs and dispatches the others (Close, Paint, the close command of Alt+F4 or the window's close
// box, ...) to the main window procedure. Dialogs in windows of their own take their close box themselves.
//
// Geometry: every size and place is in pixels of the 640 x 480 picture. A dialog's `width` x `height` is
// its client area; a title bar of kDialogTitleHeight pixels is added above it (none with kDialogNoTitle),
// and a border of kDialogBorder pixels around both. A dialog in a window of its own draws no title bar:
// the window manager's bar shows its title there, and one bar is enough. Control places are relative to the client area's
// top-left corner. GetDialogRect and MoveDialog work on the whole window (border and title included).
//
// Fonts: every face name maps to DejaVu Sans (fonts-dejavu-core); the size in points becomes
// points x 7 / 4 pixels (8 points, the usual dialog size, is 14 pixels); 0 means 8 points.
//
// Keyboard: Tab and Shift+Tab move the focus between enabled, shown controls that take it (radio buttons:
// one stop per group, arrow keys move inside the group); Space presses the focused button or toggles the
// focused check box; Enter presses the focused push button, else the default push button (kControlDefault),
// else the control with id 1 when there is one; Escape is delivered as the command kDialogIdCancel only
// where the dialog has a control with that id or the template says kDialogEscapeCancels (the game's
// message and yes/no dialogs therefore ignore it); Alt+letter presses (or focuses, for edits and combos)
// the control whose text has "&" before that letter ("&&" is a literal "&"); the control just before a
// static text's place in the template order gets the focus for the static's mnemonic ("&User ID:"). The
// letter alone does the same while the focus is on a control that takes no typing (a button, a check or
// radio box, none): edits, combo boxes and list boxes keep their typed letters.
//
// Game thread only (the thread that runs the dialogs; the ranking library's calling thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video/video.h"

namespace platform {

struct Dialog;  // one open dialog; owned by the engine

// --- Templates -------------------------------------------------------------------------------------------

enum class ControlKind : int {
    Static,    // text; "\n" breaks lines, long lines wrap
    GroupBox,  // a frame with its title
    PushButton,
    CheckBox,     // toggles itself when clicked, then notifies kNotifyClicked
    RadioButton,  // checks itself and unchecks its group when clicked, then notifies kNotifyClicked
    Edit,
    ComboBox,   // editable with a drop-down list, or a drop-down list only (kControlDropDownList)
    ListBox,    // a list of items, one selectable (file dialogs)
    ScrollBar,  // horizontal
    Picture,    // an image given by the caller (SetPictureImage)
    Tab,        // a row of tabs; the pages' controls are the dialog's, shown and hidden by its procedure
    Animation,  // frames given by the caller (SetAnimationFrames), played in a loop
};

// Control style bits.
constexpr std::uint32_t kControlDefault = 1u << 0;       // push button: pressed by Enter
constexpr std::uint32_t kControlGroup = 1u << 1;         // radio button: starts a new group (the first of a
                                                         // dialog's radio buttons always does)
constexpr std::uint32_t kControlPassword = 1u << 2;      // edit: shown as dots
constexpr std::uint32_t kControlReadOnly = 1u << 3;      // edit: selectable, not editable
constexpr std::uint32_t kControlNumber = 1u << 4;        // edit: digits only
constexpr std::uint32_t kControlDropDownList = 1u << 5;  // combo box: choose only, no typing
constexpr std::uint32_t kControlHidden = 1u << 6;        // starts hidden
constexpr std::uint32_t kControlDisabled = 1u << 7;      // starts disabled
constexpr std::uint32_t kControlCentre = 1u << 8;        // static: centred text
constexpr std::uint32_t kControlRight = 1u << 9;         // static: right-aligned text
constexpr std::uint32_t kControlNoTabStop = 1u << 10;    // never takes the focus by Tab
constexpr std::uint32_t kControlSunken = 1u << 11;       // static, picture: drawn in a sunken frame
constexpr std::uint32_t kControlMultiline = 1u << 12;    // edit: several lines; Enter starts a new line
constexpr std::uint32_t kControlSorted = 1u << 13;       // combo or list box: items kept in sorted order
constexpr std::uint32_t kControlHeading = 1u << 14;      // static: larger, bold text
constexpr std::uint32_t kControlBold = 1u << 15;         // static: bold text

struct ControlTemplate {
    int id = 0;  // -1 for statics nobody refers to
    ControlKind kind = ControlKind::Static;
    std::string text;  // label, initial text, or a group box's title; "&" marks the mnemonic
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;  // combo boxes: the closed box's height (the list drops below it)
    std::uint32_t style = 0;
};

// Dialog style bits.
constexpr std::uint32_t kDialogEscapeCancels = 1u << 0;  // Escape gives kDialogIdCancel even with no such control
constexpr std::uint32_t kDialogNoTitle = 1u << 1;        // no title bar

struct DialogTemplate {
    int number = 0;    // resource number (0 when named)
    std::string name;  // resource name ("NEWTOPTALLY"), or empty
    std::string title;
    int width = 0;  // client area, picture pixels
    int height = 0;
    std::string fontName;  // e.g. "Arial"; every face is drawn in DejaVu Sans
    int fontSize = 0;      // points; 0: 8 points
    std::uint32_t style = 0;
    std::vector<ControlTemplate> controls;  // also the Tab order
};

constexpr int kDialogTitleHeight = 22;
constexpr int kDialogBorder = 3;

// Standard command identities, with their Windows values.
constexpr int kDialogIdOk = 1;
constexpr int kDialogIdCancel = 2;
constexpr int kDialogIdRetry = 4;
constexpr int kDialogIdYes = 6;
constexpr int kDialogIdNo = 7;

// --- Messages to the dialog procedure ---------------------------------------------------------------------

enum class DialogMessageKind : int {
    Init,              // before the dialog is first shown: centre it, fill its controls
    Command,           // `control`, `notification`
    HorizontalScroll,  // `control` (the scroll bar), `notification` (kScroll...), `position`
    Timer,             // `timer`
    Activate,          // `active`: true when the dialog becomes the active one (shown first, or a dialog
                       // opened over it closed), false when another one opens over it
    Notify,            // `control`, `notification` (kNotifyTab...)
    Close,             // the window is asked to close (its close box, Alt+F4); unhandled (0 returned),
                       // it is treated like Escape
    Destroy,           // the dialog is going away (after EndDialog or DestroyModelessDialog)
};

// Notifications of Command, by control kind (Windows values).
constexpr int kNotifyClicked = 0;               // push button, check box, radio button
constexpr int kNotifyEditFocusGained = 0x0100;  // edit
constexpr int kNotifyEditFocusLost = 0x0200;    // edit
constexpr int kNotifyEditChange = 0x0300;       // edit: the text changed (by the user or SetControlText)
constexpr int kNotifyEditMaxText = 0x0501;      // edit: a typed character was refused at the length limit
constexpr int kNotifyComboSelectionChange = 1;  // combo box: the user chose another item
constexpr int kNotifyComboFocusGained = 3;
constexpr int kNotifyComboFocusLost = 4;
constexpr int kNotifyComboEditChange = 5;  // combo box: the user typed in its field
constexpr int kNotifyComboDropDown = 7;
constexpr int kNotifyComboCloseUp = 8;
constexpr int kNotifyListSelectionChange = 1;  // list box
constexpr int kNotifyListDoubleClick = 2;      // list box: an item was double-clicked (or Enter on it)
constexpr int kNotifyListClick = 3;            // list box: an item was clicked once (after its selection change)
// Notifications of Notify.
constexpr int kNotifyTabChanging = -552;  // the tab is about to change (GetTabSelection: the old one)
constexpr int kNotifyTabChange = -551;    // the tab changed (GetTabSelection: the new one)
// Notifications of HorizontalScroll.
constexpr int kScrollLineLeft = 0;
constexpr int kScrollLineRight = 1;
constexpr int kScrollPageLeft = 2;
constexpr int kScrollPageRight = 3;
constexpr int kScrollThumbPosition = 4;  // the thumb was released at `position`
constexpr int kScrollThumbTrack = 5;     // the thumb is being dragged, at `position`
constexpr int kScrollLeft = 6;           // Home
constexpr int kScrollRight = 7;          // End
constexpr int kScrollEnd = 8;            // a scroll action ended (after every line, page, thumb action)

struct DialogMessage {
    DialogMessageKind kind = DialogMessageKind::Init;
    int control = 0;
    int notification = 0;
    int position = 0;
    int timer = 0;
    bool active = false;
};

// The dialog procedure. Returns 1 when it handled the message, 0 when not; for Init, nonzero asks the
// engine to put the focus on the first control that takes it (the procedure did not set the focus), 0
// means the procedure set the focus itself. Scroll bars do not move by themselves: the procedure sets
// their position (SetScrollPosition) as the notification says.
using DialogProcedure = int (*)(Dialog* dialog, const DialogMessage& message, void* user);

// --- Running dialogs ----------------------------------------------------------------------------------------

enum class DialogOwner { MainWindow, OwnWindow };

// Shows the dialog modally and returns the result given to EndDialog. With DialogOwner::MainWindow it is
// drawn over the game's last frame (a window of its own when no main window exists); nested calls (from a
// dialog procedure) stack. Returns -1 when the dialog cannot be shown (no display at all and no test hook,
// see SetDialogFrameHook); 0 when the queue delivered Quit (which is posted again for the caller).
int RunModalDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user,
                   DialogOwner owner = DialogOwner::MainWindow);
// The player's dialogs as events of the program (recorded games): every modal dialog or message box opened
// while no other is open - with all that opens inside it - passes once through the seam, which either
// shows it (`show`, the dialog as ever) or answers for it without showing anything. `dialogNumber` is the
// template's number (0 for a message box). Null: every dialog is shown. ThroughDialogSeam is what the
// modal loop and the message boxes call: callers that may answer a dialog some other way (a test's or a
// headless run's hook) call it too, around that answer, so the seam sees the same dialogs either way.
using DialogSeam = int (*)(int dialogNumber, const std::function<int()>& show);
void SetDialogSeam(DialogSeam seam);
int ThroughDialogSeam(int dialogNumber, const std::function<int()>& show);
// The program's own reason to end every open modal dialog (the game is quitting: a close request reached
// its window procedure, which dialog loops dispatch it to). Checked by the modal loops once a frame; when
// it answers true the innermost dialog ends with result 0, then the next one out, and so on.
using DialogEndCheck = bool (*)();
void SetDialogEndCheck(DialogEndCheck check);
// Ends the dialog with the result: a modal loop returns at the end of the current message; a modeless
// dialog stops taking input (DialogHasEnded) until the caller destroys it.
void EndDialog(Dialog* dialog, int result);

// Modeless windows (the ranking library's communicating window): created and shown at once (Init sent),
// pumped by the caller, destroyed by the caller.
Dialog* CreateModelessDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user,
                             DialogOwner owner = DialogOwner::OwnWindow);
// One frame: input for it (when no modal dialog is open), timers, animations, drawing, presenting. Does not
// wait; the caller paces. Returns false once the dialog has ended.
bool PumpModelessDialog(Dialog* dialog);
void DestroyModelessDialog(Dialog* dialog);

bool DialogHasEnded(const Dialog* dialog, int* result);
const DialogTemplate& DialogTemplateOf(const Dialog* dialog);

// Timers of a dialog: delivered as Timer messages from the dialog loops (and PumpModelessDialog), by
// Milliseconds(), so the simulated clock drives them in tests. Setting an existing identity restarts it.
void SetDialogTimer(Dialog* dialog, int timer, std::uint32_t intervalMilliseconds);
void KillDialogTimer(Dialog* dialog, int timer);

// --- Place ------------------------------------------------------------------------------------------------

Rect GetDialogRect(const Dialog* dialog);            // picture pixels, the whole window
void MoveDialog(Dialog* dialog, int left, int top);  // no repaint request: it is drawn there next frame
// The main window's rectangle in picture pixels; false (and an empty rect) when there is no main window.
bool GetMainWindowRect(Rect* rect);
// A control's rectangle in picture pixels (tests click with it); empty for an unknown id.
Rect GetControlRect(const Dialog* dialog, int id);

// What a dialog draws text with, for procedures that lay out text themselves: the width in picture pixels
// of one line in the dialog's font, and the width a list box row's text has beside its scroll bar.
int DialogTextWidth(const Dialog* dialog, const char* text);
int ListBoxTextWidth(const Dialog* dialog, int id);

// --- Control operations -------------------------------------------------------------------------------------
// Unknown ids are ignored (getters give empty or zero values), as the system's operations fail quietly.

void SetControlText(Dialog* dialog, int id, const char* text);  // edits notify kNotifyEditChange
std::string GetControlText(const Dialog* dialog, int id);
void SetControlNumber(Dialog* dialog, int id, long long value);
// The control's text as a decimal number; *ok false (and 0) when it is not one.
long long GetControlNumber(const Dialog* dialog, int id, bool* ok);

void CheckControl(Dialog* dialog, int id, bool checked);  // check box or radio button; no notification
bool IsControlChecked(const Dialog* dialog, int id);
// Checks `checked` and unchecks every other radio button with an id from first to last.
void CheckRadioButton(Dialog* dialog, int first, int last, int checked);

void SetEditLimit(Dialog* dialog, int id, int characters);  // 0: no limit (the default)
// Selects characters start .. end-1; end -1 selects to the end. Applied when the edit has the focus.
void SetEditSelection(Dialog* dialog, int id, int start, int end);
void GetEditSelection(const Dialog* dialog, int id, int* start, int* end);

void SetFocusControl(Dialog* dialog, int id);  // notifies focus lost / gained where the kinds do
int GetFocusControl(const Dialog* dialog);     // 0 when no control has the focus
void EnableControl(Dialog* dialog, int id, bool enabled);
bool IsControlEnabled(const Dialog* dialog, int id);
void ShowControl(Dialog* dialog, int id, bool shown);
// Moves and sizes a control within the dialog (template units: pixels of the client area).
void PlaceControl(Dialog* dialog, int id, int x, int y, int width, int height);
bool IsControlShown(const Dialog* dialog, int id);
// The title and whether the dialog draws its own bar for it (not in a window of its own, nor with
// kDialogNoTitle).
const std::string& GetDialogTitle(const Dialog* dialog);
bool DialogDrawsTitleBar(const Dialog* dialog);

void SetScrollRange(Dialog* dialog, int id, int minimum, int maximum);
void SetScrollPosition(Dialog* dialog, int id, int position);  // kept inside the range
int GetScrollPosition(const Dialog* dialog, int id);

// Combo and list boxes. Indices from 0; -1 is "none".
int AddListItem(Dialog* dialog, int id, const char* text);  // returns the item's index
void ClearListItems(Dialog* dialog, int id);
int GetListItemCount(const Dialog* dialog, int id);
std::string GetListItemText(const Dialog* dialog, int id, int index);
// Selects an item (its text becomes an editable combo box's text); no notification.
void SelectListItem(Dialog* dialog, int id, int index);
int GetListSelection(const Dialog* dialog, int id);
// Opens (and gives the focus to) or closes a combo box's list.
void ShowComboDropDown(Dialog* dialog, int id, bool shown);

// Tab controls. SelectTab does not notify; a click on a tab sends Notify kNotifyTabChanging, then changes
// the tab, then kNotifyTabChange.
int AddTab(Dialog* dialog, int id, const char* text);
void SelectTab(Dialog* dialog, int id, int index);
int GetTabSelection(const Dialog* dialog, int id);

// Images of pictures and animations: 32-bit RGBA, row-major, 4 bytes a pixel. Drawn scaled to the
// control's rectangle.
struct DialogImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
// Converts an 8-bit surface through a palette (the game's pictures); `transparent` >= 0 makes that index clear.
DialogImage ImageFromSurface(const Surface& surface, const Palette palette, int transparent = -1);
void SetPictureImage(Dialog* dialog, int id, const DialogImage& image);
// Frames shown in turn, each `frameMilliseconds` long, in an endless loop from when they are set.
void SetAnimationFrames(Dialog* dialog, int id, const std::vector<DialogImage>& frames,
                        std::uint32_t frameMilliseconds);

// --- Tests ------------------------------------------------------------------------------------------------
// (a) A dialog's state and procedure with no drawing at all: created and sent Init, then driven by the
// calls below and the control operations; destroyed by the test.
Dialog* CreateDialogForTest(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user);
void DestroyDialogForTest(Dialog* dialog);
// Sends a message to the procedure as the engine would; returns the procedure's result.
int SendDialogMessage(Dialog* dialog, const DialogMessage& message);
// What a user's click on the control does: check boxes and radio buttons change, then the notification.
void ClickControlForTest(Dialog* dialog, int id);
// Typing into an edit or an editable combo box at its caret (replacing its selection), one character at a
// time, with the limit applied and the notifications sent.
void TypeTextForTest(Dialog* dialog, int id, const char* text);
// A key press as the dialog's keyboard handling sees it (Tab, Enter, Escape, Space, arrows; `shift` for
// Shift+Tab); Alt+letter with `alt`.
void PressKeyForTest(Dialog* dialog, int key, bool shift = false, bool alt = false);

// (b) Whole dialogs driven by scripted input: the hook runs at the start of every frame of every dialog
// loop, before the frame's messages are read; a test posts messages (PostMessage), inspects controls,
// captures pictures. `frame` counts from 0 for each modal loop. With a hook set, dialogs run even with no
// display at all (nothing is drawn then).
using DialogFrameHook = void (*)(Dialog* top, int frame, void* user);
void SetDialogFrameHook(DialogFrameHook hook, void* user);
// The picture of a dialog with a window of its own as last presented (RGB, 3 bytes a pixel); dialogs over
// the main window are captured with CaptureShownPicture.
bool CaptureDialogWindowPicture(const Dialog* dialog, std::vector<std::uint8_t>* rgb, int* width, int* height);
// The innermost open dialog, or null.
Dialog* TopDialog();

}  // namespace platform
