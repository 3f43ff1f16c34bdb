// Fuzz target of recorded games: any bytes as a recording, decoded and, when they decode, played back
// headless through the game's own playback (`shell::PlayRecording`, either start kind) on the default set,
// at most kPassLimit passes. Playback must never crash, hang (a dialog it waits on, a loop that ignores
// the end of the recording) or leak; a desync is a normal end. The build and level set checks of a real
// playback are skipped, so the mutations reach the game rather than stop at the header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/audio/sounds.h"
#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/editor/editor.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/round.h"
#include "game/replay/replay.h"
#include "game/screens/scenes.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/shell/startup.h"
#include "game/shell/window_proc.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/msgbox.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

#ifndef TDR_GAMEDIR
#error "TDR_GAMEDIR names the built game directory (the pictures and the default set)"
#endif

namespace {

// A round's start and its first hops, or the first of a level's scene (the fixtures' games are 500 to
// 4,600 passes): short, so that the fuzzer tries many inputs a second.
constexpr std::size_t kPassLimit = 48;

int AnswerBox(const platform::RecordedMessageBox&) { return platform::kMessageBoxOk; }
int AnswerMessage(const char*, const char*, bool) { return ui::kYes; }

// Once per process: a headless window, the display, the pictures and the hooks start-up installs.
bool SetUpOnce()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SetMessageBoxHook(AnswerBox);
    ui::SetMessageDialogHook(AnswerMessage);
    if (!platform::CreateMainWindow("recording fuzz", shell::WindowProcedure)) return false;
    shell::InstallCommandHooks();
    audio::InstallDialogSounds();
    screens::InstallGameScreens();
    editor::InstallEditorHooks();
    display::RegisterProgramPictures();
    if (!display::SetUpDisplay()) return false;
    frame::GraphicsLibrary = platform::LoadResourceLibrary(TDR_GAMEDIR "/TDRgr95.zip");
    if (frame::GraphicsLibrary == nullptr) return false;
    platform::UseSimulatedClock(true, 1000);
    display::LoadCatalogue();
    display::LoadImageSlot(display::kPointerImage, "SMOUSE");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpOnce();
    if (!ready) __builtin_trap();  // the game directory is missing: nothing would be tested

    replay::Recording recording;
    std::string error;
    if (!replay::Decode(std::vector<std::uint8_t>(data, data + size), &recording, &error)) return 0;
    if (recording.passes.size() > kPassLimit) recording.passes.resize(kPassLimit);

    // Each input from the state a program start leaves.
    platform::Message message;
    while (platform::PeekMessage(&message, platform::PeekFilter::Any, true)) {}
    frame::ResetRunState();
    frame::NextPassTime = 0;
    settings::Settings = settings::GameSettings{};
    settings::Settings.soundAllowed = 0;
    settings::Settings.midiAllowed = 0;
    display::ClearAllSprites();
    display::ViewX = display::ViewY = 0;
    levels::SetText(levels::Set.path, levels::kPathLength, TDR_GAMEDIR "/default.tdr");

    replay::PlaybackResult played = frame::Run(shell::PlayRecording(&recording, false));
    frame::Run(play::EndRound());
    // The playback is bounded by its passes: one more to find the game over, a few for the screens that
    // end it.
    if (played.passes > static_cast<int>(recording.passes.size())) __builtin_trap();
    if (settings::SavingHeld != 0) __builtin_trap();  // the player's settings would stay held
    return 0;
}
