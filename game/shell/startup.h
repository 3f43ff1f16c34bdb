// The program's run from start to end: start-up in its fixed order, the mode loop, the exit sequence and
// ShutDown. Game thread.
#pragma once

#include <string>

#include "game/frame/loop.h"
#include "game/replay/replay.h"

namespace shell {

// Fixed names of the program.
constexpr const char* kWindowTitle = "Tundrop for Windows 95";
constexpr const char* kInstanceMarkerName = "tdr95";
constexpr const char* kDefaultSetFile = "default.tdr";  // the level set the game starts with

// What the command line asked for. `tdr95 --round LEVEL ROUND` starts straight into that round of the
// default set (level 1..8, round 1..4) after start-up, instead of the screens of the front end; the
// game then goes on through the following rounds while they are won and the program ends with it.
// `--record FILE` records the game (from round 1 of level 1, or from `--round`) into FILE; `--play FILE`
// shows a recorded game at its pace, `--timedemo FILE` plays it as fast as it can and prints its figures;
// `--headless` shows no window.
struct StartOptions {
    int roundLevel = 0;  // 0: the normal start
    int roundRound = 0;
    int windowed = 0;  // --window: start in a window (and keep that in the settings)
    const char* recordPath = nullptr;
    const char* playPath = nullptr;
    bool timedemo = false;
    bool headless = false;
    const replay::Recording* recording = nullptr;  // the file of --play or --timedemo, loaded and checked
};

// The default level set's path: the first "default.tdr" of the data search path (the player's copy before
// the installed set), else where the player's copy would be made. Start-up makes it Set.path.
std::string DefaultSetPath();

// The playback of the last --play or --timedemo, and its wall time in seconds.
extern replay::PlaybackResult LastPlayback;
extern double LastPlaybackSeconds;
// Set when the last RunProgram ended at the single-instance check (another copy runs): nothing was played.
extern bool StartRefused;

// Reads the command line into `options`. False (with `error` naming the problem) for anything but the
// options above and "--window", each at most once, in any order, with numbers in range; --record excludes --play and --timedemo.
bool ParseCommandLine(int argc, const char* const* argv, StartOptions* options, const char** error);

// The whole program: start-up, mode loop, exit. Returns 0 in every case.
int RunProgram(const StartOptions& options = {});

// A game that starts at (level, round) without the front end's screens: the level's rules from its
// number, the rounds played while they are won. Ends with frame::GameMode off.
frame::Task<> PlayFromRound(int level, int round);

// Plays a recorded game back through the loop it was recorded in (a round's or the front end's game) and
// returns how the playback ended. `realPace`: shown at its pace, else as fast as it can.
frame::Task<replay::PlaybackResult> PlayRecording(const replay::Recording* recording, bool realPace);

// Releases everything start-up acquired, in order: display (primary surface, catalogue, palette, display
// object), help file, sounds, music stream, libraries and the instance marker. Safe to call twice.
void ShutDown();

// A display step failed: ShutDown, then "DirectDraw Init FAILED" (caption " ") over the main window, then
// the window is destroyed. Returns 0.
int AbortStartup();

// After the mode loop: farewell voice, a black frame, the force-feedback stick closed, ShutDown, the
// force-feedback library released, the quit message posted.
void RunExitSequence();

// The mode loop: the game front end while frame::GameMode is set, the Construction Set while frame::EditorMode is set,
// switching as they clear one flag and set the other, until frame::QuitRequested or neither flag is set.
frame::Task<> RunModeLoop();

// Everything from the intro to the end of the mode loop (or the game of --round, --record, --play), as the
// bottom screen state of the frame loop; RunProgram runs it with frame::Run.
frame::Task<> RunScreens(StartOptions options);

// The Construction Set's entry (its start dialog, then the editor): editor::StartConstructionSet. Tests
// may replace it; null offers the Game / Construction Set choice again.
extern frame::Task<> (*ConstructionSet)();

}  // namespace shell
