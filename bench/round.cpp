// A round of the default set in play: one whole tick (status animation, the frame composed and flipped,
// input, Nibbet's hop, the frame pump) on the simulated clock, so the 55 ms pacing costs nothing and
// only the work is measured; and the board's set-up, with and without the assembly's 71 frames.
// Headless (SDL's dummy video driver), with the generated pictures.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "game/board/board.h"
#include "game/board/setup.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "game/shell/window_proc.h"
#include "platform/storage/libraries.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/window.h"

namespace {

bool SetUpGame()
{
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    ready = 0;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!platform::CreateMainWindow("bench", shell::WindowProcedure) || !display::SetUpDisplay()) return false;
    std::string gamedir = TDR_GAMEDIR;
    frame::GraphicsLibrary = platform::LoadResourceLibrary((gamedir + "/TDRgr95.zip").c_str());
    if (frame::GraphicsLibrary == nullptr) return false;
    platform::UseSimulatedClock(true, 1000);
    display::LoadCatalogue();
    levels::SetText(levels::Set.path, levels::kPathLength, (gamedir + "/default.tdr").c_str());
    settings::Settings.soundAllowed = 0;
    settings::Settings.midiAllowed = 0;
    settings::Settings.fullFrameRate = 1;  // a frame composed every tick: the dearer case
    frame::GameMode = 1;
    ready = 1;
    return true;
}

void StartRound()
{
    play::ResetGame();
    play::TheGame.lives = 1000000;
    frame::Run(play::StartRound());
}

// Nibbet hops to and fro between two tessels for ever: each tick is a hop's step or a landing.
void BM_RoundTick(benchmark::State& state)
{
    if (!SetUpGame()) {
        state.SkipWithError("no display or pictures");
        return;
    }
    StartRound();
    int parity = 0;
    for (auto _ : state) {
        if (!play::TheNibbet.hopping) {
            frame::Input.keyDown = parity ? platform::kKeyNumpad1 : platform::kKeyNumpad9;
            parity ^= 1;
        }
        frame::Run(play::Tick());
    }
    frame::Run(play::EndRound());
}
BENCHMARK(BM_RoundTick)->Unit(benchmark::kMicrosecond);

// The same tick with all six creature slots busy: three snow balls, the chaser, the seal and both Icys in
// mid-move, put back to that moment before every tick (so none rolls off, and none reaches Nibbet).
void BM_RoundTickEveryCreature(benchmark::State& state)
{
    if (!SetUpGame()) {
        state.SkipWithError("no display or pictures");
        return;
    }
    play::ResetGame();
    play::TheGame.lives = 1000000;
    play::TheGame.round = 4;  // both Icys come from round 3
    frame::Run(play::StartRound());
    const board::Board& b = board::TheBoard;
    auto busy = [](int slot, int x, int y, int state, int px, int py, int picture) {
        play::CreatureSlot& c = play::Creatures.slot[slot];
        c = play::CreatureSlot{1, 1, state, picture, x, y, 0, 5};
        play::ShowOnBoard(play::SlotSprite(slot), px, py, picture);
    };
    for (int s = 1; s <= 3; ++s) {
        levels::Cell start = b.ballStart[(s - 1) % (b.ballStarts > 0 ? b.ballStarts : 1)];
        busy(s, start.x + 1, start.y + 1, 2, 132 + 30 * start.x, 34 + 38 * start.y, 41);
    }
    play::Creatures.chaserActive = 1;
    play::Creatures.chaserMidHop = 1;
    busy(play::kSealSlot, b.ballStart[0].x - 1, b.ballStart[0].y + 1, 1, 130 + 30 * b.ballStart[0].x,
         34 + 38 * b.ballStart[0].y, 11);
    busy(play::kLeftIcySlot, b.leftIcyStart.x + 2, b.leftIcyStart.y, 1, 114 + 30 * b.leftIcyStart.x,
         108 + 38 * b.leftIcyStart.y, 26);
    busy(play::kRightIcySlot, b.rightIcyStart.x - 2, b.rightIcyStart.y, 1, 130 + 30 * b.rightIcyStart.x,
         102 + 38 * b.rightIcyStart.y, 32);
    play::CreatureState creatures = play::Creatures;
    display::SpriteRecord sprites[display::kSpriteCount];
    for (int n = 0; n < display::kSpriteCount; ++n) sprites[n] = display::Sprites[n];
    int lives = play::TheGame.lives;
    for (auto _ : state) {
        play::Creatures = creatures;
        for (int s = 1; s <= play::kCreatureSlots; ++s) {
            display::Sprites[play::SlotSprite(s)] = sprites[play::SlotSprite(s)];
            display::Sprites[play::BehindSprite(s)] = sprites[play::BehindSprite(s)];
        }
        play::TheRound.hit = 0;
        frame::Run(play::Tick());
    }
    state.counters["lives_lost"] = lives - play::TheGame.lives;  // 0: no tick ran a hit's sequence
    frame::Run(play::EndRound());
}
BENCHMARK(BM_RoundTickEveryCreature)->Unit(benchmark::kMicrosecond);

void BM_BuildBoard(benchmark::State& state)
{
    if (!SetUpGame()) {
        state.SkipWithError("no display or pictures");
        return;
    }
    levels::Set.currentLevel = 1;
    levels::Set.currentRound = 1;
    levels::LoadRound();
    for (auto _ : state) board::BuildBoard({});
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMicrosecond);

void BM_SetUpRoundWithAssembly(benchmark::State& state)
{
    if (!SetUpGame()) {
        state.SkipWithError("no display or pictures");
        return;
    }
    levels::Set.currentLevel = 1;
    levels::Set.currentRound = 1;
    levels::LoadRound();
    for (auto _ : state) frame::Run(board::SetUpRound({}, 0));
}
BENCHMARK(BM_SetUpRoundWithAssembly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
