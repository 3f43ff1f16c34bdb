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
    std::vector<bool> seen = std::vector<bool>(static_cast<std::size_t>(kCells), false);

    bool Done() const { return model.TotalNeeded() == 0; }
    bool Hop(int d)
    {
        if (Done()) return false;
        model.Hop(d);
        out.moves.push_back(static_cast<char>('0' + d));
        return true;
    }
    void Visit()
    {
        int x = model.x;
        int y = model.y;
        for (int d = 1; d <= 4 && !Done(); ++d) {
            levels::Cell c = board::Neighbour(x, y, d);
            if (!board::IsTesselCode(model.At(c.x, c.y)) || seen[static_cast<std::size_t>(Index(c.x, c.y))]) continue;
            seen[static_cast<std::size_t>(Index(c.x, c.y))] = true;
            Hop(d);
            Visit();
            if (model.Needed(c.x, c.y) > 0) {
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
        seen[static_cast<std::size_t>(Index(x, y))] = true;
        Visit();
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

}  // namespace

Solution Solve(Model model)
{
    Solution s;
    int tessels = 0;
    for (int cy = 0; cy < board::kRows; ++cy)
        for (int cx = 0; cx < board::kColumns; ++cx) tessels += board::IsTesselCode(model.At(cx, cy)) ? 1 : 0;
    if (model.rules.changeBack) {
        Tour tour{model, s};
        tour.Run();
        if (model.TotalNeeded() > 0) {
            s.moves.clear();
            s.why = std::to_string(model.TotalNeeded()) + " landings needed on tessels no hop from Nibbet reaches";
            return s;
        }
        s.cleared = true;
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
