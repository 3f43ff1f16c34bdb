/*
 * Drives the game's screen loops from a test without a player. Each test starts from reset game
 * state, an empty message queue and a simulated clock; the hooks set here then call back into
 * file-level state, since they are plain functions with no fixture object to reach. The pass
 * observer runs the test's script, which posts input or captures pictures, while the dialog and
 * message hooks answer whatever opens and note it in the shared record. A test must therefore
 * store its scripts before it enters a screen loop.
 */
#include "tests/screens/screens_fixture.h"

#include <set>

#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/screens/front_end.h"
#include "game/screens/scenes.h"
#include "game/settings/settings.h"
#include "game/shell/window_proc.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system/clock.h"
#include "platform/video/joystick.h"
#include "platform/video/video.h"
#include "tests/support/game_display.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace screens_test {

Recorded ScreenTest::recorded;
std::uint32_t ScreenTest::startTime = 100000;

namespace {

Script g_script;
ScreenTest::DialogScript g_dialogScript;
int g_pass = 0;
// SetUp leaves this set alone, so a name reused by a later test in the same process is not
// compared again.
std::set<std::string> g_captured;  // the names compared so far (each name is one picture)
Recorded* g_recorded = nullptr;

void Observe()
{
    // The script gets the number before it is raised, so the first pass is 0.
    if (g_script) g_script(g_pass, platform::Milliseconds());
    ++g_pass;
}

int AnswerBox(const platform::RecordedMessageBox& box)
{
    // The hook is installed for the whole suite, before the first SetUp points g_recorded at the
    // record, so a box can come while it is still null.
    if (g_recorded != nullptr) g_recorded->messages.push_back(box.caption + "|" + box.text);
    return platform::kMessageBoxOk;
}

int AnswerMessage(const char* text, const char* title, bool yesNo)
{
    g_recorded->messages.push_back(std::string(title) + "|" + text);
    // Yes/no questions are declined; a plain message gets kYes.
    return yesNo ? ui::kNo : ui::kYes;
}

void DialogFrame(platform::Dialog* top, int frame, void*)
{
    if (frame == 0) {
        const platform::DialogTemplate& shown = platform::DialogTemplateOf(top);
        // Templates without a name are recorded by number, so number 12 gives "12".
        g_recorded->dialogs.push_back(shown.name.empty() ? std::to_string(shown.number) : shown.name);
    }
    if (g_dialogScript) {
        g_dialogScript(top, frame);
    } else if (frame == 0) {
        // With no dialog script, the dialog is ended with result 1 on its first frame, so a test
        // that ignores dialogs is not held up by one.
        platform::EndDialog(top, 1);
    }
}

}  // namespace

void ScreenTest::SetUpTestSuite()
{
    platform::SetMessageBoxHook(AnswerBox);
    testing_support::OpenGameDisplay("screens test");
    screens::InstallGameScreens();  // a game shows its level scenes and game-over screen, as start-up has it
}

void ScreenTest::SetUp()
{
    frame::PassObserver = nullptr;
    frame::ResetRunState();
    screens::ResetFrontEnd();
    platform::ClearCloseSignalForTest();
    settings::Settings = settings::GameSettings{};
    // The screens load pictures of their own into slots the catalogue also fills: each test starts from
    // the catalogue as the program has it after start-up.
    display::LoadImageSlot(display::kPointerImage, "SMOUSE");
    display::LoadCatalogue();
    display::ClearAllSprites();
    platform::Message m;
    // Input left unread by the test before would otherwise reach this one's first screen.
    while (platform::PeekMessage(&m, platform::PeekFilter::Any, true)) {}
    recorded = Recorded{};
    g_recorded = &recorded;
    g_script = nullptr;
    g_dialogScript = nullptr;
    g_pass = 0;
    frame::PassObserver = Observe;
    ui::SetMessageDialogHook(AnswerMessage);
    platform::SetDialogFrameHook(DialogFrame, nullptr);
    platform::SetJoystickScriptForTest(false, platform::JoystickState{});
    platform::UseSimulatedClock(true, startTime);
    frame::NextPassTime = 0;
}

void ScreenTest::TearDown()
{
    frame::PassObserver = nullptr;
    ui::SetMessageDialogHook(nullptr);
    platform::SetDialogFrameHook(nullptr, nullptr);
    platform::ClearJoystickScriptForTest();
    platform::UseSimulatedClock(false);
    g_script = nullptr;
    g_dialogScript = nullptr;
}

void ScreenTest::Run(Script script) { g_script = std::move(script); }

void ScreenTest::OnDialog(DialogScript script) { g_dialogScript = std::move(script); }

void ScreenTest::PostKey(platform::MessageKind kind, int key)
{
    platform::Message m;
    m.kind = kind;
    m.key = key;
    platform::PostMessage(m);
}

void ScreenTest::PostKeyPress(int key)
{
    PostKey(platform::MessageKind::KeyDown, key);
    PostKey(platform::MessageKind::KeyUp, key);
}

namespace {

void PostMouse(platform::MessageKind kind, int pointerX, int pointerY)
{
    platform::Message m;
    m.kind = kind;
    // The inverse of the pointer's offset: a pointer wanted at (100, 60) is posted as mouse (84,
    // 44).
    m.x = pointerX - 16;
    m.y = pointerY - 16;
    platform::PostMessage(m);
}

}  // namespace

void ScreenTest::MovePointer(int pointerX, int pointerY)
{
    PostMouse(platform::MessageKind::MouseMove, pointerX, pointerY);
}

void ScreenTest::PostClick(int pointerX, int pointerY)
{
    // Only the button's release is posted, with no press before it.
    PostMouse(platform::MessageKind::LeftButtonUp, pointerX, pointerY);
}

void ScreenTest::Capture(const std::string& name)
{
    // A script's condition may hold on several passes running; the first of them is the golden one.
    if (!g_captured.insert(name).second) return;
    testing_support::ExpectShownPictureMatchesGolden(name);
}

}  // namespace screens_test
