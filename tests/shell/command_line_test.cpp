// The program's command line and the window mode it and Alt+Enter choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "game/shell/startup.h"
#include "game/shell/window_proc.h"
#include "platform/video/window.h"

namespace {

// Refused rows expect zeros for all three fields, even where the arguments before the fault were
// good. In the row with two rounds, the first pair (1, 1) must not remain in the options.
TEST(CommandLine, TheWindowAndARound)
{
    struct Case {
        std::vector<const char*> args;
        bool ok;
        int level, round, windowed;
    };
    const Case cases[] = {
        {{}, true, 0, 0, 0},
        {{"--window"}, true, 0, 0, 1},
        {{"--round", "3", "2"}, true, 3, 2, 0},
        {{"--window", "--round", "8", "4"}, true, 8, 4, 1},
        {{"--round", "1", "1", "--window"}, true, 1, 1, 1},
        {{"--window", "--window"}, false, 0, 0, 0},
        {{"--round", "1"}, false, 0, 0, 0},
        {{"--round", "9", "1"}, false, 0, 0, 0},
        {{"--round", "1", "1", "--round", "2", "2"}, false, 0, 0, 0},
        {{"--fullscreen"}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The parser gets a real argument vector, so slot 0 holds the program name and the row's
        // own arguments begin at slot 1.
        std::vector<const char*> argv = {"tdr95"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        shell::StartOptions options;
        const char* error = nullptr;
        EXPECT_EQ(shell::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &options, &error), c.ok)
            << argv.size();
        EXPECT_EQ(error == nullptr, c.ok);
        EXPECT_EQ(options.roundLevel, c.level);
        EXPECT_EQ(options.roundRound, c.round);
        EXPECT_EQ(options.windowed, c.windowed);
    }
}

TEST(WindowMode, AltEnterSwitchesAndTheChoiceIsKept)
{
    ASSERT_TRUE(platform::CreateMainWindow("test", shell::WindowProcedure));
    // Memory is cleared before the load, so the value checked comes from the store and not from an
    // earlier test.
    settings::Settings = settings::GameSettings{};
    settings::LoadSettings();
    ASSERT_EQ(settings::Settings.windowed, 0);  // a new key: full screen
    EXPECT_EQ(settings::StoredWindowed(), 0);
    platform::Message toggle;
    toggle.kind = platform::MessageKind::SystemCommand;
    toggle.command = platform::kSystemCommandToggleWindow;
    // Starting from the stored 0, three toggles cover both directions and a second switch to a
    // window. Clearing and reloading after each one shows that the choice was saved by the toggle
    // itself.
    for (int expected : {1, 0, 1}) {
        frame::ResetRunState();
        EXPECT_EQ(shell::WindowProcedure(toggle), 1);
        EXPECT_EQ(platform::IsWindowed(), expected == 1);
        EXPECT_EQ(frame::Input.menu, 0);  // no menu key
        settings::Settings = settings::GameSettings{};
        settings::LoadSettings();
        EXPECT_EQ(settings::Settings.windowed, expected);
        EXPECT_EQ(settings::StoredWindowed(), expected);  // what the next start makes its window in
    }
    // The third toggle left the window mode on, so it is put back before the window goes.
    platform::SetWindowed(false);
    platform::DestroyMainWindow();
}

}  // namespace
