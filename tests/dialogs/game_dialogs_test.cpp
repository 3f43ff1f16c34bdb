// The game's own dialogs: the message and yes/no dialogs, CentreDialog, the name entry of a new high
// score and the About box; and their pictures over a game frame, compared with tests/golden/.
#include "game/audio/sounds.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/shell/window_proc.h"
#include "game/ui/about_box.h"
#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/name_entry.h"
#include "game/ui/select_dialogs.h"

#include "platform/audio/sound.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/display.h"
#include "tests/support/golden.h"
#include "tests/support/input.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// A procedure wrapped to record what the game's procedure was told and to see its answers.
struct Wrapped {
    // The procedure under test and the user pointer it expects. The dialog is created with the
    // Wrapped itself as its user pointer, so the inner one has to be kept here to be passed on.
    DialogProcedure inner = nullptr;
    void* innerUser = nullptr;
    std::vector<int> notifications;  // Command notifications of control 200
};

// Records first, then hands every message on unchanged and returns the inner answer as it is, so
// the dialog behaves as though the inner procedure were attached directly. The Wrapped must
// outlive the dialog, which holds a plain pointer to it.
int WrappedProcedure(Dialog* dialog, const DialogMessage& message, void* user)
{
    auto* wrapped = static_cast<Wrapped*>(user);
    if (message.kind == DialogMessageKind::Command && message.control == ui::kNameField) {
        wrapped->notifications.push_back(message.notification);
    }
    return wrapped->inner(dialog, message, wrapped->innerUser);
}

// Each of the three cases sends the same dialog an Escape key, a Close message and a Cancel
// command in turn, checking after each that it still runs. Then the case's own button must end it
// with that button's identity as the result.
TEST(MessageDialogs, ShowTheBuffersAndCloseOnlyByTheirButtons)
{
    // The buffers are filled before any dialog is created, because the dialogs take their texts
    // from here and not from an argument. All three cases read the same pair.
    std::snprintf(ui::Messages.title, sizeof ui::Messages.title, "%s", "Warning:");
    std::snprintf(ui::Messages.text, sizeof ui::Messages.text, "%s", "Current screen is NOT saved!\n Save it?");
    struct Case {
        const platform::DialogTemplate* dialog;
        DialogProcedure procedure;
        int button;
    };
    const Case cases[] = {
        {&ui::MessageDialogTemplate(), ui::MessageDialogProcedure, kDialogIdOk},
        {&ui::YesNoDialogTemplate(), ui::YesNoDialogProcedure, ui::kYes},
        {&ui::YesNoDialogTemplate(), ui::YesNoDialogProcedure, ui::kNo},
    };
    for (const Case& c : cases) {
        Dialog* dialog = CreateDialogForTest(*c.dialog, c.procedure, nullptr);
        EXPECT_EQ(GetControlText(dialog, ui::kMessageTitleStatic), "Warning:");
        EXPECT_EQ(GetControlText(dialog, ui::kMessageTextStatic), "Current screen is NOT saved!\n Save it?");
        PressKeyForTest(dialog, kKeyEscape);
        EXPECT_FALSE(DialogHasEnded(dialog, nullptr)) << "Escape closed dialog " << c.dialog->number;
        DialogMessage close;
        close.kind = DialogMessageKind::Close;
        SendDialogMessage(dialog, close);
        EXPECT_FALSE(DialogHasEnded(dialog, nullptr));
        // The Cancel command is sent straight to the dialog, as if a button with that identity had
        // been clicked. This checks the procedure's own answer to it, apart from what the Escape
        // key is turned into.
        SendDialogMessage(dialog,
                          DialogMessage{DialogMessageKind::Command, kDialogIdCancel, kNotifyClicked, 0, 0, false});
        EXPECT_FALSE(DialogHasEnded(dialog, nullptr));
        ClickControlForTest(dialog, c.button);
        int result = 0;
        EXPECT_TRUE(DialogHasEnded(dialog, &result));
        EXPECT_EQ(result, c.button);
        DestroyDialogForTest(dialog);
    }
}

// A short RIFF WAVE of silence: 8-bit mono, 11025 Hz.
std::vector<std::uint8_t> Click()
{
    std::vector<std::uint8_t> wave;
    // Appends exactly four characters and no terminating zero, as a RIFF tag needs. This is why
    // "fmt " carries its trailing space.
    auto text = [&wave](const char* t) { wave.insert(wave.end(), t, t + 4); };
    // RIFF numbers are little-endian, so the low byte goes first: 2000 is 0x7D0 and is written as
    // D0 07 00 00.
    auto u32 = [&wave](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wave.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&wave](std::uint16_t v) {
        wave.push_back(static_cast<std::uint8_t>(v));
        wave.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t samples = 2000;
    text("RIFF");
    // The RIFF size counts all that follows it: 4 bytes for "WAVE", 24 for the format chunk with
    // its header, 8 for the header of the data chunk, and the samples. That is 36 + 2000 = 2036.
    u32(36 + samples);
    text("WAVE");
    text("fmt ");
    // The format chunk has 16 bytes: format 1 (PCM), one channel, 11025 samples a second, 11025
    // bytes a second, one byte to a sample frame and 8 bits to a sample. The byte rate equals the
    // sample rate because each frame is a single byte.
    u32(16);
    u16(1);
    u16(1);
    u32(11025);
    u32(11025);
    u16(1);
    u16(8);
    text("data");
    u32(samples);
    // Samples of 8 bits are unsigned in a WAVE, so silence is the middle value 128 and not 0. 2000
    // samples last about 0.18 seconds, long enough for a slot to be still playing when a test asks
    // right after the click.
    wave.insert(wave.end(), samples, 128);
    return wave;
}

TEST(MessageDialogs, EveryButtonClicksOnlyWhileSoundEffectsAreOn)
{
    // The offline device is chosen before the sound device is started, so the test needs no audio
    // hardware. The last line of the test switches back.
    platform::UseOfflineSoundDevice(true);
    ASSERT_TRUE(audio::StartSoundDevice());
    audio::InstallDialogSounds();  // as start-up does
    std::vector<std::uint8_t> click = Click();
    ASSERT_TRUE(audio::LoadSoundSlotImage(audio::kSlotButton, click.data(), click.size()));
    // The yes/no dialog's button, and the level and round choices' radio buttons and OK.
    int field = 1;
    // Both states point to the same field, and the cases below hand them to the dialogs as plain
    // pointers. They are declared outside the loop so that they outlive every dialog made with
    // them.
    ui::SelectState select{&field, 1, 8, ui::LevelPrompt(false)};
    ui::SelectState round{&field, 1, 4, "Select Round to Edit:"};
    struct Case {
        const char* name;
        platform::DialogTemplate dialog;
        platform::DialogProcedure procedure;
        void* user;
        int button;
    };
    const Case cases[] = {
        {"yes/no: No", ui::YesNoDialogTemplate(), ui::YesNoDialogProcedure, nullptr, ui::kNo},
        {"level: a level", ui::SelectTemplate(true, ui::LevelPrompt(false)), ui::SelectProcedure, &select,
         ui::kFirstChoice + 2},
        {"level: OK", ui::SelectTemplate(true, ui::LevelPrompt(false)), ui::SelectProcedure, &select, kDialogIdOk},
        {"round: a round", ui::SelectTemplate(false, "Select Round to Edit:"), ui::SelectProcedure, &round,
         ui::kFirstChoice + 1},
        {"round: Cancel", ui::SelectTemplate(false, "Select Round to Edit:"), ui::SelectProcedure, &round,
         ui::kSelectCancel},
    };
    for (const Case& c : cases) {
        // Every button is tried with sound effects on and then off. The first turn shows that the
        // slot can play at all, without which the silence of the second would prove nothing.
        for (int soundAllowed : {1, 0}) {
            settings::Settings.soundAllowed = soundAllowed;
            // Stops what the turn before may have left playing. Otherwise a click from the turn
            // with sound on could still be heard in the turn with sound off and fail it, or hide a
            // missing click in the next case.
            audio::StopSoundSlot(audio::kSlotButton);
            Dialog* dialog = CreateDialogForTest(c.dialog, c.procedure, c.user);
            ClickControlForTest(dialog, c.button);
            EXPECT_EQ(audio::SlotIsPlaying(audio::kSlotButton), soundAllowed == 1)
                << c.name << ", sound effects " << soundAllowed;
            DestroyDialogForTest(dialog);
        }
    }
    // The setting, the hooks and the device are shared by the whole test program, so they are put
    // back here. The hooks are cleared before the sounds are released, so no dialog can call for a
    // slot that is gone.
    settings::Settings.soundAllowed = 1;
    ui::SoundHooks = ui::DialogSoundHooks{};
    audio::ReleaseAllSounds();
    platform::UseOfflineSoundDevice(false);
}

TEST(MessageDialogs, AHookAnswersThemInTests)
{
    // The hook is a lambda without captures, so the list it fills has to be static. A static
    // outlives the test, hence the clearing, which keeps a repeated run from seeing the entries of
    // the last one.
    static std::vector<std::string> asked;
    asked.clear();
    ui::SetMessageDialogHook([](const char* text, const char* title, bool yesNo) {
        // One string holds the whole call: title, text and, for a yes/no question, a closing "|?".
        // A message and a question with the same words therefore give different entries.
        asked.push_back(std::string(title) + "|" + text + (yesNo ? "|?" : ""));
        return ui::kNo;
    });
    ui::ShowMessage("Sound DLL did NOT load.", "Error:");
    EXPECT_EQ(ui::AskYesNo("Convert it?", "Warning:"), ui::kNo);
    // The hook is taken away before the results are compared. If it stayed, the later tests that
    // run real dialogs would get its answer and no dialog would be drawn.
    ui::SetMessageDialogHook(nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"Error:|Sound DLL did NOT load.", "Warning:|Convert it?|?"}));
}

TEST(MessageDialogs, CentringOnTheMainWindowOrTheScreen)
{
    struct Case {
        const char* name;
        Rect dialog;
        Rect mainWindow;
        int left;
        int top;
    };
    // The first window is 401 by 301, so a dialog of 200 by 101 lies (401 - 200) / 2 = 100 to the
    // right of its left edge, the half pixel dropped, and 100 below its top. A dialog too large in
    // one direction is centred on the screen in both: 450 by 100 gives (640 - 450) / 2 = 95 and
    // (480 - 100) / 2 = 190, though its height would fit the window.
    const Case cases[] = {
        {"smaller than the window: on the window", {0, 0, 200, 101}, {100, 50, 501, 351}, 100 + 100, 50 + 100},
        {"wider than the window: on the screen", {0, 0, 450, 100}, {100, 50, 500, 350}, 95, 190},
        {"taller than the window: on the screen", {0, 0, 100, 320}, {0, 0, 400, 300}, 270, 80},
        {"larger than the screen: cut to it", {0, 0, 900, 700}, {0, 0, 640, 480}, 0, 0},
        {"no main window: on the screen", {0, 0, 301, 151}, {0, 0, 0, 0}, 169, 164},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a position that was never written fails the comparison.
        int left = -1;
        int top = -1;
        ui::CentrePosition(c.dialog, c.mainWindow, 640, 480, &left, &top);
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
    }
}

TEST(NameEntry, StartsWithNibbetSelectedAndKeepsToTwentyCharacters)
{
    // The refusal sounds the effect the sound slots give it ("UHOH"), as start-up installs it.
    platform::UseOfflineSoundDevice(true);
    ASSERT_TRUE(audio::StartSoundDevice());
    audio::InstallDialogSounds();
    std::vector<std::uint8_t> uhOh = Click();
    ASSERT_TRUE(audio::LoadSoundSlotImage(audio::kSlotUhOh, uhOh.data(), uhOh.size()));
    std::string name;
    // The name entry gets its result string through the wrapper: name is the inner user pointer,
    // and it is read at the end of the test, once Enter has closed the dialog.
    Wrapped wrapped{ui::NameEntryProcedure, &name, {}};
    Dialog* dialog = CreateDialogForTest(ui::NameEntryTemplate(), WrappedProcedure, &wrapped);
    EXPECT_EQ(GetControlText(dialog, ui::kNameField), "Nibbet");
    EXPECT_EQ(GetFocusControl(dialog), ui::kNameField);
    int start = -1;
    int end = -1;
    // The end of the selection is one past its last character, so 0 to 6 covers all six letters of
    // "Nibbet".
    GetEditSelection(dialog, ui::kNameField, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);

    // Drops whatever was recorded while the dialog was set up, so that the count below covers the
    // typing alone.
    wrapped.notifications.clear();
    // The text has 35 characters. The first replaces the selected "Nibbet", the field is full
    // after 20, and the remaining 35 - 20 = 15 are refused one by one.
    TypeTextForTest(dialog, ui::kNameField, "Annabella Frostwhisker of the North");
    EXPECT_EQ(GetControlText(dialog, ui::kNameField), "Annabella Frostwhisk");  // typing replaced the name
    int refused = 0;
    for (int n : wrapped.notifications) refused += n == kNotifyEditMaxText ? 1 : 0;
    EXPECT_EQ(refused, 15);  // every character past the twentieth was refused and told
    EXPECT_TRUE(audio::SlotIsPlaying(audio::kSlotUhOh));
    // The sound has been checked by now, so the shared hooks and the device are put back early.
    // The rest of the test needs no sound.
    ui::SoundHooks = ui::DialogSoundHooks{};
    audio::ReleaseAllSounds();
    platform::UseOfflineSoundDevice(false);

    // Activation gives the field the focus back; Escape does not close the dialog.
    SetFocusControl(dialog, kDialogIdOk);
    // The focus was moved to the OK button just before, so finding it on the name field again can
    // only come from this message.
    SendDialogMessage(dialog, DialogMessage{DialogMessageKind::Activate, 0, 0, 0, 0, true});
    EXPECT_EQ(GetFocusControl(dialog), ui::kNameField);
    PressKeyForTest(dialog, kKeyEscape);
    EXPECT_FALSE(DialogHasEnded(dialog, nullptr));
    PressKeyForTest(dialog, kKeyReturn);
    EXPECT_TRUE(DialogHasEnded(dialog, nullptr));
    EXPECT_EQ(name, "Annabella Frostwhisk");
    DestroyDialogForTest(dialog);
}

TEST(AboutBox, ItsButtonClosesIt)
{
    // The box is created without a user pointer. Escape has to leave it open, and Enter has to
    // press its one checked button, whose identity becomes the result.
    Dialog* dialog = CreateDialogForTest(ui::AboutBoxTemplate(), ui::AboutBoxProcedure, nullptr);
    EXPECT_EQ(GetControlText(dialog, kDialogIdOk), "Return to Tundrop for Windows 95");
    PressKeyForTest(dialog, kKeyEscape);
    EXPECT_FALSE(DialogHasEnded(dialog, nullptr));
    PressKeyForTest(dialog, kKeyReturn);
    int result = 0;
    EXPECT_TRUE(DialogHasEnded(dialog, &result));
    EXPECT_EQ(result, kDialogIdOk);
    DestroyDialogForTest(dialog);
}

// --- Over a game frame -------------------------------------------------------------------------------------

// As the game's window procedure does with a close request (Alt+F4, the close box, a signal).
long QuietProcedure(const Message& message)
{
    // A close request only raises the flag, and the 1 reports it as handled without passing it to
    // the default procedure. The test of the quit request relies on this flag.
    if (message.kind == MessageKind::SystemCommand && message.command == kSystemCommandClose) {
        frame::QuitRequested = 1;
        return 1;
    }
    return DefaultWindowProcedure(message);
}

// The main window and the display, showing a wintry frame: a sky, a snow field and a few tessels.
class OverAGameFrame : public ::testing::Test {
protected:
    // The fatal assertion keeps a test body from running without a display. One test also calls
    // SetUp and TearDown itself to make the window anew, so the pair must work more than once
    // within a test.
    void SetUp() override { ASSERT_TRUE(testing_support::OpenTestDisplay(QuietProcedure, &frame_)); }
    void TearDown() override { testing_support::CloseTestDisplay(); }

    // The picture differs from the game frame inside the dialog's rectangle and nowhere else.
    void ExpectDialogOnlyInside(const std::vector<std::uint8_t>& shown, const Rect& rect)
    {
        // Both pictures are read at the same offsets below, so a difference in size has to stop
        // the check here.
        ASSERT_EQ(shown.size(), frame_.size());
        std::size_t outsideChanged = 0;
        std::size_t insideChanged = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Three bytes to a pixel, rows from the top without padding: x = 10, y = 2 starts
                // at (2 * 640 + 10) * 3 = 3870.
                std::size_t at = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
                bool same =
                    shown[at] == frame_[at] && shown[at + 1] == frame_[at + 1] && shown[at + 2] == frame_[at + 2];
                // The right and bottom edges are exclusive, so the pixel column at rect.right
                // already counts as outside and must be unchanged.
                bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                // The conditional yields the counter itself and not a copy, so the addition goes
                // to whichever of the two was chosen.
                if (!same) (inside ? insideChanged : outsideChanged) += 1;
            }
        }
        EXPECT_EQ(outsideChanged, 0u);
        // More than half of the rectangle is asked for and not all of it, since a pixel of the
        // dialog may happen to have the colour of the frame beneath.
        EXPECT_GT(insideChanged, static_cast<std::size_t>((rect.right - rect.left) * (rect.bottom - rect.top)) / 2);
    }

    // The game frame as OpenTestDisplay filled it in, kept as the picture that each dialog's
    // picture is compared with.
    std::vector<std::uint8_t> frame_;
};

// What a test does at each frame of a running dialog. The calls that show a dialog return only
// after it has ended, so input and captures have to come from here. A std::function lets the step
// write to the test's local variables.
struct Script {
    std::function<void(Dialog*, int)> step;
};

// The frame hook takes a plain function and a pointer, which cannot carry captures. The pointer is
// therefore the Script, which has to live as long as the dialogs run with it.
void ScriptHook(Dialog* top, int frame, void* user) { static_cast<Script*>(user)->step(top, frame); }

using testing_support::PostKey;

TEST_F(OverAGameFrame, TheMessageDialogIsCentredAndClosedByItsButton)
{
    std::vector<std::uint8_t> shown;
    Rect rect;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        // Sent three frames before the capture. If Escape closed the dialog, frame 4 would never
        // come, shown would stay empty and the assertion after the call would fail.
        if (frame == 1) PostKey(kKeyEscape);  // ignored
        if (frame == 4) {
            // Rectangles and picture are taken while the dialog is still open, since nothing is
            // left to ask once ShowMessage has returned.
            rect = GetDialogRect(top);
            ASSERT_TRUE(CaptureShownPicture(&shown));
            Rect ok = GetControlRect(top, kDialogIdOk);
            testing_support::PostClick((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        }
        // A way out for a dialog that its script failed to close: it is ended by force, so the
        // test fails or goes on but does not hang. The other scripts end in the same way.
        if (frame > 100) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    ui::ShowMessage("This Set of Levels requires\n a higher version of\nTundrop", "Warning:");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(rect.left, (640 - (rect.right - rect.left)) / 2);
    EXPECT_EQ(rect.top, (480 - (rect.bottom - rect.top)) / 2);
    ExpectDialogOnlyInside(shown, rect);
    testing_support::ExpectMatchesGolden("message_dialog", shown, 640, 480);
}

// A main window made again starts with nothing of the one before: the pointer left on the OK button of
// a message dialog on one window does not show the name entry's OK button (at the same place) hovered on
// the next one.
TEST_F(OverAGameFrame, ANewMainWindowKeepsNoPointerOfTheOldOne)
{
    // Runs the name entry once, captures it in frame 3 and closes it with Enter. The hook is
    // removed each time, because the Script it points to ends with the lambda.
    auto nameEntry = [&](std::vector<std::uint8_t>* picture) {
        Script script;
        script.step = [&](Dialog* top, int frame) {
            if (frame == 3) {
                ASSERT_TRUE(CaptureShownPicture(picture));
                PostKey(kKeyReturn);
            }
            if (frame > 100) EndDialog(top, -99);
        };
        SetDialogFrameHook(ScriptHook, &script);
        ui::EnterHighScoreName();
        SetDialogFrameHook(nullptr, nullptr);
    };
    std::vector<std::uint8_t> before;
    nameEntry(&before);
    // Closes the window and opens a new one in the middle of the test. It happens twice, so the
    // first picture, the click and the second picture each have a window of their own, and the
    // fixture closes the third.
    TearDown();
    SetUp();
    Script click;
    click.step = [&](Dialog* top, int frame) {
        if (frame == 2) {
            Rect ok = GetControlRect(top, kDialogIdOk);
            testing_support::PostClick((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        }
        if (frame > 100) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &click);
    ui::ShowMessage("This Set of Levels requires\n a higher version of\nTundrop", "Warning:");
    SetDialogFrameHook(nullptr, nullptr);
    TearDown();
    SetUp();
    std::vector<std::uint8_t> after;
    nameEntry(&after);
    ASSERT_FALSE(before.empty());
    // The whole pictures must agree byte for byte. A button drawn as hovered in the second one
    // would be enough to make them differ.
    EXPECT_TRUE(before == after);
}

// The dialog grows with its text, so that no message the game shows is cut: each case's dialog is
// taller than the one before, and its text static holds every line.
// One heading: the title in the dialog's bar, not again in the client area, and the box fitted to its
// text, with no empty band between the text and the buttons.
TEST_F(OverAGameFrame, TheMessageDialogShowsItsTitleOnceAndFitsItsText)
{
    struct Case {
        bool yesNo;
        const char* text;
    };
    const Case cases[] = {
        {false, "Sound DLL did NOT load."},
        {false, "This Set of Levels requires\n a higher version of\nTundrop"},
        {true, "Current screen is NOT saved!\n Save it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string title;
        // Starts as true, the failing value, so that a script that never reached frame 3 cannot
        // pass for a hidden heading.
        bool headingShown = true;
        Rect rect;
        Rect text;
        Rect button;
        Script script;
        script.step = [&](Dialog* top, int frame) {
            if (frame == 3) {
                title = GetDialogTitle(top);
                headingShown = IsControlShown(top, ui::kMessageTitleStatic);
                rect = GetDialogRect(top);
                text = GetControlRect(top, ui::kMessageTextStatic);
                // The gap is measured to a button that the case's dialog really has: Yes for a
                // question, OK for a message.
                button = GetControlRect(top, c.yesNo ? ui::kYes : kDialogIdOk);
                PostKey(kKeyReturn);
            }
            if (frame > 100) EndDialog(top, -99);
        };
        SetDialogFrameHook(ScriptHook, &script);
        if (c.yesNo)
            ui::AskYesNo(c.text, "Warning:");
        else
            ui::ShowMessage(c.text, "Warning:");
        EXPECT_EQ(title, "Warning:");
        EXPECT_FALSE(headingShown);
        // One line more than there are line breaks. The second text has two breaks and so three
        // lines, which allows its static at most 3 * 16 + 8 = 56 pixels.
        int lines = 1 + static_cast<int>(std::count(c.text, c.text + std::strlen(c.text), '\n'));
        EXPECT_LE(text.bottom - text.top, lines * 16 + 8) << "the text static is taller than its lines";
        EXPECT_LE(button.top - text.bottom, 16) << "an empty band before the buttons";
        // The dialog's rectangle includes its border and title bar, so both are allowed for before
        // the 16 pixels of free space above the text.
        EXPECT_LE(text.top - rect.top, kDialogBorder + kDialogTitleHeight + 16) << "a gap above the text";
    }
}

TEST_F(OverAGameFrame, TheMessageDialogGrowsWithItsText)
{
    struct Case {
        const char* golden;
        std::string text;
    };
    std::string longLine(200, 'w');  // about five lines of 44 characters, wrapped
    std::string manyLines;
    for (int n = 1; n <= 12; ++n) manyLines += "Round " + std::to_string(n) + " has no start tessel.\n";
    // The order matters: each case has to give a taller dialog than the one before it, so a new
    // case belongs where its height falls.
    const Case cases[] = {
        {nullptr, "Short."},
        {nullptr, longLine},
        {"message_dialog_long", manyLines},
    };
    int previousHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        std::vector<std::uint8_t> shown;
        Rect rect;
        Rect text;
        Script script;
        script.step = [&](Dialog* top, int frame) {
            if (frame == 3) {
                rect = GetDialogRect(top);
                text = GetControlRect(top, ui::kMessageTextStatic);
                ASSERT_TRUE(CaptureShownPicture(&shown));
                PostKey(kKeyReturn);
            }
            if (frame > 100) EndDialog(top, -99);
        };
        SetDialogFrameHook(ScriptHook, &script);
        ui::ShowMessage(c.text.c_str(), "Warning:");
        ASSERT_FALSE(shown.empty());
        int height = rect.bottom - rect.top;
        EXPECT_GT(height, previousHeight);
        EXPECT_LE(height, 480);
        // The last character is left out of the count, so a closing line break does not add an
        // empty line: manyLines has 12 breaks, 11 are counted, and 11 + 1 = 12 lines need at least
        // 180 pixels. The long line counts as one here, and its wrapping is checked by the growing
        // height. The text must not be empty.
        int lines = static_cast<int>(std::count(c.text.begin(), c.text.end() - 1, '\n')) + 1;
        EXPECT_GE(text.bottom - text.top, lines * 15);
        previousHeight = height;
        ExpectDialogOnlyInside(shown, rect);
        if (c.golden != nullptr) testing_support::ExpectMatchesGolden(c.golden, shown, 640, 480);
    }
}

TEST_F(OverAGameFrame, ADialogIsPacedToTheGamesPassAndPresentedOnlyWhenItChangesOrTakesInput)
{
    // One entry for each frame, 0 to 20, which makes the 21 expected below. The index of an entry
    // is the frame's number.
    std::vector<std::uint32_t> times;
    std::vector<int> presents;  // before each frame is drawn
    Script script;
    script.step = [&](Dialog* top, int frame) {
        times.push_back(Milliseconds());
        presents.push_back(PresentCount());
        // The one input of the run. It parts two quiet stretches, frames 4 to 10 and frames 14 to
        // 20, in which the count of presents must stand still.
        if (frame == 10) PostKey(kKeyTab);
        if (frame == 20) EndDialog(top, 0);
    };
    SetDialogFrameHook(ScriptHook, &script);
    ui::ShowMessage("Nothing moves in this box.", "Warning:");
    ASSERT_EQ(times.size(), 21u);
    // Twenty gaps of exactly 55 milliseconds, so 1100 from the first frame to the last. Time that
    // a frame spends drawing must not be added to its gap.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 55u) << "frame " << i;
    EXPECT_GT(presents[4], presents[0]) << "the box is shown";
    EXPECT_EQ(presents[10], presents[4]) << "an unchanged box is not presented again";
    EXPECT_GT(presents[11], presents[10]) << "a frame that took input is presented";
    EXPECT_EQ(presents[20], presents[14]);
}

TEST_F(OverAGameFrame, TheNameEntryReplacesTheSelectedNameByWhatIsTyped)
{
    std::vector<std::uint8_t> shown;
    Rect rect;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        if (frame == 3) {
            // Typed without clearing the field first. If the suggested name were not selected, the
            // result would hold both names and not just "Frosty". Five frames pass before the
            // capture, so the letters have been taken in by then.
            testing_support::PostText("Frosty");
        }
        if (frame == 8) {
            rect = GetDialogRect(top);
            ASSERT_TRUE(CaptureShownPicture(&shown));
            PostKey(kKeyReturn);
        }
        if (frame > 100) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    EXPECT_EQ(ui::EnterHighScoreName(), "Frosty");
    ASSERT_FALSE(shown.empty());
    ExpectDialogOnlyInside(shown, rect);
    testing_support::ExpectMatchesGolden("name_entry", shown, 640, 480);
}

TEST_F(OverAGameFrame, ANestedMessageBoxIsDrawnOverItsOwner)
{
    DialogTemplate outer;
    outer.title = "Outer";
    outer.width = 420;
    outer.height = 300;
    // Button 50 has the letter A as its mnemonic, from the & in its caption, and OK is the default
    // button. The script uses these two to open the box and to close the owner from the keyboard.
    outer.controls = {{50, ControlKind::PushButton, "&Ask", 20, 20, 100, 26, kControlNoTabStop},
                      {kDialogIdOk, ControlKind::PushButton, "OK", 160, 260, 100, 26, kControlDefault}};
    // The procedure is a lambda without captures, so the answer goes through a static. It is set
    // to 0 again for a repeated run, as the script takes any other value to mean that the box has
    // closed.
    static int boxAnswer = 0;
    boxAnswer = 0;
    auto procedure = [](Dialog* dialog, const DialogMessage& message, void*) -> int {
        if (message.kind == DialogMessageKind::Command && message.control == 50) {
            // The box runs its own loop inside this call, while the outer dialog is still in the
            // middle of a command. The frame hook goes on being called, now with the box as the
            // top dialog, and boxAnswer is set once the box has closed.
            boxAnswer =
                ShowMessageBox("Error:", "Something went wrong.", MessageBoxIcon::Stop, MessageBoxButtons::Ok, true);
        }
        if (message.kind == DialogMessageKind::Command && message.control == kDialogIdOk) EndDialog(dialog, 1);
        return message.kind == DialogMessageKind::Init ? 1 : 0;
    };
    std::vector<std::uint8_t> shown;
    Rect boxRect;
    int boxFrames = 0;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        // Tells the two dialogs apart by control 100. The outer dialog has just the controls 50
        // and kDialogIdOk, so a rectangle with a right edge for 100 means that the box is on top.
        bool isBox = GetControlRect(top, 100).right != 0;
        if (!isBox && frame == 2) {
            testing_support::PostSystemChar('a');
        }
        // Counts the frames of the box alone, since the counter moves only when isBox holds. The
        // picture is taken in the third of them, whatever the frame number is.
        if (isBox && ++boxFrames == 3) {
            boxRect = GetDialogRect(top);
            ASSERT_TRUE(CaptureShownPicture(&shown));
            PostKey(kKeyEscape);  // a box with only OK takes Escape as OK
        }
        // The box has been answered and the owner is on top again. Setting boxFrames to 100 marks
        // the Enter as sent, so it is posted once and not in every later frame.
        if (!isBox && boxAnswer != 0 && boxFrames < 100) {
            PostKey(kKeyReturn);  // the default button of the owner
            boxFrames = 100;
        }
        if (frame > 200) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    // 1 is what the outer procedure ends with on OK. A -99 here would mean that the script had to
    // end the dialog by force.
    EXPECT_EQ(ui::RunGameDialog(outer, procedure, nullptr), 1);
    EXPECT_EQ(boxAnswer, kMessageBoxOk);
    ASSERT_FALSE(shown.empty());
    // The box's title bar, which lies over the outer dialog's client area, is seen.
    int x = (boxRect.left + boxRect.right) / 2;
    int y = boxRect.top + kDialogBorder + kDialogTitleHeight / 2;
    // The middle of the box's title bar, half its height below the border. Its first channel has
    // to be dark and its third brighter, which a button or the face of the outer dialog in an even
    // grey would not give.
    const std::uint8_t* pixel = &shown[(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3];
    EXPECT_LT(pixel[0], 90);
    EXPECT_GT(pixel[2], pixel[0]);
}

TEST_F(OverAGameFrame, TheAboutBoxClosesByItsButtonOnly)
{
    std::vector<std::uint8_t> shown;
    Rect rect;
    Script script;
    script.step = [&](Dialog* top, int frame) {
        if (frame == 1) PostKey(kKeyEscape);  // no cancel identity: ignored
        if (frame == 4) {
            rect = GetDialogRect(top);
            ASSERT_TRUE(CaptureShownPicture(&shown));
            // Enter is covered by the test without a display, so the button is pressed here with
            // the space bar, which also shows that it has the focus from the start.
            PostKey(kKeySpace);  // the focused button
        }
        if (frame > 100) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    ui::ShowAboutBox();
    ASSERT_FALSE(shown.empty());
    ExpectDialogOnlyInside(shown, rect);
    testing_support::ExpectMatchesGolden("about_box", shown, 640, 480);
}

// The key or click that a dialog took never reaches the screen after it: the release of the Enter that
// closed the score table once skipped the game-over screen. Each dialog is closed by Enter, once with the
// mouse button pressed in it and let go after it closed; what is left in the queue then goes through
// the game's window procedure, as the next screen's passes would take it, and sets no key or click. A
// new click and key after the dialog reach the screen (the first click after the Level dialog once was
// lost).
TEST_F(OverAGameFrame, NoKeyOrClickADialogTookReachesTheScreenAfterIt)
{
    // The game's own procedure replaces the quiet one, because the test is about what that
    // procedure makes of leftover messages. The quiet one is put back at the end.
    WindowProcedure saved = SetWindowProcedure(shell::WindowProcedure);
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    int level = 3;
    const Case cases[] = {
        {"message", [] { ui::ShowMessage("Sound DLL did NOT load.", "Error:"); }},
        {"yes/no", [] { ui::AskYesNo("Current screen is NOT saved!\n Save it?", "Warning:"); }},
        {"level choice", [&] { ui::SelectLevel(&level, false); }},
        {"name entry", [] { ui::EnterHighScoreName(); }},
    };
    // What the queue's messages set, dispatched one by one: the strongest key and click seen.
    auto drain = [](int* keyUp, int* clicked) {
        *keyUp = 0;
        *clicked = 0;
        Message message;
        // Takes the messages out of the queue until none is left, but at most 64, so a queue that
        // keeps filling cannot hold the test up.
        for (int n = 0; n < 64 && PeekMessage(&message, PeekFilter::Any, true); ++n) {
            // Cleared before every message, so that a key seen afterwards was set by this message.
            // Without it the value of an earlier one would be read again.
            frame::Input.keyUp = 0;
            DispatchMessage(message);
            if (frame::Input.keyUp != 0) *keyUp = frame::Input.keyUp;
            if (frame::Input.clicked != 0) *clicked = 1;
        }
    };
    for (const Case& c : cases) {
        for (bool buttonHeld : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (buttonHeld ? ", button held" : ""));
            Script script;
            script.step = [&](Dialog* top, int frame) {
                Rect rect = GetDialogRect(top);
                // A point in the middle of the dialog's width and 8 pixels below its top edge,
                // away from the buttons, so that the mouse takes no part in closing the dialog.
                if (frame == 2) testing_support::PostMouseMove((rect.left + rect.right) / 2, rect.top + 8);
                if (frame == 3 && buttonHeld) {
                    Message down;
                    down.kind = MessageKind::LeftButtonDown;
                    down.x = (rect.left + rect.right) / 2;
                    down.y = rect.top + 8;
                    PostMessage(down);
                }
                if (frame == 5) {
                    // Press and release are posted as two messages together. The press is enough
                    // to close the dialog, which leaves the release in the queue: the very message
                    // that must not reach the next screen.
                    testing_support::PostKeyDown(kKeyReturn);
                    testing_support::PostKeyUp(kKeyReturn);
                    if (buttonHeld) {
                        Message up;
                        up.kind = MessageKind::LeftButtonUp;
                        up.x = (rect.left + rect.right) / 2;
                        up.y = rect.top + 8;
                        // Posted behind the Enter, so the button is let go when the dialog that
                        // saw it pressed is already closing.
                        PostMessage(up);
                    }
                }
                if (frame > 100) EndDialog(top, -99);
            };
            SetDialogFrameHook(ScriptHook, &script);
            c.open();
            SetDialogFrameHook(nullptr, nullptr);
            int keyUp = 0;
            int clicked = 0;
            // The first pass over the queue has to find nothing of the dialog's input. The two
            // after it show that the guard is over by then and swallows neither a new click nor a
            // new key.
            drain(&keyUp, &clicked);
            EXPECT_EQ(keyUp, 0) << "the dialog's Enter reached the screen after it";
            EXPECT_EQ(clicked, 0) << "the dialog's click reached the screen after it";

            testing_support::PostClick(300, 200);
            drain(&keyUp, &clicked);
            EXPECT_EQ(clicked, 1) << "a new click after the dialog was lost";
            testing_support::PostKey(kKeyReturn);
            drain(&keyUp, &clicked);
            EXPECT_EQ(keyUp, kKeyReturn) << "a new key after the dialog was lost";
        }
    }
    // The new clicks and keys have left their marks in the shared input state, so it is reset
    // before the next test.
    frame::ResetRunState();
    SetWindowProcedure(saved);
}

TEST_F(OverAGameFrame, AQuitRequestReachesTheWindowProcedureAndEndsTheDialogs)
{
    // The flag is global and may be set from before. Left at 1, it would end the dialog at once
    // and the close request would prove nothing.
    frame::QuitRequested = 0;
    shell::InstallCommandHooks();  // as start-up does: every dialog ends once the game quits
    Script script;
    int lastFrame = 0;
    script.step = [&](Dialog* top, int frame) {
        lastFrame = frame;
        if (frame == 2) {
            // The request takes the whole way round: the dialog's loop passes it to
            // QuietProcedure, which raises QuitRequested, and the installed check then ends the
            // dialog.
            Message close;
            close.kind = MessageKind::SystemCommand;
            close.command = kSystemCommandClose;
            PostMessage(close);
        }
        if (frame > 100) EndDialog(top, -99);
    };
    SetDialogFrameHook(ScriptHook, &script);
    EXPECT_EQ(ui::AskYesNo("Save it?", "Warning:"), ui::kNo);  // ended, not answered: No
    EXPECT_EQ(frame::QuitRequested, 1);
    // Had the script's way out been used, the last frame recorded would be 101.
    EXPECT_LT(lastFrame, 100) << "the quit ended the dialog, not the script";
    // All three are global. With the flag and the end check left in place, the dialogs of later
    // tests would end as soon as they opened.
    frame::QuitRequested = 0;
    frame::Hooks = frame::CommandHooks{};
    SetDialogEndCheck(nullptr);
}

}  // namespace
