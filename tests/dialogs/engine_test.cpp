// The dialog engine: keyboard rules, controls and notifications without drawing, and whole dialogs driven
// by scripted input in a window of their own, with their pictures captured.
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_internal.h"

#include "platform/dialogs/msgbox.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/window.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Records what reaches a procedure; ends the dialog on the ids it is told to.
struct Recorder {
    // One line of text per message, in order of arrival. It keeps growing over the life of the
    // recorder, so tests clear it before the part they compare in full.
    std::vector<std::string> log;
    // A click on one of these ends the dialog with that id as its result.
    std::vector<int> endingIds = {kDialogIdOk, kDialogIdCancel};
    // Optional handler of a single test. It runs after the message is logged, and a non-zero
    // answer keeps the default handling below from running.
    std::function<int(Dialog*, const DialogMessage&)> extra;
};

// The texts are what the tests compare: "command 200/768" is control 200 with notification 768,
// and "scroll 230/1@95" adds the position carried by the message.
std::string Describe(const DialogMessage& message)
{
    switch (message.kind) {
    case DialogMessageKind::Init: return "init";
    case DialogMessageKind::Command:
        return "command " + std::to_string(message.control) + "/" + std::to_string(message.notification);
    case DialogMessageKind::HorizontalScroll:
        return "scroll " + std::to_string(message.control) + "/" + std::to_string(message.notification) + "@" +
               std::to_string(message.position);
    case DialogMessageKind::Timer: return "timer " + std::to_string(message.timer);
    case DialogMessageKind::Activate: return message.active ? "activate" : "deactivate";
    case DialogMessageKind::Notify:
        return "notify " + std::to_string(message.control) + "/" + std::to_string(message.notification);
    case DialogMessageKind::Close: return "close";
    case DialogMessageKind::Destroy: return "destroy";
    }
    // Reached only by a value outside the listed kinds; it keeps the function from ending without
    // a result.
    return "?";
}

// `user` is the test's Recorder. It has to outlive the dialog, because the destroy message is
// logged as well.
int RecordingProcedure(Dialog* dialog, const DialogMessage& message, void* user)
{
    auto* recorder = static_cast<Recorder*>(user);
    // Logged before `extra` runs, so the log keeps the order of arrival even when `extra` opens
    // another dialog, and the log's size seen inside `extra` already counts the current message.
    recorder->log.push_back(Describe(message));
    if (recorder->extra) {
        int handled = recorder->extra(dialog, message);
        if (handled != 0) return handled;
    }
    if (message.kind == DialogMessageKind::Init) return 1;
    // Other notifications, such as a change of an edit's text, must not end the dialog even if
    // their control's id is in the list.
    if (message.kind == DialogMessageKind::Command && message.notification == kNotifyClicked) {
        for (int id : recorder->endingIds) {
            if (id == message.control) EndDialog(dialog, id);
        }
    }
    return 0;
}

// The form shared by most tests. Tab follows the order of its controls, and the radio buttons 220
// to 222 act as one group, so adding or moving an entry changes the focus orders expected below.
// Its size also fixes the size of the captured picture.
DialogTemplate Form()
{
    DialogTemplate form;
    form.name = "FORM";
    form.title = "Form";
    form.width = 300;
    form.height = 200;
    form.controls = {
        {-1, ControlKind::Static, "&Name:", 10, 10, 60, 16, 0},
        {200, ControlKind::Edit, "", 80, 8, 150, 20, 0},
        {210, ControlKind::CheckBox, "&Sound", 10, 40, 120, 18, 0},
        {220, ControlKind::RadioButton, "One", 10, 70, 80, 18, kControlGroup},
        {221, ControlKind::RadioButton, "Two", 10, 90, 80, 18, 0},
        {222, ControlKind::RadioButton, "Three", 10, 110, 80, 18, 0},
        {230, ControlKind::ScrollBar, "", 120, 70, 150, 16, 0},
        {kDialogIdOk, ControlKind::PushButton, "OK", 120, 160, 70, 24, kControlDefault},
        {kDialogIdCancel, ControlKind::PushButton, "Cancel", 200, 160, 70, 24, 0},
    };
    return form;
}

TEST(DialogEngine, InitFocusesTheFirstTabStopAndActivates)
{
    Recorder recorder;
    Dialog* dialog = CreateDialogForTest(Form(), RecordingProcedure, &recorder);
    // The label with id -1 comes first in the form but takes no focus, so the edit after it gets
    // it.
    EXPECT_EQ(GetFocusControl(dialog), 200);
    // The order matters here: the procedure sees its init before the focus notice of the edit, and
    // the activation last.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"init", "command 200/256", "activate"}));
    DestroyDialogForTest(dialog);
}

TEST(DialogEngine, TabMovesThroughStopsWithOneStopPerRadioGroup)
{
    Recorder recorder;
    Dialog* dialog = CreateDialogForTest(Form(), RecordingProcedure, &recorder);
    // Tab enters a radio group at its checked button, so 221 is expected below and not 220, the
    // first of the group.
    CheckRadioButton(dialog, 220, 222, 221);
    std::vector<int> order;
    // Six presses go once round the six stops and wrap from Cancel back to the edit, 200.
    for (int i = 0; i < 6; ++i) {
        PressKeyForTest(dialog, kKeyTab);
        order.push_back(GetFocusControl(dialog));
    }
    EXPECT_EQ(order, (std::vector<int>{210, 221, 230, 1, 2, 200}));
    // The third argument holds Shift: backwards from the first stop wraps to the last one.
    PressKeyForTest(dialog, kKeyTab, true);
    EXPECT_EQ(GetFocusControl(dialog), 2);
    // Disabled and hidden controls are skipped.
    EnableControl(dialog, 210, false);
    // With 210 disabled and 230 hidden, Tab from 200 goes to the radio group at 221 and from there
    // straight to OK, 1.
    ShowControl(dialog, 230, false);
    SetFocusControl(dialog, 200);
    PressKeyForTest(dialog, kKeyTab);
    EXPECT_EQ(GetFocusControl(dialog), 221);
    PressKeyForTest(dialog, kKeyTab);
    EXPECT_EQ(GetFocusControl(dialog), 1);
    DestroyDialogForTest(dialog);
}

TEST(DialogEngine, EnterSpaceEscapeAndMnemonics)
{
    // One act on a fresh form, where the edit 200 has the focus unless the act moves it, and the
    // result the dialog must end with. OK is 1 and Cancel is 2, so -1 cannot be taken for either.
    struct Case {
        const char* name;
        std::function<void(Dialog*)> act;
        int expectedResult;  // -1: not ended
    };
    const Case cases[] = {
        {"Enter presses the default button", [](Dialog* d) { PressKeyForTest(d, kKeyReturn); }, kDialogIdOk},
        {"Enter on a focused button presses it",
         [](Dialog* d) {
             // Cancel is not the default button, so this shows that the focused button wins over
             // the default one.
             SetFocusControl(d, 2);
             PressKeyForTest(d, kKeyReturn);
         },
         kDialogIdCancel},
        {"Space presses the focused button",
         [](Dialog* d) {
             SetFocusControl(d, 2);
             PressKeyForTest(d, kKeySpace);
         },
         kDialogIdCancel},
        {"Space in an edit is only typing", [](Dialog* d) { PressKeyForTest(d, kKeySpace); }, -1},
        {"Escape gives the cancel id", [](Dialog* d) { PressKeyForTest(d, kKeyEscape); }, kDialogIdCancel},
        {"Alt+letter of a label focuses its field",
         [](Dialog* d) {
             // Takes the focus off the edit, which has it from the start. This table checks only
             // that the dialog goes on; where the focus lands is checked after the loop.
             SetFocusControl(d, 1);
             PressKeyForTest(d, 'N', false, true);
         },
         -1},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        Dialog* dialog = CreateDialogForTest(Form(), RecordingProcedure, &recorder);
        c.act(dialog);
        // Read only when the dialog has ended; otherwise -1 is compared in its place.
        int result = 0;
        bool ended = DialogHasEnded(dialog, &result);
        EXPECT_EQ(ended ? result : -1, c.expectedResult) << c.name;
        DestroyDialogForTest(dialog);
    }
    // Alt+S ticks the check box and tells the procedure.
    Recorder recorder;
    // A form of its own for the mnemonics, as the loop destroyed each of its dialogs.
    Dialog* dialog = CreateDialogForTest(Form(), RecordingProcedure, &recorder);
    SetFocusControl(dialog, 1);
    PressKeyForTest(dialog, 'N', false, true);
    // The N belongs to the label "&Name:", which cannot hold the focus itself, so the edit that
    // follows it in the form gets it.
    EXPECT_EQ(GetFocusControl(dialog), 200);
    PressKeyForTest(dialog, 'S', false, true);
    EXPECT_TRUE(IsControlChecked(dialog, 210));
    // The same text a click on the check box gives, so a procedure need not tell the mouse from
    // the keyboard.
    EXPECT_EQ(recorder.log.back(), "command 210/0");
    DestroyDialogForTest(dialog);
}

TEST(DialogEngine, EscapeWithoutACancelIdentityIsIgnoredUnlessTheTemplateAsks)
{
    // No control here has the cancel id, so Escape has no button to stand for.
    DialogTemplate noCancel;
    noCancel.width = 100;
    noCancel.height = 60;
    noCancel.controls = {{kDialogIdOk, ControlKind::PushButton, "OK", 10, 10, 60, 24, 0}};
    Recorder recorder;
    Dialog* dialog = CreateDialogForTest(noCancel, RecordingProcedure, &recorder);
    // The messages of the dialog's creation are already in the log, so the check is that it does
    // not grow.
    std::size_t before = recorder.log.size();
    PressKeyForTest(dialog, kKeyEscape);
    EXPECT_EQ(recorder.log.size(), before);  // the procedure heard nothing
    EXPECT_FALSE(DialogHasEnded(dialog, nullptr));
    DestroyDialogForTest(dialog);

    // The same controls with just the style added: Escape now ends the dialog with the cancel id
    // although no control carries it.
    noCancel.style = kDialogEscapeCancels;
    dialog = CreateDialogForTest(noCancel, RecordingProcedure, &recorder);
    PressKeyForTest(dialog, kKeyEscape);
    int result = 0;
    EXPECT_TRUE(DialogHasEnded(dialog, &result));
    EXPECT_EQ(result, kDialogIdCancel);
    DestroyDialogForTest(dialog);
}

TEST(DialogEngine, RadioGroupsArrowKeysAndClicks)
{
    Recorder recorder;
    Dialog* dialog = CreateDialogForTest(Form(), RecordingProcedure, &recorder);
    // 222 is the last of its group, which makes the Down key below wrap round.
    ClickControlForTest(dialog, 222);
    EXPECT_TRUE(IsControlChecked(dialog, 222));
    EXPECT_FALSE(IsControlChecked(dialog, 220));
    PressKeyForTest(dialog, kKeyDown);  // wraps to the first of the group
    EXPECT_EQ(GetFocusControl(dialog), 220);
    EXPECT_TRUE(IsControlChecked(dialog, 220));
    EXPECT_FALSE(IsControlChecked(dialog, 222));
    // An arrow key that moves the check reports it just as a click would.
    EXPECT_EQ(recorder.log.back(), "command 220/0");
    ClickControlForTest(dialog, 210);
    ClickControlForTest(dialog, 210);
    EXPECT_FALSE(IsControlChecked(dialog, 210));  // a check box toggles at every click
    DestroyDialogForTest(dialog);
}

TEST(DialogEngine, EditLimitSelectionAndNotifications)
{
    Recorder recorder;
    Dialog* dialog = CreateDialogForTest(Form(), RecordingProcedure, &recorder);
    // Text set by the program is reported as a change too, not only text that is typed.
    SetControlText(dialog, 200, "Nibbet");
    EXPECT_EQ(recorder.log.back(), "command 200/768");
    // The limit leaves the six letters already there alone and is met by the typing below.
    SetEditLimit(dialog, 200, 8);
    // An end of -1 stands for the end of the text, so all of "Nibbet" is selected, 0 to 6.
    SetEditSelection(dialog, 200, 0, -1);
    int start = -1;
    int end = -1;
    GetEditSelection(dialog, 200, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    // Drops the notices of the set-up, because the whole log is compared after the typing.
    recorder.log.clear();
    TypeTextForTest(dialog, 200, "Annabella!");  // replaces the selection, then meets the limit
    EXPECT_EQ(GetControlText(dialog, 200), "Annabell");
    // Ten characters are typed against a limit of 8: "Annabell" gives eight changes, and the 'a'
    // and the '!' that no longer fit give one 1281 each. Replacing the selection adds no notice of
    // its own, as it is part of the first character's change.
    std::vector<std::string> expected(8, "command 200/768");
    expected.push_back("command 200/1281");
    expected.push_back("command 200/1281");
    EXPECT_EQ(recorder.log, expected);
    // Leaving the field tells the procedure.
    PressKeyForTest(dialog, kKeyTab);
    EXPECT_EQ(recorder.log.back(), "command 200/512");
    // Numbers.
    SetControlText(dialog, 200, " 4545 ");
    // Starts as false, so the true expected below has to come from the call; after it the flag is
    // true, and the false for "45x" has to come from the second call. Blanks around a number are
    // accepted, a letter after it is not.
    bool ok = false;
    EXPECT_EQ(GetControlNumber(dialog, 200, &ok), 4545);
    EXPECT_TRUE(ok);
    SetControlText(dialog, 200, "45x");
    GetControlNumber(dialog, 200, &ok);
    EXPECT_FALSE(ok);
    DestroyDialogForTest(dialog);
}

TEST(DialogEngine, ScrollBarKeysNotifyAndTheProcedureMovesIt)
{
    Recorder recorder;
    // The engine only reports the key; the bar moves because the procedure sets a new position.
    // The test on the notification keeps the closing message of the scroll from moving it a second
    // time.
    recorder.extra = [](Dialog* d, const DialogMessage& m) {
        if (m.kind == DialogMessageKind::HorizontalScroll && m.notification == kScrollLineRight) {
            SetScrollPosition(d, m.control, GetScrollPosition(d, m.control) + 10);
        }
        return 0;
    };
    Dialog* dialog = CreateDialogForTest(Form(), RecordingProcedure, &recorder);
    SetScrollRange(dialog, 230, 0, 100);
    // Chosen near the end of the range: 95 + 10 would be 105, which has to be held at 100.
    SetScrollPosition(dialog, 230, 95);
    SetFocusControl(dialog, 230);
    recorder.log.clear();
    PressKeyForTest(dialog, kKeyRight);
    // The first message carries the position before the procedure moved the bar, the second the
    // one after it.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"scroll 230/1@95", "scroll 230/8@100"}));
    EXPECT_EQ(GetScrollPosition(dialog, 230), 100);  // kept inside the range
    DestroyDialogForTest(dialog);
}

TEST(DialogEngine, ListsCombosAndTabs)
{
    DialogTemplate lists;
    lists.width = 300;
    lists.height = 200;
    // 300 is a sorted list to choose from, 301 a combo box that takes typing, 302 a row of tabs.
    lists.controls = {
        {300, ControlKind::ComboBox, "", 10, 10, 150, 22, kControlDropDownList | kControlSorted},
        {301, ControlKind::ComboBox, "", 10, 40, 150, 22, 0},
        {302, ControlKind::Tab, "", 10, 70, 200, 100, 0},
    };
    Recorder recorder;
    Dialog* dialog = CreateDialogForTest(lists, RecordingProcedure, &recorder);
    // Added out of order and in mixed case. The sorting ignores case: by character codes "chile"
    // would come after "Norway", not before it.
    AddListItem(dialog, 300, "Norway");
    AddListItem(dialog, 300, "chile");
    AddListItem(dialog, 300, "Aland");
    EXPECT_EQ(GetListItemText(dialog, 300, 0), "Aland");
    EXPECT_EQ(GetListItemText(dialog, 300, 1), "chile");
    // An index counts in the sorted order, so 2 is "Norway" although it was added first.
    SelectListItem(dialog, 300, 2);
    EXPECT_EQ(GetControlText(dialog, 300), "Norway");
    SetFocusControl(dialog, 300);
    recorder.log.clear();
    PressKeyForTest(dialog, kKeyUp);
    EXPECT_EQ(GetListSelection(dialog, 300), 1);
    EXPECT_EQ(GetControlText(dialog, 300), "chile");
    // One step of the key gives exactly one notice.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"command 300/1"}));

    TypeTextForTest(dialog, 301, "ann");
    EXPECT_EQ(GetControlText(dialog, 301), "ann");
    EXPECT_EQ(recorder.log.back(), "command 301/5");

    AddTab(dialog, 302, "Create New User");
    AddTab(dialog, 302, "Edit Existing User");
    // The first tab added is selected without a call for it.
    EXPECT_EQ(GetTabSelection(dialog, 302), 0);
    SetFocusControl(dialog, 302);
    recorder.log.clear();
    PressKeyForTest(dialog, kKeyRight);
    EXPECT_EQ(GetTabSelection(dialog, 302), 1);
    // A change of tab sends two notices, and their order is part of the check.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"notify 302/-552", "notify 302/-551"}));
    DestroyDialogForTest(dialog);
}

// --- Whole dialogs driven by scripted input, in a window of their own. --------------------------------------

struct Script {
    // Called with the topmost dialog and a frame number. The scripts act at set frame numbers,
    // with gaps between them that give the dialog time to take in what was posted.
    std::function<void(Dialog*, int)> step;
};

// Plain function for the hook, which takes no closure: `user` is the Script, and it must stay
// alive as long as the hook is set.
void ScriptHook(Dialog* top, int frame, void* user) { static_cast<Script*>(user)->step(top, frame); }

// A mouse message of the kind at the middle of the rectangle.
void PostMouse(MessageKind kind, const Rect& rect)
{
    // Tests aim with narrow rectangles: one from x = 10 to 12 puts the mouse at 11.
    Message message;
    message.kind = kind;
    message.x = (rect.left + rect.right) / 2;
    message.y = (rect.top + rect.bottom) / 2;
    PostMessage(message);
}

// Press and release are posted together, in one frame. A click held over several frames has to be
// posted in parts with PostMouse.
void PostClick(const Rect& rect)
{
    PostMouse(MessageKind::MouseMove, rect);
    PostMouse(MessageKind::LeftButtonDown, rect);
    PostMouse(MessageKind::LeftButtonUp, rect);
}

void PostKey(int key)
{
    // A press and its release, with no Char message: text for a field goes through PostText.
    Message down;
    down.kind = MessageKind::KeyDown;
    down.key = key;
    PostMessage(down);
    Message up = down;
    up.kind = MessageKind::KeyUp;
    PostMessage(up);
}

void PostText(const char* text)
{
    // One message per byte, so this suits plain ASCII. A character of several bytes would be torn
    // apart; the test of a committed word pushes an SDL event instead.
    for (const char* p = text; *p != '\0'; ++p) {
        Message typed;
        typed.kind = MessageKind::Char;
        typed.text[0] = *p;
        PostMessage(typed);
    }
}

class ScriptedDialog : public ::testing::Test {
protected:
    // Timers and animations follow this clock instead of real time, so a script meets the same
    // state at the same frame in each run.
    void SetUp() override { UseSimulatedClock(true, 1000); }
    void TearDown() override
    {
        // The hook points to a Script that is local to the finished test, so it has to go before
        // another dialog runs.
        SetDialogFrameHook(nullptr, nullptr);
        UseSimulatedClock(false);
    }
};

TEST_F(ScriptedDialog, ClicksTypingAndTimersReachTheProcedureAndThePictureIsCaptured)
{
    Recorder recorder;
    recorder.extra = [](Dialog* d, const DialogMessage& m) {
        // Set from the init message, so the timer 110 is running while the script plays. One
        // "timer 110" in the log is enough for the check below.
        if (m.kind == DialogMessageKind::Init) SetDialogTimer(d, 110, 100);
        return 0;
    };
    std::vector<std::uint8_t> picture;
    int width = 0;
    int height = 0;
    Script script;
    // The typing needs no click first, since the edit has the focus from the start. The click at
    // frame 8 then takes the focus away from it, which gives the 512 notice checked below.
    script.step = [&](Dialog* top, int frame) {
        if (frame == 2) PostText("Ann");
        if (frame == 8) PostClick(GetControlRect(top, 210));
        if (frame == 14) {
            // Captured before the click on OK is posted, while the dialog still stands; by now it
            // shows the typed name and the ticked box.
            CaptureDialogWindowPicture(top, &picture, &width, &height);
            PostClick(GetControlRect(top, kDialogIdOk));
        }
        if (frame > 200) EndDialog(top, -99);  // the script went wrong: do not hang
    };
    SetDialogFrameHook(ScriptHook, &script);
    // Returns once the dialog has ended. If the script had to break it off, the result is -99 and
    // the next check fails.
    int result = RunModalDialog(Form(), RecordingProcedure, &recorder, DialogOwner::OwnWindow);
    EXPECT_EQ(result, kDialogIdOk);
    auto has = [&](const std::string& entry) {
        return std::find(recorder.log.begin(), recorder.log.end(), entry) != recorder.log.end();
    };
    EXPECT_TRUE(has("command 200/768"));  // typing changed the edit
    EXPECT_TRUE(has("command 210/0"));    // the check box was clicked
    EXPECT_TRUE(has("timer 110"));
    EXPECT_TRUE(has("command 200/512"));  // the click on the check box took the focus from the edit
    EXPECT_TRUE(has("destroy"));

    // The form's 300 x 200 client area with a border of 3 pixels on each side.
    ASSERT_EQ(width, 306);
    ASSERT_EQ(height, 206);  // no title bar of its own: the window manager's shows the title
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(width * height * 3));
    testing_support::ExpectMatchesGolden("dialog_engine_form", picture, width, height);
    // The border is the dialog's deep blue, the client area its pale frost up to the top (no bar).
    const std::uint8_t* border = &picture[(1 * static_cast<std::size_t>(width) + 40) * 3];
    // Row 1 lies inside the 3-pixel border: little red and more blue make it the blue.
    EXPECT_LT(border[0], 80);
    EXPECT_GT(border[2], 80);
    // Row 10 is where a title bar would be if the dialog drew one.
    const std::uint8_t* top = &picture[(10 * static_cast<std::size_t>(width) + 40) * 3];
    EXPECT_GT(top[0], 200);
    const std::uint8_t* client = &picture[(200 * static_cast<std::size_t>(width) + 20) * 3];
    EXPECT_GT(client[0], 200);
}

// A player's click holds the button down for a few frames. A focused edit drawn after the button must not
// take the mouse back from it meanwhile: the click reaches the button and moves the focus to it.
TEST_F(ScriptedDialog, AHeldClickOnAButtonBeforeTheFocusedEditReachesTheButton)
{
    DialogTemplate form;
    form.name = "BUTTONS";
    form.title = "Buttons";
    form.width = 300;
    form.height = 120;
    // The button stands before the edit on purpose, so the edit is handled after it in each frame;
    // the other way round the case would not arise.
    form.controls = {
        {300, ControlKind::PushButton, "&Index", 10, 10, 80, 24, 0},
        {200, ControlKind::Edit, "", 10, 50, 150, 20, 0},
        {kDialogIdCancel, ControlKind::PushButton, "Close", 200, 80, 70, 24, 0},
    };
    Recorder recorder;
    recorder.extra = [](Dialog* d, const DialogMessage& m) {
        // Without this the button, the first stop, would have the focus from the start and the
        // check of the focus at the end would prove nothing.
        if (m.kind == DialogMessageKind::Init) SetFocusControl(d, 200);
        return 0;
    };
    int focusAfter = 0;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        // The button goes down at frame 3 and up at frame 8, so the frames between are drawn with
        // the mouse held.
        if (frame == 3) {
            PostMouse(MessageKind::MouseMove, GetControlRect(top, 300));
            PostMouse(MessageKind::LeftButtonDown, GetControlRect(top, 300));
        }
        if (frame == 8) PostMouse(MessageKind::LeftButtonUp, GetControlRect(top, 300));
        if (frame == 14) {
            // Read before the dialog is ended, as it cannot be asked afterwards.
            focusAfter = GetFocusControl(top);
            EndDialog(top, kDialogIdCancel);
        }
        if (frame > 200) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    EXPECT_EQ(RunModalDialog(form, RecordingProcedure, &recorder, DialogOwner::OwnWindow), kDialogIdCancel);
    EXPECT_NE(std::find(recorder.log.begin(), recorder.log.end(), "command 300/0"), recorder.log.end());
    EXPECT_EQ(focusAfter, 300);
}

TEST_F(ScriptedDialog, TheSameScriptGivesTheSamePicture)
{
    // One whole run: typing, a Tab, the capture, then Enter. Each run has its own dialog, recorder
    // and script, and nothing sets the clock back between them, so the picture must not depend on
    // when the dialog was opened.
    auto run = [&]() {
        std::vector<std::uint8_t> picture;
        Script script;
        script.step = [&](Dialog* top, int frame) {
            if (frame == 1) PostText("Snow");
            if (frame == 6) PostKey(kKeyTab);
            if (frame == 9) {
                CaptureDialogWindowPicture(top, &picture, nullptr, nullptr);
                // After the Tab the focus is on the check box, which is no push button, so Enter
                // goes to the default button OK.
                PostKey(kKeyReturn);
            }
        };
        // Set again in each run, because the script is a local of that run.
        SetDialogFrameHook(ScriptHook, &script);
        Recorder recorder;
        EXPECT_EQ(RunModalDialog(Form(), RecordingProcedure, &recorder, DialogOwner::OwnWindow), kDialogIdOk);
        return picture;
    };
    std::vector<std::uint8_t> first = run();
    std::vector<std::uint8_t> second = run();
    // Two captures that both failed would be equal as well.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

// A message box in a window of its own (no game behind it: the "already running" warning, the ranking
// library's boxes) has one title bar, the window manager's, which shows its caption; the window is
// exactly the box's border and client area.
TEST_F(ScriptedDialog, AMessageBoxInItsOwnWindowDrawsNoTitleBarOfItsOwn)
{
    // Starts as true so that the check fails if the script never gets to ask.
    bool drawsBar = true;
    std::string title;
    Rect rect;
    Rect ok;
    std::vector<std::uint8_t> picture;
    int width = 0;
    int height = 0;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        // Everything is read in one frame and before the click, because the box is gone once OK is
        // pressed.
        if (frame == 3) {
            drawsBar = DialogDrawsTitleBar(top);
            title = GetDialogTitle(top);
            rect = GetDialogRect(top);
            ok = GetControlRect(top, kDialogIdOk);
            CaptureDialogWindowPicture(top, &picture, &width, &height);
            PostClick(ok);
        }
        if (frame > 100) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    EXPECT_EQ(ShowMessageBox("Warning...", "Tundrop is already running, this instance will terminate.",
                             MessageBoxIcon::Stop, MessageBoxButtons::Ok, false),
              kMessageBoxOk);
    EXPECT_FALSE(drawsBar);
    EXPECT_EQ(title, "Warning...");
    ASSERT_FALSE(picture.empty());
    // The window has no room beyond the box itself: its size is that of the dialog's rectangle.
    EXPECT_EQ(width, rect.right - rect.left);
    EXPECT_EQ(height, rect.bottom - rect.top);
    // Just below the border lies the client's pale face, not a dark blue bar.
    const std::uint8_t* below = &picture[(static_cast<std::size_t>(kDialogBorder + 2) * width + width / 2) * 3];
    EXPECT_GT(below[0], 200) << "a title bar is drawn at the top of the window";
    // Control and dialog rectangles share one origin, so the dialog's top is taken off to get a
    // row inside the window.
    EXPECT_LT(ok.bottom - rect.top, height);  // the button is inside the window that shows it
}

TEST_F(ScriptedDialog, NestedDialogsAndMessageBoxes)
{
    Recorder outer;
    // 0 means that the box has not been answered yet; the script waits for another value before it
    // closes the form.
    int inner = 0;
    outer.extra = [&](Dialog*, const DialogMessage& m) {
        if (m.kind == DialogMessageKind::Command && m.control == 210) {
            // Opened from inside the outer dialog's procedure: the call returns when the box is
            // answered, and the outer message is finished only then.
            inner = ShowMessageBox("Question:", "Really?", MessageBoxIcon::Question, MessageBoxButtons::YesNo, false);
        }
        return 0;
    };
    Script script;
    int boxFrames = 0;
    script.step = [&](Dialog* top, int frame) {
        // The script tells the dialogs apart by their controls: an id the top dialog does not have
        // gives a rectangle whose right side is 0.
        if (GetControlRect(top, 210).right != 0 && frame == 2) PostClick(GetControlRect(top, 210));
        if (GetControlRect(top, kMessageBoxNo).right != 0) {
            // Counts the frames with the box on top, since the overall frame number at which it
            // opens is not fixed here.
            ++boxFrames;
            if (boxFrames == 2) PostKey(kKeyEscape);  // ignored by a Yes/No box
            if (boxFrames == 5) PostClick(GetControlRect(top, kMessageBoxNo));
        } else if (inner != 0) {
            // The box has been answered and the form is on top again, so Escape now ends it with
            // the cancel id.
            PostKey(kKeyEscape);
        }
        if (frame > 300) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    int result = RunModalDialog(Form(), RecordingProcedure, &outer, DialogOwner::OwnWindow);
    EXPECT_EQ(inner, kMessageBoxNo);
    // Had Escape at the second frame closed the box, the count would have stopped short of 5.
    EXPECT_GE(boxFrames, 5);
    EXPECT_EQ(result, kDialogIdCancel);
    auto deactivate = std::find(outer.log.begin(), outer.log.end(), "deactivate");
    ASSERT_NE(deactivate, outer.log.end());
    // Searched from the deactivation on, because the form was already activated once when it
    // opened.
    EXPECT_NE(std::find(deactivate, outer.log.end(), "activate"), outer.log.end());
}

// Every kind of control drawn at once, with a drop-down open, scrolled by the mouse, clicked in lists and
// tabs: the drawing of each kind works and reports what the user did.
TEST_F(ScriptedDialog, EveryKindOfControlIsDrawnAndTakesTheMouse)
{
    DialogTemplate all;
    all.title = "Every control &&more";
    all.width = 460;
    all.height = 330;
    all.fontName = "Arial";
    all.fontSize = 10;
    // The drawing of this form is compared with a stored picture, so a change of a text, a place
    // or a style here changes that picture too.
    all.controls = {
        {-1, ControlKind::GroupBox, "&Group", 8, 4, 210, 120, 0},
        {10, ControlKind::Static, "A static text that is long enough to wrap onto a second line.", 16, 22, 190, 34, 0},
        {11, ControlKind::Edit, "secret", 16, 60, 90, 22, kControlPassword},
        {12, ControlKind::Edit, "read only", 112, 60, 96, 22, kControlReadOnly},
        {13, ControlKind::Edit, "disabled", 16, 90, 90, 22, kControlDisabled},
        {14, ControlKind::CheckBox, "C&heck", 112, 92, 96, 20, 0},
        {20, ControlKind::ComboBox, "", 230, 8, 150, 24, kControlDropDownList},
        {21, ControlKind::ComboBox, "", 230, 40, 150, 24, 0},
        {22, ControlKind::ListBox, "", 230, 72, 150, 70, 0},
        {23, ControlKind::Edit, "line one\nline two", 390, 8, 62, 60, kControlMultiline},
        {30, ControlKind::ScrollBar, "", 16, 140, 200, 18, 0},
        {31, ControlKind::Tab, "", 16, 170, 260, 100, 0},
        {32, ControlKind::Picture, "", 300, 170, 64, 64, kControlSunken},
        {33, ControlKind::Animation, "", 380, 170, 64, 64, 0},
        {34, ControlKind::Static, "Heading", 300, 240, 150, 24, kControlHeading | kControlCentre},
        {kDialogIdOk, ControlKind::PushButton, "OK", 280, 294, 80, 26, kControlDefault},
        {kDialogIdCancel, ControlKind::PushButton, "Cancel", 370, 294, 80, 26, kControlDisabled},
    };
    DialogImage red;
    red.width = red.height = 4;
    // 4 x 4 pixels of 4 bytes each: 64 bytes, at first opaque white.
    red.rgba.assign(64, 255);
    // Starts at the green byte of the first pixel and clears green and blue, which leaves red and
    // alpha at 255.
    for (std::size_t i = 1; i < red.rgba.size(); i += 4) red.rgba[i] = red.rgba[i + 1] = 0;
    DialogImage blue = red;
    // Exchanging the first and third byte of each pixel turns red into blue.
    for (std::size_t i = 0; i < blue.rgba.size(); i += 4) std::swap(blue.rgba[i], blue.rgba[i + 2]);

    Recorder recorder;
    recorder.extra = [&](Dialog* d, const DialogMessage& m) {
        if (m.kind == DialogMessageKind::Init) {
            for (const char* item : {"Ice", "Snow", "Slush"}) {
                AddListItem(d, 20, item);
                AddListItem(d, 21, item);
                AddListItem(d, 22, item);
            }
            SelectListItem(d, 20, 0);
            AddTab(d, 31, "&First");
            AddTab(d, 31, "Second");
            SetScrollRange(d, 30, 0, 100);
            SetScrollPosition(d, 30, 50);
            SetPictureImage(d, 32, red);
            SetAnimationFrames(d, 33, {red, blue}, 50);
            // Opened at once, so that the drop-down is already in the picture and the script can
            // choose from it without a click to open it.
            ShowComboDropDown(d, 20, true);
        }
        if (m.kind == DialogMessageKind::HorizontalScroll && m.notification == kScrollPageRight) {
            // A page is 10 here by the procedure's choice: the bar goes from 50 to 60, which the
            // two scroll entries checked below show.
            SetScrollPosition(d, 30, GetScrollPosition(d, 30) + 10);
        }
        return 0;
    };
    std::vector<std::uint8_t> picture;
    int width = 0;
    int height = 0;
    Script script;
    auto click = [](Dialog* top, int id, int dx) {
        Rect r = GetControlRect(top, id);
        r.left += dx;
        r.right = r.left + 2;
        if (dx < 0) {
            r.left = (r.left - dx + r.right) / 2;  // the middle
            r.right = r.left;
        }
        PostClick(r);
    };
    script.step = [&](Dialog* top, int frame) {
        // The picture drawn at 110 ms: the animation (50 ms a frame) shows its first frame again.
        if (frame == 3) CaptureDialogWindowPicture(top, &picture, &width, &height);
        if (frame == 5) {
            // The drop-down hangs below its combo box, so the click is measured from the bottom
            // edge of the control.
            Rect list = GetControlRect(top, 20);
            PostClick(
                Rect{list.left + 10, list.bottom + 26, list.left + 12, list.bottom + 28});  // "Snow" in the drop-down
        }
        if (frame == 10) click(top, 30, 180);  // the track right of the thumb: a page right
        if (frame == 15) {
            Rect list = GetControlRect(top, 22);
            PostClick(Rect{list.left + 10, list.top + 28, list.left + 12, list.top + 30});  // "Slush" in the list
        }
        if (frame == 20) {
            // Tabs have no rectangles of their own to ask for, so the click is placed by an offset
            // from the top left corner of the row; a change of the first tab's title may move the
            // second away from it.
            Rect tabs = GetControlRect(top, 31);
            PostClick(Rect{tabs.left + 90, tabs.top + 8, tabs.left + 92, tabs.top + 10});  // the second tab
        }
        if (frame == 25) click(top, 14, 4);
        if (frame == 30) click(top, kDialogIdCancel, -1);  // disabled: nothing
        if (frame == 35) click(top, kDialogIdOk, -1);
        if (frame > 200) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    Dialog* seen = nullptr;
    int result = RunModalDialog(all, RecordingProcedure, &recorder, DialogOwner::OwnWindow);
    (void)seen;
    EXPECT_EQ(result, kDialogIdOk);
    auto has = [&](const std::string& entry) {
        // Looks for an entry anywhere in the log, since other notices come in between and are not
        // of interest here.
        return std::find(recorder.log.begin(), recorder.log.end(), entry) != recorder.log.end();
    };
    EXPECT_TRUE(has("command 20/1")) << "drop-down choice";
    EXPECT_TRUE(has("scroll 30/3@50")) << "page right";
    EXPECT_TRUE(has("scroll 30/8@60")) << "end of scroll";
    EXPECT_TRUE(has("command 22/1")) << "list choice";
    EXPECT_TRUE(has("notify 31/-551")) << "tab change";
    EXPECT_TRUE(has("command 14/0")) << "check box";
    // The id is that of Cancel; a press would also have ended the dialog before the click on OK.
    EXPECT_FALSE(has("command 2/0")) << "a disabled button was pressed";
    ASSERT_FALSE(picture.empty());
    testing_support::ExpectMatchesGolden("dialog_engine_controls", picture, width, height);
}

// A list box tells one click, after the selection change it makes, and a double click; when the first
// click changed the list (a help link followed), the second click of the pair lands on the new items and
// does nothing.
TEST_F(ScriptedDialog, AListBoxTellsClicksAndDoubleClicksOnTheItemsTheFirstClickSaw)
{
    DialogTemplate box;
    box.title = "List";
    box.width = 200;
    box.height = 140;
    box.controls = {{22, ControlKind::ListBox, "", 10, 10, 180, 100, 0}};
    Recorder recorder;
    // Lets the list be replaced once only; a later click on the second item would otherwise
    // replace it again.
    bool replaced = false;
    std::size_t replacedAt = 0;
    recorder.extra = [&](Dialog* d, const DialogMessage& m) {
        if (m.kind == DialogMessageKind::Init) {
            for (const char* item : {"Ice", "Link", "Slush"}) AddListItem(d, 22, item);
        }
        // A click on "Link" puts other items in the list, as following a link does.
        if (m.kind == DialogMessageKind::Command && m.control == 22 && m.notification == kNotifyListClick &&
            !replaced && GetListSelection(d, 22) == 1) {
            // The list changes while the engine is still telling the first click, so the second
            // click of the pair finds items that were not there when the pair began.
            ClearListItems(d, 22);
            for (const char* item : {"Other", "Lines", "Here"}) AddListItem(d, 22, item);
            replaced = true;
            // The click that caused the change is already logged, so this is the index of the
            // first entry after it.
            replacedAt = recorder.log.size();
        }
        return 0;
    };
    Script script;
    auto at = [](Dialog* top, int item) {
        Rect list = GetControlRect(top, 22);
        // Rows are 17 pixels high, the first starting 6 below the top, and 8 more reach the
        // middle: item 2 is hit at 6 + 34 + 8 = 48.
        int y = list.top + 6 + 17 * item + 8;
        return Rect{list.left + 20, y, list.left + 22, y + 1};
    };
    script.step = [&](Dialog* top, int frame) {
        // Clicks one frame apart make a pair, while those 25 frames or more apart count as
        // separate clicks. That holds for the three groups at 5, 30 and 60.
        if (frame == 5) PostClick(at(top, 0));   // one click on "Ice"
        if (frame == 30) PostClick(at(top, 2));  // a double click on "Slush"
        if (frame == 31) PostClick(at(top, 2));
        if (frame == 60) PostClick(at(top, 1));  // a double click on "Link", which changes the list
        if (frame == 61) PostClick(at(top, 1));
        if (frame == 90) EndDialog(top, 1);
    };
    SetDialogFrameHook(ScriptHook, &script);
    RunModalDialog(box, RecordingProcedure, &recorder, DialogOwner::OwnWindow);
    SetDialogFrameHook(nullptr, nullptr);
    std::vector<std::string> commands;
    // Focus and activation notices are left out, so that the list's own commands can be compared
    // as a whole.
    for (const std::string& entry : recorder.log)
        if (entry.rfind("command 22/", 0) == 0) commands.push_back(entry);
    // A click gives the selection change, 1, and then the click, 3. The second click of a pair
    // gives 2 alone, with neither repeated.
    EXPECT_EQ(commands, (std::vector<std::string>{"command 22/1", "command 22/3",  // one click on "Ice"
                                                  "command 22/1", "command 22/3", "command 22/2",  // "Slush" twice
                                                  "command 22/1", "command 22/3"}))  // "Link", then nothing
        << "the whole log: " << ::testing::PrintToString(recorder.log);
    // Without a replacement the loop below would start at 0 and complain about rightful clicks.
    ASSERT_TRUE(replaced);
    for (std::size_t i = replacedAt; i < recorder.log.size(); ++i)
        EXPECT_NE(recorder.log[i].rfind("command 22/", 0), 0u) << "the second click reached the new list";
}

TEST_F(ScriptedDialog, AModelessWindowIsPumpedByItsCallerAndTimersFollowTheClock)
{
    DialogTemplate communicating;
    communicating.title = "Toptally";
    communicating.width = 240;
    communicating.height = 90;
    communicating.controls = {
        {1014, ControlKind::Static, "Communicating with the server", 10, 10, 220, 18, kControlCentre},
        {1044, ControlKind::Animation, "", 100, 36, 40, 40, 0}};
    Recorder recorder;
    recorder.extra = [](Dialog* d, const DialogMessage& m) {
        if (m.kind == DialogMessageKind::Init) SetDialogTimer(d, 7, 100);
        return 0;
    };
    // Returns at once with the window open; from here on the dialog lives by the caller's pumping
    // and has to be destroyed by the caller.
    Dialog* window = CreateModelessDialog(communicating, RecordingProcedure, &recorder, DialogOwner::OwnWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TopDialog(), window);
    for (int i = 0; i < 10; ++i) {
        // The clock moves first and the pump then sees the new time. The pumps fall at 55, 110,
        // 165 ms and so on, so the 100 ms timer comes due at 110, 220, 330, 440 and 550.
        AdvanceSimulatedClock(55);
        EXPECT_TRUE(PumpModelessDialog(window));
    }
    int timers = static_cast<int>(std::count(recorder.log.begin(), recorder.log.end(), "timer 7"));
    EXPECT_EQ(timers, 5);  // 550 ms of 100 ms ticks
    DestroyModelessDialog(window);
    // The procedure hears of the end before the call returns, so the recorder must still be there.
    EXPECT_EQ(recorder.log.back(), "destroy");
    EXPECT_EQ(TopDialog(), nullptr);
}

}  // namespace

// A dialog in a window of its own takes its typing from that window's events: a whole word committed at
// once by an input method arrives whole, every character in its own message.
TEST_F(ScriptedDialog, OwnWindowTakesAWordCommittedAtOnce)
{
    // The literal is split because a hex escape takes in each hex digit that follows: the 'b'
    // after \xAF and the '5' after \xAC would become part of the number.
    const char* word =
        "N\xC3\xAF"
        "bb\xC3\xAB"
        "t \xE2\x82\xAC"
        "5!";  // 10 characters, 14 bytes
    std::string typed;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        if (frame == 2) {
            // A failed assertion leaves just this step and not the test; the dialog then runs on
            // until frame 200 has passed and is ended there.
            ASSERT_NE(top->window, nullptr);
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            // Ties the event to this dialog's window.
            event.text.windowID = top->window->windowId;
            // SDL's text field holds 32 bytes; the 14 of the word and the closing zero fit. A
            // longer word would have to be split over several events.
            std::strcpy(event.text.text, word);
            SDL_PushEvent(&event);
        }
        if (frame == 8) {
            // Read six frames after the event and before the dialog ends, because the control goes
            // with it.
            typed = GetControlText(top, 200);
            EndDialog(top, kDialogIdOk);
        }
        if (frame > 200) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    Recorder recorder;
    EXPECT_EQ(RunModalDialog(Form(), RecordingProcedure, &recorder, DialogOwner::OwnWindow), kDialogIdOk);
    // Compared byte for byte, so a lost, reordered or broken character would show.
    EXPECT_EQ(typed, word);
}
