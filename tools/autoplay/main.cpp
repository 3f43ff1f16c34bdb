// autoplay [SET]: proves on the board model that every round of a level set (default.tdr in the current
// folder when none is given) can be cleared under its level's rules, and prints each round's hops.
// Exits 1 when a round cannot be cleared.
//
// autoplay --measure [--pictures ARCHIVE] [SET]: plays every round in the round loop itself, headless,
// and prints the table of docs/LEVELS.md: how long Nibbet survives standing still on his start (the
// shortest time to the first life lost, the shortest time from a respawn to the next loss, and the
// median time to the fourth, over kSeeds moments of the game's random sequence) and what the auto-player needs to clear the round (the median game time, hops
// and rides of kGames games, and the lives they lost together). Exits 1 when the auto-player does not
// clear a round in one of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board/board.h"
#include "game/board/setup.h"
#include "game/display/bitmaps.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/levels/levelset.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/shell/window_proc.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tools/autoplay/measure.h"
#include "tools/autoplay/planner.h"

namespace {

constexpr int kSeeds = 5;                     // moments of the random sequence a standing start is tried at
constexpr int kGames = 3;                     // games of the auto-player per round (at the first kGames seeds)
constexpr int kStandingLimitMs = 180 * 1000;  // a standing start is watched this long
constexpr int kPlayLimitMs = 60 * 60 * 1000;  // the auto-player is given this long per round

int Prove(const std::string& path)
{
    levels::SetText(levels::Set.path, levels::kPathLength, path.c_str());
    int failures = 0;
    for (int level = 1; level <= levels::kLevels; ++level) {
        play::SceneRules scene = play::RulesOfScene(play::SceneOfLevel(level));
        for (int round = 1; round <= levels::kRoundsPerLevel; ++round) {
            levels::Set.currentLevel = level;
            levels::Set.currentRound = round;
            levels::LoadRound();
            board::BuildBoard(board::LevelRules{scene.jumpTwice, scene.changeBack});
            autoplay::Model model = autoplay::ModelOfCurrentRound();
            model.x = board::TheBoard.nibbetStart.x;
            model.y = board::TheBoard.nibbetStart.y;
            autoplay::Solution s = autoplay::Solve(model);
            std::printf("level %d round %d (%s%s): ", level, round, scene.jumpTwice ? "jump twice" : "jump once",
                        scene.changeBack ? ", change back" : "");
            if (s.cleared) {
                std::printf("cleared in %zu hops, %d rides: %s\n", s.moves.size(), s.rides, s.moves.c_str());
            } else {
                std::printf("NOT cleared: %s\n", s.why.c_str());
                failures += 1;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}

platform::ModuleHandle LoadPictures(const std::string& asked, const char* program)
{
    if (!asked.empty()) return platform::LoadResourceLibrary(asked.c_str());
    std::error_code error;
    std::filesystem::path beside = std::filesystem::absolute(program, error).parent_path() / "gamedir" / "TDRgr95.zip";
    if (!error && std::filesystem::exists(beside, error)) return platform::LoadResourceLibrary(beside.c_str());
    return platform::LoadResourceLibrary("TDRgr95.dll");
}

// A round started as a game started there would be, with the game's default settings and options and
// the random sequence at `seed`.
bool StartRound(int level, int round, unsigned seed)
{
    settings::Settings = settings::GameSettings{};
    settings::Settings.soundAllowed = 0;
    settings::Settings.midiAllowed = 0;
    frame::ResetRunState();
    frame::RndState = seed;
    frame::GameMode = 1;
    frame::GameInProgress = 1;
    display::ClearAllSprites();
    play::ResetGameAt(level, round);
    return frame::Run(play::StartRound());
}

// Ends a measured round without its closing sequence (which would wait at a dialog after the last one).
void EndRound()
{
    board::TheBoard.tesselsToChange = std::max(board::TheBoard.tesselsToChange, 1);
    frame::Run(play::EndRound());
}

std::string Seconds(int ms) { return ms < 0 ? "-" : std::to_string((ms + 500) / 1000); }

int Measure(const std::string& path, const std::string& pictures, const char* program)
{
    // Headless: the display exists only in memory, and nothing waits for real time.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::UseSimulatedClock(true, 1000);
    if (!platform::CreateMainWindow("autoplay", shell::WindowProcedure)) {
        std::fprintf(stderr, "autoplay: no window\n");
        return 2;
    }
    display::RegisterProgramPictures();
    if (!display::SetUpDisplay()) {
        std::fprintf(stderr, "autoplay: no display to draw on\n");
        return 2;
    }
    frame::GraphicsLibrary = LoadPictures(pictures, program);
    if (frame::GraphicsLibrary == nullptr) {
        std::fprintf(stderr, "autoplay: cannot find the graphics library TDRgr95.zip (use --pictures)\n");
        return 2;
    }
    display::LoadCatalogue();
    levels::SetText(levels::Set.path, levels::kPathLength, path.c_str());

    std::printf(
        "| Level | Round | Tessels | Standing still: first life lost (s) | shortest life (s) | "
        "all 4 lost (s) | Auto-player: time (s) | hops | rides | lives lost in %d games |\n",
        kGames);
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    int failures = 0;
    for (int level = 1; level <= levels::kLevels; ++level) {
        for (int round = 1; round <= levels::kRoundsPerLevel; ++round) {
            std::vector<int> firstLoss, allLost;
            int shortestLife = kStandingLimitMs;
            int tessels = 0;
            for (int seed = 1; seed <= kSeeds; ++seed) {
                if (!StartRound(level, round, static_cast<unsigned>(seed))) {
                    std::fprintf(stderr, "autoplay: level %d round %d does not start\n", level, round);
                    return 2;
                }
                tessels = board::TheBoard.tesselCount;
                autoplay::StandingStill s = autoplay::MeasureStandingStill(kStandingLimitMs);
                EndRound();
                firstLoss.push_back(s.firstLossMs < 0 ? kStandingLimitMs : s.firstLossMs);
                if (s.shortestLifeMs >= 0) shortestLife = std::min(shortestLife, s.shortestLifeMs);
                allLost.push_back(s.allLostMs < 0 ? kStandingLimitMs : s.allLostMs);
            }
            std::sort(allLost.begin(), allLost.end());
            int shortest = *std::min_element(firstLoss.begin(), firstLoss.end());
            int median = allLost[allLost.size() / 2];

            std::vector<int> ms, hops, rides;
            int livesLost = 0, uncleared = 0;
            for (int game = 1; game <= kGames; ++game) {
                StartRound(level, round, static_cast<unsigned>(game));
                autoplay::PlayFigures p = autoplay::MeasurePlay(kPlayLimitMs);
                EndRound();
                ms.push_back(p.ms);
                hops.push_back(p.hops);
                rides.push_back(p.rides);
                livesLost += p.livesLost;
                if (!p.cleared) uncleared += 1;
            }
            for (std::vector<int>* v : {&ms, &hops, &rides}) std::sort(v->begin(), v->end());
            if (uncleared > 0) failures += 1;
            std::string limit = ">" + Seconds(kStandingLimitMs);
            std::string notCleared = uncleared > 0 ? " (" + std::to_string(uncleared) + " not cleared)" : "";
            std::printf("| %d | %d | %d | %s | %s | %s | %s%s | %d | %d | %d |\n", level, round, tessels,
                        shortest >= kStandingLimitMs ? limit.c_str() : Seconds(shortest).c_str(),
                        shortestLife >= kStandingLimitMs ? limit.c_str() : Seconds(shortestLife).c_str(),
                        median >= kStandingLimitMs ? limit.c_str() : Seconds(median).c_str(),
                        Seconds(ms[kGames / 2]).c_str(), notCleared.c_str(), hops[kGames / 2], rides[kGames / 2],
                        livesLost);
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bool measure = false;
    std::string pictures;
    std::string path = "default.tdr";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--measure") == 0) {
            measure = true;
        } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
            pictures = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: autoplay [--measure [--pictures ARCHIVE]] [SET]\n");
            return 2;
        } else {
            path = argv[i];
        }
    }
    if (!measure) return Prove(path);
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    return Measure(error ? path : full.string(), pictures, argv[0]);
}
