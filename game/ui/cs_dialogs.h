// The Construction Set's dialogs: the start dialog STARTCS, the set properties
// EDITPROPS and the read-only "About this Set of Levels" (DoProps), and the three look dialogs
// TESSELSTYLE, BKGSTYLE and BKGCOLOR with their Test button. Each works on the fields its caller hands
// it, so the dialogs know nothing of the level set's records; the Construction Set (game/editor) runs
// them and acts on their results.
//
// All follow the game's dialog conventions (RunGameDialog: the dialog surface, centring, the click, the
// pointer freed afterwards). Game thread only.
#pragma once

#include "platform/dialogs/dialog.h"

namespace ui {

// --- STARTCS --------------------------------------------------------------------------------------------
constexpr int kStartNewSet = 101;
constexpr int kStartLoadSet = 102;
constexpr int kStartEditCurrent = 103;
// The start dialog: one of the three ids above, kDialogIdCancel for Escape (0 or -1 when the game quit or
// the dialog could not be shown).
int RunStartDialog();
const platform::DialogTemplate& StartDialogTemplate();
int StartDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// --- EDITPROPS and DoProps ---------------------------------------------------------------------------------
constexpr int kPropsName = 101;
constexpr int kPropsAuthor = 102;
constexpr int kPropsMustScroll = 103;
constexpr int kPropsTextBytes = 37;  // the file's fields hold 37 bytes of UTF-8 text each
// The fields the properties dialogs show and change: `name` and `author` hold kPropsTextBytes + 1 bytes.
struct SetProperties {
    char* name = nullptr;
    char* author = nullptr;
    int* mustScroll = nullptr;
    int* roundSaved = nullptr;  // EDITPROPS clears it on OK
};
// EDITPROPS: OK takes the texts (cut at a character boundary), Cancel keeps them; the check box flips
// mustScroll at once either way. Returns the dialog's result.
int RunEditProperties(const SetProperties& properties);
// DoProps: shows the three fields, changes nothing. Its caller speaks "vc7" while it is open.
void RunAboutSet(const SetProperties& properties);
const platform::DialogTemplate& EditPropertiesTemplate();
const platform::DialogTemplate& AboutSetTemplate();
int EditPropertiesProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
int AboutSetProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
int CutAtCharacter(const char* text, int bytes);

// --- The look dialogs ----------------------------------------------------------------------------------------
enum class Look { TesselShape, BackgroundStyle, BackgroundColour };
constexpr int kLookTest = 3;
constexpr int kLookPreview = 120;  // the picture control showing the choice
constexpr int kTesselTimer = 110;  // TESSELSTYLE's timer, every 100 ms: the preview steps through states
// The memory the three share: the value before the first opening, and whether a Test reopens the dialog.
struct LookMemory {
    int savedValue = 0;
    int testPending = 0;
};
extern LookMemory LookDialogMemory;
// What a look dialog changes. `preview` (may be null) gives the picture of a value in a given step of
// the preview's animation (0, 1, 2, ...); an empty image shows nothing.
struct LookTarget {
    Look look = Look::TesselShape;
    int* field = nullptr;
    int* roundSaved = nullptr;
    platform::DialogImage (*preview)(Look look, int value, int step) = nullptr;
    int previewStep = 0;  // advanced by TESSELSTYLE's timer
};
// The dialog (its procedure's user data is the target): returns kDialogIdOk, kDialogIdCancel or kLookTest (a Test: the caller shows the trial value
// and opens the same dialog again).
int RunLookDialog(LookTarget& target);
const platform::DialogTemplate& LookDialogTemplate(Look look);
int LookDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);
// The value a look dialog's radio button stands for.
int LookValueOfButton(Look look, int id);

}  // namespace ui
