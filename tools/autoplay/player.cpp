#include "tools/autoplay/player.h"

#include <algorithm>
#include <cstdlib>

#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/play/birds.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "platform/video/keys.h"
#include "platform/video/window.h"
#include "tools/autoplay/planner.h"

namespace autoplay {

namespace {

constexpr int kNever = 1 << 20;
constexpr int kTouch = 14;       // the game's touch: closer than this in x and in y
constexpr int kMargin = 2;       // kept clear beyond it
constexpr int kWaitSafe = 17;    // standing still for a pass is safe when danger is further off than a hop
constexpr int kMaxWait = 80;     // passes of waiting after which the least dangerous hop is taken anyway
constexpr int kChaserPerch = 4;  // hops to a perch worth the detour while the chaser is out

struct Point {
    int x;
    int y;
};

// Nibbet's sprite at updates 1..kHorizon for one choice (index 0: now).
using Track = std::vector<Point>;

Track Standing(Point at) { return Track(kHorizon + 1, at); }

Track Hopping(Point at, int direction)
{
    Track t(kHorizon + 1, at);
    for (int k = 1; k <= kHorizon; ++k) {
        t[static_cast<std::size_t>(k)] = t[static_cast<std::size_t>(k - 1)];
        if (k <= board::kHopSteps) {
            t[static_cast<std::size_t>(k)].x += 2 * board::kHopDX[direction][k];
            t[static_cast<std::size_t>(k)].y += 2 * board::kHopDY[direction][k];
        }
    }
    return t;
}

// One creature as the prediction follows it: the fields of its slot that decide its next updates.
enum class Kind { Ball, Chaser, LeftIcy, RightIcy };
struct Sim {
    Kind kind;
    Point at;
    int state;
    int step;
    int moving;
    int countdown;
    int cellX;
    int cellY;
    int chaserCountdown;
    int midHop;
    bool gone;
};

struct Predictor {
    const Track* nibbet;
    levels::Cell nibbetCell;  // his cell from the first update on (the target of a hop at once)
    int round;
    int firstHit = kNever;
    int lastUpdate = kHorizon;  // a perch hop is safe once he sits on the bird

    bool Touches(const Sim& s, int k) const
    {
        const Point& n = (*nibbet)[static_cast<std::size_t>(k)];
        return std::abs(s.at.x - n.x) < kTouch + kMargin && std::abs(s.at.y - n.y) < kTouch + kMargin;
    }
    void Hit(int k) { firstHit = std::min(firstHit, k); }

    static bool BallFalls(int x, int y)
    {
        return x < 1 || x >= board::kPlayColumns || board::CellCode(x, y) == board::kEmpty;
    }
    static bool IcyFalls(int x, int y)
    {
        return x < 1 || y < 2 || x >= board::kPlayColumns || board::CellCode(x, y) == board::kEmpty;
    }

    // Follows `s` from update k on, branching at every random choice.
    void Run(Sim s, int k)
    {
        for (; k <= lastUpdate && k < firstHit && !s.gone; ++k) {
            switch (s.kind) {
            case Kind::Ball:
                if (!BallUpdate(s, k)) return;
                break;
            case Kind::Chaser:
                if (!ChaserUpdate(s, k)) return;
                break;
            case Kind::LeftIcy:
            case Kind::RightIcy:
                if (!IcyUpdate(s, k)) return;
                break;
            }
        }
    }

    // Each returns false when it has branched (the branches ran on themselves).
    bool BallUpdate(Sim& s, int k)
    {
        if (!s.moving) {
            if (--s.countdown == 0) s.moving = 1;
            return true;
        }
        if (s.state == play::kDeciding) {
            for (int d = 1; d <= 2; ++d) {
                Sim b = s;
                levels::Cell to = board::Neighbour(b.cellX, b.cellY, d);
                char code = board::CellCode(to.x, to.y);
                b.state = d;
                b.step = 0;
                b.cellX = to.x;
                b.cellY = to.y;
                // The first slot's ball does not step off: it hatches where it is (seen once it has).
                if (s.kind == Kind::Ball && s.chaserCountdown < 0 && (code == board::kEmpty || code == board::kPerch)) {
                    continue;
                }
                BallHop(b, k);
                Run(b, k + 1);
            }
            return false;
        }
        BallHop(s, k);
        return true;
    }
    // One step of a ball's or the chaser's hop along its way; true when the hop has ended.
    bool HopStep(Sim& s, int k)
    {
        s.step += 1;
        s.at.x += 2 * board::kHopDX[s.state][s.step];
        s.at.y += 2 * board::kHopDY[s.state][s.step];
        if (Touches(s, k)) Hit(k);
        return s.step >= board::kHopSteps;
    }
    void BallHop(Sim& s, int k)
    {
        if (!HopStep(s, k)) return;
        s.moving = 0;
        s.countdown = 1;
        s.state = play::kDeciding;
        if (BallFalls(s.cellX, s.cellY)) s.gone = true;
    }

    bool ChaserUpdate(Sim& s, int k)
    {
        if (!s.midHop) s.chaserCountdown -= 1;
        if (s.chaserCountdown > 0) return true;
        if (s.state == play::kDeciding) {
            // The chaser takes its aim as the game aims it; the game sometimes draws another way instead,
            // which the prediction leaves out: with every way as a branch he would never dare to pass it.
            int d = play::ChaserAim(s.cellX, s.cellY, nibbetCell.x, nibbetCell.y);
            levels::Cell to = board::Neighbour(s.cellX, s.cellY, d);
            if (!board::IsTesselCode(board::CellCode(to.x, to.y))) {
                // Aimed at no tessel: the game draws a way at random; any passable one may come.
                for (int other = 1; other <= 4; ++other) {
                    levels::Cell next = board::Neighbour(s.cellX, s.cellY, other);
                    if (!board::IsTesselCode(board::CellCode(next.x, next.y))) continue;
                    Sim b = s;
                    b.cellX = next.x;
                    b.cellY = next.y;
                    b.state = other;
                    b.step = 0;
                    b.midHop = 1;
                    ChaserHop(b, k);
                    Run(b, k + 1);
                }
                return false;
            }
            s.cellX = to.x;
            s.cellY = to.y;
            s.state = d;
            s.step = 0;
            s.midHop = 1;
        }
        ChaserHop(s, k);
        return true;
    }
    void ChaserHop(Sim& s, int k)
    {
        if (!HopStep(s, k)) return;
        s.midHop = 0;
        s.state = play::kDeciding;
        s.chaserCountdown = 15 - 2 * round;
    }

    bool IcyUpdate(Sim& s, int k)
    {
        int sign = s.kind == Kind::LeftIcy ? 1 : -1;
        if (!s.moving) {
            if (--s.countdown == 0) s.moving = 1;
            return true;
        }
        if (s.state == play::kDeciding) {
            for (int d = 1; d <= 2; ++d) {
                Sim b = s;
                b.state = d;
                b.step = 0;
                if (d == 2) {
                    b.cellX += sign;
                    b.cellY -= 1;
                } else {
                    b.cellX += 2 * sign;
                }
                IcyMove(b, k, sign);
                Run(b, k + 1);
            }
            return false;
        }
        IcyMove(s, k, sign);
        return true;
    }
    void IcyMove(Sim& s, int k, int sign)
    {
        s.step += 1;
        s.at.x += 2 * sign + (s.state == 1 ? 2 * sign : 0);
        s.at.y += s.state == 2 ? -2 * board::kHopDY[board::DownLeft][s.step] : 0;
        if (Touches(s, k)) Hit(k);
        if (s.step < board::kHopSteps) return;
        s.moving = 0;
        s.countdown = 10;
        s.state = play::kDeciding;
        if (IcyFalls(s.cellX, s.cellY)) s.gone = true;
    }
};

// The creatures that can hit Nibbet, as they stand now.
std::vector<Sim> DeadlyCreatures()
{
    std::vector<Sim> out;
    const play::CreatureState& cs = play::Creatures;
    for (int slot = 1; slot <= play::kCreatureSlots; ++slot) {
        if (slot == play::kSealSlot) continue;
        const play::CreatureSlot& c = cs.slot[slot];
        const display::SpriteRecord& sprite = display::Sprites[play::SlotSprite(slot)];
        if (!c.inPlay || !sprite.Shown) continue;
        if (c.state == play::kEntering || c.state == play::kFallingOff || c.state == play::kThrownOff) continue;
        Sim s{};
        s.at = {sprite.X, sprite.Y};
        s.state = c.state;
        s.step = c.step;
        s.moving = c.moving;
        s.countdown = c.countdown;
        s.cellX = c.cellX;
        s.cellY = c.cellY;
        s.chaserCountdown = 0;
        if (slot == play::kChaserSlot && cs.chaserActive) {
            s.kind = Kind::Chaser;
            s.chaserCountdown = cs.chaserCountdown;
            s.midHop = cs.chaserMidHop;
        } else if (slot <= play::kMaxBallSlots) {
            s.kind = Kind::Ball;
            if (slot == play::kChaserSlot) s.chaserCountdown = -1;  // marks the ball that hatches
        } else {
            s.kind = slot == play::kLeftIcySlot ? Kind::LeftIcy : Kind::RightIcy;
        }
        out.push_back(s);
    }
    return out;
}

int FirstHit(const std::vector<Sim>& creatures, const Track& track, levels::Cell cell, int lastUpdate)
{
    Predictor p{&track, cell, play::TheGame.round};
    p.lastUpdate = lastUpdate;
    for (const Sim& s : creatures) p.Run(s, 1);
    return p.firstHit;
}

struct PlayerState {
    bool active = false;
    Options options;
    void (*chained)() = nullptr;
    std::vector<RoundLog> rounds;
    Met met;
    int lastLevel = 0;
    int lastRound = 0;
    int lastLives = 0;
    int wasRiding = 0;
    int waited = 0;
    bool stopped = false;
    std::string plan;  // the hops still to take, made for the board `expected`
    Model expected;
    bool planValid = false;
    bool repairsOnly = false;  // the plan repairs the island he stands on alone
};

PlayerState g_player;

void PostKeyPress(int key)
{
    platform::Message down;
    down.kind = platform::MessageKind::KeyDown;
    down.key = key;
    platform::PostMessage(down);
    platform::Message up;
    up.kind = platform::MessageKind::KeyUp;
    up.key = key;
    platform::PostMessage(up);
}

void PostHop(int direction)
{
    static constexpr int kKeys[5] = {0, platform::kKeyNumpad1, platform::kKeyNumpad3, platform::kKeyNumpad9,
                                     platform::kKeyNumpad7};
    PostKeyPress(kKeys[direction]);
}

void NoteWhatIsMet()
{
    const play::CreatureState& cs = play::Creatures;
    Met& met = g_player.met;
    for (int slot = 1; slot <= play::kCreatureSlots; ++slot) {
        if (!cs.slot[slot].inPlay || !display::Sprites[play::SlotSprite(slot)].Shown) continue;
        if (slot == play::kChaserSlot && cs.chaserActive)
            met.chaser = true;
        else if (slot <= play::kMaxBallSlots)
            met.ball = true;
        else if (slot == play::kSealSlot)
            met.seal = true;
        else if (slot == play::kLeftIcySlot)
            met.leftIcy = true;
        else
            met.rightIcy = true;
    }
}

// The round's bookkeeping: a new round starts a log, a life lost and a ride begun are counted.
RoundLog& Bookkeeping()
{
    PlayerState& p = g_player;
    const play::Game& game = play::TheGame;
    if (p.rounds.empty() || game.level != p.lastLevel || game.round != p.lastRound) {
        RoundLog fresh;
        fresh.level = game.level;
        fresh.round = game.round;
        p.rounds.push_back(fresh);
        p.lastLevel = game.level;
        p.lastRound = game.round;
        p.lastLives = game.lives;
        p.wasRiding = 0;
    }
    RoundLog& log = p.rounds.back();
    if (game.lives < p.lastLives && !p.stopped) {
        log.livesLost += p.lastLives - game.lives;
        if (play::TheRound.falling) log.falls += 1;
    }
    p.lastLives = game.lives;
    if (play::TheRound.riding && !p.wasRiding) log.rides += 1;
    p.wasRiding = play::TheRound.riding;
    return log;
}

// The hop to take now, or 0 to stand for this pass.
int Choose(RoundLog& log)
{
    PlayerState& p = g_player;
    Model model = ModelOfCurrentRound();
    // Under the change-back rule the repairs keep away from the chaser where they can: with it out a
    // plan of repairs alone is made again before every hop, from where the chaser stands (a walk over
    // the islands is not: made again from every cell it would never end).
    bool chasing = model.rules.changeBack && play::Creatures.chaserActive != 0;
    if (chasing) {
        model.avoidX = play::Creatures.slot[play::kChaserSlot].cellX;
        model.avoidY = play::Creatures.slot[play::kChaserSlot].cellY;
    }
    // The plan holds while the board is as it foresaw: a seal, a ride, a loss or a dodge makes a new one.
    bool same = p.planValid && !(chasing && p.repairsOnly) && model.x == p.expected.x && model.y == p.expected.y &&
                std::equal(&model.cells[0][0], &model.cells[0][0] + sizeof model.cells, &p.expected.cells[0][0]);
    if (!same) {
        Solution plan = Solve(model, chasing && p.repairsOnly ? 1 : 0);
        p.plan = plan.moves;
        p.repairsOnly = plan.repairsOnly;
        p.planValid = true;
        p.expected = model;
    }
    int planned = p.plan.empty() ? NextHop(model) : p.plan[0] - '0';
    // While the chaser is out he rides a nearby bird to shake it off; not under the change-back rule,
    // where the way to the perch and the landing undo finished tessels and carry him away from the
    // repairs under way (he outruns the chaser there instead: it waits between its hops).
    bool chaserOut = play::Creatures.chaserActive != 0;
    int perchHops = 0;
    int towardsPerch = HopTowardsPerch(model, &perchHops);
    if (towardsPerch != 0 && ((chaserOut && !model.rules.changeBack && perchHops <= kChaserPerch) ||
                              (p.options.rideOncePerRound && log.rides == 0)))
        planned = towardsPerch;
    if (!p.options.avoidCreatures) return planned;

    std::vector<Sim> creatures = DeadlyCreatures();
    const display::SpriteRecord& me = display::Sprites[board::kNibbetSprite];
    Point at{me.X, me.Y};
    int waitHit = FirstHit(creatures, Standing(at), levels::Cell{model.x, model.y}, kHorizon);

    int hits[5] = {};
    for (int d = 1; d <= 4; ++d) {
        levels::Cell to = board::Neighbour(model.x, model.y, d);
        char code = model.At(to.x, to.y);
        bool perch = code == board::kPerch && model.BirdAt(to.x, to.y) != nullptr;
        if (!board::IsTesselCode(code) && !perch) {
            hits[d] = -1;  // a fall or no hop
            continue;
        }
        hits[d] = FirstHit(creatures, Hopping(at, d), to, perch ? board::kHopSteps : kHorizon);
    }
    if (planned != 0 && hits[planned] >= kNever) {
        p.waited = 0;
        return planned;
    }
    if (waitHit > kWaitSafe && p.waited < kMaxWait) {
        p.waited += 1;
        log.waits += 1;
        return 0;
    }
    // Danger ahead: a dodge. Among the hops clear of danger the most useful: one onto a tessel that
    // needs a landing, the planned one, one that undoes nothing; with none clear, the hop that meets
    // danger latest (standing still when that is later still).
    auto usefulness = [&](int d) {
        levels::Cell to = board::Neighbour(model.x, model.y, d);
        if (model.Needed(to.x, to.y) > 0) return 3;
        if (d == planned) return 2;
        return model.rules.changeBack && board::IsTesselCode(model.At(to.x, to.y)) ? 0 : 1;
    };
    int best = 0;
    int bestHit = waitHit;
    for (int d = 1; d <= 4; ++d) {
        if (hits[d] < 0) continue;
        bool clear = hits[d] >= kNever;
        bool bestClear = best != 0 && bestHit >= kNever;
        bool better = clear ? (!bestClear || usefulness(d) > usefulness(best)) : (!bestClear && hits[d] > bestHit);
        if (better) {
            best = d;
            bestHit = hits[d];
        }
    }
    if (best == 0 && p.waited >= kMaxWait && planned != 0) best = planned;
    if (best == 0) {
        p.waited += 1;
        log.waits += 1;
        return 0;
    }
    p.waited = 0;
    return best;
}

void OnPass()
{
    PlayerState& p = g_player;
    if (p.chained != nullptr) p.chained();
    if (!play::RoundIsTicking()) return;
    RoundLog& log = Bookkeeping();
    NoteWhatIsMet();
    if (p.options.stopAtLevel == play::TheGame.level && p.options.stopAtRound == play::TheGame.round) {
        if (!p.stopped) PostKeyPress(platform::kKeyF4);
        p.stopped = true;
        return;
    }
    const play::Round& r = play::TheRound;
    if (r.riding || r.hit || r.falling || play::TheNibbet.hopping || board::TheBoard.tesselsToChange <= 0) return;
    if (frame::Input.keyDown != 0 || !frame::GameMode || frame::QuitRequested) return;
    int d = Choose(log);
    if (d == 0) return;
    if (!p.plan.empty() && d == p.plan[0] - '0') {
        p.plan.erase(0, 1);
        p.expected.Hop(d);
    } else {
        p.planValid = false;
    }
    PostHop(d);
    log.moves.push_back(static_cast<char>('0' + d));
}

}  // namespace

void StartPlaying(const Options& options)
{
    PlayerState& p = g_player;
    if (p.active) StopPlaying();
    p = PlayerState{};
    p.active = true;
    p.options = options;
    p.chained = frame::PassObserver;
    frame::PassObserver = OnPass;
}

void StopPlaying()
{
    PlayerState& p = g_player;
    if (!p.active) return;
    frame::PassObserver = p.chained;
    p.active = false;
}

const std::vector<RoundLog>& PlayedRounds() { return g_player.rounds; }

Met CreaturesMet() { return g_player.met; }

}  // namespace autoplay
