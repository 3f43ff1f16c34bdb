// The chaser: the ball of slot 1 once it has hatched. It hunts Nibbet one diagonal hop at a time, waiting
// between hops (13 updates in round 1, down to 7 in round 4), over tessels only, except that it may step
// onto an empty cell while Nibbet rides a bird, and falls off there for 250 points.
#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/play/scoring.h"

namespace play {

namespace {

// ChaserPicture by direction: the first picture for steps 1..7, the second for 8..15.
constexpr int kChaser = display::kChaserPictures.first;
constexpr int kChaserPicture[5][2] = {
    {0, 0}, {kChaser + 1, kChaser}, {kChaser + 3, kChaser + 2}, {kChaser + 5, kChaser + 4}, {kChaser + 7, kChaser + 6}};

// More random choices than any board with a passable neighbour can need (one chance in four each); only
// reached if the generator misbehaved, and then the first passable direction is taken.
constexpr int kMaxRandomChoices = 10000;

bool Passable(int x, int y)
{
    char code = board::CellCode(x, y);
    if (board::IsTesselCode(code)) return true;
    return code == board::kEmpty && TheRound.riding;
}

bool PassableFrom(int x, int y, int direction)
{
    levels::Cell to = board::Neighbour(x, y, direction);
    return Passable(to.x, to.y);
}

// The direction of a chaser hop, or 0 when no neighbour can be entered: the chaser then waits where it is
// (an isolated tessel, a cell beside perches and margins) instead of drawing forever.
int ChooseDirection(int sx, int sy)
{
    int aimed = ChaserAim(sx, sy, TheNibbet.nibbetX, TheNibbet.nibbetY);
    if (PassableFrom(sx, sy, aimed) && frame::Rnd(5) != 2) return aimed;
    int firstPassable = 0;
    for (int d = 4; d >= 1; --d) {
        if (PassableFrom(sx, sy, d)) firstPassable = d;
    }
    if (firstPassable == 0) return 0;
    static constexpr int kByDraw[5] = {0, board::UpRight, board::UpLeft, board::DownLeft, board::DownRight};
    for (int tries = 0; tries < kMaxRandomChoices; ++tries) {
        int r = 0;
        do {
            r = frame::Rnd(5);
        } while (r < 1 || r > 4);
        if (PassableFrom(sx, sy, kByDraw[r])) return kByDraw[r];
    }
    return firstPassable;
}

void HopStep(CreatureSlot& c)
{
    int sprite = SlotSprite(kChaserSlot);
    c.picture = kChaserPicture[c.state][c.step + 1 <= 7 ? 0 : 1];
    SetSpritePicture(sprite, c.picture);
    c.step += 1;
    HopSprite(sprite, c.state, c.step);
    c.countdown = 0;
    if (c.step < board::kHopSteps) return;
    Creatures.chaserMidHop = 0;
    c.moving = 0;
    c.countdown = 1;
    c.state = kDeciding;
    if (c.cellX < 1 || board::CellCode(c.cellX, c.cellY) == board::kEmpty) {
        c.moving = 1;
        c.state = kFallingOff;
        c.countdown = 0;
        MoveBehindBoard(kChaserSlot);
        AwardPoints(250);
        audio::PlayEffect(audio::kSlotFall);
        Creatures.chaserMidHop = 1;
    }
}

void ChaserStep()
{
    CreatureSlot& c = Creatures.slot[kChaserSlot];
    if (c.state == kDeciding) {
        int d = ChooseDirection(c.cellX, c.cellY);
        if (d != 0) {
            levels::Cell to = board::Neighbour(c.cellX, c.cellY, d);
            c.cellX = to.x;
            c.cellY = to.y;
            c.state = d;
            c.moving = 1;
            c.step = 0;
            Creatures.chaserMidHop = 1;
            audio::PlayEffect(audio::kSlotBoing);
            HopStep(c);
        }
    } else if (c.state >= 1 && c.state <= 4) {
        HopStep(c);
    } else if (c.state == kFallingOff) {
        int behind = BehindSprite(kChaserSlot);
        MoveSprite(behind, 0, 10);
        c.countdown = 0;
        if (board::SpriteScreenY(behind) > 510) {
            display::HideSprite(behind);
            c.moving = 0;
            c.inPlay = 0;
            c.state = kDeciding;
            c.countdown = TheGame.level == 3 ? 50 : 75;
            Creatures.chaserActive = 0;
            Creatures.chaserMidHop = 0;
        }
    }
    if (TouchesNibbet(SlotSprite(kChaserSlot))) TheRound.hit = 1;
}

}  // namespace

int ChaserAim(int sx, int sy, int nx, int ny)
{
    if (sx < nx && sy < ny) return board::DownRight;
    if (sx > nx && sy < ny) return board::DownLeft;
    if (sx < nx && sy > ny) return board::UpRight;
    if (sx > nx && sy > ny) return board::UpLeft;
    if (sy == ny && sx != nx) return sx > nx ? board::UpLeft : board::UpRight;
    return PassableFrom(sx, sy, board::UpLeft) ? board::UpLeft : board::UpRight;
}

void UpdateChaser()
{
    if (!Creatures.chaserActive) return;
    if (!Creatures.chaserMidHop) Creatures.chaserCountdown -= 1;
    if (Creatures.chaserCountdown > 0) return;
    ChaserStep();
    if (!Creatures.chaserMidHop) Creatures.chaserCountdown = 15 - 2 * TheGame.round;
}

}  // namespace play
