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
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "game/toptally/toptally.h"
#include "game/play/round.h"
#include "game/screens/front_end.h"
#include "game/screens/scenes.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/shell/pump.h"
#include "game/shell/shell_state.h"
#include "game/shell/window_proc.h"
#include "game/ui/help.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/msgbox.h"
#include "platform/storage/data_folders.h"
#include "platform/storage/libraries.h"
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

void PlayFromRound(int level, int round)
{
    GameMode = 1;
    GameInProgress = 1;
    play::ResetGame();
    play::TheGame.level = level;
    play::TheGame.round = round;
    play::ApplyLevelRules();
    // Alt+S and F2 reach this game through the command hooks.
    CommandHooks saved = Hooks;
    Hooks.AddToScore = AddPoints;
    Hooks.EndRunningGame = EndGame;
    while (!QuitRequested && GameMode) {
        play::PlayRound();
        if (play::TheRound.roundFailed || QuitRequested) break;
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
    Hooks.AddToScore = saved.AddToScore;
    Hooks.EndRunningGame = saved.EndRunningGame;
    GameInProgress = 0;
    GameMode = 0;
}

replay::PlaybackResult PlayRecording(const replay::Recording& recording, bool realPace)
{
    if (recording.startKind == replay::StartKind::FrontEndGame) {
        // As the front end leaves things when it starts a game: the snow on, the pointer hidden.
        GameMode = 1;
        GameInProgress = 1;
        PointerShown = 0;
        display::SnowActive = 1;
        screens::PrepareGameStart();
        replay::BeginPlayback(recording, realPace);
        screens::PlayGameRoundsFrom(recording.startLevel);
        GameInProgress = 0;
        GameMode = 0;
        display::SnowActive = 0;
    } else {
        replay::BeginPlayback(recording, realPace);
        PlayFromRound(recording.startLevel, recording.startRound);
    }
    return replay::EndPlayback();
}

int RunProgram(const StartOptions& options)
{
    // SIGINT and SIGTERM close the program from its very first moment: the warnings below are dialogs
    // whose loops end on them as every loop of the game does.
    platform::InstallCloseOnSignals();

    // 1. Single instance: the marker "tdr95". A marker that cannot be made at all skips the check. A
    //    headless timedemo shows nothing and stores nothing (its settings are read, never written), so it
    //    takes no marker and runs beside a game being played.
    StartRefused = false;
    const bool besideAGame = options.headless && options.timedemo;
    if (!besideAGame) {
        platform::InstanceMarker* marker = nullptr;
        platform::InstanceResult instance = platform::CreateInstanceMarker(kInstanceMarkerName, &marker);
        if (instance == platform::InstanceResult::AlreadyRunning) {
            platform::ShowMessageBox("Warning...", "Tundrop is already running, this instance will terminate.",
                                     platform::MessageBoxIcon::Stop, platform::MessageBoxButtons::Ok, false);
            StartRefused = true;
            return 0;
        }
        InstanceMarker = marker;
    }

    // 2. The current song starts as the choice screen's.
    audio::currentSong = "qrx_ttl.mid";

    // 3. The window class: our window procedure; the hourglass, icon and brush are the platform's.
    // 4. The main window, full screen, topmost. No message when it cannot be made. Its renderer follows
    //    the stored "Hardware Acceleration" setting; it is made in a window at once when --window or the
    //    stored window mode asks for one, so a windowed start never shows full screen first.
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

    // 5. Display device, with its six steps; a failure has been reported by then. The program's own
    //    pictures (the palette "ALL2") are registered first.
    display::RegisterProgramPictures();
    if (!display::SetUpDisplay()) {
        return AbortStartup();
    }

    // 6. Settings: the stored settings and the score table from the registry.
    settings::LoadSettings(!besideAGame);
    // The window mode: --window starts in one and is kept, as Alt+Enter's choice is.
    if (options.windowed && !settings::Settings.windowed && !besideAGame) {
        settings::Settings.windowed = 1;
        settings::SaveSettings();
    }
    platform::SetWindowed(settings::Settings.windowed != 0);
    //    A damaged settings file, or settings that cannot be saved, is told once, in the game's message dialog.
    ui::TellSettingsNotice();

    // 7. Empty all 400 entries of the image catalogue.
    display::FreeAllImageSlots();

    // 8. The graphics and sound libraries ("TDRgr95.zip", "tdrsnd95.zip"), with their messages when missing.
    display::LoadResourceLibraries();

    // 9. The pointer picture "SMOUSE" into image 300, black transparent.
    display::LoadImageSlot(display::kPointerImage, "SMOUSE");

    // 10. The level set "default.tdr" and musicFolder (the folder of the songs, with a trailing separator),
    //     found through the data search path: the player's copy of the set before the installed one.
    audio::musicFolder = DataFolderFor(audio::currentSong);
    levels::SetText(levels::Set.path, levels::kPathLength, DefaultSetPath().c_str());

    // 11. LoadRound for level 1, round 1.
    levels::Set.currentLevel = 1;
    levels::Set.currentRound = 1;
    levels::LoadRound();

    // 12. Keyboard focus to the main window.
    platform::FocusMainWindow();

    // 13. Sound device: StartSoundDevice, which also starts its primary buffer looping.
    audio::StartSoundDevice();

    // 14. MIDI stream: OpenMusicStream ("Bad Device ID", "Invalid Parameter" or "No Memory" when it fails).
    audio::OpenMusicStream();

    // 15. Force-feedback library and, when it is bound completely, the probe of ports 1-4.
    if (forcefeedback::BindForceFeedback()) forcefeedback::ProbeStick(g_stickBlock);

    // 16. SetMusicVolume with the MIDIVolume setting.
    audio::SetMusicVolume(settings::Settings.midiVolume);

    // 17. The click sound: slot 36 "BUTTON".
    audio::LoadSoundSlot(audio::kSlotButton, "BUTTON");

    // 18. PlayIntro: the maker's logo. 19. ChooseMode: sets GameMode, EditorMode or QuitRequested.
    //     `--round` goes straight to its round instead.
    bool straightIntoAGame = options.roundLevel != 0 || options.recordPath != nullptr || options.recording != nullptr;
    if (!straightIntoAGame) {
        screens::PlayIntro();
        screens::ChooseMode();
    }

    // 20. Clear all sprites and present a frame if due.
    display::ClearAllSprites();
    display::PresentIfDue();

    // 21. Unless quitting: LoadCatalogue, then LoadEffectSet.
    if (!QuitRequested) {
        display::LoadCatalogue();
        audio::LoadEffectSet();
    }

    // 22. Mode loop: RunGameFrontEnd while GameMode, StartConstructionSet while EditorMode, until
    //     QuitRequested. `--round` plays from that round instead and the program ends with the game.
    //     A recorded game is played from its round, on the simulated clock, and the program ends with it.
    if (options.recording != nullptr && !QuitRequested) {
        auto start = std::chrono::steady_clock::now();
        LastPlayback = PlayRecording(*options.recording, !options.timedemo);
        LastPlaybackSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QuitRequested = 1;
    } else if (options.recordPath != nullptr && !QuitRequested) {
        int level = options.roundLevel != 0 ? options.roundLevel : 1;
        int round = options.roundLevel != 0 ? options.roundRound : 1;
        std::string error;
        if (replay::BeginRecording(options.recordPath, levels::Set.path, level, round, true, &error)) {
            PlayFromRound(level, round);
            if (!replay::EndRecording(&error)) std::fprintf(stderr, "tdr95: %s\n", error.c_str());
        } else {
            std::fprintf(stderr, "tdr95: %s\n", error.c_str());
        }
        QuitRequested = 1;
    } else if (options.roundLevel != 0 && !QuitRequested) {
        PlayFromRound(options.roundLevel, options.roundRound);
        QuitRequested = 1;
    } else {
        RunModeLoop();
    }

    RunExitSequence();
    return 0;
}

void (*ConstructionSet)() = editor::StartConstructionSet;

void RunModeLoop()
{
    while ((GameMode || EditorMode) && !QuitRequested) {
        if (GameMode) screens::RunGameFrontEnd();
        if (EditorMode && !QuitRequested) {
            if (ConstructionSet != nullptr) {
                ConstructionSet();
            } else {
                // Without the Construction Set the choice is offered again.
                EditorMode = 0;
                screens::ChooseMode();
            }
        }
    }
}

void RunExitSequence()
{
    // 1. The farewell voice: slot 2 "vc22", PlayVoice.
    audio::LoadSoundSlot(audio::kSlotIntro, "vc22");
    audio::PlayVoice(audio::kSlotIntro);

    // 2. A black frame, waiting for the flip.
    if (display::BackBuffer != nullptr) {
        platform::FillSurface(display::BackBuffer, nullptr, 0);
        platform::Flip();
    }

    // 3. If the force-feedback library is bound, close the stick, whether or not the probe found one.
    if (forcefeedback::ForceFeedbackBound) forcefeedback::CloseStick();

    // 4. ShutDown. The farewell voice is let finish first (at most 3 s): released at once, it would
    //    never be heard.
    audio::WaitForSlotToEnd(audio::kSlotIntro, 3000);
    ShutDown();

    // 5. ReleaseForceFeedback: after the display, sounds, music and libraries; no force call after it.
    forcefeedback::ReleaseForceFeedback();
    toptally::ReleaseToptally();

    // 6. The quit message with code 0.
    platform::PostQuitMessage(0);
}

void ShutDown()
{
    // 1. The display: primary surface (with its back buffer), every catalogue surface, the background,
    //    the palette, the display object.
    if (platform::DisplayExists()) {
        platform::ReleasePrimarySurface();
        display::BackBuffer = nullptr;
        display::FreeAllImageSlots();
        display::FreeBackgroundPicture();
        platform::ReleaseDisplayPalette();
        platform::ReleaseDisplay();
    }

    // 2. Close the help file "VODEVO95.rez".
    ui::CloseHelpFile();

    // 3. ReleaseAllSounds: every slot, then the sound device.
    audio::ReleaseAllSounds();

    // 4. CloseMusic: the stream stopped (at most 2000 ms for its buffers), its buffers, the stream and the
    //    stop event released.
    audio::CloseMusic();

    // 5. The libraries and the instance marker.
    if (GraphicsLibrary != nullptr) {
        platform::FreeModule(GraphicsLibrary);
        GraphicsLibrary = nullptr;
    }
    if (SoundLibrary != nullptr) {
        platform::FreeModule(SoundLibrary);
        SoundLibrary = nullptr;
    }
    if (InstanceMarker != nullptr) {
        platform::CloseInstanceMarker(InstanceMarker);
        InstanceMarker = nullptr;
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
