// The whole program headless: a close request (what SIGINT and SIGTERM become) ends it through the exit
// sequence; a second copy is refused with the warning and leaves the first copy's marker alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/display/device.h"
#include "game/frame/run_state.h"
#include "game/shell/startup.h"
#include "game/ui/message_dialogs.h"
#include "platform/audio/sound.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system/clock.h"
#include "platform/system/instance.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/test_support.h"

namespace {

std::vector<platform::RecordedMessageBox> g_boxes;

int AnswerBox(const platform::RecordedMessageBox& box)
{
    g_boxes.push_back(box);
    return platform::kMessageBoxOk;
}

// Every dialog start-up opens headless (a missing library's message, for one) is closed at its first frame.
void CloseEveryDialog(platform::Dialog* top, int frame, void*)
{
    if (frame == 0) platform::EndDialog(top, 1);
}

class Program : public testing::Test {
protected:
    void SetUp() override
    {
        frame::ResetRunState();
        g_boxes.clear();
        platform::SetMessageBoxHook(AnswerBox);
        platform::SetDialogFrameHook(CloseEveryDialog, nullptr);
        platform::UseSimulatedClock(true, 1000);
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        platform::SetDialogFrameHook(nullptr, nullptr);
        platform::UseSimulatedClock(false);
        platform::ClearCloseSignalForTest();
        platform::DestroyMainWindow();
    }
};

TEST_F(Program, CloseRequestEndsTheProgramThroughItsExitSequence)
{
    testing_support::ScopedCurrentDir here(testing_support::MakeTempDir("program"));
    platform::RequestCloseFromSignal();  // as the signal handler does
    EXPECT_EQ(shell::RunProgram(), 0);
    EXPECT_EQ(frame::QuitRequested, 1);
    EXPECT_FALSE(platform::DisplayExists());  // ShutDown released the display
    EXPECT_EQ(display::BackBuffer, nullptr);
    EXPECT_EQ(frame::InstanceMarker, nullptr);  // and the marker
    platform::Message last;
    bool quitPosted = false;
    while (platform::PeekMessage(&last, platform::PeekFilter::Any, true)) {
        if (last.kind == platform::MessageKind::Quit) quitPosted = true;
    }
    EXPECT_TRUE(quitPosted);

    platform::InstanceMarker* marker = nullptr;
    EXPECT_EQ(platform::CreateInstanceMarker(shell::kInstanceMarkerName, &marker), platform::InstanceResult::Created);
    platform::CloseInstanceMarker(marker);
}

// Alt+F4 ends the program at once: the window leaves the screen before anything else of the exit, and the
// farewell voice ("vc22", 2.17 s) is waited for no longer than it lasts. The offline sound device never
// plays it out, so a wait for its end alone held the exit for the whole limit of 3 s. The same run without
// a sound device (no voice, no wait) is the measure.
TEST_F(Program, TheExitHidesTheWindowFirstAndWaitsOnlyForTheVoicesLength)
{
    testing_support::ScopedCurrentDir here(testing_support::MakeTempDir("program"));
    auto run = [](bool sound) {
        frame::ResetRunState();
        platform::UseOfflineSoundDevice(sound);
        platform::RequestCloseFromSignal();
        const std::uint32_t start = platform::Milliseconds();
        EXPECT_EQ(shell::RunProgram(), 0);
        platform::UseOfflineSoundDevice(false);
        EXPECT_TRUE(platform::MainWindowExists());
        EXPECT_FALSE(platform::MainWindowShown()) << "the window stays on the screen while the program ends";
        platform::ClearCloseSignalForTest();
        platform::DestroyMainWindow();
        return platform::Milliseconds() - start;
    };
    const std::uint32_t silent = run(false);
    const std::uint32_t withVoice = run(true);
    EXPECT_GE(withVoice - silent, 2000u) << "the farewell voice was cut off";
    EXPECT_LE(withVoice - silent, 2300u) << "the exit waited for longer than the farewell voice";
}

TEST_F(Program, SecondCopyIsRefusedWithTheWarning)
{
    platform::InstanceMarker* first = nullptr;
    ASSERT_EQ(platform::CreateInstanceMarker(shell::kInstanceMarkerName, &first), platform::InstanceResult::Created);
    EXPECT_EQ(shell::RunProgram(), 0);
    EXPECT_FALSE(platform::MainWindowExists());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Warning...");
    EXPECT_EQ(g_boxes[0].text, "Tundrop is already running, this instance will terminate.");
    EXPECT_EQ(g_boxes[0].icon, platform::MessageBoxIcon::Stop);
    EXPECT_FALSE(g_boxes[0].ownedByMainWindow);

    platform::InstanceMarker* again = nullptr;  // the first copy still holds it
    EXPECT_EQ(platform::CreateInstanceMarker(shell::kInstanceMarkerName, &again),
              platform::InstanceResult::AlreadyRunning);
    platform::CloseInstanceMarker(first);
}

// The "already running" warning is a box in a window of its own, shown before the main window exists: a
// SIGTERM must end it and the program, as it ends every other loop. Run in a child with a real box; the
// child must be gone within seconds of the signal.
TEST_F(Program, ASignalEndsTheBoxShownBeforeTheMainWindow)
{
    platform::InstanceMarker* first = nullptr;
    ASSERT_EQ(platform::CreateInstanceMarker(shell::kInstanceMarkerName, &first), platform::InstanceResult::Created);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SetMessageBoxHook(nullptr);
        platform::SetDialogFrameHook(nullptr, nullptr);
        platform::UseSimulatedClock(false);
        std::thread([] {
            // Not before start-up has taken the signal (a loaded machine may take long to get there): the
            // default action would end the child and fail the test for no fault of the box.
            struct sigaction current {};
            while (::sigaction(SIGTERM, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(::getpid(), SIGTERM);
        }).detach();
        ::_exit(shell::RunProgram() == 0 && platform::CloseWasSignalled() ? 0 : 1);
    }
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < 600 && done == 0; ++waited) {  // 30 s: a loaded machine is slow to start
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the box ignored SIGTERM";
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    platform::CloseInstanceMarker(first);
}

// A damaged settings file is told once, in the game's message dialog, at start-up.
TEST_F(Program, ADamagedSettingsFileIsToldOnceAtStartUp)
{
    testing_support::ScopedCurrentDir here(testing_support::MakeTempDir("program-settings"));
    std::filesystem::path config = testing_support::MakeTempDir("program-config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::create_directories(config / "tundrop");
    testing_support::WriteFileText(config / "tundrop" / "registry-user.reg", "REGEDIT4\n\n[broken\n");
    static std::vector<std::string> shown;
    shown.clear();
    ui::SetMessageDialogHook([](const char* text, const char* title, bool) {
        shown.push_back(std::string(title) + ": " + text);
        return 1;
    });
    platform::RequestCloseFromSignal();
    EXPECT_EQ(shell::RunProgram(), 0);
    ui::SetMessageDialogHook(nullptr);
    int settingsMessages = 0;
    for (const std::string& text : shown)
        if (text.rfind("Settings: The settings file was damaged.", 0) == 0) ++settingsMessages;
    EXPECT_EQ(settingsMessages, 1);
}

}  // namespace
