// One edit in the Construction Set and what follows it before the next frame: the tool's rule, the
// history entry, the rule-break check and the rebuild of every board sprite. The goal: under 2 ms, so
// editing never stutters. Measured on a busy round (every place a tessel or a perch, 10 birds, 9 snow
// balls), where the rebuild and the checks have the most to do; the tool toggles one tessel between
// two kinds so every iteration is a real change.
#include <benchmark/benchmark.h>

#include "game/editor/checks.h"
#include "game/editor/editor.h"
#include "game/editor/history.h"
#include "game/editor/tools.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"

namespace {

void BusyRound()
{
    levels::RoundLayout& layout = levels::Layout;
    editor::ClearLayout(layout);
    for (int y = 1; y <= levels::kRows; ++y)
        for (int x = 0; x < levels::kColumns; ++x)
            if (levels::IsPlace(x, y)) levels::SetLayoutCell(layout, x, y, '.');
    layout.ballStarts = levels::kMaxBallStarts;
    for (int n = 0; n < layout.ballStarts; ++n) layout.ballStart[n] = {2 * n + 1, 2};
    layout.birdCount = levels::kMaxBirds;
    for (int n = 0; n < layout.birdCount; ++n) layout.birds[n] = {{2 * n + 1, 4}, 'G', {2 * n + 1, 6}};
    layout.startNibbet = {5, 2};
    layout.leftIcyStart = {1, 10};
    layout.rightIcyStart = {39, 10};
    editor::MarkPerches(layout);
    editor::ResetHistory();
}

void EditAndRebuild(benchmark::State& state)
{
    frame::EditorMode = 1;
    BusyRound();
    int tool = editor::kToolTessel;
    for (auto _ : state) {
        levels::RoundLayout before = levels::Layout;
        tool = tool == editor::kToolTessel ? editor::kToolHalfTessel : editor::kToolTessel;
        editor::ToolOutcome outcome = editor::PlaceWithTool(levels::Layout, tool, {20, 7});
        editor::RecordEdit(before);
        std::string breaks = editor::NewRuleBreaks(before, levels::Layout);
        editor::RebuildBoardSprites();
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(breaks);
    }
    frame::EditorMode = 0;
}
BENCHMARK(EditAndRebuild)->Unit(benchmark::kMicrosecond);

void RebuildOnly(benchmark::State& state)
{
    frame::EditorMode = 1;
    BusyRound();
    for (auto _ : state) editor::RebuildBoardSprites();
    frame::EditorMode = 0;
}
BENCHMARK(RebuildOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
