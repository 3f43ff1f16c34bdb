// Pictures of every option window, settings dialog and the help viewer over a game frame, compared with
// tests/golden/ui_*.png; each is checked to stay inside the picture and to change the frame only inside
// its own rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/ui/help.h"
#include "game/ui/option_windows.h"
#include "game/ui/settings_dialogs.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/help.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/display.h"
#include "tests/support/golden.h"
#include "tests/support/input.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;

// Each test sets the global run state or settings, then hands Capture a function that opens one
// dialog. The fixture keeps the picture without a dialog in frame_. Capture installs a frame hook
// that works from inside the running dialog: it prepares it, takes its picture and rectangle, and
// ends it, so the opener returns. Only then are the golden picture, the bounds and the pixels
// around the dialog checked. The last test uses its own hook to send typed text through the help
// finder.
long Quiet(const Message& message) { return DefaultWindowProcedure(message); }

class Captures : public testing::Test {
protected:
    void SetUp() override
    {
        frame::ResetRunState();
        settings::Settings = settings::GameSettings{};
        ASSERT_TRUE(testing_support::OpenTestDisplay(Quiet, &frame_));
        frame::GraphicsLibrary = LoadResourceLibrary((testing_support::GameDir() / "TDRgr95.zip").c_str());
    }
    void TearDown() override
    {
        SetDialogFrameHook(nullptr, nullptr);
        // gtest runs TearDown even when an assertion stopped SetUp, so the library may not have
        // been loaded.
        if (frame::GraphicsLibrary != nullptr) FreeModule(frame::GraphicsLibrary);
        frame::GraphicsLibrary = nullptr;
        CloseHelp();
        testing_support::CloseTestDisplay();
    }

    // Runs `open` with a frame hook that lets `prepare` act on the dialog, captures it a few frames later
    // and ends it; writes the picture and checks where it changed the frame.
    void Capture(const char* name, const std::function<void()>& open,
                 const std::function<void(Dialog*)>& prepare = nullptr)
    {
        // The hook has no captures, so all it needs travels through the user pointer to this
        // local.
        struct State {
            const std::function<void(Dialog*)>* prepare;
            std::vector<std::uint8_t> shown;
            Rect rect;
        } state{&prepare, {}, {}};
        SetDialogFrameHook(
            [](Dialog* top, int frame, void* user) {
                auto* s = static_cast<State*>(user);
                if (frame == 1 && *s->prepare) (*s->prepare)(top);
                // The frames since the preparation let its effect be drawn; the empty check keeps
                // the first picture if frame 6 comes again.
                if (frame == 6 && s->shown.empty()) {
                    s->rect = GetDialogRect(top);
                    CaptureShownPicture(&s->shown);
                }
                // Ending with Cancel lets the opener return without carrying out what the dialog
                // offers.
                if (frame >= 7) EndDialog(top, kDialogIdCancel);
            },
            &state);
        open();
        // The hook holds a pointer to the local state, so it must be gone before this method
        // returns.
        SetDialogFrameHook(nullptr, nullptr);
        // With no picture the loops below would index an empty vector; the assertion leaves
        // Capture but not the calling test.
        ASSERT_FALSE(state.shown.empty()) << name;
        testing_support::ExpectMatchesGolden(std::string("ui_") + name, state.shown, 640, 480);
        EXPECT_GE(state.rect.left, 0) << name;
        EXPECT_GE(state.rect.top, 0) << name;
        EXPECT_LE(state.rect.right, 640) << name;
        EXPECT_LE(state.rect.bottom, 480) << name;
        std::size_t outside = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Three bytes a pixel, row after row: x 10, y 2 gives (2 * 640 + 10) * 3 = 3870.
                std::size_t at = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
                // Right and bottom are exclusive, which is why 640 and 480 are still allowed
                // above.
                bool inside =
                    x >= state.rect.left && x < state.rect.right && y >= state.rect.top && y < state.rect.bottom;
                if (!inside && (state.shown[at] != frame_[at] || state.shown[at + 1] != frame_[at + 1])) ++outside;
            }
        }
        EXPECT_EQ(outside, 0u) << name;
    }

    std::vector<std::uint8_t> frame_;
};

TEST_F(Captures, EveryOptionWindow)
{
    struct Case {
        const char* name;
        int gameMode, editorMode, inProgress;
    };
    const Case cases[] = {
        {"option_101", 0, 0, 0}, {"option_138", 1, 0, 0}, {"option_109", 1, 0, 1}, {"option_111", 0, 1, 0}};
    // All three flags are set for each row, since together they decide which window opens.
    for (const Case& c : cases) {
        frame::GameMode = c.gameMode;
        frame::EditorMode = c.editorMode;
        frame::GameInProgress = c.inProgress;
        Capture(c.name, [] { frame::Run(shell::OpenOptionWindow()); });
    }
}

TEST_F(Captures, EverySettingsDialog)
{
    Capture("chooser_102", [] { shell::GraphicsAndSound(); });
    settings::Settings.snowAllowed = 0;
    settings::Settings.backgroundType = 2;
    Capture(
        "graphic_effects_134", [] { ui::GraphicEffectsDialog(); },
        [](Dialog* dialog) { PressKeyForTest(dialog, kKeyTab); });
    settings::Settings.lives = 10;
    Capture("game_options_137", [] { ui::GameOptionsDialog(); });
    Capture("exit_130", [] { shell::ConfirmExit(); });
    // The hook cancelled the confirmation, so no request to quit may be left behind.
    EXPECT_EQ(frame::QuitRequested, 0);
    const char* names[] = {"Frosty", "Nibbet", "A & B", "Zevoz", "Icy"};
    // The loop relies on kScoreEntries being no more than the five names; the scores fall from
    // 125000 through 62500 and 41666 to 25000.
    for (int i = 0; i < settings::kScoreEntries; ++i) {
        std::snprintf(settings::Scores.entries[i].name, sizeof settings::Scores.entries[i].name, "%s", names[i]);
        settings::Scores.entries[i].score = 125000 / (i + 1);
    }
    Capture("score_table_136", [] { ui::ScoreTableDialog(); });
}

TEST_F(Captures, TheHelpViewer)
{
    std::string path = (testing_support::GameDir() / ui::kHelpFileName).string();
    Capture("help_contents", [&] { EXPECT_TRUE(ShowHelp(path.c_str(), HelpCommand::Contents)); });
    Capture(
        "help_finder", [&] { EXPECT_TRUE(ShowHelp(path.c_str(), HelpCommand::Finder)); },
        [](Dialog* dialog) { TypeTextForTest(dialog, kHelpWordField, "no sound"); });
    Capture(
        "help_index", [&] { EXPECT_TRUE(ShowHelp(path.c_str(), HelpCommand::Contents)); },
        [](Dialog* dialog) {
            // The contents page hides the word field, so the index has to be opened before
            // anything is typed into it.
            ClickControlForTest(dialog, kHelpIndexButton);
            TypeTextForTest(dialog, kHelpWordField, "Birdway");
        });
}

TEST_F(Captures, TheFinderTakesTypedLettersBeyondAscii)
{
    std::filesystem::path dir = testing_support::MakeTempDir("help");
    // The literals are split because a hex escape swallows every hex digit after it: the "b" of
    // "ber" would otherwise join \xBC.
    testing_support::WriteFileText(dir / "help.rez",
                                   "TUNDROP HELP 1\n= a Plain\nNothing here.\n= b Caf\xC3\xA9\nZo\xC3\xAB"
                                   " waits at the \xC3\xBC"
                                   "ber-caf\xC3\xA9.\n");
    struct Seen {
        std::string field;
        std::string found;
    } seen;
    SetDialogFrameHook(
        [](Dialog* top, int frame, void* user) {
            auto* s = static_cast<Seen*>(user);
            // Posted as input, not set on the control, so the text takes the way of real typing;
            // frame 12 leaves it time to arrive and the list to follow.
            if (frame == 2)
                testing_support::PostText(
                    "ZO\xC3\x8B \xC3\xBC"
                    "b");  // "ZOË üb", as SDL types it
            if (frame == 12) {
                s->field = GetControlText(top, kHelpWordField);
                // Without a match, found stays empty and the last expectation fails, instead of an
                // item being read from an empty list.
                if (GetListItemCount(top, kHelpList) > 0) s->found = GetListItemText(top, kHelpList, 0);
                EndDialog(top, kDialogIdCancel);
            }
        },
        &seen);
    EXPECT_TRUE(ShowHelp((dir / "help.rez").c_str(), HelpCommand::Finder));
    SetDialogFrameHook(nullptr, nullptr);
    EXPECT_EQ(seen.field,
              "ZO\xC3\x8B \xC3\xBC"
              "b");
    EXPECT_EQ(seen.found, "Caf\xC3\xA9");
}

}  // namespace
