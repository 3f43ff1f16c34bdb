// Start-up, the mode loop, the exit sequence and ShutDown, in the program's fixed order. Each step is a
// numbered block.
#include "game/shell/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/audio/music.h"
#include "game/audio/sounds.h"
#include "game/board/status.h"
#include "game/display/background.h"
#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/editor/editor.h"
#include "game/forcefeedback/forcefeedback.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/screens/front_end.h"
#include "game/screens/scenes.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/shell/window_proc.h"
#include "game/toptally/toptally.h"
#include "game/ui/help.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/msgbox.h"
#include "platform/storage/data_folders.h"
#include "platform/storage/libraries.h"
#include "platform/storage/registry.h"
#include "platform/system/instance.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

namespace shell {

namespace {

// The block the force-feedback library fills when a stick answers the probe; the game never reads it.
unsigned char g_stickBlock[forcefeedback::kStickBlockSize] = {};

// A folder of the data search path: the one holding `file`, else the player's data folder (where the file
// would be made), else the first of the path. Never the current directory.
std::string DataFolderFor(const std::string& file)
{
    std::string found = platform::FindDataFile(file);
    if (!found.empty()) return found.substr(0, found.find_last_of('/') + 1);
    std::string home = platform::PlayerDataFolder();
    if (!home.empty()) return home;
    std::vector<std::string> path = platform::DataSearchPath();
    return path.empty() ? std::string("/") : path.front();
}

// A whole number in [low, high] or -1.
int NumberIn(const char* text, int low, int high)
{
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < low || value > high) return -1;
    return static_cast<int>(value);
}

// Alt+S and F2 act on the running game, as in a game started from the menu.
void AddPoints(int points)
{
    play::TheGame.score += points;
    board::DrawScore(play::TheGame.score);
}
void EndGame() { play::TheGame.lives = 0; }

}  // namespace

std::string DefaultSetPath() { return DataFolderFor(kDefaultSetFile) + kDefaultSetFile; }

replay::PlaybackResult LastPlayback;
double LastPlaybackSeconds = 0;
bool StartRefused = false;

bool ParseCommandLine(int argc, const char* const* argv, StartOptions* options, const char** error)
{
    *options = StartOptions{};
    *error = nullptr;
    constexpr const char* kUsage =
        "usage: tdr95 [--window] [--round LEVEL ROUND] [--record FILE | --play FILE | --timedemo FILE] [--headless]";
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--round") == 0 && i + 2 < argc && options->roundLevel == 0) {
            int level = NumberIn(argv[i + 1], 1, levels::kLevels);
            int round = NumberIn(argv[i + 2], 1, levels::kRoundsPerLevel);
            if (level < 0 || round < 0) {
                *error = "tdr95: LEVEL is 1 to 8 and ROUND 1 to 4";
                *options = StartOptions{};
                return false;
            }
            options->roundLevel = level;
            options->roundRound = round;
            i += 2;
        } else if (std::strcmp(arg, "--record") == 0 && hasValue && options->recordPath == nullptr) {
            options->recordPath = argv[++i];
        } else if ((std::strcmp(arg, "--play") == 0 || std::strcmp(arg, "--timedemo") == 0) && hasValue &&
                   options->playPath == nullptr) {
            options->timedemo = std::strcmp(arg, "--timedemo") == 0;
            options->playPath = argv[++i];
        } else if (std::strcmp(arg, "--window") == 0 && !options->windowed) {
            options->windowed = 1;
        } else if (std::strcmp(arg, "--headless") == 0 && !options->headless) {
            options->headless = true;
        } else {
            *error = kUsage;
            *options = StartOptions{};
            return false;
        }
    }
    if (options->recordPath != nullptr && options->playPath != nullptr) {
        *error = "tdr95: a game is either recorded or played back";
        *options = StartOptions{};
        return false;
    }
    return true;
}

frame::Task<> PlayFromRound(int level, int round)
{
    frame::GameMode = 1;
    frame::GameInProgress = 1;
    // The same game as one started from the menu, where the front end has scattered the snow and lets
    // it fall over every round.
    const int snowBefore = display::SnowActive;
    if (replay::RoundGameHasSnow()) {
        display::ScatterAllSnowflakes();
        display::SnowActive = 1;
    }
    play::ResetGameAt(level, round);
    // Alt+S and F2 reach this game through the command hooks.
    frame::CommandHooks saved = frame::Hooks;
    frame::Hooks.AddToScore = AddPoints;
    frame::Hooks.EndRunningGame = EndGame;
    while (!frame::QuitRequested && frame::GameMode) {
        co_await play::PlayRound();
        if (play::TheRound.roundFailed || frame::QuitRequested) break;
        play::TheGame.round += 1;
        if (play::TheGame.round > levels::kRoundsPerLevel) {
            play::TheGame.round = 1;
            play::TheGame.level += 1;
            if (play::TheGame.level > levels::kLevels) {
                play::TheGame.level = 1;
                play::TheGame.higherDifficulty = 1;
            }
            play::ApplyLevelRules();
        }
    }
    frame::Hooks.AddToScore = saved.AddToScore;
    frame::Hooks.EndRunningGame = saved.EndRunningGame;
    frame::GameInProgress = 0;
    frame::GameMode = 0;
    display::SnowActive = snowBefore;
}

frame::Task<replay::PlaybackResult> PlayRecording(const replay::Recording* played, bool realPace)
{
    const replay::Recording& recording = *played;
    if (recording.startKind == replay::StartKind::FrontEndGame) {
        // As the front end leaves things when it starts a game: the snow on, the pointer hidden.
        frame::GameMode = 1;
        frame::GameInProgress = 1;
        frame::Input.pointerShown = 0;
        display::SnowActive = 1;
        screens::PrepareGameStart();
        replay::BeginPlayback(recording, realPace);
        co_await screens::PlayGameRoundsFrom(recording.startLevel);
        frame::GameInProgress = 0;
        frame::GameMode = 0;
        display::SnowActive = 0;
    } else {
        replay::BeginPlayback(recording, realPace);
        co_await PlayFromRound(recording.startLevel, recording.startRound);
    }
    co_return replay::EndPlayback();
}

int RunProgram(const StartOptions& options)
{
    // SIGINT and SIGTERM close the program from its very first moment: the warnings below are dialogs
    // whose loops end on them as every loop of the game does.
    platform::InstallCloseOnSignals();

    // One copy at a time; a marker that cannot be made at all skips the check. A headless timedemo shows
    // nothing and stores nothing (its settings are read, never written), so it takes no marker and runs
    // beside a game being played.
    StartRefused = false;
    const bool besideAGame = options.headless && options.timedemo;
    // Not even a damaged settings file is moved aside or repaired: the game beside it owns them.
    platform::HoldRegistryWrites(besideAGame);
    if (!besideAGame) {
        platform::InstanceMarker* marker = nullptr;
        platform::InstanceResult instance = platform::CreateInstanceMarker(kInstanceMarkerName, &marker);
        if (instance == platform::InstanceResult::AlreadyRunning) {
            platform::ShowMessageBox("Warning...", "Tundrop is already running, this instance will terminate.",
                                     platform::MessageBoxIcon::Stop, platform::MessageBoxButtons::Ok, false);
            StartRefused = true;
            return 0;
        }
        frame::InstanceMarker = marker;
    }

    audio::currentSong = "qrx_ttl.mid";

    // No message when the main window cannot be made. Its renderer follows the stored "Hardware
    // Acceleration" setting; it is made in a window at once when --window or the stored window mode asks
    // for one, so a windowed start never shows full screen first.
    platform::SetHardwareRenderingWanted(settings::StoredGraphicAcceleration() != 0);
    platform::SetWindowed(options.windowed || settings::StoredWindowed() != 0);
    if (!platform::CreateMainWindow(kWindowTitle, WindowProcedure)) {
        ShutDown();
        return 0;
    }
    // The command keys' actions (the option windows, the exit confirmation, the help), the dialogs'
    // sounds and the game's screens: what the lower layers reach through hooks.
    InstallCommandHooks();
    audio::InstallDialogSounds();
    screens::InstallGameScreens();
    editor::InstallEditorHooks();

    // A display that fails has been reported by then. The program's own pictures come first: the display
    // takes its palette from "ALL2".
    display::RegisterProgramPictures();
    if (!display::SetUpDisplay()) {
        return AbortStartup();
    }

    settings::LoadSettings(!besideAGame);
    // The window mode: --window starts in one and is kept, as Alt+Enter's choice is.
    if (options.windowed && !settings::Settings.windowed && !besideAGame) {
        settings::Settings.windowed = 1;
        settings::SaveSettings();
    }
    platform::SetWindowed(settings::Settings.windowed != 0);
    // A damaged settings file, or settings that cannot be saved, is told once, in the game's message dialog.
    ui::TellSettingsNotice();

    display::FreeAllImageSlots();

    display::LoadResourceLibraries();

    display::LoadImageSlot(display::kPointerImage, "SMOUSE");

    // The level set and the songs' folder are found through the data search path: the player's copy of
    // the set before the installed one.
    audio::musicFolder = DataFolderFor(audio::currentSong);
    levels::SetText(levels::Set.path, levels::kPathLength, DefaultSetPath().c_str());

    levels::Set.currentLevel = 1;
    levels::Set.currentRound = 1;
    levels::LoadRound();

    platform::FocusMainWindow();

    audio::StartSoundDevice();

    audio::OpenMusicStream();

    // The stick is probed only when the force-feedback library is bound completely.
    if (forcefeedback::BindForceFeedback()) forcefeedback::ProbeStick(g_stickBlock);

    audio::SetMusicVolume(settings::Settings.midiVolume);

    audio::LoadSoundSlot(audio::kSlotButton, "BUTTON");

    // From here every pass is the frame loop's.
    frame::Run(RunScreens(options));
    RunExitSequence();
    return 0;
}

frame::Task<> RunScreens(StartOptions options)
{
    bool straightIntoAGame = options.roundLevel != 0 || options.recordPath != nullptr || options.recording != nullptr;
    if (!straightIntoAGame) {
        co_await screens::PlayIntro();
        co_await screens::ChooseMode();
    }

    display::ClearAllSprites();
    display::PresentIfDue();

    if (!frame::QuitRequested) {
        display::LoadCatalogue();
        audio::LoadEffectSet();
    }

    // `--round` plays from that round instead of the mode loop and the program ends with the game; a
    // recorded game is played from its round, on the simulated clock, and the program ends with it.
    if (options.recording != nullptr && !frame::QuitRequested) {
        auto start = std::chrono::steady_clock::now();
        LastPlayback = co_await PlayRecording(options.recording, !options.timedemo);
        LastPlaybackSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frame::QuitRequested = 1;
    } else if (options.recordPath != nullptr && !frame::QuitRequested) {
        int level = options.roundLevel != 0 ? options.roundLevel : 1;
        int round = options.roundLevel != 0 ? options.roundRound : 1;
        std::string error;
        if (replay::BeginRecording(options.recordPath, levels::Set.path, level, round, true, &error)) {
            co_await PlayFromRound(level, round);
            if (!replay::EndRecording(&error)) std::fprintf(stderr, "tdr95: %s\n", error.c_str());
        } else {
            std::fprintf(stderr, "tdr95: %s\n", error.c_str());
        }
        frame::QuitRequested = 1;
    } else if (options.roundLevel != 0 && !frame::QuitRequested) {
        co_await PlayFromRound(options.roundLevel, options.roundRound);
        frame::QuitRequested = 1;
    } else {
        co_await RunModeLoop();
    }
}

frame::Task<> (*ConstructionSet)() = editor::StartConstructionSet;

frame::Task<> RunModeLoop()
{
    while ((frame::GameMode || frame::EditorMode) && !frame::QuitRequested) {
        if (frame::GameMode) co_await screens::RunGameFrontEnd();
        if (frame::EditorMode && !frame::QuitRequested) {
            if (ConstructionSet != nullptr) {
                co_await ConstructionSet();
            } else {
                // Without the Construction Set the choice is offered again.
                frame::EditorMode = 0;
                co_await screens::ChooseMode();
            }
        }
    }
}

void RunExitSequence()
{
    // The window goes away at once: what follows (the farewell voice, the releases) shows nothing.
    platform::HideMainWindow();
    audio::LoadSoundSlot(audio::kSlotIntro, "vc22");
    audio::PlayVoice(audio::kSlotIntro);

    if (display::BackBuffer != nullptr) {
        platform::FillSurface(display::BackBuffer, nullptr, 0);
        platform::Flip();
    }

    // The stick is closed whether or not the probe found one.
    if (forcefeedback::ForceFeedbackBound) forcefeedback::CloseStick();

    // The farewell voice is let finish first (for its own length, at most 3 s; not at all when voices are
    // off): released at once, it would never be heard.
    audio::WaitForSlotToEnd(audio::kSlotIntro, 3000);
    ShutDown();

    // After the display, sounds, music and libraries: no force call comes after it.
    forcefeedback::ReleaseForceFeedback();
    toptally::ReleaseToptally();

    platform::PostQuitMessage(0);
}

void ShutDown()
{
    if (platform::DisplayExists()) {
        platform::ReleasePrimarySurface();
        display::BackBuffer = nullptr;
        display::FreeAllImageSlots();
        display::FreeBackgroundPicture();
        platform::ReleaseDisplayPalette();
        platform::ReleaseDisplay();
    }

    ui::CloseHelpFile();

    audio::ReleaseAllSounds();

    // The stream is stopped first (at most 2000 ms for its buffers).
    audio::CloseMusic();

    if (frame::GraphicsLibrary != nullptr) {
        platform::FreeModule(frame::GraphicsLibrary);
        frame::GraphicsLibrary = nullptr;
    }
    if (frame::SoundLibrary != nullptr) {
        platform::FreeModule(frame::SoundLibrary);
        frame::SoundLibrary = nullptr;
    }
    if (frame::InstanceMarker != nullptr) {
        platform::CloseInstanceMarker(frame::InstanceMarker);
        frame::InstanceMarker = nullptr;
    }
}

int AbortStartup()
{
    ShutDown();
    platform::ShowMessageBox(" ", "DirectDraw Init FAILED", platform::MessageBoxIcon::None,
                             platform::MessageBoxButtons::Ok, true);
    platform::DestroyMainWindow();
    return 0;
}

}  // namespace shell
