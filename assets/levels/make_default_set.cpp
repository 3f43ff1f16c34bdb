// Generates default.tdr, the set of 32 rounds the game starts with, from the table of rounds below.
// Each round is built from a few board shapes (pyramids, diamonds, blocks, rings, islands) laid on the
// lattice of places (column + row odd), with a rule for where Nibbet, the Icys, the snow balls and the
// birds start; the result is written with the game's own SaveRound order. The set is checked with the
// same checks as `tdrtool validate` before it is written: a round that breaks one fails the build.
//
// Usage: make_default_set OUTPUT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/validate.h"

namespace {

using levels::Cell;
using levels::RoundLayout;

struct Builder {
    RoundLayout layout;

    Builder()
    {
        for (auto& row : layout.lines) {
            for (int x = 0; x < levels::kColumns; ++x) row[x] = ' ';
            row[levels::kColumns] = '\0';
        }
    }

    char At(int x, int y) const { return levels::LayoutCell(layout, x, y); }
    bool Tessel(int x, int y) const
    {
        char c = At(x, y);
        return c == '.' || c == '/' || c == '+';
    }

    void Put(int x, int y, char code = '.')
    {
        if (levels::IsPlace(x, y)) levels::SetLayoutCell(layout, x, y, code);
    }
    void Clear(int x, int y) { levels::SetLayoutCell(layout, x, y, ' '); }

    // Rows y0..y1, each the places of columns from(y)..to(y).
    void Rows(int y0, int y1, const std::function<int(int)>& from, const std::function<int(int)>& to)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = from(y); x <= to(y); ++x) Put(x, y);
    }
    void Pyramid(int apexX, int apexY, int height)
    {
        Rows(
            apexY, apexY + height - 1, [=](int y) { return apexX - (y - apexY); },
            [=](int y) { return apexX + (y - apexY); });
    }
    void Diamond(int cx, int cy, int radius)
    {
        Rows(
            cy - radius, cy + radius, [=](int y) { return cx - (radius - std::abs(y - cy)); },
            [=](int y) { return cx + (radius - std::abs(y - cy)); });
    }
    void Block(int x0, int x1, int y0, int y1)
    {
        Rows(
            y0, y1, [=](int) { return x0; }, [=](int) { return x1; });
    }
    void Hole(int x0, int x1, int y0, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Clear(x, y);
    }
    // Turns some tessels into another kind by a fixed pattern (period `every`, phase `phase`). Places have
    // an odd x * 7 + y * 13, so halving it first keeps even periods from missing every place.
    void Sprinkle(char code, int every, int phase)
    {
        for (int y = 1; y <= levels::kRows; ++y)
            for (int x = 0; x < levels::kColumns; ++x)
                if (Tessel(x, y) && ((x * 7 + y * 13) / 2 + phase) % every == 0) Put(x, y, code);
    }

    std::vector<Cell> RowTessels(int y) const
    {
        std::vector<Cell> cells;
        for (int x = 0; x < levels::kColumns; ++x)
            if (Tessel(x, y)) cells.push_back(Cell{x, y});
        return cells;
    }
    // Nibbet's start: of the tessels from which the first view of the round (scrolling on, the board
    // around him) leaves the status corners clear, the one nearest to (x, y), rows counting double (first
    // in reading order among equals). None: no start, which the set's check refuses.
    void StartNear(int x, int y)
    {
        Cell best;
        int bestDistance = 1 << 30;
        for (int cy = 1; cy <= levels::kRows; ++cy) {
            for (int cx = 0; cx < levels::kColumns; ++cx) {
                int distance = std::abs(cx - x) + 2 * std::abs(cy - y);
                if (!Tessel(cx, cy) || distance >= bestDistance) continue;
                RoundLayout trial = layout;
                trial.startNibbet = Cell{cx, cy};
                if (!levels::StatusCornerClashes(trial, true).empty()) continue;
                bestDistance = distance;
                best = Cell{cx, cy};
            }
        }
        layout.startNibbet = best;
    }

    // A snow ball dropping onto `from` can reach `cell` (balls only roll down, one column aside a row).
    static bool BallReaches(Cell from, Cell cell)
    {
        return cell.y > from.y && std::abs(cell.x - from.x) <= cell.y - from.y;
    }

    // `count` snow-ball starts spread over the tessels of the top rows, never on Nibbet's start; with
    // `clearOfStart` only where no ball rolling down can reach his start, so that standing still there is
    // safe from every ball (the chaser still comes).
    void Balls(int count, bool clearOfStart = false)
    {
        // Starts placed before (BallOverStart) stay first; the others spread over the candidates.
        int placed = layout.ballStarts;
        auto taken = [&](Cell c) {
            for (int n = 0; n < placed; ++n)
                if (layout.ballStart[n].x == c.x && layout.ballStart[n].y == c.y) return true;
            return false;
        };
        std::vector<Cell> candidates;
        Cell start = layout.startNibbet;
        for (int y = 1; y <= levels::kRows && static_cast<int>(candidates.size()) < count - placed + 1; ++y)
            for (Cell c : RowTessels(y)) {
                if (c.x == start.x && c.y == start.y) continue;
                if (clearOfStart && BallReaches(c, start)) continue;
                if (taken(c)) continue;
                candidates.push_back(c);
            }
        int n = std::min<int>(count - placed, static_cast<int>(candidates.size()));
        for (int i = 0; i < n; ++i) {
            std::size_t pick =
                candidates.size() * static_cast<std::size_t>(2 * i + 1) / static_cast<std::size_t>(2 * n);
            layout.ballStart[placed + i] = candidates[pick];
        }
        layout.ballStarts = placed + n;
    }
    // A snow-ball start two rows straight above Nibbet's start (when a tessel is there): standing still,
    // every other ball from it rolls onto him. For the last round; call before Balls.
    void BallOverStart()
    {
        Cell start = layout.startNibbet;
        if (Tessel(start.x, start.y - 2)) layout.ballStart[layout.ballStarts++] = Cell{start.x, start.y - 2};
    }

    // The Icys on the left- and rightmost tessels of the lowest row holding at least two.
    void Icys()
    {
        for (int y = levels::kRows; y >= 1; --y) {
            std::vector<Cell> cells = RowTessels(y);
            if (cells.size() < 2) continue;
            layout.leftIcyStart = cells.front();
            layout.rightIcyStart = cells.back();
            return;
        }
    }

    // A bird perched on the empty place beside the left or right end of row y, landing on `stop`.
    void Bird(char type, int y, bool left, Cell stop)
    {
        std::vector<Cell> cells = RowTessels(y);
        Cell end = left ? cells.front() : cells.back();
        int x = end.x + (left ? -1 : 1);
        for (int dy : {-1, 1}) {
            if (levels::IsPlace(x, y + dy) && At(x, y + dy) == ' ') {
                levels::BirdPlacement& bird = layout.birds[layout.birdCount++];
                bird.perch = Cell{x, y + dy};
                bird.kind = type;
                bird.landing = NearTessel(stop.x, stop.y);
                Put(x, y + dy, '*');
                return;
            }
        }
        AddBird(type, Cell{x, y}, stop);  // no free place right beside the end: the nearest one
    }
    // The tessel nearest to (x, y) (first in reading order among equals).
    Cell NearTessel(int x, int y) const
    {
        Cell best;
        int bestDistance = 1 << 30;
        for (int cy = 1; cy <= levels::kRows; ++cy)
            for (int cx = 0; cx < levels::kColumns; ++cx)
                if (Tessel(cx, cy) && std::abs(cx - x) + std::abs(cy - y) < bestDistance) {
                    bestDistance = std::abs(cx - x) + std::abs(cy - y);
                    best = Cell{cx, cy};
                }
        return best;
    }
    // The empty place nearest to (x, y) from which a hop reaches a tessel: where a bird can perch.
    Cell NearPerch(int x, int y) const
    {
        Cell best;
        int bestDistance = 1 << 30;
        for (int cy = 1; cy <= levels::kRows; ++cy) {
            for (int cx = 0; cx < levels::kColumns; ++cx) {
                if (!levels::IsPlace(cx, cy) || At(cx, cy) != ' ') continue;
                bool beside = Tessel(cx - 1, cy - 1) || Tessel(cx + 1, cy - 1) || Tessel(cx - 1, cy + 1) ||
                              Tessel(cx + 1, cy + 1);
                if (beside && std::abs(cx - x) + std::abs(cy - y) < bestDistance) {
                    bestDistance = std::abs(cx - x) + std::abs(cy - y);
                    best = Cell{cx, cy};
                }
            }
        }
        return best;
    }
    // A bird perched near `perch`, landing on the tessel nearest `stop`.
    void AddBird(char type, Cell perch, Cell stop)
    {
        levels::BirdPlacement& bird = layout.birds[layout.birdCount++];
        bird.perch = NearPerch(perch.x, perch.y);
        bird.kind = type;
        bird.landing = NearTessel(stop.x, stop.y);
        Put(bird.perch.x, bird.perch.y, '*');
    }
};

struct RoundPlan {
    const char* title;  // for the documentation and the build log
    std::function<void(Builder&)> build;
};

// The 32 rounds, level by level. Levels 1 and 5 change a tessel with one landing; 2 and 6 need two
// landings; 3 and 7 undo a finished tessel that is landed on again; 4 and 8 do both (the rules belong to
// the levels, not to the set). Levels 1 to 3 and the first two rounds of level 4 fit the unscrolled
// screen (rows 1..7, columns 0..16, so that the score and the lives stay clear of the board drawn at its
// fixed place) and are marked so; the others are wider and scroll. Every round starts Nibbet where the
// first view leaves the status corners clear (StartNear): at most four rows above the bottom of the
// board, and with no tessel both three rows or more above him and four columns or more to his left
// (under the TARGET label). In levels 1 to 4 no snow ball can roll onto his start; later the balls
// start above him, in the last round one right above him. Within a level the rounds are roughly in the
// order of what they take the auto-player (autoplay --measure), so that the set grows harder without
// spikes.
std::vector<RoundPlan> Plans()
{
    return {
        // Level 1: first steps.
        {"Little pyramid",
         [](Builder& b) {
             b.Pyramid(8, 1, 5);
             b.StartNear(8, 1);
             b.Balls(1, true);
             b.Icys();
             b.Bird('R', 4, true, b.layout.startNibbet);
         }},
        {"Pyramid",
         [](Builder& b) {
             b.Pyramid(8, 1, 6);
             b.StartNear(7, 2);
             b.Balls(2, true);
             b.Icys();
             b.Bird('R', 5, false, b.layout.startNibbet);
         }},
        {"Diamond",
         [](Builder& b) {
             b.Diamond(6, 4, 3);
             b.Diamond(10, 4, 3);
             b.StartNear(6, 3);
             b.Balls(2, true);
             b.Icys();
             b.Bird('R', 4, true, Cell{10, 1});
             b.Bird('G', 4, false, Cell{6, 7});
         }},
        {"Tall pyramid",
         [](Builder& b) {
             b.Pyramid(8, 1, 7);
             b.StartNear(7, 3);
             b.Balls(2, true);
             b.Icys();
             b.Bird('R', 6, true, b.layout.startNibbet);
             b.Bird('G', 4, false, Cell{12, 6});
         }},
        // Level 2: two landings.
        {"Half done",
         [](Builder& b) {
             b.Pyramid(8, 1, 6);
             b.Sprinkle('/', 3, 0);
             b.StartNear(7, 2);
             b.Balls(2, true);
             b.Icys();
             b.Bird('R', 4, true, b.layout.startNibbet);
         }},
        {"Kite",
         [](Builder& b) {
             b.Diamond(8, 3, 2);
             b.Pyramid(8, 3, 5);
             b.Sprinkle('/', 4, 1);
             b.StartNear(7, 4);
             b.Balls(2, true);
             b.Icys();
             b.Bird('G', 6, false, b.layout.startNibbet);
         }},
        {"Slab",
         [](Builder& b) {
             b.Block(3, 14, 2, 7);
             b.StartNear(5, 3);
             b.Balls(3, true);
             b.Icys();
             b.Bird('R', 3, true, Cell{12, 7});
             b.Bird('R', 3, false, Cell{4, 7});
         }},
        {"Twin peaks",
         [](Builder& b) {
             b.Pyramid(4, 1, 5);
             b.Pyramid(12, 1, 5);
             b.Block(1, 15, 6, 6);
             b.StartNear(4, 2);
             b.Balls(3, true);
             b.Icys();
             b.Bird('G', 3, true, Cell{12, 1});
         }},
        // Level 3: careful, finished tessels turn back.
        {"Warning signs",
         [](Builder& b) {
             b.Pyramid(8, 1, 6);
             b.Sprinkle('+', 5, 2);
             b.Put(7, 2);
             b.StartNear(7, 2);
             b.Balls(2, true);
             b.Icys();
             b.Bird('R', 5, true, b.layout.startNibbet);
         }},
        {"Spotted diamond",
         [](Builder& b) {
             b.Diamond(8, 4, 3);
             b.Block(4, 12, 3, 5);
             b.Sprinkle('+', 4, 3);
             b.Put(6, 3);
             b.StartNear(6, 3);
             b.Balls(3, true);
             b.Icys();
             b.Bird('G', 5, false, Cell{8, 7});
         }},
        {"Two islands",
         [](Builder& b) {
             b.Diamond(4, 4, 3);
             b.Diamond(13, 4, 3);
             b.StartNear(3, 3);
             b.Balls(3, true);
             b.Icys();
             b.AddBird('G', Cell{8, 3}, Cell{11, 4});
             b.AddBird('G', Cell{10, 5}, Cell{5, 4});
         }},
        {"Ring",
         [](Builder& b) {
             b.Block(2, 14, 1, 7);
             b.Hole(6, 10, 3, 5);
             b.StartNear(4, 3);
             b.Balls(3, true);
             b.Icys();
             b.AddBird('G', Cell{8, 4}, Cell{3, 7});
             b.AddBird('R', Cell{9, 3}, Cell{13, 1});
         }},
        // Level 4: both rules; the boards grow wider than the screen.
        {"Mixed pyramid",
         [](Builder& b) {
             b.Pyramid(8, 1, 7);
             b.Sprinkle('/', 4, 0);
             b.Sprinkle('+', 7, 1);
             b.Put(7, 3);
             b.StartNear(7, 3);
             b.Balls(3, true);
             b.Icys();
             b.Bird('R', 6, true, b.layout.startNibbet);
             b.Bird('R', 6, false, b.layout.startNibbet);
         }},
        {"Zigzag",
         [](Builder& b) {
             b.Pyramid(4, 1, 5);
             b.Pyramid(12, 3, 5);
             b.StartNear(4, 3);
             b.Balls(3, true);
             b.Icys();
             b.Bird('G', 3, false, Cell{12, 3});
         }},
        {"Great pyramid",
         [](Builder& b) {
             b.Pyramid(20, 1, 8);
             b.Sprinkle('/', 5, 2);
             b.StartNear(20, 4);
             b.Balls(3, true);
             b.Icys();
             b.Bird('R', 7, true, b.layout.startNibbet);
             b.Bird('R', 7, false, b.layout.startNibbet);
         }},
        {"Chequer slab",
         [](Builder& b) {
             b.Block(2, 19, 2, 8);
             b.Hole(7, 8, 4, 5);
             b.Hole(13, 14, 4, 5);
             b.Sprinkle('+', 6, 0);
             b.Put(3, 4);
             b.StartNear(3, 4);
             b.Balls(4, true);
             b.Icys();
             b.Bird('R', 4, true, Cell{18, 8});
             b.Bird('G', 4, false, Cell{3, 8});
         }},
        // Level 5: the wide boards; three snow balls from here on.
        {"Diamond bar",
         [](Builder& b) {
             b.Diamond(21, 4, 3);
             b.Block(7, 35, 3, 5);
             b.StartNear(21, 3);
             b.Balls(3);
             b.Icys();
             b.Bird('G', 4, true, Cell{21, 7});
             b.Bird('G', 4, false, Cell{19, 7});
             b.Bird('R', 6, true, b.layout.startNibbet);
         }},
        {"Archipelago",
         [](Builder& b) {
             b.Diamond(6, 5, 4);
             b.Diamond(18, 5, 4);
             b.Diamond(30, 5, 4);
             b.StartNear(5, 5);
             b.Balls(5);
             b.Icys();
             b.AddBird('G', Cell{11, 4}, Cell{14, 5});
             b.AddBird('G', Cell{13, 6}, Cell{6, 4});
             b.AddBird('G', Cell{23, 4}, Cell{26, 5});
             b.AddBird('G', Cell{25, 6}, Cell{18, 4});
         }},
        {"Mountain range",
         [](Builder& b) {
             b.Pyramid(6, 1, 6);
             b.Pyramid(16, 2, 6);
             b.Pyramid(26, 1, 6);
             b.StartNear(16, 3);
             b.Balls(4);
             b.Icys();
             b.Bird('R', 4, true, Cell{26, 1});
             b.Bird('R', 4, false, Cell{6, 1});
         }},
        {"Wide slab",
         [](Builder& b) {
             b.Block(2, 29, 2, 7);
             b.StartNear(3, 3);
             b.Balls(4);
             b.Icys();
             b.Bird('G', 3, true, Cell{28, 7});
             b.Bird('G', 3, false, Cell{3, 7});
         }},
        // Level 6: two landings on wide boards.
        {"Double diamond",
         [](Builder& b) {
             b.Diamond(12, 5, 4);
             b.Diamond(20, 5, 4);
             b.Sprinkle('/', 5, 0);
             b.StartNear(12, 5);
             b.Balls(4);
             b.Icys();
             b.Bird('R', 5, true, Cell{25, 5});
             b.Bird('R', 5, false, Cell{8, 5});
         }},
        {"Colossus",
         [](Builder& b) {
             b.Pyramid(20, 1, 9);
             b.Sprinkle('/', 4, 1);
             b.StartNear(20, 5);
             b.Balls(4);
             b.Icys();
             b.Bird('R', 8, true, b.layout.startNibbet);
             b.Bird('R', 8, false, b.layout.startNibbet);
             b.Bird('G', 4, true, Cell{26, 8});
         }},
        {"Sawtooth",
         [](Builder& b) {
             for (int i = 0; i < 3; ++i) b.Pyramid(4 + 8 * i, 2, 4);
             b.Block(0, 24, 6, 7);
             b.StartNear(4, 4);
             b.Balls(5);
             b.Icys();
             b.Bird('G', 7, true, Cell{20, 2});
             b.Bird('G', 7, false, Cell{4, 2});
         }},
        {"Wide ring",
         [](Builder& b) {
             b.Block(2, 25, 1, 7);
             b.Hole(7, 20, 3, 5);
             b.StartNear(3, 4);
             b.Balls(5);
             b.Icys();
             b.AddBird('G', Cell{8, 4}, Cell{24, 6});
             b.AddBird('G', Cell{19, 4}, Cell{3, 2});
         }},
        // Level 7: finished tessels turn back, on wide boards.
        {"Titan",
         [](Builder& b) {
             b.Pyramid(20, 1, 10);
             b.Sprinkle('+', 6, 4);
             b.StartNear(20, 6);
             b.Put(b.layout.startNibbet.x, b.layout.startNibbet.y);
             b.Balls(5);
             b.Icys();
             b.Bird('R', 9, true, b.layout.startNibbet);
             b.Bird('R', 9, false, b.layout.startNibbet);
             b.Bird('G', 5, true, Cell{26, 10});
             b.Bird('G', 5, false, Cell{12, 10});
         }},
        {"Lattice",
         [](Builder& b) {
             b.Block(2, 33, 1, 9);
             for (int x = 6; x <= 30; x += 8) b.Hole(x, x + 1, 3, 7);
             b.Sprinkle('+', 7, 0);
             b.StartNear(3, 5);
             b.Put(b.layout.startNibbet.x, b.layout.startNibbet.y);
             b.Balls(6);
             b.Icys();
             b.Bird('G', 4, true, Cell{32, 9});
             b.Bird('G', 4, false, Cell{3, 9});
         }},
        {"Minefield",
         [](Builder& b) {
             b.Block(1, 30, 2, 8);
             b.Sprinkle('+', 4, 2);
             b.StartNear(2, 4);
             b.Put(b.layout.startNibbet.x, b.layout.startNibbet.y);
             b.Balls(5);
             b.Icys();
             b.Bird('R', 3, true, Cell{29, 8});
             b.Bird('R', 3, false, Cell{2, 8});
         }},
        {"Four islands",
         [](Builder& b) {
             b.Diamond(4, 4, 3);
             b.Diamond(14, 6, 3);
             b.Diamond(24, 4, 3);
             b.StartNear(3, 3);
             b.Balls(6);
             b.Icys();
             b.AddBird('G', Cell{8, 4}, Cell{12, 5});
             b.AddBird('G', Cell{10, 6}, Cell{5, 3});
             b.AddBird('G', Cell{18, 6}, Cell{22, 3});
             b.AddBird('G', Cell{20, 4}, Cell{15, 5});
         }},
        // Level 8: everything at once.
        {"Storm diamond",
         [](Builder& b) {
             b.Diamond(21, 5, 5);
             b.Diamond(13, 5, 3);
             b.Diamond(27, 5, 3);
             b.Sprinkle('/', 4, 1);
             b.Sprinkle('+', 6, 2);
             b.StartNear(21, 6);
             b.Put(b.layout.startNibbet.x, b.layout.startNibbet.y);
             b.Balls(6);
             b.Icys();
             b.Bird('R', 5, true, Cell{20, 10});
             b.Bird('R', 5, false, Cell{20, 10});
         }},
        {"Fortress",
         [](Builder& b) {
             b.Block(1, 30, 2, 8);
             b.Hole(8, 23, 4, 6);
             b.Sprinkle('+', 8, 3);
             b.StartNear(2, 5);
             b.Put(b.layout.startNibbet.x, b.layout.startNibbet.y);
             b.Balls(7);
             b.Icys();
             b.AddBird('G', Cell{9, 5}, Cell{29, 8});
             b.AddBird('R', Cell{22, 5}, Cell{2, 2});
         }},
        {"Tundra's end",
         [](Builder& b) {
             b.Block(0, 39, 1, 9);
             b.Hole(3, 10, 3, 4);
             b.Hole(29, 36, 3, 4);
             b.Hole(12, 27, 6, 7);
             b.Sprinkle('/', 3, 2);
             b.Sprinkle('+', 5, 1);
             b.StartNear(2, 5);
             b.Put(b.layout.startNibbet.x, b.layout.startNibbet.y);
             b.Balls(9);
             b.Icys();
             b.AddBird('R', Cell{6, 3}, b.layout.startNibbet);
             b.AddBird('R', Cell{33, 4}, b.layout.startNibbet);
             b.AddBird('G', Cell{15, 6}, Cell{39, 9});
             b.AddBird('G', Cell{24, 7}, Cell{0, 9});
         }},
        {"Glacier",
         [](Builder& b) {
             b.Block(0, 39, 2, 8);
             b.Hole(4, 4, 4, 7);
             b.Hole(14, 14, 4, 7);
             b.Hole(24, 24, 4, 7);
             b.Hole(34, 34, 4, 7);
             b.Sprinkle('/', 5, 1);
             b.Sprinkle('+', 7, 0);
             b.StartNear(2, 6);
             b.Put(b.layout.startNibbet.x, b.layout.startNibbet.y);
             b.BallOverStart();
             b.Balls(8);
             b.Icys();
             b.AddBird('R', Cell{5, 4}, Cell{38, 1});
             b.AddBird('R', Cell{34, 5}, Cell{1, 10});
         }},
    };
}

// Fairness beyond what `tdrtool validate` asks: from every tessel Nibbet can get back to his start by hops
// and reusable birds, so no hop or flight strands him where only a fall (a lost life) brings him back.
bool EveryTesselLeadsBack(const RoundLayout& layout)
{
    auto tessel = [&](int x, int y) {
        char c = levels::LayoutCell(layout, x, y);
        return c == '.' || c == '/' || c == '+';
    };
    // Reverse search from the start: which cells can reach it.
    bool reaches[levels::kRows + 2][levels::kColumns] = {};
    std::vector<Cell> queue{layout.startNibbet};
    reaches[layout.startNibbet.y][layout.startNibbet.x] = true;
    while (!queue.empty()) {
        Cell cell = queue.back();
        queue.pop_back();
        auto mark = [&](int x, int y) {
            if (x < 0 || x >= levels::kColumns || y < 1 || y > levels::kRows || reaches[y][x] || !tessel(x, y)) return;
            reaches[y][x] = true;
            queue.push_back(Cell{x, y});
        };
        for (int dx : {-1, 1})
            for (int dy : {-1, 1}) mark(cell.x + dx, cell.y + dy);
        // A reusable bird landing here: every tessel beside its perch reaches this cell.
        for (int n = 0; n < layout.birdCount; ++n) {
            const levels::BirdPlacement& bird = layout.birds[n];
            if (bird.kind != 'G' || bird.landing.x != cell.x || bird.landing.y != cell.y) continue;
            for (int dx : {-1, 1})
                for (int dy : {-1, 1}) mark(bird.perch.x + dx, bird.perch.y + dy);
        }
    }
    for (int y = 1; y <= levels::kRows; ++y)
        for (int x = 0; x < levels::kColumns; ++x)
            if (tessel(x, y) && !reaches[y][x]) {
                std::fprintf(stderr, "make_default_set: from (%d, %d) there is no way back to the start\n", x, y);
                return false;
            }
    return true;
}

// The looks of round k (0..31): all eleven tessel shapes come round in turn, and each round's background
// style comes with a gradient that suits its sky (an aurora in green, blue, violet or a rainbow; a dawn in
// warm colours; a sea in cool ones), every style and every colour used, no two rounds in a row alike. The
// backgrounds keep their flowing colour above the board and are dark behind it, so any pair reads well;
// a round whose board reaches up into the sky in the view it starts with takes blue, the darkest gradient,
// so its tessels stand out of the flowing colour too.
void Looks(int k, RoundLayout& layout)
{
    // Style, colour per round. Styles: 1 aurora, 2 dawn clouds, 3 ice cave, 4 star river, 5 sunrise,
    // 6 night sea, 7 moon halo, 8 ice stars. Colours: 0 orange, 1 rainbow, 2 red, 3 yellow, 4 green,
    // 5 purple, 6 grey, 7 blue.
    static const int kLooks[32][2] = {
        {1, 4}, {2, 0}, {6, 7}, {5, 3},  // level 1
        {3, 7}, {4, 5}, {7, 6}, {8, 4},  // level 2
        {5, 0}, {1, 1}, {2, 2}, {6, 4},  // level 3
        {8, 7}, {3, 6}, {4, 1}, {7, 3},  // level 4
        {6, 6}, {4, 7}, {1, 5}, {5, 2},  // level 5 (round 2's board reaches into the sky: the darkest, blue)
        {4, 7}, {7, 0}, {8, 5}, {3, 4},  // level 6
        {1, 7}, {5, 1}, {6, 5}, {2, 0},  // level 7
        {7, 7}, {4, 2}, {3, 1}, {8, 6},  // level 8
    };
    layout.tesselShape = k % levels::kTesselShapes + 1;
    layout.background = kLooks[k][0];
    layout.backgroundColor = kLooks[k][1];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_set OUTPUT\n");
        return 2;
    }
    std::string output = std::filesystem::absolute(argv[1]).string();
    std::string temp = output + ".new";
    std::error_code error;
    std::filesystem::remove(temp, error);

    levels::LevelSet header;
    levels::SetText(header.name, levels::kTextLength, "Tundrop Classic");
    levels::SetText(header.author, levels::kTextLength, "The Tundrop team");
    header.mustScroll = 1;  // for rounds without their own key; every round here has one

    std::vector<RoundPlan> plans = Plans();
    if (plans.size() != 32) {
        std::fprintf(stderr, "make_default_set: %zu rounds planned, not 32\n", plans.size());
        return 1;
    }
    for (int k = 0; k < 32; ++k) {
        Builder builder;
        plans[static_cast<std::size_t>(k)].build(builder);
        Looks(k, builder.layout);
        // Rounds that fit the unscrolled screen say so: with Game Scrolling off they are played unscrolled.
        builder.layout.mustScroll = levels::RoundNeedsScrolling(builder.layout) ? 'Y' : 'N';
        if (!EveryTesselLeadsBack(builder.layout)) {
            std::fprintf(stderr, "make_default_set: round %d (%s) strands Nibbet\n", k + 1,
                         plans[static_cast<std::size_t>(k)].title);
            return 1;
        }
        levels::WriteRound(temp.c_str(), header, k / 4 + 1, k % 4 + 1, builder.layout);
    }
    std::vector<levels::SetProblem> problems = levels::CheckSet(temp.c_str());
    for (const levels::SetProblem& problem : problems)
        std::fprintf(stderr, "make_default_set: %s\n", levels::FormatProblem(problem).c_str());
    if (!problems.empty()) return 1;
    std::filesystem::rename(temp, output, error);
    if (error) {
        std::fprintf(stderr, "make_default_set: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
