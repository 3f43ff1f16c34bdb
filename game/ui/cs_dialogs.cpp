// Index: STARTCS; EDITPROPS and DoProps; the look dialogs.
#include "game/ui/cs_dialogs.h"

#include <cstring>
#include <string>

#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "platform/system/utf8.h"

namespace ui {

// Outlives a single run of a look dialog, because Test closes the dialog: savedValue is what
// Cancel puts back, and testPending tells the next Init that it continues after a Test.
LookMemory LookDialogMemory;

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

// --- STARTCS -----------------------------------------------------------------------------------------------

DialogTemplate MakeStartDialog()
{
    DialogTemplate dialog;
    dialog.name = "STARTCS";
    dialog.title = "Construction Set";
    dialog.width = 260;
    dialog.height = 176;
    // The template has no Cancel button, so the kDialogIdCancel that StartDialogProcedure accepts
    // comes from none of its controls.
    dialog.style = platform::kDialogEscapeCancels;
    dialog.controls = {
        {-1, ControlKind::Static, "Construction Set", 16, 10, 228, 24,
         platform::kControlHeading | platform::kControlCentre},
        {-1, ControlKind::GroupBox, "Select", 16, 40, 228, 124, 0},
        {kStartNewSet, ControlKind::PushButton, "New Set of Levels", 36, 62, 188, 26, 0},
        {kStartLoadSet, ControlKind::PushButton, "Load Set of Levels", 36, 94, 188, 26, 0},
        {kStartEditCurrent, ControlKind::PushButton, "Edit Current Set", 36, 126, 188, 26, platform::kControlDefault},
    };
    return dialog;
}

// --- EDITPROPS and DoProps -------------------------------------------------------------------------------

DialogTemplate MakeProperties(bool editable)
{
    // Both dialogs share one layout and the same control ids, so ShowProperties can fill either;
    // only the kind of the two text fields and the buttons differ.
    ControlKind field = editable ? ControlKind::Edit : ControlKind::Static;
    std::uint32_t fieldStyle = editable ? 0u : platform::kControlSunken;
    DialogTemplate dialog;
    dialog.name = editable ? "EDITPROPS" : "DoProps";
    dialog.title = editable ? "Properties:" : "About this Set of Levels";
    dialog.width = 320;
    dialog.height = 196;
    dialog.controls = {
        {-1, ControlKind::GroupBox, "Name of Levels:", 12, 8, 296, 54, 0},
        {kPropsName, field, "", 24, 28, 272, 24, fieldStyle},
        {-1, ControlKind::GroupBox, "Constructed By:", 12, 70, 296, 54, 0},
        {kPropsAuthor, field, "", 24, 90, 272, 24, fieldStyle},
        {kPropsMustScroll, ControlKind::CheckBox, "Level Must Scroll", 24, 132, 200, 22, 0},
    };
    if (editable) {
        dialog.controls.push_back(
            {platform::kDialogIdOk, ControlKind::PushButton, "OK", 64, 162, 88, 26, platform::kControlDefault});
        dialog.controls.push_back({platform::kDialogIdCancel, ControlKind::PushButton, "Cancel", 168, 162, 88, 26, 0});
    } else {
        dialog.controls.push_back(
            {platform::kDialogIdOk, ControlKind::PushButton, "OK", 116, 162, 88, 26, platform::kControlDefault});
    }
    return dialog;
}

// Both property dialogs start here. mustScroll is read without a check and must point to a flag,
// unlike roundSaved, which may be null.
void ShowProperties(platform::Dialog* dialog, const SetProperties& props)
{
    ui::CentreDialog(dialog);
    platform::SetControlText(dialog, kPropsName, props.name);
    platform::SetControlText(dialog, kPropsAuthor, props.author);
    platform::CheckControl(dialog, kPropsMustScroll, *props.mustScroll != 0);
}

// --- The look dialogs -------------------------------------------------------------------------------------

struct LookInfo {
    const char* name;
    const char* title;
    // Control ids run upwards from firstButton and stored values from firstValue, in the order of
    // the labels. Reordering the labels would therefore change what a stored value means.
    int firstButton;
    int firstValue;
    int choices;
    // Sized for the longest list. The lists of 8 leave the last three entries null, so loops must
    // stop at choices.
    const char* labels[11];
};

const LookInfo& InfoOf(Look look)
{
    static const LookInfo kTessel = {
        "TESSELSTYLE",
        "Select Tessel Type:",
        101,
        1,
        11,
        {"Ice Tessel Cracked", "Marble Tessel", "Striped Tessel", "Marble Triangle", "Striped Triangle",
         "Marble Cylinder", "Gray Cylinder", "Metal Cylinder", "Breaking Cylinder", "Cracked Hex", "Hex to Cylinder"}};
    static const LookInfo kStyle = {
        "BKGSTYLE", "Select Background Style:",
        100,        1,
        8,          {"Style 1", "Style 2", "Style 3", "Style 4", "Style 5", "Style 6", "Style 7", "Style 8"}};
    static const LookInfo kColour = {
        "BKGCOLOR", "Select Background Color:",
        100,        0,
        8,          {"Orange", "Rainbow", "Red", "Yellow", "Green", "Purple", "Grey", "Blue"}};
    switch (look) {
    case Look::TesselShape: return kTessel;
    case Look::BackgroundStyle: return kStyle;
    default: return kColour;
    }
}

// Lays the radio buttons out in two columns, filled downwards, and derives the height from the
// number of rows. 11 choices give 6 rows and a height of 44 + 168 + 48 = 260; 8 choices give 4
// rows and 204.
DialogTemplate MakeLookDialog(Look look)
{
    const LookInfo& info = InfoOf(look);
    DialogTemplate dialog;
    dialog.name = info.name;
    dialog.title = info.title;
    dialog.width = 380;
    // Rounded up, so an odd count leaves the gap at the end of the second column and never needs a
    // third.
    int rows = (info.choices + 1) / 2;
    dialog.height = 44 + rows * 28 + 48;
    dialog.controls.push_back({-1, ControlKind::Static, info.title, 12, 8, 356, 24, platform::kControlHeading});
    for (int i = 0; i < info.choices; ++i) {
        int column = i / rows;
        int row = i % rows;
        // With 6 rows, i = 7 falls in column 1, row 1, at x 146 and y 72. The second column ends
        // at 146 + 126 = 272, just left of the preview picture at 276; wider buttons would run
        // into it.
        dialog.controls.push_back({info.firstButton + i, ControlKind::RadioButton, info.labels[i], 16 + 130 * column,
                                   44 + 28 * row, 126, 24, i == 0 ? platform::kControlGroup : 0u});
    }
    // The backgrounds are previewed on the screen itself by Test; the shapes also in the dialog.
    if (look == Look::TesselShape)
        dialog.controls.push_back({kLookPreview, ControlKind::Picture, "", 276, 44, 88, 88, platform::kControlSunken});
    // Measured from the bottom edge, so the buttons follow the number of rows: at 222 with 6 rows,
    // where the last radio button ends at 208.
    int buttonTop = dialog.height - 38;
    dialog.controls.push_back(
        {platform::kDialogIdOk, ControlKind::PushButton, "OK", 40, buttonTop, 88, 26, platform::kControlDefault});
    dialog.controls.push_back(
        {platform::kDialogIdCancel, ControlKind::PushButton, "Cancel", 146, buttonTop, 88, 26, 0});
    dialog.controls.push_back({kLookTest, ControlKind::PushButton, "Test", 252, buttonTop, 88, 26, 0});
    return dialog;
}

// Draws the value now in the field at the current animation step. Without a preview function it
// does nothing, so the dialog procedure calls it without checking.
void ShowPreview(platform::Dialog* dialog, const LookTarget& target)
{
    if (!target.preview) return;
    platform::SetPictureImage(dialog, kLookPreview, target.preview(target.look, *target.field, target.previewStep));
}

}  // namespace

// --- STARTCS -----------------------------------------------------------------------------------------------

const DialogTemplate& StartDialogTemplate()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const DialogTemplate dialog = MakeStartDialog();
    return dialog;
}

// Each accepted command ends the dialog with its own control id, which makes that id the answer of
// the dialog.
int StartDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    ui::FlipToGdi();
    if (message.kind == platform::DialogMessageKind::Init) {
        ui::CentreDialog(dialog);
        return 1;
    }
    if (message.kind != platform::DialogMessageKind::Command) return 0;
    ui::PlayClick();
    switch (message.control) {
    case kStartNewSet:
    case kStartLoadSet:
    case kStartEditCurrent:
    case platform::kDialogIdCancel: platform::EndDialog(dialog, message.control); return 1;
    default: return 0;
    }
}

int RunStartDialog() { return ui::RunGameDialog(StartDialogTemplate(), StartDialogProcedure, nullptr); }

// --- EDITPROPS and DoProps -------------------------------------------------------------------------------

int CutAtCharacter(const char* text, int bytes)
{
    // Returned before the cast below, which would turn a negative limit into a huge unsigned one.
    if (bytes <= 0) return 0;
    return static_cast<int>(platform::Utf8CutLength(text, std::strlen(text), static_cast<std::size_t>(bytes)));
}

const DialogTemplate& EditPropertiesTemplate()
{
    static const DialogTemplate dialog = MakeProperties(true);
    return dialog;
}

const DialogTemplate& AboutSetTemplate()
{
    static const DialogTemplate dialog = MakeProperties(false);
    return dialog;
}

// The tick box writes to the set at once, while the two texts stay in their controls until OK
// copies them.
int EditPropertiesProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    ui::FlipToGdi();
    const SetProperties& props = *static_cast<const SetProperties*>(user);
    switch (message.kind) {
    case platform::DialogMessageKind::Init:
        ShowProperties(dialog, props);
        // Limits the typing to the same number of bytes at which OK cuts the text.
        platform::SetEditLimit(dialog, kPropsName, kPropsTextBytes);
        platform::SetEditLimit(dialog, kPropsAuthor, kPropsTextBytes);
        return 1;
    case platform::DialogMessageKind::Command:
        // Passes over other notifications, so only a real click on a control acts or makes the
        // click sound.
        if (message.notification != platform::kNotifyClicked) return 0;
        switch (message.control) {
        case kPropsMustScroll:
            ui::PlayClick();
            *props.mustScroll = *props.mustScroll ? 0 : 1;  // at once: Cancel keeps it
            // The mark is set from the flag itself, so the box and the stored value cannot drift
            // apart.
            platform::CheckControl(dialog, kPropsMustScroll, *props.mustScroll != 0);
            return 1;
        case platform::kDialogIdOk: {
            ui::PlayClick();
            // Cleared on every OK, even if neither text was changed.
            if (props.roundSaved) *props.roundSaved = 0;
            for (auto [id, field] : {std::pair<int, char*>{kPropsName, props.name}, {kPropsAuthor, props.author}}) {
                std::string text = platform::GetControlText(dialog, id);
                // The length can reach kPropsTextBytes and the terminator follows it, so name and
                // author must each have room for kPropsTextBytes + 1 bytes.
                int length = CutAtCharacter(text.c_str(), kPropsTextBytes);
                std::memcpy(field, text.data(), static_cast<std::size_t>(length));
                field[length] = '\0';
            }
            platform::EndDialog(dialog, platform::kDialogIdOk);
            return 1;
        }
        // Nothing has to be restored for the texts, since only OK writes them.
        case platform::kDialogIdCancel:
            ui::PlayClick();
            platform::EndDialog(dialog, platform::kDialogIdCancel);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

int AboutSetProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    ui::FlipToGdi();
    const SetProperties& props = *static_cast<const SetProperties*>(user);
    switch (message.kind) {
    case platform::DialogMessageKind::Init: ShowProperties(dialog, props); return 1;
    case platform::DialogMessageKind::Command:
        if (message.notification != platform::kNotifyClicked) return 0;
        ui::PlayClick();
        if (message.control == kPropsMustScroll) {
            platform::CheckControl(dialog, kPropsMustScroll, *props.mustScroll != 0);  // shown, not changed
            return 1;
        }
        // Any other clicked control counts as handled but leaves the dialog open.
        if (message.control == platform::kDialogIdOk) platform::EndDialog(dialog, platform::kDialogIdOk);
        return 1;
    default: return 0;
    }
}

// The const covers only the record of pointers: the name, author and flags it points to are
// changed. The cast is needed because the dialog's user pointer is not const, and the procedure
// makes it const again.
int RunEditProperties(const SetProperties& properties)
{
    return ui::RunGameDialog(EditPropertiesTemplate(), EditPropertiesProcedure,
                             const_cast<SetProperties*>(&properties));
}

void RunAboutSet(const SetProperties& properties)
{
    ui::RunGameDialog(AboutSetTemplate(), AboutSetProcedure, const_cast<SetProperties*>(&properties));
}

// --- The look dialogs -------------------------------------------------------------------------------------


int LookValueOfButton(Look look, int id)
{
    // Button 103 means 3 for the tessel shape (103 - 101 + 1), 4 for the background style (103 -
    // 100 + 1) and 3 for the background colour (103 - 100 + 0).
    const LookInfo& info = InfoOf(look);
    return id - info.firstButton + info.firstValue;
}

const DialogTemplate& LookDialogTemplate(Look look)
{
    // The first call builds all three templates, whichever look it asks for.
    static const DialogTemplate tessel = MakeLookDialog(Look::TesselShape);
    static const DialogTemplate style = MakeLookDialog(Look::BackgroundStyle);
    static const DialogTemplate colour = MakeLookDialog(Look::BackgroundColour);
    switch (look) {
    case Look::TesselShape: return tessel;
    case Look::BackgroundStyle: return style;
    default: return colour;
    }
}

// A choice is written to the target as soon as it is clicked, and Cancel undoes it from
// LookDialogMemory. Test ends the dialog with the choice still in place, so that it can be seen on
// the screen before the dialog is run again.
int LookDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    ui::FlipToGdi();
    LookTarget& target = *static_cast<LookTarget*>(user);
    const LookInfo& info = InfoOf(target.look);
    // The last id is inclusive: 101 + 11 - 1 = 111 for the shapes, 107 for the backgrounds.
    int last = info.firstButton + info.choices - 1;
    switch (message.kind) {
    case platform::DialogMessageKind::Init: {
        ui::CentreDialog(dialog);
        // The inverse of LookValueOfButton; the two must change together.
        int current = *target.field - info.firstValue + info.firstButton;
        platform::CheckRadioButton(dialog, info.firstButton, last, current);
        // The flag must be read before the next line clears it. Starting from 2, choosing 5 and
        // pressing Test reopens the dialog with 5 in the field but savedValue still 2, so Cancel
        // goes back to 2 and not to the tested 5.
        if (!LookDialogMemory.testPending) LookDialogMemory.savedValue = *target.field;
        LookDialogMemory.testPending = 0;
        // Only the shape preview is animated. The command branch stops the timer under the same
        // condition.
        if (target.look == Look::TesselShape) platform::SetDialogTimer(dialog, kTesselTimer, 100);
        ShowPreview(dialog, target);
        return 1;
    }
    case platform::DialogMessageKind::Timer:
        if (message.timer == kTesselTimer) {
            ++target.previewStep;
            ShowPreview(dialog, target);
        }
        return 1;
    case platform::DialogMessageKind::Command: {
        if (message.notification != platform::kNotifyClicked) return 0;
        int id = message.control;
        // Tested before the other buttons, so the ids of OK, Cancel and Test must lie outside the
        // radio range.
        if (id >= info.firstButton && id <= last) {
            ui::PlayClick();
            *target.field = LookValueOfButton(target.look, id);  // at once, so a Test shows it
            ShowPreview(dialog, target);
            return 1;
        }
        if (id != platform::kDialogIdOk && id != platform::kDialogIdCancel && id != kLookTest) return 0;
        ui::PlayClick();
        // OK has no value to store, as the field already holds the last choice.
        if (id == platform::kDialogIdOk && target.roundSaved) *target.roundSaved = 0;
        if (id == platform::kDialogIdCancel) *target.field = LookDialogMemory.savedValue;
        // OK and Cancel clear the flag, so the next opening saves a fresh starting value.
        LookDialogMemory.testPending = id == kLookTest ? 1 : 0;
        if (target.look == Look::TesselShape) platform::KillDialogTimer(dialog, kTesselTimer);
        // The id tells the caller which button ended the dialog; on kLookTest the choice is still
        // provisional.
        platform::EndDialog(dialog, id);
        return 1;
    }
    default: return 0;
    }
}

// The procedure works on the caller's own target through its address, so choices and animation
// steps land there directly. The animation starts from step 0 at each run, also after a Test.
int RunLookDialog(LookTarget& target)
{
    target.previewStep = 0;
    return ui::RunGameDialog(LookDialogTemplate(target.look), LookDialogProcedure, &target);
}

}  // namespace ui
