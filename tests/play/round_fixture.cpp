/*
 * Prepares a process in which a round can run without a player, and returns it to a fixed state
 * between tests. Suite set-up makes the window, display and picture library only when they are
 * missing, so suites share them. Per-test set-up then resets the clock, queue, random state,
 * settings and sprites. From there Start writes a layout to a set file, resets the game and starts
 * the round, and Ticks drives it. Posted keys pass through the message queue and act only once a
 * pump pass dispatches them.
 */
#include "tests/play/round_fixture.h"

#include "game/board/board.h"
#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "game/shell/window_proc.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/msgbox.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/support/test_support.h"

#include <filesystem>

namespace round_fixture {

std::vector<Shown> Messages;

namespace {

// Answers at once, so no dialog holds up a test. The text arrives before the title, but Shown
// stores the title first.
int RecordMessage(const char* text, const char* title, bool)
{
    Messages.push_back({title, text});
    return ui::kYes;
}

int AnswerBox(const platform::RecordedMessageBox&) { return platform::kMessageBoxOk; }

}  // namespace

// Text row 0 becomes board row 1, while columns count from 0: " . ." as the fourth string puts
// tessels on (1, 4) and (3, 4). Missing rows and short ends are written as blanks, so older cells
// don't survive.
void SetRows(levels::RoundLayout& layout, const std::vector<std::string>& rows)
{
    for (int y = 1; y <= levels::kRows; ++y) {
        const std::string row = y - 1 < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(y - 1)] : "";
        for (int x = 0; x < levels::kColumns; ++x) {
            char code = x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : ' ';
            levels::SetLayoutCell(layout, x, y, code == 'A' ? ' ' : code);
        }
    }
}

levels::RoundLayout SmallLayout()
{
    levels::RoundLayout layout;
    std::vector<std::string> rows;
    for (int y = 1; y <= levels::kRows; ++y) {
        std::string row(11, ' ');
        // Only cells with an odd x + y belong to the lattice: 0, 2, 4 in row 1, then 1, 3, 5 in
        // row 2. The start cells below keep to this, as (5, 4) gives 9.
        for (int x = 0; x <= 10; ++x)
            if ((x + y) % 2 == 1) row[static_cast<std::size_t>(x)] = '.';
        rows.push_back(row);
    }
    SetRows(layout, rows);
    layout.tesselShape = 1;
    layout.background = 1;
    layout.backgroundColor = 7;
    layout.startNibbet = {5, 4};
    layout.leftIcyStart = {1, 10};
    layout.rightIcyStart = {9, 10};
    layout.ballStarts = 1;
    layout.ballStart[0] = {3, 2};
    return layout;
}

void WriteSet(const levels::RoundLayout& layout)
{
    // Numbers the directories, so two sets written in one run never share a file.
    static int serial = 0;
    std::filesystem::path dir = testing_support::MakeTempDir("round" + std::to_string(++serial));
    std::string path = (dir / "test.tdr").string();
    levels::SetText(levels::Set.path, levels::kPathLength, path.c_str());
    levels::Set.mustScroll = 0;
    levels::Set.currentLevel = 1;
    levels::Set.currentRound = 1;
    levels::Layout = layout;
    levels::SaveRound();
}

void RoundTest::SetUpTestSuite()
{
    platform::SetMessageBoxHook(AnswerBox);
    if (!platform::MainWindowExists()) {
        ASSERT_TRUE(platform::CreateMainWindow("round test", shell::WindowProcedure));
    }
    platform::SetWindowProcedure(shell::WindowProcedure);
    if (!platform::DisplayExists()) {
        // As start-up does: the palette picture must be known before the display reads it, or the
        // display keeps its fallback colour cube and every picture converts against the wrong colours.
        display::RegisterProgramPictures();
        ASSERT_TRUE(display::SetUpDisplay());
    }
    if (frame::GraphicsLibrary == nullptr) {
        std::filesystem::path archive = testing_support::GameDir() / "TDRgr95.zip";
        frame::GraphicsLibrary = platform::LoadResourceLibrary(archive.c_str());
        ASSERT_NE(frame::GraphicsLibrary, nullptr) << archive;
        platform::UseSimulatedClock(true, 1000);
        display::LoadCatalogue();
    }
}

void RoundTest::SetUp()
{
    platform::UseSimulatedClock(true, 1000);
    platform::Message m;
    while (platform::PeekMessage(&m, platform::PeekFilter::Any, true)) {}
    frame::ResetRunState();
    // The clock has just been set back, so a pass time kept from an earlier test could lie far
    // ahead of it.
    frame::NextPassTime = 0;
    frame::RndState = 1;
    settings::Settings = settings::GameSettings{};
    settings::Settings.soundAllowed = 0;
    settings::Settings.midiAllowed = 0;
    ui::SetMessageDialogHook(RecordMessage);
    Messages.clear();
    display::ClearAllSprites();
    display::ViewX = display::ViewY = 0;
    platform::SetMinimisedForTest(false);
}

void RoundTest::TearDown()
{
    platform::SetMinimisedForTest(false);
    ui::SetMessageDialogHook(nullptr);
    settings::Settings = settings::GameSettings{};
    frame::ResetRunState();
    frame::Run(play::EndRound());
}

bool RoundTest::Start(const levels::RoundLayout& layout, int jumpTwice, int changeBack)
{
    WriteSet(layout);
    frame::GameMode = 1;
    frame::GameInProgress = 1;
    play::ResetGame();
    // Set between the reset and the start, so ResetGame can't overwrite the rules and StartRound
    // already finds them.
    play::TheGame.jumpTwice = jumpTwice;
    play::TheGame.changeBack = changeBack;
    return frame::Run(play::StartRound());
}

void RoundTest::Ticks(int n)
{
    for (int i = 0; i < n; ++i) {
        frame::Run(play::Tick());
        // Checked after the tick, so a positive n runs at least one tick even when the round is
        // already over.
        if (!play::RoundGoesOn()) return;
    }
}

void RoundTest::PostKey(int key, bool up)
{
    platform::Message m;
    m.kind = up ? platform::MessageKind::KeyUp : platform::MessageKind::KeyDown;
    m.key = key;
    platform::PostMessage(m);
}

void RoundTest::PostSystemChar(char letter)
{
    platform::Message m;
    m.kind = platform::MessageKind::SystemChar;
    m.character = letter;
    platform::PostMessage(m);
}

}  // namespace round_fixture
