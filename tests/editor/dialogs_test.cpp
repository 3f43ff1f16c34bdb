// The Construction Set's dialogs driven without drawing: the look dialogs with their Test memory, the
// properties dialogs, the start dialog.
#include "game/ui/cs_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::CreateDialogForTest;
using platform::DestroyDialogForTest;
using platform::Dialog;
using platform::DialogHasEnded;

// Opens the look dialog on `target`, clicks the buttons in turn, returns the dialog's result.
int RunLook(ui::LookTarget& target, std::initializer_list<int> clicks)
{
    // The procedure gets the target by address, so what a dialog writes stays in the caller's
    // fields after the dialog is destroyed.
    Dialog* dialog = CreateDialogForTest(ui::LookDialogTemplate(target.look), ui::LookDialogProcedure, &target);
    for (int id : clicks) platform::ClickControlForTest(dialog, id);
    // -1 stands for a dialog that the clicks left open. The result has to be read before the
    // destroy call, while the dialog still exists.
    int result = -1;
    bool ended = DialogHasEnded(dialog, &result);
    DestroyDialogForTest(dialog);
    return ended ? result : -1;
}

// Each RunLook creates a new dialog, so the first value has to outlive them in LookDialogMemory.
// Test leaves the trial value in the field: shape goes 3, 8, 10, and Cancel returns it to 3 rather
// than to 8.
TEST(LookDialogs, TestReopensAndCancelGoesBackToTheValueBeforeTheFirstOpening)
{
    int shape = 3;
    int saved = 1;
    ui::LookTarget target{ui::Look::TesselShape, &shape, &saved, nullptr};
    // The memory is a global that outlasts a dialog. It is cleared so that a Test left pending
    // elsewhere cannot make this opening count as a reopening.
    ui::LookDialogMemory = {};
    EXPECT_EQ(RunLook(target, {108, ui::kLookTest}), ui::kLookTest);  // "Metal Cylinder", Test
    EXPECT_EQ(shape, 8);
    EXPECT_EQ(RunLook(target, {110, ui::kLookTest}), ui::kLookTest);  // "Cracked Hex", Test
    EXPECT_EQ(shape, 10);
    EXPECT_EQ(RunLook(target, {platform::kDialogIdCancel}), platform::kDialogIdCancel);
    EXPECT_EQ(shape, 3);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ui::LookDialogMemory.testPending, 0);

    // An ordinary opening after that remembers the value anew; OK keeps the choice and marks the round.
    EXPECT_EQ(RunLook(target, {105, platform::kDialogIdOk}), platform::kDialogIdOk);
    EXPECT_EQ(shape, 5);
    EXPECT_EQ(saved, 0);
    // Button 101 would set 1, but Cancel brings back 5: the value kept by the OK before it, not
    // the 3 of the earlier openings.
    EXPECT_EQ(RunLook(target, {101, platform::kDialogIdCancel}), platform::kDialogIdCancel);
    EXPECT_EQ(shape, 5);
}

// The button numbering differs by look: TesselShape and BackgroundColour take the button less 100
// (111 gives 11), BackgroundStyle the button less 99 (107 gives 8).
TEST(LookDialogs, ChoiceButtonsAndTheirValues)
{
    struct Case {
        ui::Look look;
        int button;
        int value;
    } cases[] = {
        {ui::Look::TesselShape, 101, 1},     {ui::Look::TesselShape, 111, 11},     {ui::Look::BackgroundStyle, 100, 1},
        {ui::Look::BackgroundStyle, 107, 8}, {ui::Look::BackgroundColour, 100, 0}, {ui::Look::BackgroundColour, 107, 7},
    };
    for (const Case& c : cases) {
        // -5 is none of the expected values, so a click that writes nothing fails the check.
        int field = -5;
        int saved = 1;
        ui::LookTarget target{c.look, &field, &saved, nullptr};
        ui::LookDialogMemory = {};
        // No OK follows: the click alone writes the field, and the dialog is destroyed while still
        // open.
        RunLook(target, {c.button});
        EXPECT_EQ(field, c.value) << c.button;
    }
    // Opening selects the current value's button.
    int colour = 4;
    ui::LookTarget target{ui::Look::BackgroundColour, &colour, nullptr, nullptr};
    Dialog* dialog = CreateDialogForTest(ui::LookDialogTemplate(target.look), ui::LookDialogProcedure, &target);
    // Colour 4 belongs to button 100 + 4. The second check rules out a default first button being
    // selected as well.
    EXPECT_TRUE(platform::IsControlChecked(dialog, 104));
    EXPECT_FALSE(platform::IsControlChecked(dialog, 100));
    DestroyDialogForTest(dialog);
}

TEST(LookDialogs, TheTesselPreviewStepsWithTheTimer)
{
    // Static so that the preview function, a lambda without captures, can reach it.
    static std::string g_seen;
    int shape = 2;
    ui::LookTarget target{ui::Look::TesselShape, &shape, nullptr, [](ui::Look, int value, int step) {
                              g_seen += std::to_string(value) + ":" + std::to_string(step) + " ";
                              return platform::DialogImage{};
                          }};
    Dialog* dialog = CreateDialogForTest(ui::LookDialogTemplate(target.look), ui::LookDialogProcedure, &target);
    // The tick is sent by hand, so the number of steps does not depend on real time.
    platform::DialogMessage tick;
    tick.kind = platform::DialogMessageKind::Timer;
    tick.timer = ui::kTesselTimer;
    platform::SendDialogMessage(dialog, tick);
    // The choice redraws with the new value but keeps the step: the preview calls are 2:0 on
    // opening, 2:1 on the tick and 6:1 on this click.
    platform::ClickControlForTest(dialog, 106);
    DestroyDialogForTest(dialog);
    EXPECT_EQ(g_seen, "2:0 2:1 6:1 ");
}

// The data behind a properties dialog. props holds the addresses of the other members, so an
// object must be used in place: the props of a copy would still point into the original. The
// arrays have one byte beyond the text limit for the terminating zero.
struct PropsFields {
    char name[ui::kPropsTextBytes + 1] = "Old Name";
    char author[ui::kPropsTextBytes + 1] = "Old Author";
    int mustScroll = 0;
    int roundSaved = 1;
    ui::SetProperties props{name, author, &mustScroll, &roundSaved};
};

// The check box writes mustScroll at the click, while the texts wait in their controls for OK.
// Cancel therefore drops the new name but leaves the box's change, and roundSaved stays 1.
TEST(PropertiesDialogs, TheCheckBoxSurvivesCancelAndTheTextsDoNot)
{
    PropsFields f;
    Dialog* dialog = CreateDialogForTest(ui::EditPropertiesTemplate(), ui::EditPropertiesProcedure, &f.props);
    EXPECT_EQ(platform::GetControlText(dialog, ui::kPropsName), "Old Name");
    platform::ClickControlForTest(dialog, ui::kPropsMustScroll);
    platform::SetControlText(dialog, ui::kPropsName, "New Name");
    platform::ClickControlForTest(dialog, platform::kDialogIdCancel);
    EXPECT_TRUE(DialogHasEnded(dialog, nullptr));
    DestroyDialogForTest(dialog);
    EXPECT_EQ(f.mustScroll, 1);
    EXPECT_STREQ(f.name, "Old Name");
    EXPECT_EQ(f.roundSaved, 1);
}

TEST(PropertiesDialogs, OkCutsTheTextsAtACharacterBoundary)
{
    PropsFields f;
    Dialog* dialog = CreateDialogForTest(ui::EditPropertiesTemplate(), ui::EditPropertiesProcedure, &f.props);
    // 36 bytes and a two-byte character: 38 bytes, one too many; the cut may not split the character.
    std::string name = std::string(36, 'n') + "\xC3\xA9";
    // A plain cut at 37 bytes would keep the first byte of the last character without its second,
    // so the whole character goes and 36 bytes remain.
    platform::SetControlText(dialog, ui::kPropsName, name.c_str());
    platform::SetControlText(dialog, ui::kPropsAuthor, "Zo\xC3\xAB");
    platform::ClickControlForTest(dialog, platform::kDialogIdOk);
    DestroyDialogForTest(dialog);
    EXPECT_EQ(std::string(f.name), std::string(36, 'n'));
    EXPECT_STREQ(f.author, "Zo\xC3\xAB");
    EXPECT_EQ(f.roundSaved, 0);

    // bytes is the limit, length the expected cut. The three-byte character after the "a" needs 4
    // bytes in all: a limit of 3 falls back to 1, a limit of 4 keeps everything. A text shorter
    // than the limit gives its own length, so the empty one gives 0, not 5.
    struct Cut {
        const char* text;
        int bytes;
        int length;
    } cuts[] = {{"abc", 2, 2}, {"a\xC3\xA9", 2, 1}, {"a\xE2\x82\xAC", 3, 1}, {"a\xE2\x82\xAC", 4, 4}, {"", 5, 0}};
    for (const Cut& c : cuts) EXPECT_EQ(ui::CutAtCharacter(c.text, c.bytes), c.length) << c.text;
}

TEST(PropertiesDialogs, AboutTheSetChangesNothing)
{
    PropsFields f;
    // Starts at 1 so that the box is expected checked: a click that toggled the control or the
    // field would fail the checks below.
    f.mustScroll = 1;
    Dialog* dialog = CreateDialogForTest(ui::AboutSetTemplate(), ui::AboutSetProcedure, &f.props);
    EXPECT_EQ(platform::GetControlText(dialog, ui::kPropsAuthor), "Old Author");
    platform::ClickControlForTest(dialog, ui::kPropsMustScroll);
    EXPECT_TRUE(platform::IsControlChecked(dialog, ui::kPropsMustScroll));
    EXPECT_EQ(f.mustScroll, 1);
    platform::ClickControlForTest(dialog, platform::kDialogIdOk);
    EXPECT_TRUE(DialogHasEnded(dialog, nullptr));
    DestroyDialogForTest(dialog);
}

TEST(StartDialog, EachButtonAndEscape)
{
    // A new dialog for each button, because the click ends it with the button's own id as the
    // result.
    for (int id : {ui::kStartNewSet, ui::kStartLoadSet, ui::kStartEditCurrent}) {
        Dialog* dialog = CreateDialogForTest(ui::StartDialogTemplate(), ui::StartDialogProcedure, nullptr);
        platform::ClickControlForTest(dialog, id);
        int result = 0;
        EXPECT_TRUE(DialogHasEnded(dialog, &result));
        EXPECT_EQ(result, id);
        DestroyDialogForTest(dialog);
    }
    Dialog* dialog = CreateDialogForTest(ui::StartDialogTemplate(), ui::StartDialogProcedure, nullptr);
    // The key alone, with no button clicked, ends the dialog with the cancel id.
    platform::PressKeyForTest(dialog, 0x1B);
    int result = 0;
    EXPECT_TRUE(DialogHasEnded(dialog, &result));
    EXPECT_EQ(result, platform::kDialogIdCancel);
    DestroyDialogForTest(dialog);
}

}  // namespace
