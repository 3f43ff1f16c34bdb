#include "tools/autoplay/planner.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <tuple>

#include "game/board/geometry.h"
#include "game/levels/levelset.h"
#include "game/play/birds.h"
#include "game/play/player.h"

namespace autoplay {

namespace {

constexpr int kCells = board::kRows * board::kColumns;
// What undoing a finished tessel costs on top of its hop: it must be landed on again later, and the
// walk there and back is the price.
constexpr int kUndoCost = 4;
constexpr int kInfinity = 1 << 29;

int Index(int x, int y) { return y * board::kColumns + x; }
bool OnBoard(int x, int y) { return x >= 0 && x < board::kColumns && y >= 0 && y < board::kRows; }

// A flight's length in hops: the bird moves two pixels per axis each tick, a hop takes 15 ticks.
int RideHops(const BirdLink& bird)
{
    board::Point from = board::StandingPoint(bird.perchX, bird.perchY);
    board::Point to = board::RideTargetPoint(bird.landingX, bird.landingY);
    int ticks = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 2;
    return 1 + ticks / board::kHopSteps;
}

int LandingCost(const Model& m, int x, int y, const ExtraCost& extra)
{
    int cost = 1;
    if (m.Needed(x, y) == 0 && m.rules.changeBack) cost += kUndoCost;
    if (!extra.empty()) cost += extra[static_cast<std::size_t>(Index(x, y))];
    return cost;
}

struct Edge {
    int toX;
    int toY;
    int cost;
    bool ride;
};

// The landing a hop in `direction` from (x, y) leads to: a tessel, or a perch's landing cell.
bool EdgeOf(const Model& m, int x, int y, int direction, const ExtraCost& extra, Edge* edge)
{
    levels::Cell n = board::Neighbour(x, y, direction);
    char code = m.At(n.x, n.y);
    if (board::IsTesselCode(code)) {
        *edge = {n.x, n.y, LandingCost(m, n.x, n.y, extra), false};
        return true;
    }
    if (code != board::kPerch) return false;
    const BirdLink* bird = m.BirdAt(n.x, n.y);
    if (bird == nullptr || !board::IsTesselCode(m.At(bird->landingX, bird->landingY))) return false;
    *edge = {bird->landingX, bird->landingY, RideHops(*bird) + LandingCost(m, bird->landingX, bird->landingY, extra),
             true};
    return true;
}

// Dijkstra from Nibbet's cell. `goal(edge)` tells whether taking an edge reaches what is looked for;
// the answer is the first hop of the cheapest such edge's path.
int Search(const Model& m, const ExtraCost& extra, const std::function<bool(const Edge&)>& goal, int* length)
{
    std::vector<int> dist(kCells, kInfinity);
    std::vector<int> first(kCells, 0);
    std::vector<int> hops(kCells, 0);
    using Entry = std::tuple<int, int>;  // cost, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    int start = Index(m.x, m.y);
    dist[static_cast<std::size_t>(start)] = 0;
    open.emplace(0, start);
    int bestCost = kInfinity;
    int bestHop = 0;
    int bestLength = 0;
    while (!open.empty()) {
        auto [cost, cell] = open.top();
        open.pop();
        if (cost > dist[static_cast<std::size_t>(cell)] || cost >= bestCost) continue;
        int x = cell % board::kColumns;
        int y = cell / board::kColumns;
        for (int d = 1; d <= 4; ++d) {
            Edge e;
            if (!EdgeOf(m, x, y, d, extra, &e)) continue;
            int to = Index(e.toX, e.toY);
            int total = cost + e.cost;
            int hop = cell == start ? d : first[static_cast<std::size_t>(cell)];
            int length = hops[static_cast<std::size_t>(cell)] + 1;
            if (goal(e) && total < bestCost) {
                bestCost = total;
                bestHop = hop;
                bestLength = length;
            }
            if (to != start && total < dist[static_cast<std::size_t>(to)]) {
                dist[static_cast<std::size_t>(to)] = total;
                first[static_cast<std::size_t>(to)] = hop;
                hops[static_cast<std::size_t>(to)] = length;
                open.emplace(total, to);
            }
        }
    }
    if (length != nullptr) *length = bestLength;
    return bestHop;
}

}  // namespace

char Model::At(int cx, int cy) const { return OnBoard(cx, cy) ? static_cast<char>(cells[cy][cx]) : board::kNoCell; }

int Model::Needed(int cx, int cy) const
{
    switch (At(cx, cy)) {
    case board::kUnchanged: return rules.jumpTwice ? 2 : 1;
    case board::kHalf: return 1;
    default: return 0;
    }
}

int Model::TotalNeeded() const
{
    int total = 0;
    for (int cy = 0; cy < board::kRows; ++cy)
        for (int cx = 0; cx < board::kColumns; ++cx) total += Needed(cx, cy);
    return total;
}

void Model::Land(int cx, int cy)
{
    char code = At(cx, cy);
    char after = code;
    if (code == board::kUnchanged) after = rules.jumpTwice ? board::kHalf : board::kFinished;
    if (code == board::kHalf) after = board::kFinished;
    if (code == board::kFinished && rules.changeBack) after = rules.jumpTwice ? board::kHalf : board::kUnchanged;
    if (OnBoard(cx, cy)) cells[cy][cx] = static_cast<unsigned char>(after);
}

const BirdLink* Model::BirdAt(int cx, int cy) const
{
    for (const BirdLink& b : birds)
        if (b.perchX == cx && b.perchY == cy) return &b;
    return nullptr;
}

bool Model::Hop(int direction)
{
    Edge e;
    if (!EdgeOf(*this, x, y, direction, {}, &e)) return false;
    if (e.ride) {
        levels::Cell perch = board::Neighbour(x, y, direction);
        const BirdLink* bird = BirdAt(perch.x, perch.y);
        if (bird != nullptr && bird->singleUse) cells[perch.y][perch.x] = static_cast<unsigned char>(board::kEmpty);
    }
    x = e.toX;
    y = e.toY;
    Land(x, y);
    return true;
}

Model ModelOfCurrentRound()
{
    Model m;
    const board::Board& b = board::TheBoard;
    for (int cy = 0; cy < board::kRows; ++cy)
        for (int cx = 0; cx < board::kColumns; ++cx) m.cells[cy][cx] = b.cellCodes[cy][cx];
    m.rules = b.rules;
    for (int bird = 1; bird <= b.birdCount && bird <= board::kMaxBirds; ++bird) {
        if (!b.birdPlaced[bird]) continue;
        const levels::BirdPlacement& e = levels::Layout.birds[bird - 1];
        m.birds.push_back({bird, e.perch.x, e.perch.y, e.landing.x, e.landing.y, e.kind == 'R'});
    }
    m.x = play::TheNibbet.nibbetX;
    m.y = play::TheNibbet.nibbetY;
    return m;
}

int NextHop(const Model& model, const ExtraCost& extra, int* pathLength)
{
    return Search(
        model, extra, [&](const Edge& e) { return model.Needed(e.toX, e.toY) > 0; }, pathLength);
}

int HopTowardsPerch(const Model& model, int* hops)
{
    return Search(
        model, {}, [](const Edge& e) { return e.ride; }, hops);
}

namespace {

int Opposite(int direction)
{
    switch (direction) {
    case board::DownLeft: return board::UpRight;
    case board::DownRight: return board::UpLeft;
    case board::UpRight: return board::DownLeft;
    default: return board::DownRight;
    }
}

// The walk over a spanning tree of the tessels reachable by hops, for the change-back rule, where every
// landing on a finished tessel undoes it. Each tessel is entered from its parent, its subtree walked, and
// it is left for good only once it is finished: when it is not, a hop to the parent and back finishes it
// (one more landing always does, under either rule, once a tessel has been landed on). The root is
// finished last by a hop to a child, back, and to the child again (the child landed on twice more stays
// finished). The walk stops the moment the board is cleared, as the round does.
struct Tour {
    Model& model;
    Solution& out;
    std::vector<std::vector<int>> children = std::vector<std::vector<int>>(static_cast<std::size_t>(kCells));

    bool Done() const { return model.TotalNeeded() == 0; }
    void Hop(int d)
    {
        if (Done()) return;
        model.Hop(d);
        out.moves.push_back(static_cast<char>('0' + d));
    }
    // The spanning tree: for each tessel its children, as (cell index, direction from it) pairs packed in
    // one int (index * 8 + direction).
    void Build(int x, int y, std::vector<bool>& seen)
    {
        for (int d = 1; d <= 4; ++d) {
            levels::Cell c = board::Neighbour(x, y, d);
            if (!board::IsTesselCode(model.At(c.x, c.y)) || seen[static_cast<std::size_t>(Index(c.x, c.y))]) continue;
            seen[static_cast<std::size_t>(Index(c.x, c.y))] = true;
            children[static_cast<std::size_t>(Index(x, y))].push_back(Index(c.x, c.y) * 8 + d);
            Build(c.x, c.y, seen);
        }
    }
    int SubtreeNeeded(int cell) const
    {
        int total = model.Needed(cell % board::kColumns, cell / board::kColumns);
        for (int child : children[static_cast<std::size_t>(cell)]) total += SubtreeNeeded(child / 8);
        return total;
    }
    // Nibbet stands on `cell`; every subtree below it with work left is walked and left finished. A
    // finished subtree is not entered: a tour made again after a dodge goes only where work is left.
    void Visit(int cell)
    {
        for (int child : children[static_cast<std::size_t>(cell)]) {
            if (Done()) return;
            int c = child / 8;
            int d = child % 8;
            if (SubtreeNeeded(c) == 0) continue;
            Hop(d);
            Visit(c);
            if (model.Needed(c % board::kColumns, c / board::kColumns) > 0) {
                Hop(Opposite(d));
                Hop(d);
            }
            Hop(Opposite(d));
        }
    }
    void Run()
    {
        int x = model.x;
        int y = model.y;
        std::vector<bool> seen(static_cast<std::size_t>(kCells), false);
        seen[static_cast<std::size_t>(Index(x, y))] = true;
        Build(x, y, seen);
        Visit(Index(x, y));
        if (Done() || model.Needed(x, y) == 0) return;
        for (int d = 1; d <= 4; ++d) {
            levels::Cell c = board::Neighbour(x, y, d);
            if (!board::IsTesselCode(model.At(c.x, c.y))) continue;
            Hop(d);
            Hop(Opposite(d));
            Hop(d);
            return;
        }
    }
};

// The repairs of one island under the change-back rule, one tessel at a time, so that a dodge in play
// spoils no more than the repair under way. A walk out to a tessel and back along the same way lands
// twice on every tessel in between, which leaves each as it was (or finishes it, when it needed two):
// - from a finished tessel, out to the nearest tessel needing a landing and back to the first tessel of
//   the way (one hop when it is beside him) finishes that tessel alone;
// - from a tessel needing a landing, out and back to it finishes both;
// - the last one, his own, is finished by a hop to a neighbour, back, and to the neighbour again.
// Each repair lowers the landings needed, so the walk ends; it ends the moment the board is cleared.
struct Repairs {
    Model& model;
    Solution& out;
    int limit = 0;  // repairs to plan, 0 for all

    void Hop(int d)
    {
        if (model.TotalNeeded() == 0) return;
        model.Hop(d);
        out.moves.push_back(static_cast<char>('0' + d));
    }
    // What a way costs near the cell to keep away from: its tessels within two hops of it.
    int Nearness(int cell) const
    {
        if (model.avoidX < 0) return 0;
        int cx = cell % board::kColumns;
        int cy = cell / board::kColumns;
        int apart = std::max(std::abs(cx - model.avoidX), std::abs(cy - model.avoidY));
        return apart <= 1 ? 8 : apart <= 2 ? 3 : 0;
    }
    // The hops of a shortest way over tessels to the nearest other tessel needing a landing (with a cell
    // to keep away from, the one whose way there and back passes furthest from it, among those not much
    // further off); empty when none can be reached by hops.
    std::string WayToNearest() const
    {
        std::vector<int> from(static_cast<std::size_t>(kCells), -1);
        std::vector<int> hops(static_cast<std::size_t>(kCells), 0);
        int start = Index(model.x, model.y);
        from[static_cast<std::size_t>(start)] = 0;
        std::vector<int> queue{start};
        int best = -1;
        int bestCost = kInfinity;
        int nearest = -1;
        for (std::size_t at = 0; at < queue.size(); ++at) {
            int cell = queue[at];
            int cx = cell % board::kColumns;
            int cy = cell / board::kColumns;
            if (cell != start && model.Needed(cx, cy) > 0) {
                if (model.avoidX < 0) {
                    best = cell;
                    break;
                }
                if (nearest < 0) nearest = hops[static_cast<std::size_t>(cell)];
                if (hops[static_cast<std::size_t>(cell)] > nearest + 8) break;
                int cost = hops[static_cast<std::size_t>(cell)];
                for (int c = cell; c != start; c = from[static_cast<std::size_t>(c)] / 8) cost += Nearness(c);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = cell;
                }
            }
            for (int d = 1; d <= 4; ++d) {
                levels::Cell n = board::Neighbour(cx, cy, d);
                if (!board::IsTesselCode(model.At(n.x, n.y))) continue;
                int next = Index(n.x, n.y);
                if (from[static_cast<std::size_t>(next)] >= 0) continue;
                from[static_cast<std::size_t>(next)] = cell * 8 + d;
                hops[static_cast<std::size_t>(next)] = hops[static_cast<std::size_t>(cell)] + 1;
                queue.push_back(next);
            }
        }
        std::string way;
        if (best < 0) return way;
        for (int c = best; c != start; c = from[static_cast<std::size_t>(c)] / 8)
            way.insert(way.begin(), static_cast<char>('0' + from[static_cast<std::size_t>(c)] % 8));
        return way;
    }
    // False when a tessel needing a landing is left that no hop reaches (on another island).
    bool Run()
    {
        for (int made = 0; model.TotalNeeded() > 0; ++made) {
            if (limit > 0 && made == limit) return true;
            bool ownNeeded = model.Needed(model.x, model.y) > 0;
            std::string way = WayToNearest();
            if (way.empty()) {
                if (!ownNeeded || model.TotalNeeded() != model.Needed(model.x, model.y)) return false;
                int around = 0;
                for (int d = 1; d <= 4 && around == 0; ++d) {
                    levels::Cell n = board::Neighbour(model.x, model.y, d);
                    if (board::IsTesselCode(model.At(n.x, n.y))) around = d;
                }
                if (around == 0) return false;
                Hop(around);
                Hop(Opposite(around));
                Hop(around);
                continue;
            }
            for (char d : way) Hop(d - '0');
            std::size_t back = ownNeeded ? way.size() : way.size() - 1;
            for (std::size_t i = 0; i < back; ++i) Hop(Opposite(way[way.size() - 1 - i] - '0'));
        }
        return true;
    }
};

// The islands of a change-back round: the groups of tessels joined by hops, which only birds link.
// Every island but the last is left finished through a perch: Nibbet walks to the tessel beside the
// perch and walks the tree from there, which ends there or on a neighbour; when that neighbour is not
// beside the perch, one hop back to the tessel leaves it unfinished and the island is visited again
// later (each visit changes the parity of its landings, so a later one ends beside the perch). The
// island he ends on is walked last, ending anywhere.
struct Islands {
    Model& model;
    Solution& out;
    int repairs = 0;
    std::vector<int> island = std::vector<int>(static_cast<std::size_t>(kCells), -1);
    int count = 0;

    void Find()
    {
        std::fill(island.begin(), island.end(), -1);
        count = 0;
        for (int cell = 0; cell < kCells; ++cell) {
            if (island[static_cast<std::size_t>(cell)] >= 0) continue;
            if (!board::IsTesselCode(model.At(cell % board::kColumns, cell / board::kColumns))) continue;
            std::vector<int> stack{cell};
            island[static_cast<std::size_t>(cell)] = count;
            while (!stack.empty()) {
                int at = stack.back();
                stack.pop_back();
                for (int d = 1; d <= 4; ++d) {
                    levels::Cell n = board::Neighbour(at % board::kColumns, at / board::kColumns, d);
                    if (!board::IsTesselCode(model.At(n.x, n.y))) continue;
                    int next = Index(n.x, n.y);
                    if (island[static_cast<std::size_t>(next)] >= 0) continue;
                    island[static_cast<std::size_t>(next)] = count;
                    stack.push_back(next);
                }
            }
            ++count;
        }
    }
    int IslandOf(int x, int y) const { return island[static_cast<std::size_t>(Index(x, y))]; }
    int Needed(int which) const
    {
        int total = 0;
        for (int cell = 0; cell < kCells; ++cell)
            if (island[static_cast<std::size_t>(cell)] == which)
                total += model.Needed(cell % board::kColumns, cell / board::kColumns);
        return total;
    }
    void Hop(int d)
    {
        if (model.TotalNeeded() == 0) return;
        Edge e;
        if (EdgeOf(model, model.x, model.y, d, {}, &e) && e.ride) out.rides += 1;
        model.Hop(d);
        out.moves.push_back(static_cast<char>('0' + d));
    }
    // Hops over the island's tessels to (tx, ty); false when it cannot be reached.
    bool WalkTo(int tx, int ty)
    {
        std::vector<int> from(static_cast<std::size_t>(kCells), -1);
        int start = Index(model.x, model.y);
        int goal = Index(tx, ty);
        from[static_cast<std::size_t>(start)] = 0;
        std::vector<int> queue{start};
        for (std::size_t at = 0; at < queue.size() && from[static_cast<std::size_t>(goal)] < 0; ++at) {
            int cell = queue[at];
            for (int d = 1; d <= 4; ++d) {
                levels::Cell n = board::Neighbour(cell % board::kColumns, cell / board::kColumns, d);
                if (!board::IsTesselCode(model.At(n.x, n.y))) continue;
                int next = Index(n.x, n.y);
                if (from[static_cast<std::size_t>(next)] >= 0) continue;
                from[static_cast<std::size_t>(next)] = cell * 8 + d;
                queue.push_back(next);
            }
        }
        if (from[static_cast<std::size_t>(goal)] < 0) return false;
        std::string hops;
        for (int cell = goal; cell != start; cell = from[static_cast<std::size_t>(cell)] / 8)
            hops.push_back(static_cast<char>('0' + from[static_cast<std::size_t>(cell)] % 8));
        for (auto it = hops.rbegin(); it != hops.rend(); ++it) Hop(*it - '0');
        return true;
    }
    // A perch beside island `from` whose bird lands on island `to`: the tessel beside it and the hop.
    bool Exit(int from, int to, int* besideX, int* besideY, int* hop) const
    {
        for (const BirdLink& b : model.birds) {
            if (model.At(b.perchX, b.perchY) != board::kPerch) continue;
            if (!board::IsTesselCode(model.At(b.landingX, b.landingY)) || IslandOf(b.landingX, b.landingY) != to)
                continue;
            for (int d = 1; d <= 4; ++d) {
                levels::Cell n = board::Neighbour(b.perchX, b.perchY, d);
                if (!board::IsTesselCode(model.At(n.x, n.y)) || IslandOf(n.x, n.y) != from) continue;
                *besideX = n.x;
                *besideY = n.y;
                *hop = Opposite(d);
                return true;
            }
        }
        return false;
    }
    // The island to fly to next: one that needs landings, else one from which such an island is reached.
    bool NextIsland(int here, int* next) const
    {
        std::vector<int> via(static_cast<std::size_t>(count), -1);
        std::vector<int> queue{here};
        via[static_cast<std::size_t>(here)] = here;
        for (std::size_t at = 0; at < queue.size(); ++at) {
            int from = queue[at];
            for (int to = 0; to < count; ++to) {
                int x = 0, y = 0, hop = 0;
                if (via[static_cast<std::size_t>(to)] >= 0 || !Exit(from, to, &x, &y, &hop)) continue;
                via[static_cast<std::size_t>(to)] = from == here ? to : via[static_cast<std::size_t>(from)];
                if (Needed(to) > 0) {
                    *next = via[static_cast<std::size_t>(to)];
                    return true;
                }
                queue.push_back(to);
            }
        }
        return false;
    }
    bool Run()
    {
        Find();
        for (int visits = 0; visits < 8 * count + 8 && model.TotalNeeded() > 0; ++visits) {
            int here = IslandOf(model.x, model.y);
            bool othersNeed = false;
            for (int i = 0; i < count; ++i) othersNeed = othersNeed || (i != here && Needed(i) > 0);
            if (!othersNeed) {
                out.repairsOnly = visits == 0;
                return Repairs{model, out, repairs}.Run();
            }
            int next = 0;
            int x = 0, y = 0, hop = 0;
            if (!NextIsland(here, &next) || !Exit(here, next, &x, &y, &hop)) return false;
            if (!WalkTo(x, y)) return false;
            Tour{model, out}.Run();
            if (model.x != x || model.y != y) {
                levels::Cell perch = board::Neighbour(x, y, hop);
                bool beside = false;
                for (int d = 1; d <= 4; ++d) {
                    levels::Cell n = board::Neighbour(model.x, model.y, d);
                    if (n.x == perch.x && n.y == perch.y) {
                        beside = true;
                        hop = d;
                    }
                }
                if (!beside && !WalkTo(x, y)) return false;
            }
            Hop(hop);
        }
        return model.TotalNeeded() == 0;
    }
};

}  // namespace

Solution Solve(Model model, int repairs)
{
    Solution s;
    int tessels = 0;
    for (int cy = 0; cy < board::kRows; ++cy)
        for (int cx = 0; cx < board::kColumns; ++cx) tessels += board::IsTesselCode(model.At(cx, cy)) ? 1 : 0;
    if (model.rules.changeBack) {
        Islands islands{model, s, repairs};
        if (!islands.Run()) {
            s.moves.clear();
            s.why = std::to_string(model.TotalNeeded()) +
                    " landings still needed: no walk over the islands and their birds clears the board";
            return s;
        }
        s.cleared = model.TotalNeeded() == 0;  // false for a plan cut short after `repairs`
        return s;
    }
    int bound = 20 * tessels + 200;
    while (model.TotalNeeded() > 0) {
        if (static_cast<int>(s.moves.size()) >= bound) {
            s.why = "no cleared board within " + std::to_string(bound) + " hops";
            return s;
        }
        int d = NextHop(model);
        Edge e;
        if (d == 0 || !EdgeOf(model, model.x, model.y, d, {}, &e)) {
            s.why = std::to_string(model.TotalNeeded()) + " landings needed on tessels Nibbet cannot reach";
            return s;
        }
        if (e.ride) s.rides += 1;
        model.Hop(d);
        s.moves.push_back(static_cast<char>('0' + d));
    }
    s.cleared = true;
    return s;
}

}  // namespace autoplay
