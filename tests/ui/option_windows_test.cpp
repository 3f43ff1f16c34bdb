// The option windows (the window of each state, their buttons and what each does, no nesting), and the
// settings dialogs behind them: graphic effects, game options, the exit confirmation with its voice, the
// score table.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game/audio/sounds.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/shell/window_proc.h"
#include "game/ui/cs_dialogs.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/option_windows.h"
#include "game/ui/settings_dialogs.h"
#include "platform/audio/sound.h"
#include "platform/dialogs/dialog.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/window.h"
#include "tests/support/input.h"
#include "tests/support/test_support.h"

namespace {

using platform::Dialog;

// The fixture puts the global run state, settings and clock into a known condition and replaces
// message boxes by a hook that records the question and returns a chosen answer. Some tests drive
// a dialog directly, created without its loop; others run the real modal loop and act from a frame
// hook, which must also end the dialog or the test would hang. WithSounds adds an offline sound
// device and the sound library for the dialogs that speak. As the hooks and settings are globals
// shared by the whole process, each fixture undoes its own in TearDown.
class OptionWindows : public testing::Test {
protected:
    void SetUp() override
    {
        frame::ResetRunState();
        settings::Settings = settings::GameSettings{};
        platform::UseSimulatedClock(true, 10000);
        shell::InstallCommandHooks();
        g_asked.clear();
        // The title and text are joined by "|", so one string comparison checks both.
        ui::SetMessageDialogHook([](const char* text, const char* title, bool) {
            g_asked.push_back(std::string(title) + "|" + text);
            return g_answer;
        });
    }
    void TearDown() override
    {
        // Hooks outlive a test, and a frame hook may still point to one of its locals; they are
        // cleared before another test opens a dialog.
        shell::SetOptionWindowHook(nullptr);
        ui::Hooks = ui::OptionWindowHooks{};
        frame::Hooks = frame::CommandHooks{};
        ui::SetMessageDialogHook(nullptr);
        platform::SetDialogFrameHook(nullptr, nullptr);
        platform::UseSimulatedClock(false);
    }
    // Static, because the message hook is a lambda without captures and can reach no fixture
    // object.
    static inline std::vector<std::string> g_asked;
    // SetUp does not reset the answer, so a test that depends on it must set it first.
    static inline int g_answer = ui::kNo;
};

std::vector<int> ButtonIds(const platform::DialogTemplate& dialog)
{
    // The identities keep the template's order, so a comparison with a list also fixes the order
    // of the buttons.
    std::vector<int> ids;
    for (const platform::ControlTemplate& control : dialog.controls) {
        if (control.kind == platform::ControlKind::PushButton) ids.push_back(control.id);
    }
    return ids;
}

TEST_F(OptionWindows, EachStateHasItsWindowWithItsButtons)
{
    struct Case {
        int gameMode, editorMode, inProgress;
        int window;
        std::vector<int> buttons;
    };
    const Case cases[] = {
        {0, 0, 0, ui::kChoiceWindow, {1000, 1001, 1007, 1002, 1003, 1004, 1006, 1005, 1008, 2}},
        {1, 0, 0, ui::kFrontEndWindow, {1002, 1003, 1007, 1011, 1004, 1006, 1008, 1005, 2}},
        {1, 0, 1, ui::kGameWindow, {1007, 1002, 1005, 1008, 1012, 1011, 1013, 1}},
        {0,
         1,
         0,
         ui::kEditorWindow,
         {1021, 1022, 1023, 1024, 1019, 1020, 1018, 1017, 1030, 1031, 1032, 1002, 1016, 1005, 1008, 1}},
        {0, 1, 1, ui::kGameWindow, {1007, 1002, 1005, 1008, 1012, 1011, 1013, 1}},  // a game wins over the rest
    };
    for (const Case& c : cases) {
        frame::GameMode = c.gameMode;
        frame::EditorMode = c.editorMode;
        frame::GameInProgress = c.inProgress;
        int window = shell::OptionWindowForState();
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(ButtonIds(ui::OptionWindowTemplate(window)), c.buttons) << window;
        EXPECT_EQ(ui::OptionWindowTemplate(window).number, window);
    }
    // Every label is the one the player reads in the help, less its mnemonic mark.
    for (const auto& control : ui::OptionWindowTemplate(ui::kGameWindow).controls) {
        // A single "&" marks the next letter as the mnemonic and "&&" stands for a plain
        // ampersand: this label reads "Graphics & Sound" with the G underlined.
        if (control.id == ui::kGraphicsAndSound) {
            EXPECT_EQ(control.text, "&Graphics && Sound");
        }
        if (control.id == ui::kResetGame) {
            EXPECT_EQ(control.text, "&Reset Game");
        }
    }
}

TEST_F(OptionWindows, AnyButtonClosesTheWindowWithItsIdentityAndEscapeIsClose)
{
    for (int window : {ui::kChoiceWindow, ui::kGameWindow, ui::kEditorWindow, ui::kFrontEndWindow}) {
        for (int id : ButtonIds(ui::OptionWindowTemplate(window))) {
            // A click ends the dialog, so every button needs a fresh one.
            Dialog* dialog =
                platform::CreateDialogForTest(ui::OptionWindowTemplate(window), ui::OptionWindowProcedure, nullptr);
            platform::ClickControlForTest(dialog, id);
            int result = 0;
            EXPECT_TRUE(platform::DialogHasEnded(dialog, &result));
            EXPECT_EQ(result, id);
            platform::DestroyDialogForTest(dialog);
        }
        Dialog* dialog =
            platform::CreateDialogForTest(ui::OptionWindowTemplate(window), ui::OptionWindowProcedure, nullptr);
        // Escape must give kDialogIdCancel in all four windows, whatever identities their buttons
        // have, so the caller has one value for a window left by the keyboard.
        platform::PressKeyForTest(dialog, platform::kKeyEscape);
        int result = 0;
        EXPECT_TRUE(platform::DialogHasEnded(dialog, &result)) << window;
        EXPECT_EQ(result, platform::kDialogIdCancel);
        platform::DestroyDialogForTest(dialog);
    }
}

// The letter after the label's "&", as typed.
char MnemonicLetter(const std::string& label)
{
    // Stopping one short of the end keeps label[i + 1] inside the text, and writing the bound as i
    // + 1 keeps an empty label from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] == '&' && label[i + 1] != '&') return static_cast<char>(std::tolower(label[i + 1]));
        // Steps over the second half of "&&". In "A && &B" the pair at 2 and 3 is skipped and the
        // mark at 5 gives "b"; without the step, the "&" at 3 would return the space after it.
        if (label[i] == '&') ++i;
    }
    // Zero means the label has no mnemonic; the test below asserts that this happens for no
    // button.
    return 0;
}

TEST_F(OptionWindows, AButtonsUnderlinedLetterAlonePressesIt)
{
    // Typed as the player types it (a Char message through the dialog loop), small or capital.
    struct Typed {
        std::string text;
    } typed;
    platform::SetDialogFrameHook(
        [](Dialog* top, int frame, void* user) {
            // The hook reads the text anew in each dialog, so changing typed.text before a run is
            // enough and the hook is installed once.
            if (frame == 2) testing_support::PostText(static_cast<Typed*>(user)->text.c_str());
            // A letter that presses nothing would leave the modal loop running. The value -1 is no
            // button's identity, so the caller can tell this way out from a press.
            if (frame > 20) platform::EndDialog(top, -1);
        },
        &typed);
    for (int window : {ui::kChoiceWindow, ui::kGameWindow, ui::kEditorWindow, ui::kFrontEndWindow}) {
        const platform::DialogTemplate& dialog = ui::OptionWindowTemplate(window);
        for (const platform::ControlTemplate& control : dialog.controls) {
            if (control.kind != platform::ControlKind::PushButton) continue;
            char letter = MnemonicLetter(control.text);
            ASSERT_NE(letter, 0) << control.text;
            // Even identities are typed as capitals and odd ones as small letters, 1000 as a
            // capital and 1001 small, so both cases are covered without running each button twice.
            typed.text = std::string(1, control.id % 2 == 0 ? static_cast<char>(std::toupper(letter)) : letter);
            EXPECT_EQ(platform::RunModalDialog(dialog, ui::OptionWindowProcedure, nullptr), control.id)
                << window << " " << control.text;
        }
        typed.text = "q";  // no button's letter
        EXPECT_EQ(platform::RunModalDialog(dialog, ui::OptionWindowProcedure, nullptr), -1) << window;
    }
}

TEST_F(OptionWindows, TheActionsOfTheButtons)
{
    // Static so that the hooks, which have no captures, can reach them. They keep their contents
    // between runs of the test and are therefore cleared.
    static std::vector<int> editorButtons;
    static std::vector<std::string> opened;  // the dialogs the actions opened, by name or number
    editorButtons.clear();
    // The co_return makes this lambda a coroutine, as the hook's Task type needs; it finishes
    // without waiting for a pass.
    ui::Hooks.EditorButton = [](int button) -> frame::Task<> {
        editorButtons.push_back(button);
        co_return;
    };
    platform::SetDialogFrameHook(
        [](Dialog* top, int, void*) {
            const platform::DialogTemplate& shown = platform::DialogTemplateOf(top);
            // Dialogs known by name are recorded by it, such as "DoProps", the others by their
            // number as text, such as "137".
            opened.push_back(shown.name.empty() ? std::to_string(shown.number) : shown.name);
            // Ended in the first frame the hook sees, each dialog leaves a single entry in opened,
            // and Cancel keeps it from doing anything more.
            platform::EndDialog(top, platform::kDialogIdCancel);
        },
        nullptr);
    struct Case {
        int window;
        int button;
        const char* effect;
    };
    const Case cases[] = {
        {ui::kChoiceWindow, ui::kPlayGame, "command"},
        {ui::kChoiceWindow, ui::kEnterConstructionSet, "command"},
        {ui::kFrontEndWindow, ui::kConstructionSet, "editor"},
        {ui::kGameWindow, ui::kConstructionSet, "editor"},
        {ui::kGameWindow, ui::kPauseGame, "pause"},
        {ui::kGameWindow, ui::kResetGame, "reset"},
        {ui::kEditorWindow, ui::kGoToGame, "game"},
        {ui::kEditorWindow, ui::kLoadSet, "editor button"},
        {ui::kEditorWindow, ui::kEditProperties, "editor button"},
        {ui::kFrontEndWindow, ui::kAboutSet, "DoProps"},
        {ui::kChoiceWindow, ui::kAboutSet, "DoProps"},
        {ui::kChoiceWindow, ui::kGameOptions, "137"},
        {ui::kFrontEndWindow, ui::kAboutGame, "100"},
        {ui::kGameWindow, ui::kViewHighScores, "136"},
        {ui::kEditorWindow, ui::kGraphicsAndSound, "102"},
        {ui::kGameWindow, ui::kExitGame, "130"},
        {ui::kChoiceWindow, platform::kDialogIdCancel, ""},
        {ui::kGameWindow, platform::kDialogIdOk, ""},
    };
    for (const Case& c : cases) {
        // Input and mode changes of the row before would otherwise be taken for effects of this
        // one.
        frame::ResetRunState();
        // Editor rows start in editor mode and all others in game mode, so a switch shows as both
        // flags having changed over.
        frame::GameMode = c.window == ui::kEditorWindow ? 0 : 1;
        frame::EditorMode = c.window == ui::kEditorWindow ? 1 : 0;
        editorButtons.clear();
        opened.clear();
        frame::Run(shell::CarryOutOptionButton(c.window, c.button));
        // The checks run from weak to strong and the last that holds wins. For kConstructionSet in
        // the game window, the modes go from game 1, editor 0 to game 0, editor 1, which gives
        // "editor". A button that leaves no trace, as the closing ones must, keeps the empty
        // string.
        std::string seen;
        if (frame::Input.command == c.button && frame::Input.keyDown == 0) seen = "command";
        if (c.window != ui::kEditorWindow && frame::EditorMode && !frame::GameMode) seen = "editor";
        if (c.window == ui::kEditorWindow && frame::GameMode && !frame::EditorMode) seen = "game";
        if (frame::Input.pause) seen = "pause";
        if (frame::Input.reset) seen = "reset";
        // Comparing the whole list demands exactly one call, with this button's identity.
        if (editorButtons == std::vector<int>{c.button}) seen = "editor button";
        if (opened.size() == 1) seen = opened.front();
        EXPECT_EQ(seen, c.effect) << c.window << "/" << c.button;
    }
}

// The option window is an overlay: an action that waits for passes of its own (a dissolve) runs on top
// of the screen, which is not resumed meanwhile, and an F10 taken in those passes opens no window inside
// the first: it waits for the screen's next pass.
int g_screenPasses = 0;
// Starts at -1, so an action that never reached its end cannot pass for one that saw no screen
// passes, which is 0.
int g_screenPassesInAction = -1;
std::vector<int> g_screenPassesAtOpen;

frame::Task<> ActionWithPasses(int)
{
    platform::Message f10;
    f10.kind = platform::MessageKind::KeyDown;
    f10.key = platform::kKeyF10;
    // Posted before the waits, so that the key is taken while the action is still running in the
    // option window.
    platform::PostMessage(f10);
    co_await frame::NextPass(5);
    co_await frame::NextPass(5);
    // Copied after both waits: had the screen been resumed during either of them, the count would
    // no longer be 0.
    g_screenPassesInAction = g_screenPasses;
}

frame::Task<> ThreePassesOfAScreen()
{
    for (int i = 0; i < 3; ++i) {
        co_await frame::NextPass(5);
        // Counted after the wait, so the number tells how often the screen has been resumed, not
        // how many passes have begun.
        g_screenPasses += 1;
    }
}

TEST_F(OptionWindows, AnF10InsideAnActionWaitsForTheScreensNextPass)
{
    g_screenPasses = 0;
    g_screenPassesInAction = -1;
    g_screenPassesAtOpen.clear();
    frame::EditorMode = 1;
    ui::Hooks.EditorButton = ActionWithPasses;
    shell::SetOptionWindowHook([](int window) {
        EXPECT_EQ(window, ui::kEditorWindow);
        g_screenPassesAtOpen.push_back(g_screenPasses);
        // The first opening presses a button that leads to ActionWithPasses; later ones cancel, or
        // each action would post another F10 and open the window again.
        return g_screenPassesAtOpen.size() == 1 ? ui::kUndoEdit : platform::kDialogIdCancel;
    });
    // The real window procedure is needed here, since it has to turn the posted F10 into a request
    // for the window.
    platform::SetWindowProcedure(shell::WindowProcedure);
    // Requests the first window before the screen starts, so it opens at the end of the first
    // pass.
    frame::Input.menu = 1;
    // LoopPasses keeps counting through the process, so only the difference is compared.
    long long passes = frame::LoopPasses;
    // The first pass ends and the window opens at count 0; the action waits two passes and F10
    // arrives. The screen resumes to count 1, its second pass ends, and the window opens again and
    // is cancelled. The screen then resumes twice more and finishes.
    frame::Run(ThreePassesOfAScreen());
    EXPECT_EQ(frame::LoopPasses - passes, 5) << "the screen's three passes and the action's two";
    EXPECT_EQ(g_screenPassesInAction, 0) << "the screen was resumed under the option window";
    // The first window at the end of the screen's first pass, the F10 of the action's pass at the end of
    // its second, none inside the first.
    EXPECT_EQ(g_screenPassesAtOpen, (std::vector<int>{0, 1}));
    EXPECT_EQ(frame::Input.menu, 0);
}

// Runs the real dialog with a frame hook that clicks the given controls in turn, one a frame.
struct Clicks {
    // Used up from the front, so a list must be filled again before the next run; kKeyEscape among
    // them stands for the key, not for a control.
    std::vector<int> ids;
    std::vector<int> dialogsSeen;  // the number of the top dialog of each click
    int voiceSlot = audio::kSlotScratchVoice;
    std::vector<int> voiceLoaded;  // whether the voice slot held a sound at each click
};

void ClickInTurn(Dialog* top, int frame, void* user)
{
    auto* clicks = static_cast<Clicks*>(user);
    // The first frames pass without a click, so the dialog is up before anything is pressed.
    if (frame < 2) return;
    if (clicks->ids.empty()) {
        // A way out for a dialog that none of the clicks closed; without it the modal loop would
        // never return.
        if (frame > 50) platform::EndDialog(top, -99);
        return;
    }
    int id = clicks->ids.front();
    // Taken off the list before the click, because a click may open another dialog whose frames
    // call this hook again; the same identity would then be pressed twice.
    clicks->ids.erase(clicks->ids.begin());
    // Recorded before the click too, as the click may end this dialog and release its voice.
    clicks->dialogsSeen.push_back(platform::DialogTemplateOf(top).number);
    clicks->voiceLoaded.push_back(audio::Sounds.slots[clicks->voiceSlot].buffer != nullptr ? 1 : 0);
    if (id == platform::kKeyEscape) {
        platform::PressKeyForTest(top, platform::kKeyEscape);
    } else {
        platform::ClickControlForTest(top, id);
    }
}

TEST_F(OptionWindows, FinishedWithNoBoxTickedTurnsAllFiveEffectsOffAndStoresIt)
{
    settings::LoadSettings();
    Clicks clicks;
    // The first click, in the chooser, opens the effects dialog, where the rest land. Each box
    // starts ticked and is clicked once, which clears it; OK then stores the result.
    clicks.ids = {ui::kGraphicEffectsSetup, ui::kColourCyclingCheck, ui::kSnowCheck,      ui::kScrollingCheck,
                  ui::kFullFrameRateCheck,  ui::kAccelerationCheck,  ui::kMountainsRadio, platform::kDialogIdOk};
    platform::SetDialogFrameHook(ClickInTurn, &clicks);
    shell::GraphicsAndSound();
    EXPECT_EQ(clicks.dialogsSeen.front(), ui::kChooserDialog);
    EXPECT_EQ(clicks.dialogsSeen.back(), ui::kGraphicEffectsDialog);
    // The defaults overwrite what the dialog left in memory, so the values checked below can only
    // come from the store.
    settings::Settings = settings::GameSettings{};
    settings::LoadSettings();  // what was stored
    // A reference to the global, so the checks after the cancelled run see its current values and
    // not a copy.
    const settings::GameSettings& s = settings::Settings;
    // One sum serves for five flags of 0 or 1: it is 0 only when each of them is.
    EXPECT_EQ(s.backgroundAllowed + s.snowAllowed + s.scrollingAllowed + s.fullFrameRate + s.graphicAcceleration, 0);
    EXPECT_EQ(s.backgroundType, 2);

    // Cancel changes nothing.
    clicks.ids = {ui::kGraphicEffectsSetup, ui::kSnowCheck, ui::kRegularRadio, platform::kDialogIdCancel};
    shell::GraphicsAndSound();
    EXPECT_EQ(s.snowAllowed, 0);
    EXPECT_EQ(s.backgroundType, 2);
}

TEST_F(OptionWindows, GameOptionsEscapeKeepsTheSealFinishedTakesItOff)
{
    Dialog* dialog = platform::CreateDialogForTest(ui::GameOptionsTemplate(), ui::GameOptionsProcedure, nullptr);
    platform::ClickControlForTest(dialog, ui::kSealCheck);
    platform::PressKeyForTest(dialog, platform::kKeyEscape);
    EXPECT_TRUE(platform::DialogHasEnded(dialog, nullptr));
    // The click changed the box in the dialog but not the settings, which are written by OK.
    EXPECT_EQ(settings::Settings.seal, 1);
    platform::DestroyDialogForTest(dialog);

    dialog = platform::CreateDialogForTest(ui::GameOptionsTemplate(), ui::GameOptionsProcedure, nullptr);
    platform::ClickControlForTest(dialog, ui::kSealCheck);
    platform::ClickControlForTest(dialog, 1026);  // 20 lives
    platform::ClickControlForTest(dialog, platform::kDialogIdOk);
    EXPECT_EQ(settings::Settings.seal, 0);
    EXPECT_EQ(settings::Settings.lives, 20);
    // A setting whose box was not touched must come through OK unchanged.
    EXPECT_EQ(settings::Settings.leftIcy, 1);
    platform::DestroyDialogForTest(dialog);

    // A lives value that is none of the six shows "4".
    const int cases[][2] = {{1, 1021}, {10, 1025}, {3, 1023}, {0, 1023}, {99, 1023}};
    for (const auto& c : cases) {
        settings::Settings.lives = c[0];
        dialog = platform::CreateDialogForTest(ui::GameOptionsTemplate(), ui::GameOptionsProcedure, nullptr);
        // Looks at the whole range, so a second button left checked beside the right one would
        // fail as well.
        for (int id = ui::kLivesRadioFirst; id <= ui::kLivesRadioLast; ++id) {
            EXPECT_EQ(platform::IsControlChecked(dialog, id), id == c[1]) << c[0] << " lives, button " << id;
        }
        platform::DestroyDialogForTest(dialog);
    }
}

// "Post Best Scores to Toptally" is off at first, and stored with the settings when "Finished" changes it
// (Escape does not); a later start reads it back.
TEST_F(OptionWindows, PostingBestScoresIsOffAtFirstAndStored)
{
    settings::LoadSettings();
    EXPECT_EQ(settings::Settings.postScores, 0);
    // The Escape row has to come first: the second stores 1, after which the box would open ticked
    // and the check in the loop would fail.
    struct Case {
        bool finished;
        int stored;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& test : cases) {
        Dialog* dialog = platform::CreateDialogForTest(ui::GameOptionsTemplate(), ui::GameOptionsProcedure, nullptr);
        EXPECT_FALSE(platform::IsControlChecked(dialog, ui::kPostScoresCheck));
        platform::ClickControlForTest(dialog, ui::kPostScoresCheck);
        if (test.finished)
            platform::ClickControlForTest(dialog, platform::kDialogIdOk);
        else
            platform::PressKeyForTest(dialog, platform::kKeyEscape);
        platform::DestroyDialogForTest(dialog);
        EXPECT_EQ(settings::Settings.postScores, test.stored);
        // Back to the defaults first, so that the value read back comes from the store and not
        // from memory.
        settings::Settings = settings::GameSettings{};
        settings::LoadSettings();
        EXPECT_EQ(settings::Settings.postScores, test.stored) << "read back";
    }
    Dialog* dialog = platform::CreateDialogForTest(ui::GameOptionsTemplate(), ui::GameOptionsProcedure, nullptr);
    EXPECT_TRUE(platform::IsControlChecked(dialog, ui::kPostScoresCheck));
    platform::DestroyDialogForTest(dialog);
    settings::Settings.postScores = 0;  // as the other tests of this process expect it
    settings::SaveSettings();
}

class WithSounds : public OptionWindows {
protected:
    void SetUp() override
    {
        // The base goes first, as it resets the run state that frame::SoundLibrary is then set in;
        // the offline device is chosen before the start so that no real one is opened.
        OptionWindows::SetUp();
        platform::UseOfflineSoundDevice(true);
        ASSERT_TRUE(audio::StartSoundDevice());
        frame::SoundLibrary = platform::LoadResourceLibrary((testing_support::GameDir() / "tdrsnd95.zip").c_str());
        ASSERT_NE(frame::SoundLibrary, nullptr);
    }
    void TearDown() override
    {
        // Taken down in the reverse order: the sounds go before the library they were loaded from
        // and the device they belong to, and the base fixture last.
        audio::ReleaseAllSounds();
        platform::FreeModule(frame::SoundLibrary);
        frame::SoundLibrary = nullptr;
        platform::UseOfflineSoundDevice(false);
        OptionWindows::TearDown();
    }
};

TEST_F(WithSounds, TheExitConfirmationSpeaksAndQuitsOnlyOnYes)
{
    struct Case {
        int editor, saved, button, answer;
        bool quits;
        const char* asked;
    };
    // The question comes up only with the editor on, the round unsaved and OK pressed. Answering
    // No there still quits; only the saving is declined. Cancel and Escape never get as far as
    // asking, whatever the answer would be.
    const Case cases[] = {
        {0, 1, platform::kDialogIdCancel, ui::kNo, false, ""},
        {0, 1, platform::kKeyEscape, ui::kNo, false, ""},
        {0, 0, platform::kDialogIdOk, ui::kNo, true, ""},
        {1, 1, platform::kDialogIdOk, ui::kNo, true, ""},
        {1, 0, platform::kDialogIdOk, ui::kNo, true, "Warning:|Current screen is NOT saved!\n Save it?"},
        {1, 0, platform::kDialogIdCancel, ui::kYes, false, ""},
    };
    for (const Case& c : cases) {
        frame::QuitRequested = 0;
        frame::EditorMode = c.editor;
        levels::Set.roundSaved = c.saved;
        g_asked.clear();
        g_answer = c.answer;
        Clicks clicks;
        clicks.ids = {c.button};
        platform::SetDialogFrameHook(ClickInTurn, &clicks);
        shell::ConfirmExit();
        EXPECT_EQ(clicks.dialogsSeen, std::vector<int>{ui::kExitDialog});
        // One click gives one entry, and 1 means that the slot held a buffer at that moment.
        EXPECT_EQ(clicks.voiceLoaded, std::vector<int>{1}) << "vc4 is in slot 7 while the dialog is open";
        EXPECT_EQ(audio::Sounds.slots[audio::kSlotScratchVoice].buffer, nullptr) << "and released after";
        EXPECT_EQ(frame::QuitRequested == 1, c.quits) << c.editor << c.saved << c.button;
        // No question at all is compared as an empty string, which keeps front() from being called
        // on an empty list.
        EXPECT_EQ(g_asked.empty() ? std::string() : g_asked.front(), c.asked);
    }
    // These globals reach beyond the fixture, so the last row's values are not left for the next
    // test.
    frame::QuitRequested = 0;
    levels::Set.roundSaved = 1;
}

TEST_F(WithSounds, SpeakingButtonsHoldTheirVoiceOnlyWhileTheirDialogIsOpen)
{
    struct Case {
        int window, button, dialog, slot;
    };
    const Case cases[] = {
        {ui::kFrontEndWindow, ui::kViewHighScores, ui::kScoreTableDialog, audio::kSlotScoreTable},
        {ui::kFrontEndWindow, ui::kGameOptions, ui::kGameOptionsDialog, audio::kSlotScratchVoice},
        {ui::kChoiceWindow, ui::kAboutSet, ui::AboutSetTemplate().number, audio::kSlotScratchVoice},
    };
    for (const Case& c : cases) {
        Clicks clicks;
        clicks.ids = {platform::kDialogIdOk};
        // The score table speaks from a slot of its own, so the slot to watch comes from the row
        // and not from the default.
        clicks.voiceSlot = c.slot;
        platform::SetDialogFrameHook(ClickInTurn, &clicks);
        frame::Run(shell::CarryOutOptionButton(c.window, c.button));
        // The hook points to clicks, which ends with this turn of the loop.
        platform::SetDialogFrameHook(nullptr, nullptr);
        EXPECT_EQ(clicks.dialogsSeen, std::vector<int>{c.dialog}) << c.button;
        EXPECT_EQ(clicks.voiceLoaded, std::vector<int>{1}) << c.button;
        EXPECT_EQ(audio::Sounds.slots[c.slot].buffer, nullptr) << c.button << ": released after";
    }
}

TEST_F(WithSounds, TheScoreTableShowsTheNamesAndScores)
{
    const char* names[] = {"Frosty", "A & B", "", "Nibbet", "Zevoz"};
    // The first score is 2 to the power 32, which a 32-bit number would cut to 0; it must be kept
    // and written out in full.
    const long long scores[] = {4294967296LL, 25000, 0, 7, 5};
    for (int i = 0; i < settings::kScoreEntries; ++i) {
        std::snprintf(settings::Scores.entries[i].name, sizeof settings::Scores.entries[i].name, "%s", names[i]);
        settings::Scores.entries[i].score = scores[i];
    }
    Dialog* dialog = platform::CreateDialogForTest(ui::ScoreTableTemplate(), ui::ScoreTableProcedure, nullptr);
    // The ampersand is doubled in the control's text so that it is drawn as one and not taken for
    // a mnemonic mark. An empty name stays empty while its score still shows.
    const char* shownNames[] = {"Frosty", "A && B", "", "Nibbet", "Zevoz"};
    const char* shownScores[] = {"4294967296", "25000", "0", "7", "5"};
    for (int i = 0; i < settings::kScoreEntries; ++i) {
        EXPECT_EQ(platform::GetControlText(dialog, ui::kScoreNameFirst + i), shownNames[i]);
        EXPECT_EQ(platform::GetControlText(dialog, ui::kScoreValueFirst + i), shownScores[i]);
    }
    // Unlike the option windows, this dialog stays open on Escape and closes with OK.
    platform::PressKeyForTest(dialog, platform::kKeyEscape);
    EXPECT_FALSE(platform::DialogHasEnded(dialog, nullptr));
    platform::ClickControlForTest(dialog, platform::kDialogIdOk);
    EXPECT_TRUE(platform::DialogHasEnded(dialog, nullptr));
    platform::DestroyDialogForTest(dialog);
}

}  // namespace
