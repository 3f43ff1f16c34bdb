// The dialog engine's logic: building a dialog from its template, the control operations, notifications,
// the keyboard rules, timers, and the test API that drives a dialog with no drawing at all. The modal
// loops and own windows are in dialog_loop.cpp, the drawing in dialog_draw.cpp.
//
// Sections: 1. building and the stack  2. notifications and presses  3. focus and keyboard
//           4. control operations  5. test API
#include "platform/dialogs/dialog_internal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs/imgui_glue.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"

namespace platform {

// --- 1. Building and the stack ----------------------------------------------------------------------------

std::vector<Dialog*>& DialogStack()
{
    // Built on the first call. The last entry is the dialog on top, as TopDialog reads it.
    static std::vector<Dialog*> stack;
    return stack;
}

Dialog* TopDialog()
{
    auto& stack = DialogStack();
    return stack.empty() ? nullptr : stack.back();
}

std::uint32_t DialogNow() { return Milliseconds(); }

// Copies the template into a new dialog and makes one DialogControl for each control template, in
// the same order, so an index means the same control in both lists. No message is sent yet: the
// procedure first hears of the dialog in OpenDialog. The caller owns the result and frees it with
// ReleaseDialog.
Dialog* BuildDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user)
{
    // Counts up from 1, so two dialogs can be told apart by serial even when the second is
    // allocated at the address of a freed one.
    static std::uint32_t serial = 0;
    auto* dialog = new Dialog;
    dialog->serial = ++serial;
    dialog->source = dialogTemplate;
    dialog->procedure = procedure;
    dialog->user = user;
    dialog->title = dialogTemplate.title;
    bool previousWasRadio = false;
    for (const auto& source : dialogTemplate.controls) {
        DialogControl control;
        control.source = source;
        control.text = source.text;
        control.enabled = (source.style & kControlDisabled) == 0;
        control.shown = (source.style & kControlHidden) == 0;
        if (source.kind == ControlKind::RadioButton) {
            // A radio button opens a new group when the control before it is no radio button, or
            // when its style says so. Radio, radio, check box, radio gives two groups: the first
            // two buttons, then the last one alone. RadioGroup and TabStops rely on this mark.
            control.groupStart = !previousWasRadio || (source.style & kControlGroup) != 0;
        }
        previousWasRadio = source.kind == ControlKind::RadioButton;
        // The contents of these boxes come from their items or from SetControlText, so the
        // template's text is not taken over as a value.
        if (source.kind == ControlKind::ComboBox || source.kind == ControlKind::ListBox) control.text.clear();
        if (source.kind == ControlKind::Tab) {
            control.text.clear();
            // No tab is selected while there are none; AddTab selects the first one it adds.
            control.selection = -1;
        }
        dialog->controls.push_back(std::move(control));
    }
    // Shown first in the middle of the screen; the procedure usually centres it on its owner.
    Rect rect = GetDialogRect(dialog);
    // Only the size of the rectangle counts here, since the position is not set yet. An outer size
    // of 400 x 300 on the 640 x 480 screen gives left 120 and top 90.
    dialog->left = (640 - (rect.right - rect.left)) / 2;
    dialog->top = (480 - (rect.bottom - rect.top)) / 2;
    return dialog;
}

// Sends no message, so whoever closes a dialog must send Destroy first if the procedure is to hear
// of it. The pointer is dead afterwards.
void ReleaseDialog(Dialog* dialog)
{
    // The controls hold plain texture pointers, so the textures must go while the control list
    // still exists.
    for (auto& control : dialog->controls) ReleaseControlTextures(&control);
    delete dialog;
}

// Init, then the first focus, then activation: what every kind of dialog does when it opens.
void OpenDialog(Dialog* dialog)
{
    // A result other than 0 asks for the default focus below. A procedure that places the focus
    // itself returns 0, and a focus it has already set is kept in either case.
    int focusUnset = Notify(dialog, DialogMessageKind::Init, 0, 0);
    dialog->initialised = true;
    // Init may already have called EndDialog; then neither focus notifications nor Activate
    // follow.
    if (focusUnset != 0 && dialog->focus < 0 && !dialog->ended) {
        for (int i = 0; i < static_cast<int>(dialog->controls.size()); ++i) {
            const DialogControl& control = dialog->controls[static_cast<std::size_t>(i)];
            if (!TakesFocus(control)) continue;
            if (control.source.kind == ControlKind::RadioButton && !control.checked) {
                // A radio group is entered at its checked button when it has one.
                bool laterChecked = false;
                for (std::size_t j = static_cast<std::size_t>(i) + 1;
                     j < dialog->controls.size() && dialog->controls[j].source.kind == ControlKind::RadioButton &&
                     !dialog->controls[j].groupStart;
                     ++j) {
                    if (dialog->controls[j].checked) laterChecked = true;
                }
                // With buttons 3, 4 and 5 in a group and 5 checked, 3 and 4 are passed over here
                // and the focus lands on 5.
                if (laterChecked) continue;
            }
            // Selecting all means that typing into a first edit control replaces its initial text.
            MoveFocus(dialog, i, true);
            break;
        }
    }
    // Tested again because the focus notifications sent by MoveFocus can end the dialog too.
    if (!dialog->ended) {
        dialog->active = true;
        DialogMessage activate;
        activate.kind = DialogMessageKind::Activate;
        activate.active = true;
        SendDialogMessage(dialog, activate);
    }
}

// --- 2. Notifications and presses ---------------------------------------------------------------------------

int ControlIndex(const Dialog* dialog, int id)
{
    // Accepting null here lets the operations that look a control up by id take a null dialog as
    // an unknown id. When an id occurs twice the first control wins, so a later one with the same
    // id cannot be reached by id.
    if (dialog == nullptr) return -1;
    for (std::size_t i = 0; i < dialog->controls.size(); ++i) {
        if (dialog->controls[i].source.id == id) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The pointer leads into the control vector and holds only as long as no control is added or
// removed.
DialogControl* Find(Dialog* dialog, int id)
{
    int index = ControlIndex(dialog, id);
    return index < 0 ? nullptr : &dialog->controls[static_cast<std::size_t>(index)];
}

const DialogControl* Find(const Dialog* dialog, int id)
{
    int index = ControlIndex(dialog, id);
    return index < 0 ? nullptr : &dialog->controls[static_cast<std::size_t>(index)];
}

// A combo box with the drop-down list style only offers its items, so it does not count as a field
// to type in.
bool IsTextField(const DialogControl& control)
{
    return control.source.kind == ControlKind::Edit ||
           (control.source.kind == ControlKind::ComboBox && (control.source.style & kControlDropDownList) == 0);
}

// Index range [first, last) of the radio group holding `index`.
void RadioGroup(const Dialog* dialog, int index, int* first, int* last)
{
    // Walks back to the button that opens the group, then forward to the next group start or the
    // first control of another kind. With radio buttons 2 to 5 and groups opening at 2 and 4,
    // index 5 gives [4, 6). The caller passes the index of a radio button.
    int start = index;
    while (start > 0 && !dialog->controls[static_cast<std::size_t>(start)].groupStart &&
           dialog->controls[static_cast<std::size_t>(start - 1)].source.kind == ControlKind::RadioButton) {
        --start;
    }
    int end = index + 1;
    while (end < static_cast<int>(dialog->controls.size()) &&
           dialog->controls[static_cast<std::size_t>(end)].source.kind == ControlKind::RadioButton &&
           !dialog->controls[static_cast<std::size_t>(end)].groupStart) {
        ++end;
    }
    *first = start;
    *last = end;
}

}  // namespace

// The gate in front of the dialog procedure: a destroyed dialog gets nothing more, while one that
// has only ended still does. 0 is also the answer when nobody was asked. The procedure may end the
// dialog, move the focus or change controls before it returns, so code that goes on after a
// message has to look at the state again.
int SendDialogMessage(Dialog* dialog, const DialogMessage& message)
{
    if (dialog == nullptr || dialog->destroyed || dialog->procedure == nullptr) return 0;
    return dialog->procedure(dialog, message, dialog->user);
}

int Notify(Dialog* dialog, DialogMessageKind kind, int control, int notification, int position)
{
    DialogMessage message;
    message.kind = kind;
    message.control = control;
    message.notification = notification;
    message.position = position;
    return SendDialogMessage(dialog, message);
}

// Does what a click on a button does: changes the check state, then notifies. An index out of
// range, a disabled or hidden control and kinds other than the three buttons are ignored without a
// notification. The focus is not touched; callers that want it moved do so first.
void PressControl(Dialog* dialog, int index)
{
    if (index < 0 || index >= static_cast<int>(dialog->controls.size())) return;
    DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
    if (!control.enabled || !control.shown) return;
    switch (control.source.kind) {
    case ControlKind::CheckBox: control.checked = !control.checked; break;
    case ControlKind::RadioButton: {
        int first = 0;
        int last = 0;
        RadioGroup(dialog, index, &first, &last);
        // One pass checks the pressed button and clears the rest, so a press leaves exactly one
        // button of the group checked.
        for (int i = first; i < last; ++i) dialog->controls[static_cast<std::size_t>(i)].checked = i == index;
        break;
    }
    case ControlKind::PushButton: break;
    default: return;
    }
    // Sent after the state change, so a procedure that calls IsControlChecked in its handler reads
    // the new state.
    Notify(dialog, DialogMessageKind::Command, control.source.id, kNotifyClicked);
}

void HandleCloseRequest(Dialog* dialog)
{
    // A result other than 0 means the procedure dealt with the request itself. Otherwise closing
    // follows the rules of the Escape key, down to closing an open combo list first and ending up
    // as a Cancel command where the dialog allows one.
    if (Notify(dialog, DialogMessageKind::Close, 0, 0) != 0 || dialog->ended) return;
    HandleDialogKey(dialog, kKeyEscape, false, false);
}

// Carries out the events queued for the dialog, in order. Keyboard steps in lists and tabs are
// queued and delivered here too, so the keys and the other sources of events share one path of
// state change and notification.
void DeliverUiEvents(Dialog* dialog)
{
    std::vector<UiEvent> events;
    // The queue is emptied before the first handler runs. Events queued by a handler go into the
    // fresh vector and do not disturb this loop; they wait for the next call, which may be a
    // nested one.
    events.swap(dialog->events);
    for (const UiEvent& event : events) {
        // Events behind the one that ended the dialog are dropped, since they exist only in the
        // local vector by now.
        if (dialog->ended || dialog->destroyed) break;
        if (event.index < 0 || event.index >= static_cast<int>(dialog->controls.size())) continue;
        // The reference is used again after messages have been sent, so a handler must not add or
        // remove controls of the dialog.
        DialogControl& control = dialog->controls[static_cast<std::size_t>(event.index)];
        int id = control.source.id;
        switch (event.kind) {
        case UiEventKind::Press: PressControl(dialog, event.index); break;
        case UiEventKind::Command: Notify(dialog, DialogMessageKind::Command, id, event.notification); break;
        case UiEventKind::Scroll: {
            // Only the thumb's notifications carry a position of their own; the others tell where the bar is.
            bool thumb = event.notification == kScrollThumbTrack || event.notification == kScrollThumbPosition;
            // The bar is not moved here. The procedure decides on the new position and stores it
            // with SetScrollPosition.
            Notify(dialog, DialogMessageKind::HorizontalScroll, id, event.notification,
                   thumb ? event.position : control.scrollPosition);
            break;
        }
        case UiEventKind::Focus:
            // A click placed the caret already; the stored selection must not override it.
            MoveFocus(dialog, event.index, false);
            // MoveFocus sets this flag when the focus arrives, so it has to be cleared after the
            // call, not before.
            control.selectionPending = false;
            break;
        case UiEventKind::SelectItem:
            // The items may have changed between queuing and delivery, so the position is checked
            // against the list as it is now.
            if (event.position >= 0 && event.position < static_cast<int>(control.items.size())) {
                control.selection = event.position;
                if (control.source.kind == ControlKind::ComboBox) {
                    // The text of a combo box follows the chosen item and is selected whole, so
                    // that the next typed character replaces it.
                    control.text = control.items[static_cast<std::size_t>(event.position)];
                    control.selectionStart = 0;
                    control.selectionEnd = Utf8Length(control.text);
                    control.selectionPending = true;
                }
                // Sent even if the same item is chosen again. SelectListItem, the way to select
                // from code, sends nothing, so a procedure may call it while handling this
                // notification without causing another.
                Notify(dialog, DialogMessageKind::Command, id,
                       control.source.kind == ControlKind::ComboBox ? kNotifyComboSelectionChange
                                                                    : kNotifyListSelectionChange);
            }
            break;
        case UiEventKind::TabClick:
            // A click on the tab already in front does nothing, so no page is left and entered
            // again.
            if (event.position != control.selection && event.position >= 0 &&
                event.position < static_cast<int>(control.items.size())) {
                // Sent while the old tab is still selected: GetTabSelection in this handler names
                // the page being left, and in the kNotifyTabChange handler the page being entered.
                // The result is not looked at, so the procedure cannot refuse the change.
                Notify(dialog, DialogMessageKind::Notify, id, kNotifyTabChanging);
                control.selection = event.position;
                Notify(dialog, DialogMessageKind::Notify, id, kNotifyTabChange);
            }
            break;
        }
    }
}

// Works in two passes: first the due timers are collected and set again, then their messages are
// sent. A handler may call SetDialogTimer or KillDialogTimer, which change the timer vector and
// would break a loop running over it.
void DeliverTimers(Dialog* dialog)
{
    std::uint32_t now = DialogNow();
    std::vector<int> due;
    for (auto& timer : dialog->timers) {
        // The signed difference keeps the order right when the millisecond count wraps. With due
        // 0xFFFFFFF0 and now 0x00000010 the difference is 32, so the timer is due. This holds for
        // spans below 2^31 ms, about 24 days.
        if (static_cast<std::int32_t>(now - timer.due) >= 0) {
            // Counted from now and not from the old due time, so a late timer fires once and does
            // not catch up. With interval 100, due 1000 and now 1350 it fires once and is next due
            // at 1450.
            timer.due = now + timer.interval;
            due.push_back(timer.id);
        }
    }
    for (int id : due) {
        if (dialog->ended || dialog->destroyed) break;
        // A handler earlier in this round may have killed the timer, whose message must then not
        // arrive. One killed and set again under the same id still counts as set.
        bool stillSet = std::any_of(dialog->timers.begin(), dialog->timers.end(),
                                    [id](const DialogTimer& timer) { return timer.id == id; });
        if (!stillSet) continue;
        DialogMessage message;
        message.kind = DialogMessageKind::Timer;
        message.timer = id;
        SendDialogMessage(dialog, message);
    }
}

// --- 3. Focus and keyboard ----------------------------------------------------------------------------------

bool TakesFocus(const DialogControl& control)
{
    // The test for the default focus, the tab stops and the arrow keys. MoveFocus itself does not
    // apply it, so SetFocusControl can focus a control that Tab passes over.
    if (!control.shown || !control.enabled || (control.source.style & kControlNoTabStop) != 0) return false;
    switch (control.source.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::ScrollBar:
    case ControlKind::Tab: return true;
    default: return false;
    }
}

// The one place where the focus changes after opening or by key: it stores the new index, closes
// the list of the control left behind and sends the lost and gained notifications of edits and
// combo boxes. An index of -1 takes the focus away from every control. With selectAll, a text
// field is selected whole.
void MoveFocus(Dialog* dialog, int index, bool selectAll)
{
    if (index >= static_cast<int>(dialog->controls.size())) return;
    // Done before the test for an unchanged focus, so tabbing in a dialog with a single edit still
    // selects its text.
    if (index >= 0 && selectAll) {
        DialogControl& next = dialog->controls[static_cast<std::size_t>(index)];
        if (IsTextField(next)) {
            next.selectionStart = 0;
            next.selectionEnd = Utf8Length(next.text);
            next.selectionPending = true;
        }
    }
    if (index == dialog->focus) return;
    int old = dialog->focus;
    // Stored before the notifications, so GetFocusControl already names the new control in the
    // focus-lost handler.
    dialog->focus = index;
    if (old >= 0) {
        DialogControl& previous = dialog->controls[static_cast<std::size_t>(old)];
        // An open list belongs to the focused box, so it closes when the focus leaves.
        previous.dropped = false;
        if (previous.source.kind == ControlKind::Edit) {
            Notify(dialog, DialogMessageKind::Command, previous.source.id, kNotifyEditFocusLost);
        } else if (previous.source.kind == ControlKind::ComboBox) {
            Notify(dialog, DialogMessageKind::Command, previous.source.id, kNotifyComboFocusLost);
        }
    }
    // The focus-lost handler may have moved the focus elsewhere. That inner call has then sent its
    // own notification, and this control must not be told that it gained a focus it does not have.
    if (index >= 0 && dialog->focus == index) {
        DialogControl& next = dialog->controls[static_cast<std::size_t>(index)];
        // Asks for the stored selection to be applied to the field on arrival.
        next.selectionPending = true;
        if (next.source.kind == ControlKind::Edit) {
            Notify(dialog, DialogMessageKind::Command, next.source.id, kNotifyEditFocusGained);
        } else if (next.source.kind == ControlKind::ComboBox) {
            Notify(dialog, DialogMessageKind::Command, next.source.id, kNotifyComboFocusGained);
        }
    }
}

namespace {

// The tab stops in order: every control that takes the focus, radio groups by one button each.
std::vector<int> TabStops(const Dialog* dialog)
{
    // Rebuilt on every use, so it follows controls being shown, hidden, enabled or checked without
    // any bookkeeping.
    std::vector<int> stops;
    int count = static_cast<int>(dialog->controls.size());
    for (int i = 0; i < count; ++i) {
        const DialogControl& control = dialog->controls[static_cast<std::size_t>(i)];
        if (control.source.kind != ControlKind::RadioButton) {
            if (TakesFocus(control)) stops.push_back(i);
            continue;
        }
        // A group is dealt with as a whole at its first button, so its other buttons add no stop.
        if (!control.groupStart && i > 0) continue;
        int first = 0;
        int last = 0;
        RadioGroup(dialog, i, &first, &last);
        int chosen = -1;
        for (int j = first; j < last; ++j) {
            const DialogControl& radio = dialog->controls[static_cast<std::size_t>(j)];
            if (!TakesFocus(radio)) continue;
            // The focused or checked button, whichever comes first, stands for the group; failing
            // both, its first button that takes the focus. A group in which no button can take it
            // adds no stop.
            if (j == dialog->focus || radio.checked) {
                chosen = j;
                break;
            }
            if (chosen < 0) chosen = j;
        }
        if (chosen >= 0) stops.push_back(chosen);
    }
    return stops;
}

void MoveTab(Dialog* dialog, bool backwards)
{
    std::vector<int> stops = TabStops(dialog);
    // With nowhere to go the focus stays where it is, even on a control that has just been
    // disabled or hidden.
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), dialog->focus);
    int position = at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
    int count = static_cast<int>(stops.size());
    // A focus that is not among the stops enters at the first one, or at the last when going
    // backwards. Otherwise the step wraps: with 4 stops, back from 0 is (0 + 3) % 4 = 3, and
    // forward from 3 is (3 + 1) % 4 = 0.
    int next = position < 0 ? (backwards ? count - 1 : 0) : (position + (backwards ? count - 1 : 1)) % count;
    MoveFocus(dialog, stops[static_cast<std::size_t>(next)], true);
}

// Arrow keys inside a radio group: the next enabled button is focused, checked and notified.
void MoveInRadioGroup(Dialog* dialog, int step)
{
    int first = 0;
    int last = 0;
    RadioGroup(dialog, dialog->focus, &first, &last);
    int size = last - first;
    // k stops short of the group's size, so the focused button itself is not tried and a group of
    // one button does nothing.
    for (int k = 1; k < size; ++k) {
        // The remainder of a negative number is negative in C++, hence the added size. In a group
        // of 3 that starts at index 4, with the focus on 4 and step -1: -1 % 3 = -1, plus 3 is 2,
        // which gives index 6.
        int candidate = first + ((dialog->focus - first + step * k) % size + size) % size;
        if (TakesFocus(dialog->controls[static_cast<std::size_t>(candidate)])) {
            // The focus moves first, so the click notification arrives with the focus already on
            // the new button.
            MoveFocus(dialog, candidate, false);
            PressControl(dialog, candidate);
            return;
        }
    }
}

void ScrollByKey(Dialog* dialog, DialogControl& bar, int code)
{
    // The key only tells the procedure which way to scroll; the bar moves when the procedure calls
    // SetScrollPosition. The end notification after it reads the position again through the
    // reference and so reports where the bar has been put.
    Notify(dialog, DialogMessageKind::HorizontalScroll, bar.source.id, code, bar.scrollPosition);
    if (!dialog->ended)
        Notify(dialog, DialogMessageKind::HorizontalScroll, bar.source.id, kScrollEnd, bar.scrollPosition);
}

// Moves the selection of a list or combo box by `step` items. The step is delivered as a
// SelectItem event, so a key causes the same text change and notification as any other choice of
// an item.
void StepSelection(Dialog* dialog, int index, int step)
{
    DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
    if (control.items.empty()) return;
    // With nothing selected, any step goes to the first item. Otherwise the result is held inside
    // the list: in 5 items, selection 3 and step 4 give 7, cut to 4.
    int next =
        std::clamp(control.selection < 0 ? 0 : control.selection + step, 0, static_cast<int>(control.items.size()) - 1);
    // At either end of the list a further key press sends no notification.
    if (next == control.selection) return;
    dialog->events.push_back({UiEventKind::SelectItem, index, 0, next});
    // Delivered at once, together with any events that were queued before it.
    DeliverUiEvents(dialog);
}

// The mnemonic letter of a label ("&Yes" -> 'y'; "&&" is a literal ampersand), or 0.
int MnemonicOf(const std::string& text)
{
    // Stops one character before the end, so an ampersand that closes the text is no mnemonic.
    // "Save && &Exit" steps over the pair and gives 'e'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

}  // namespace

// Acts on the first control in template order whose label carries the letter, and returns whether
// one was found. Edits, combo boxes and list boxes are left out because their text is content and
// not a label.
bool HandleMnemonic(Dialog* dialog, int character)
{
    int wanted = std::tolower(character);
    int count = static_cast<int>(dialog->controls.size());
    for (int i = 0; i < count; ++i) {
        DialogControl& control = dialog->controls[static_cast<std::size_t>(i)];
        if (!control.shown || !control.enabled || control.source.kind == ControlKind::Edit ||
            control.source.kind == ControlKind::ComboBox || control.source.kind == ControlKind::ListBox) {
            continue;
        }
        if (MnemonicOf(control.text) != wanted) continue;
        switch (control.source.kind) {
        case ControlKind::Static:
        case ControlKind::GroupBox:
            // A label gives the focus to the next control that takes it ("&User ID:" then its box).
            for (int j = i + 1; j < count; ++j) {
                if (TakesFocus(dialog->controls[static_cast<std::size_t>(j)])) {
                    MoveFocus(dialog, j, true);
                    return true;
                }
            }
            // The key counts as used even if no control after the label can take the focus.
            return true;
        // A push button is pressed without taking the focus, while check boxes and radio buttons
        // are focused before they are pressed.
        case ControlKind::PushButton: PressControl(dialog, i); return true;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            MoveFocus(dialog, i, false);
            PressControl(dialog, i);
            return true;
        default: break;
        }
    }
    return false;
}

bool HandleTypedCharacter(Dialog* dialog, const char* text)
{
    // Only text of exactly one byte passes, which shuts out the longer UTF-8 sequences before the
    // test for a letter or digit.
    if (text == nullptr || text[0] == '\0' || text[1] != '\0') return false;
    auto character = static_cast<unsigned char>(text[0]);
    if (!std::isalnum(character)) return false;
    // Controls that take typed characters keep them: edits, combo boxes, list boxes.
    if (dialog->focus >= 0) {
        const DialogControl& focused = dialog->controls[static_cast<std::size_t>(dialog->focus)];
        ControlKind kind = focused.source.kind;
        if (focused.enabled &&
            (kind == ControlKind::Edit || kind == ControlKind::ComboBox || kind == ControlKind::ListBox))
            return false;
    }
    // Outside the typing controls a plain letter works like Alt with the letter.
    return HandleMnemonic(dialog, character);
}

// Applies the keyboard rules for one key press and returns whether the key was used. False leaves
// the key to the caller or to the focused control, for instance a caret key in an edit. Letters
// are given as upper-case key codes.
bool HandleDialogKey(Dialog* dialog, int key, bool shift, bool alt)
{
    // With Alt held only mnemonics count; Alt with Tab, Return or an arrow is not handled here.
    if (alt) {
        if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return HandleMnemonic(dialog, key);
        return false;
    }
    DialogControl* focused = dialog->focus >= 0 ? &dialog->controls[static_cast<std::size_t>(dialog->focus)] : nullptr;
    // Without a focus the kind reads as Static, which matches none of the cases below.
    ControlKind kind = focused != nullptr ? focused->source.kind : ControlKind::Static;
    switch (key) {
    case kKeyTab: MoveTab(dialog, shift); return true;
    case kKeyReturn: {
        // Return tries its meanings in a fixed order: close an open list, leave a line break to a
        // multi-line edit, press the focused button, activate the selected list item, press the
        // default button, send the OK command. The first one that applies ends the search.
        if (focused != nullptr && kind == ControlKind::ComboBox && focused->dropped) {
            focused->dropped = false;
            return true;
        }
        // Not used here, so that the edit can take the key as a new line.
        if (focused != nullptr && kind == ControlKind::Edit && (focused->source.style & kControlMultiline) != 0) {
            return false;
        }
        if (focused != nullptr && kind == ControlKind::PushButton) {
            PressControl(dialog, dialog->focus);
            return true;
        }
        // Stands for a double click on the selected item. A list box without a selection lets the
        // key go on to the default button.
        if (focused != nullptr && kind == ControlKind::ListBox && focused->selection >= 0) {
            Notify(dialog, DialogMessageKind::Command, focused->source.id, kNotifyListDoubleClick);
            return true;
        }
        // The first visible default button uses up the key even when it is disabled, since
        // PressControl then does nothing. A disabled default button therefore keeps Return from
        // falling through to OK.
        for (std::size_t i = 0; i < dialog->controls.size(); ++i) {
            const DialogControl& control = dialog->controls[i];
            if (control.source.kind == ControlKind::PushButton && (control.source.style & kControlDefault) != 0 &&
                control.shown) {
                PressControl(dialog, static_cast<int>(i));
                return true;
            }
        }
        // Reached only without a visible default button. The command is sent directly and not
        // through PressControl, so the kind of the OK control does not matter and its check state
        // is left alone.
        int ok = ControlIndex(dialog, kDialogIdOk);
        if (ok >= 0) {
            const DialogControl& control = dialog->controls[static_cast<std::size_t>(ok)];
            if (control.enabled && control.shown)
                Notify(dialog, DialogMessageKind::Command, kDialogIdOk, kNotifyClicked);
        }
        return true;
    }
    case kKeyEscape: {
        if (focused != nullptr && kind == ControlKind::ComboBox && focused->dropped) {
            focused->dropped = false;
            return true;
        }
        // A Cancel control decides alone if there is one: enabled it is sent, even when hidden,
        // and disabled it blocks Escape whatever the dialog's style says. Only a dialog without
        // such a control looks at kDialogEscapeCancels.
        int cancel = ControlIndex(dialog, kDialogIdCancel);
        if (cancel >= 0) {
            const DialogControl& control = dialog->controls[static_cast<std::size_t>(cancel)];
            if (control.enabled) Notify(dialog, DialogMessageKind::Command, kDialogIdCancel, kNotifyClicked);
        } else if ((dialog->source.style & kDialogEscapeCancels) != 0) {
            Notify(dialog, DialogMessageKind::Command, kDialogIdCancel, kNotifyClicked);
        }
        return true;
    }
    case kKeySpace:
        if (focused != nullptr &&
            (kind == ControlKind::PushButton || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton)) {
            PressControl(dialog, dialog->focus);
            return true;
        }
        return false;
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown: {
        if (focused == nullptr) return false;
        // Left and Up both mean back, Right and Down both mean forward.
        int step = key == kKeyLeft || key == kKeyUp ? -1 : 1;
        if (kind == ControlKind::RadioButton) {
            MoveInRadioGroup(dialog, step);
            return true;
        }
        if (kind == ControlKind::ScrollBar && (key == kKeyLeft || key == kKeyRight)) {
            ScrollByKey(dialog, *focused, step < 0 ? kScrollLineLeft : kScrollLineRight);
            return true;
        }
        if (kind == ControlKind::Tab && (key == kKeyLeft || key == kKeyRight)) {
            // Tabs do not wrap at the ends. The change goes through a TabClick event, so the keys
            // send the same two notifications as a click.
            int next = focused->selection + step;
            if (next >= 0 && next < static_cast<int>(focused->items.size())) {
                dialog->events.push_back({UiEventKind::TabClick, dialog->focus, 0, next});
                DeliverUiEvents(dialog);
            }
            return true;
        }
        // A combo box steps through its items without opening its list. Left and Right stay unused
        // here, so a text field can move its caret with them.
        if ((kind == ControlKind::ListBox || kind == ControlKind::ComboBox) && (key == kKeyUp || key == kKeyDown)) {
            StepSelection(dialog, dialog->focus, step);
            return true;
        }
        // On push buttons and check boxes the arrows work as Tab and Shift+Tab.
        if (kind == ControlKind::PushButton || kind == ControlKind::CheckBox) {
            MoveTab(dialog, step < 0);
            return true;
        }
        return false;
    }
    case kKeyPageUp:
    case kKeyPageDown:
        if (focused != nullptr && kind == ControlKind::ScrollBar) {
            ScrollByKey(dialog, *focused, key == kKeyPageUp ? kScrollPageLeft : kScrollPageRight);
            return true;
        }
        if (focused != nullptr && kind == ControlKind::ListBox) {
            // A page is the rows the box shows, less one kept for context.
            int rows = std::max(1, focused->source.height / kListRowHeight - 1);
            // A box eight rows high moves by 7, and one of a single row still by 1. StepSelection
            // stops a jump at the ends of the list.
            StepSelection(dialog, dialog->focus, key == kKeyPageUp ? -rows : rows);
            return true;
        }
        return false;
    case kKeyHome:
    case kKeyEnd:
        if (focused != nullptr && kind == ControlKind::ScrollBar) {
            ScrollByKey(dialog, *focused, key == kKeyHome ? kScrollLeft : kScrollRight);
            return true;
        }
        if (focused != nullptr && kind == ControlKind::ListBox) {
            // A step by the whole item count passes the end and is cut back to it: with 5 items
            // and selection 2, Home gives -3, cut to 0, and End gives 7, cut to 4.
            StepSelection(
                dialog, dialog->focus,
                key == kKeyHome ? -static_cast<int>(focused->items.size()) : static_cast<int>(focused->items.size()));
            return true;
        }
        return false;
    default: return false;
    }
}

// --- 4. Control operations ----------------------------------------------------------------------------------

std::size_t Utf8Offset(const std::string& text, int characters)
{
    // Turns a character position, as selections are stored, into a byte position, as std::string
    // needs it, by counting the bytes that begin a character. In "aéb" the é takes two bytes, so
    // character 2 is at byte 3. Positions past the end give the size of the text.
    if (characters <= 0) return 0;
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsUtf8Continuation(text[i])) {
            if (seen == characters) return i;
            ++seen;
        }
    }
    return text.size();
}

// Replaces the text and puts the caret at its start, because the old selection may lie outside the
// new text. The index is not checked, so the caller must pass a valid one.
void ChangeEditText(Dialog* dialog, int index, const std::string& text, bool notify)
{
    DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
    control.text = text;
    control.selectionStart = 0;
    control.selectionEnd = 0;
    control.selectionPending = true;
    // A combo box changed from code sends no notification, even with `notify` set.
    if (notify && control.source.kind == ControlKind::Edit) {
        Notify(dialog, DialogMessageKind::Command, control.source.id, kNotifyEditChange);
    }
}

// Only marks the dialog, so a procedure can call it in the middle of a message while its callers
// still hold the pointer. Event and timer delivery stop at the mark. A second call replaces the
// result.
void EndDialog(Dialog* dialog, int result)
{
    if (dialog == nullptr) return;
    dialog->ended = true;
    dialog->result = result;
}

bool DialogHasEnded(const Dialog* dialog, int* result)
{
    // Null counts as ended, so a loop waiting on it stops; the result is then left unwritten. For
    // a live dialog the result is written even if it has not ended yet.
    if (dialog == nullptr) return true;
    if (result != nullptr) *result = dialog->result;
    return dialog->ended;
}

// Needs a valid dialog, unlike its neighbours, which accept null. The reference lives as long as
// the dialog.
const DialogTemplate& DialogTemplateOf(const Dialog* dialog) { return dialog->source; }

void SetDialogTimer(Dialog* dialog, int timer, std::uint32_t interval)
{
    if (dialog == nullptr) return;
    // At least one millisecond, so a timer is not already due at the moment it is set.
    if (interval == 0) interval = 1;
    // Setting an id that exists restarts that timer with the new interval, which keeps one timer
    // per id.
    for (auto& existing : dialog->timers) {
        if (existing.id == timer) {
            existing.interval = interval;
            existing.due = DialogNow() + interval;
            return;
        }
    }
    dialog->timers.push_back({timer, interval, DialogNow() + interval});
}

// May be called from the timer's own message, since DeliverTimers walks a separate list of ids
// while it sends.
void KillDialogTimer(Dialog* dialog, int timer)
{
    if (dialog == nullptr) return;
    auto& timers = dialog->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [timer](const DialogTimer& t) { return t.id == timer; }),
                 timers.end());
}

const std::string& GetDialogTitle(const Dialog* dialog)
{
    // The function returns a reference, so the empty title for a null dialog must outlive the
    // call.
    static const std::string kNone;
    return dialog != nullptr ? dialog->title : kNone;
}

bool DialogDrawsTitleBar(const Dialog* dialog)
{
    return dialog != nullptr && (dialog->source.style & kDialogNoTitle) == 0;
}

// The outer rectangle: the template's size is the area for the controls, and the title bar and the
// border on each side come on top. Null gives a default Rect. GetControlRect uses the same title
// and border offsets, so the two must change together.
Rect GetDialogRect(const Dialog* dialog)
{
    Rect rect;
    if (dialog == nullptr) return rect;
    int title = (dialog->source.style & kDialogNoTitle) != 0 ? 0 : kDialogTitleHeight;
    rect.left = dialog->left;
    rect.top = dialog->top;
    rect.right = dialog->left + dialog->source.width + 2 * kDialogBorder;
    rect.bottom = dialog->top + dialog->source.height + title + 2 * kDialogBorder;
    return rect;
}

void MoveDialog(Dialog* dialog, int left, int top)
{
    if (dialog == nullptr) return;
    dialog->left = left;
    dialog->top = top;
}

// Turns the control's place, which counts from the inner corner of the dialog, into the
// coordinates the dialog itself is placed in. An unknown id gives a default Rect, while a hidden
// control still has its rectangle.
Rect GetControlRect(const Dialog* dialog, int id)
{
    Rect rect;
    const DialogControl* control = Find(dialog, id);
    if (control == nullptr) return rect;
    int title = (dialog->source.style & kDialogNoTitle) != 0 ? 0 : kDialogTitleHeight;
    rect.left = dialog->left + kDialogBorder + control->source.x;
    rect.top = dialog->top + kDialogBorder + title + control->source.y;
    rect.right = rect.left + control->source.width;
    rect.bottom = rect.top + control->source.height;
    return rect;
}

// Sets the text of a control, null meaning empty. An edit reports the change even when the text
// stays the same, so a kNotifyEditChange handler that sets its own control again needs a
// condition, or it calls itself without end.
void SetControlText(Dialog* dialog, int id, const char* text)
{
    int index = ControlIndex(dialog, id);
    if (index < 0) return;
    std::string value = text != nullptr ? text : "";
    DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
    if (control.source.kind == ControlKind::Edit || control.source.kind == ControlKind::ComboBox) {
        ChangeEditText(dialog, index, value, true);
    } else {
        control.text = value;
    }
}

std::string GetControlText(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr ? control->text : std::string();
}

void SetControlNumber(Dialog* dialog, int id, long long value)
{
    SetControlText(dialog, id, std::to_string(value).c_str());
}

// Reads the text as a decimal number with blanks allowed on both sides: "42 " gives 42, while
// "42x", "-" and an empty text are not valid. An invalid text gives 0, which only `ok` tells apart
// from a real 0.
long long GetControlNumber(const Dialog* dialog, int id, bool* ok)
{
    std::string text = GetControlText(dialog, id);
    std::size_t start = text.find_first_not_of(" \t");
    bool valid = start != std::string::npos;
    long long value = 0;
    if (valid) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // otherwise make a good number invalid.
        errno = 0;
        value = std::strtoll(text.c_str() + start, &end, 10);
        while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
        // Valid only if digits were read, nothing but blanks followed and the value fits a long
        // long.
        valid = end != text.c_str() + start && end != nullptr && *end == '\0' && errno == 0;
    }
    if (ok != nullptr) *ok = valid;
    return valid ? value : 0;
}

// Sends no notification and leaves the other buttons of a radio group as they are;
// CheckRadioButton is the call that clears them.
void CheckControl(Dialog* dialog, int id, bool checked)
{
    if (DialogControl* control = Find(dialog, id)) control->checked = checked;
}

bool IsControlChecked(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr && control->checked;
}

// Goes by the range of ids and not by the groups of the template. With ids 10 to 12 and `checked`
// 11, controls 10 and 12 are cleared; a `checked` outside the range clears all three.
void CheckRadioButton(Dialog* dialog, int first, int last, int checked)
{
    if (dialog == nullptr) return;
    for (auto& control : dialog->controls) {
        int id = control.source.id;
        if (id >= first && id <= last) control.checked = id == checked;
    }
}

void SetEditLimit(Dialog* dialog, int id, int characters)
{
    // A limit of 0 means none, and negative values are turned into it. Text already in the control
    // is not shortened.
    if (DialogControl* control = Find(dialog, id)) control->limit = characters < 0 ? 0 : characters;
}

void SetEditSelection(Dialog* dialog, int id, int start, int end)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return;
    // Positions count characters, not bytes. In a text of 5 characters, (0, -1) selects all of it,
    // (-1, 3) puts the caret at 3 and (-1, -1) puts it at the end. The end is settled first
    // because a negative start copies it.
    int length = Utf8Length(control->text);
    if (end < 0 || end > length) end = length;
    if (start < 0) {
        // A start of -1 removes the selection, leaving the caret where the selection ended.
        start = end;
    }
    if (start > length) start = length;
    control->selectionStart = start;
    control->selectionEnd = end;
    control->selectionPending = true;
}

void GetEditSelection(const Dialog* dialog, int id, int* start, int* end)
{
    const DialogControl* control = Find(dialog, id);
    // The stored start may lie after the end, so the two are put in order for the caller.
    if (start != nullptr) *start = control != nullptr ? std::min(control->selectionStart, control->selectionEnd) : 0;
    if (end != nullptr) *end = control != nullptr ? std::max(control->selectionStart, control->selectionEnd) : 0;
}

// Keeps the selection the field had, where moving by Tab selects everything.
void SetFocusControl(Dialog* dialog, int id)
{
    int index = ControlIndex(dialog, id);
    if (index >= 0) MoveFocus(dialog, index, false);
}

int GetFocusControl(const Dialog* dialog)
{
    // 0 stands for no focus, so a focused control whose id is 0 looks the same.
    if (dialog == nullptr || dialog->focus < 0) return 0;
    return dialog->controls[static_cast<std::size_t>(dialog->focus)].source.id;
}

void EnableControl(Dialog* dialog, int id, bool enabled)
{
    int index = ControlIndex(dialog, id);
    if (index < 0) return;
    dialog->controls[static_cast<std::size_t>(index)].enabled = enabled;
    // The flag is stored first, so the control is no longer a tab stop when MoveTab looks for it.
    // Not finding it, MoveTab goes to the first stop of the dialog and not to the next neighbour.
    if (!enabled && dialog->focus == index) MoveTab(dialog, false);
}

bool IsControlEnabled(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr && control->enabled;
}

void ShowControl(Dialog* dialog, int id, bool shown)
{
    int index = ControlIndex(dialog, id);
    if (index < 0) return;
    dialog->controls[static_cast<std::size_t>(index)].shown = shown;
    // As in EnableControl, the focus goes to the first tab stop, and stays if there is none.
    if (!shown && dialog->focus == index) MoveTab(dialog, false);
}

void PlaceControl(Dialog* dialog, int id, int x, int y, int width, int height)
{
    int index = ControlIndex(dialog, id);
    if (index < 0) return;
    // Changes the control's own copy of its template. The copy kept for the whole dialog, which
    // DialogTemplateOf returns, still has the original place.
    ControlTemplate& place = dialog->controls[static_cast<std::size_t>(index)].source;
    place.x = x;
    place.y = y;
    place.width = width;
    place.height = height;
}

bool IsControlShown(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr && control->shown;
}

void SetScrollRange(Dialog* dialog, int id, int minimum, int maximum)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return;
    // The limits may be given in either order. Sorting them here also keeps the minimum at or
    // below the maximum, which std::clamp requires in this function and in SetScrollPosition.
    control->scrollMinimum = std::min(minimum, maximum);
    control->scrollMaximum = std::max(minimum, maximum);
    // A position outside the new range is pulled in without a notification: 80 becomes 50 when the
    // range shrinks to 0..50.
    control->scrollPosition = std::clamp(control->scrollPosition, control->scrollMinimum, control->scrollMaximum);
}

void SetScrollPosition(Dialog* dialog, int id, int position)
{
    DialogControl* control = Find(dialog, id);
    if (control != nullptr)
        control->scrollPosition = std::clamp(position, control->scrollMinimum, control->scrollMaximum);
}

int GetScrollPosition(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr ? control->scrollPosition : 0;
}

namespace {

// Compares byte by byte, and the cast is needed because tolower is undefined for negative char
// values.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Inserts an item and returns its index, or -1 if there is no such control. In a sorted box the
// index depends on the items already there, and a later insertion can shift it.
int AddListItem(Dialog* dialog, int id, const char* text)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return -1;
    std::string item = text != nullptr ? text : "";
    // Rises with each item added and each clearing, so a change of the list shows without
    // comparing the items.
    ++control->itemsVersion;
    auto& items = control->items;
    std::size_t at = items.size();
    if ((control->source.style & kControlSorted) != 0) {
        // The upper bound puts an equal item behind those already there: adding "ALPHA" to
        // "Alpha", "beta" gives index 1. It relies on the list being in order already.
        at = static_cast<std::size_t>(std::upper_bound(items.begin(), items.end(), item, LessIgnoringCase) -
                                      items.begin());
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
    // Keeps the selection on the same item: with selection 2, an insertion at 1 makes it 3. A
    // selection of -1 stays, since it is below any index.
    if (control->selection >= static_cast<int>(at)) ++control->selection;
    return static_cast<int>(at);
}

void ClearListItems(Dialog* dialog, int id)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return;
    ++control->itemsVersion;
    control->items.clear();
    control->selection = -1;
    // A drop-down list shows nothing but one of its items, so its text goes with them. What was
    // typed into an editable combo box stays.
    if (control->source.kind == ControlKind::ComboBox && (control->source.style & kControlDropDownList) != 0) {
        control->text.clear();
    }
}

int GetListItemCount(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr ? static_cast<int>(control->items.size()) : 0;
}

std::string GetListItemText(const Dialog* dialog, int id, int index)
{
    const DialogControl* control = Find(dialog, id);
    if (control == nullptr || index < 0 || index >= static_cast<int>(control->items.size())) return std::string();
    return control->items[static_cast<std::size_t>(index)];
}

// Selects an item without a notification. An index outside the list removes the selection and, for
// a combo box, its text as well.
void SelectListItem(Dialog* dialog, int id, int index)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return;
    if (index < 0 || index >= static_cast<int>(control->items.size())) {
        control->selection = -1;
        if (control->source.kind == ControlKind::ComboBox) control->text.clear();
        return;
    }
    control->selection = index;
    if (control->source.kind == ControlKind::ComboBox) {
        control->text = control->items[static_cast<std::size_t>(index)];
        control->selectionStart = 0;
        control->selectionEnd = Utf8Length(control->text);
        control->selectionPending = true;
    }
}

int GetListSelection(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr ? control->selection : -1;
}

void ShowComboDropDown(Dialog* dialog, int id, bool shown)
{
    int index = ControlIndex(dialog, id);
    if (index < 0) return;
    DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
    // Also closes the list when asked to open one on a hidden or disabled box.
    if (!shown || !control.shown || !control.enabled) {
        control.dropped = false;
        return;
    }
    // An open list belongs to the focused box: the focus moving elsewhere closes it.
    MoveFocus(dialog, index, false);
    // Set after the focus has moved, since MoveFocus closes the list of the control it leaves and
    // its handlers may change this box.
    dialog->controls[static_cast<std::size_t>(index)].dropped = true;
}

int AddTab(Dialog* dialog, int id, const char* text)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return -1;
    control->items.push_back(text != nullptr ? text : "");
    // The first tab added becomes the selected one without a notification, so the procedure has to
    // set up its first page itself.
    if (control->selection < 0) control->selection = 0;
    return static_cast<int>(control->items.size()) - 1;
}

void SelectTab(Dialog* dialog, int id, int index)
{
    DialogControl* control = Find(dialog, id);
    // No notification is sent, unlike a click on the tab. An index out of range leaves the
    // selection as it was.
    if (control != nullptr && index >= 0 && index < static_cast<int>(control->items.size())) control->selection = index;
}

int GetTabSelection(const Dialog* dialog, int id)
{
    const DialogControl* control = Find(dialog, id);
    return control != nullptr ? control->selection : -1;
}

// Looks each 8-bit pixel up in the palette and writes four bytes, red, green, blue and alpha.
// Pixels equal to `transparent` get alpha 0; a value outside 0..255, such as -1, makes the whole
// image opaque.
DialogImage ImageFromSurface(const Surface& surface, const Palette palette, int transparent)
{
    DialogImage image;
    image.width = surface.width;
    image.height = surface.height;
    image.rgba.resize(static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height) * 4);
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            // Rows of the surface are `pitch` bytes apart, while the result is packed. With width
            // 5 and pitch 8, pixel (2, 1) is read at byte 10 and written from byte (5 + 2) * 4 =
            // 28.
            std::uint8_t index = surface.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.pitch) +
                                                static_cast<std::size_t>(x)];
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width) +
                                             static_cast<std::size_t>(x)) *
                                            4];
            out[0] = palette[index].red;
            out[1] = palette[index].green;
            out[2] = palette[index].blue;
            out[3] = index == transparent ? 0 : 255;
        }
    }
    return image;
}

namespace {

// Makes a texture that the control then owns, or null for an empty image or one with fewer bytes
// than its size calls for, which would otherwise be read past its end.
glue::GlueTexture* TextureOf(const DialogImage& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return nullptr;
    }
    return glue::NewTexture(image.width, image.height, image.rgba.data());
}

}  // namespace

void ReleaseControlTextures(DialogControl* control)
{
    glue::DeleteTexture(control->image);
    // Cleared along with the frame list, so a second call does not delete the same texture twice.
    control->image = nullptr;
    for (auto* frame : control->frames) glue::DeleteTexture(frame);
    control->frames.clear();
}

void SetPictureImage(Dialog* dialog, int id, const DialogImage& image)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return;
    // The old texture is deleted first because the control holds the only pointer to it here. An
    // empty image leaves the control without a picture.
    glue::DeleteTexture(control->image);
    control->image = TextureOf(image);
}

// Replaces the frames and starts the animation from now. Frames without a usable image are left
// out, so the control may end up with fewer than were passed.
void SetAnimationFrames(Dialog* dialog, int id, const std::vector<DialogImage>& frames, std::uint32_t frameMilliseconds)
{
    DialogControl* control = Find(dialog, id);
    if (control == nullptr) return;
    for (auto* frame : control->frames) glue::DeleteTexture(frame);
    control->frames.clear();
    for (const auto& frame : frames) {
        if (glue::GlueTexture* texture = TextureOf(frame)) control->frames.push_back(texture);
    }
    // A frame time of 0 becomes 100 ms, ten frames a second.
    control->frameMilliseconds = frameMilliseconds == 0 ? 100 : frameMilliseconds;
    control->animationStart = DialogNow();
}

// --- 5. Test API ----------------------------------------------------------------------------------------------

Dialog* CreateDialogForTest(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user)
{
    Dialog* dialog = BuildDialog(dialogTemplate, procedure, user);
    // Set before OpenDialog, which already runs the procedure. A procedure that ends the dialog
    // during Init returns a dialog that has ended, still to be freed with DestroyDialogForTest.
    dialog->testOnly = true;
    OpenDialog(dialog);
    return dialog;
}

void DestroyDialogForTest(Dialog* dialog)
{
    if (dialog == nullptr) return;
    // Sent before the flag is set, because SendDialogMessage gives a destroyed dialog no more
    // messages.
    Notify(dialog, DialogMessageKind::Destroy, 0, 0);
    dialog->destroyed = true;
    ReleaseDialog(dialog);
}

void ClickControlForTest(Dialog* dialog, int id)
{
    int index = ControlIndex(dialog, id);
    if (index < 0) return;
    const DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
    if (!control.enabled || !control.shown) return;
    // The focus moves before the press, so the focus-lost notification of the old control comes
    // before the click. A tab control is not focused by a click.
    if (TakesFocus(control) && control.source.kind != ControlKind::Tab) MoveFocus(dialog, index, false);
    PressControl(dialog, index);
}

// Types the text one character at a time, with a notification after each change, as a user would.
// "\b" is the backspace key. The characters go where the stored selection is and replace it.
void TypeTextForTest(Dialog* dialog, int id, const char* text)
{
    int index = ControlIndex(dialog, id);
    if (index < 0 || text == nullptr) return;
    if (dialog->focus != index) MoveFocus(dialog, index, false);
    for (const char* p = text; *p != '\0';) {
        std::size_t length = Utf8SequenceLength(p, std::strlen(p), 0);
        std::string character(p, length);
        p += length;
        // Looked up and tested again for each character, because the handler of the one before may
        // have disabled the control or changed its text.
        DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
        if (!IsTextField(control) || (control.source.style & kControlReadOnly) != 0 || !control.enabled) return;
        int start = std::min(control.selectionStart, control.selectionEnd);
        int end = std::max(control.selectionStart, control.selectionEnd);
        std::size_t startByte = Utf8Offset(control.text, start);
        std::size_t endByte = Utf8Offset(control.text, end);
        std::string replacement = character == "\b" ? std::string() : character;
        // Backspace without a selection widens the range back by one character, and with a
        // selection removes just that. In "aé" with the caret at 2 the range starts at byte 1 and
        // ends at byte 3, so both bytes of the é go.
        if (character == "\b" && start == end) {
            if (start == 0) continue;
            start -= 1;
            startByte = Utf8Offset(control.text, start);
        }
        // A number field drops anything but digits, a minus sign included. Backspace has an empty
        // replacement and passes.
        if ((control.source.style & kControlNumber) != 0 && !replacement.empty() &&
            !std::isdigit(static_cast<unsigned char>(replacement[0]))) {
            continue;
        }
        // The size after the change is what counts, so typing over a selection works in a full
        // field: with limit 5 and one letter of "hello" selected, 5 - 1 + 1 = 5 still fits.
        std::size_t newSize = control.text.size() - (endByte - startByte) + replacement.size();
        if (control.limit > 0 && newSize > static_cast<std::size_t>(control.limit) && !replacement.empty()) {
            if (control.source.kind == ControlKind::Edit) {
                Notify(dialog, DialogMessageKind::Command, control.source.id, kNotifyEditMaxText);
            }
            // The rest of the text is still tried, so an edit reports each character that does not
            // fit.
            continue;
        }
        control.text.replace(startByte, endByte - startByte, replacement);
        int caret = start + (replacement.empty() ? 0 : 1);
        // The caret is stored before the notification, so a handler that sets its own text or
        // selection decides where the next character goes.
        control.selectionStart = caret;
        control.selectionEnd = caret;
        Notify(dialog, DialogMessageKind::Command, control.source.id,
               control.source.kind == ControlKind::Edit ? kNotifyEditChange : kNotifyComboEditChange);
    }
}

void PressKeyForTest(Dialog* dialog, int key, bool shift, bool alt)
{
    if (dialog == nullptr) return;
    // A key the dialog has used types nothing, and neither does any key with Alt.
    if (HandleDialogKey(dialog, key, shift, alt) || alt) return;
    // A letter or digit alone: the character it types.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        // Key codes are upper case, so without Shift 'Q' becomes 'q'. Digits stay as they are. The
        // character can only act as a mnemonic here; putting text into a field is the work of
        // TypeTextForTest.
        char typed[2] = {static_cast<char>(key >= 'A' && key <= 'Z' && !shift ? key - 'A' + 'a' : key), '\0'};
        HandleTypedCharacter(dialog, typed);
    }
}

}  // namespace platform
