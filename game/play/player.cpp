#include "game/play/player.h"

#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/setup.h"
#include "game/board/status.h"
#include "game/display/sprites.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/play/birds.h"
#include "game/play/round.h"
#include "game/play/scoring.h"
#include "game/settings/settings.h"
#include "platform/video/keys.h"

namespace play {

Nibbet TheNibbet;

namespace {

constexpr int kMouseTopRows = 29;

// The round keeps the last key pressed until its player takes it (a round's start forgets it): noted on
// every pass, also those the round's animations and the board's assembly wait for. Set here, beside its
// reader, so that every program playing rounds has it whatever its start-up.
void HoldKey()
{
    if (frame::Input.keyDown != 0) TheRound.heldKey = frame::Input.keyDown;
}
[[maybe_unused]] const struct KeysHeldOnEveryPass {
    KeysHeldOnEveryPass() { frame::Pass.HoldInput = HoldKey; }
} kKeysHeldOnEveryPass;

// The direction of the pointer's quadrant around (rx, ry), 0 on either axis of it.
int Quadrant(int px, int py, int rx, int ry)
{
    // Screen y grows downwards, so a smaller py is up. Around (301, 161) a pointer at (400, 100)
    // gives UpRight, while (301, 100) gives 0 and no hop.
    if (px == rx || py == ry) return 0;
    if (py < ry) return px < rx ? board::UpLeft : board::UpRight;
    return px < rx ? board::DownLeft : board::DownRight;
}

int KeyDirection(int key)
{
    switch (key) {
    case platform::kKeyNumpad7: return board::UpLeft;
    case platform::kKeyNumpad9: return board::UpRight;
    case platform::kKeyNumpad1: return board::DownLeft;
    case platform::kKeyNumpad3: return board::DownRight;
    default: return 0;
    }
}

int JoystickDirection()
{
    if (frame::Input.joystick.up && frame::Input.joystick.left) return board::UpLeft;
    if (frame::Input.joystick.up && frame::Input.joystick.right) return board::UpRight;
    if (frame::Input.joystick.down && frame::Input.joystick.left) return board::DownLeft;
    if (frame::Input.joystick.down && frame::Input.joystick.right) return board::DownRight;
    return 0;
}

// Starts a hop in `direction` when the neighbour there allows it; a refused direction changes nothing.
void TryHop(int direction)
{
    if (direction == 0 || TheNibbet.hopping) return;
    levels::Cell target = board::Neighbour(TheNibbet.nibbetX, TheNibbet.nibbetY, direction);
    if (!board::CanHopTo(target.x, target.y, TheRound.riding)) return;
    TheNibbet.nibbetX = target.x;
    TheNibbet.nibbetY = target.y;
    TheNibbet.hopDir = direction;
    TheNibbet.hopStep = 1;
    TheNibbet.hopping = 1;
}

// The pointer's hop arrow: 1 up-left, 3 up-right, 2 down-left, 4 down-right.
int PointerModeOf(int direction)
{
    switch (direction) {
    case board::UpLeft: return 1;
    case board::UpRight: return 3;
    case board::DownLeft: return 2;
    case board::DownRight: return 4;
    default: return 0;
    }
}

}  // namespace

void ClearHop()
{
    TheNibbet.hopping = 0;
    TheNibbet.hopDir = 0;
    TheNibbet.hopStep = 1;
}

void MouseReferencePoint(int* x, int* y)
{
    if (settings::Settings.scrollingAllowed) {
        *x = 301;
        *y = 161;
        return;
    }
    *x = display::Sprites[board::kNibbetSprite].X - 10;
    *y = display::Sprites[board::kNibbetSprite].Y + 36;
}

void StartHopFromInput()
{
    if (frame::Input.inputMode == 2 && !TheNibbet.hopping) TryHop(JoystickDirection());

    // A key pressed during a hop waits for its end; one that arrives then is used or refused, never kept.
    HoldKey();
    int key = KeyDirection(TheRound.heldKey);
    if (key != 0 && !TheNibbet.hopping) {
        TheRound.heldKey = 0;
        TryHop(key);
    }

    int rx = 0;
    int ry = 0;
    MouseReferencePoint(&rx, &ry);
    if (frame::Input.inputMode == 1 && frame::Input.clicked && !TheNibbet.hopping) {
        frame::Input.clicked = 0;
        if (frame::Input.pointerY > kMouseTopRows)
            TryHop(Quadrant(frame::Input.pointerX, frame::Input.pointerY, rx, ry));
    }

    if (frame::Input.inputMode == 1) {
        int direction =
            TheNibbet.hopping || TheRound.riding ? 0 : Quadrant(frame::Input.pointerX, frame::Input.pointerY, rx, ry);
        TheRound.pointerMode = PointerModeOf(direction);
    }
}

frame::Task<> AdvanceHop()
{
    if (!TheNibbet.hopping) co_return;
    int direction = TheNibbet.hopDir;
    int step = TheNibbet.hopStep;
    if (direction < board::DownLeft || direction > board::UpLeft || step < 1 || step > board::kHopSteps) {
        ClearHop();
        co_return;
    }
    display::SpriteRecord& sprite = display::Sprites[board::kNibbetSprite];
    sprite.ImageNo = board::kHopPicture[direction][step];
    sprite.X += 2 * board::kHopDX[direction][step];
    sprite.Y += 2 * board::kHopDY[direction][step];
    TheNibbet.hopStep = step + 1;
    if (TheNibbet.hopStep <= board::kHopSteps) co_return;
    ClearHop();
    LandOnCell();
    if (TheRound.falling) co_await LoseLifeByFall();
}

void LandOnCell()
{
    int x = TheNibbet.nibbetX;
    int y = TheNibbet.nibbetY;
    char code = board::CellCode(x, y);
    if (code == board::kEmpty) {
        TheRound.falling = 1;
        return;
    }
    if (code == board::kPerch) {
        // The bird perched here carries him off.
        BoardBird();
    } else if (board::IsTesselCode(code)) {
        int points = board::LandOnTessel(x, y);
        if (points > 0) AwardPoints(points);
    }
    audio::PlayEffect(audio::kSlotBluup);
}

void PlaceNibbet(int x, int y)
{
    TheNibbet.nibbetX = x;
    TheNibbet.nibbetY = y;
    board::Point at = board::StandingPoint(x, y);
    display::ShowSprite(board::kNibbetSprite, at.x, at.y, board::kNibbetStandingImage);
    display::Sprites[board::kNibbetSprite].Centred = 1;
    display::Sprites[board::kNibbetSprite].OnBoard = 1;
}

}  // namespace play
