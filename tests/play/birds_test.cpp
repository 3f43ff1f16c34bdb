// The carrier birds in a running round: boarding from each side, the ride's path and landing, the
// creatures thrown off, flying home and vanishing with the "SPIN" loop, and the rides that must not end
// with Nibbet in the air or a bird lost.
#include <cstdint>
#include <vector>

#include "game/audio/sounds.h"
#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/play/birds.h"
#include "game/play/creature_moves.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "platform/audio/sound.h"
#include "platform/video/keys.h"
#include "tests/play/round_fixture.h"
#include "tests/support/golden.h"

namespace {

using play::Birds;
using round_fixture::RoundTest;

// The key that hops in each direction 1..4.
constexpr int kHopKey[5] = {0, platform::kKeyNumpad1, platform::kKeyNumpad3, platform::kKeyNumpad9,
                            platform::kKeyNumpad7};

// A short RIFF WAVE of silence, for the looping "SPIN" slot.
std::vector<std::uint8_t> SilentWave()
{
    // The last four bytes hold the size of the data part, low byte first: 0, 4, 0, 0 is 1024. It
    // must agree with the number of zero samples bytes appended below.
    std::vector<std::uint8_t> w = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                                   ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                                   0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    4,   0,   0};
    w.resize(w.size() + 1024, 0);
    // The RIFF size counts what follows its own eight leading bytes: 44 of header and 1024 of data
    // make 1068, so 1060 is stored. The loop writes it into bytes 4 to 7, low byte first, over the
    // zeros left there.
    std::uint32_t riff = static_cast<std::uint32_t>(w.size() - 8);
    for (int i = 0; i < 4; ++i) w[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
    return w;
}

class BirdsTest : public RoundTest {
protected:
    // The sounds are released while the offline device is still the one in use, and the base class
    // takes the round down last. Tests that did not call StartSound skip the sound part.
    void TearDown() override
    {
        if (soundStarted_) {
            audio::ReleaseAllSounds();
            platform::UseOfflineSoundDevice(false);
        }
        RoundTest::TearDown();
    }

    // The small board with bird 1 perched on (5, 6), in the middle of the tessels, landing on (9, 2).
    static levels::RoundLayout BirdLayout(char type)
    {
        // The cell under the bird must hold no tessel, so it is blanked here; the set-up then
        // turns it into a perch, which NibbetBoardsFromEachSide checks. The type decides what
        // follows a landing: 'G' flies home, 'R' is used up.
        levels::RoundLayout layout = round_fixture::SmallLayout();
        levels::SetLayoutCell(layout, 5, 6, ' ');
        layout.birdCount = 1;
        layout.birds[0] = {{5, 6}, type, {9, 2}};
        return layout;
    }

    // Starts the round with no creature coming for a long while (they have tests of their own).
    bool StartQuiet(const levels::RoundLayout& layout)
    {
        if (!Start(layout)) return false;
        // The countdowns are overwritten once the round has started, and slots count from 1. At
        // 100000 updates no creature enters within the few hundred ticks a test runs.
        for (int s = 1; s <= play::kCreatureSlots; ++s) play::Creatures.slot[s].countdown = 100000;
        return true;
    }

    // Puts a wave into the "SPIN" slot so that SlotIsPlaying can tell whether the loop runs. The
    // tests call it before the round starts, because boarding a bird is what starts the loop.
    void StartSound()
    {
        platform::UseOfflineSoundDevice(true);
        ASSERT_TRUE(audio::StartSoundDevice());
        std::vector<std::uint8_t> wave = SilentWave();
        ASSERT_TRUE(audio::LoadSoundSlotImage(audio::kSlotSpin, wave.data(), wave.size()));
        settings::Settings.soundAllowed = 1;
        soundStarted_ = true;
    }

    // Nibbet hops from (x, y) in `direction` and lands after 15 ticks.
    void HopFrom(int x, int y, int direction)
    {
        // Nibbet is put on the cell directly, so the test chooses the side he comes from whatever
        // the round's start cell is. The key then makes the next ticks run a real hop.
        play::PlaceNibbet(x, y);
        frame::Input.keyDown = kHopKey[direction];
        Ticks(15);
    }

    // Ticks until the ride is over (at most `limit`); the number of ticks.
    int RideToTheEnd(int limit = 400)
    {
        // The limit keeps a ride that does not end from hanging the suite. In that case the limit
        // itself is returned with `riding` still set, and the caller's checks on the landing fail.
        int ticks = 0;
        while (play::TheRound.riding && ticks < limit) {
            Ticks(1);
            ++ticks;
        }
        return ticks;
    }

    // Returns a reference to the live record, not a copy, so a test may fetch it once and read new
    // positions from it after each tick.
    static const display::SpriteRecord& Sprite(int n) { return display::Sprites[n]; }

    // Set as the last step of StartSound and read by TearDown to decide whether there is sound to
    // take down.
    bool soundStarted_ = false;
};

TEST_F(BirdsTest, NibbetBoardsFromEachSide)
{
    // The four cells around the perch (5, 6), each with the direction leading onto it: from (6, 5)
    // down-left is one column less and one row more.
    struct Case {
        int x, y, direction;
    } cases[] = {{6, 5, board::DownLeft}, {4, 5, board::DownRight}, {4, 7, board::UpRight}, {6, 7, board::UpLeft}};
    for (const Case& c : cases) {
        // Each case needs a round of its own, because boarding empties the perch. EndRound at the
        // bottom of the loop therefore runs with the ride still in progress.
        ASSERT_TRUE(StartQuiet(BirdLayout('G')));
        ASSERT_EQ(board::CellCode(5, 6), board::kPerch);
        HopFrom(c.x, c.y, c.direction);
        EXPECT_TRUE(play::TheRound.riding) << c.direction;
        EXPECT_EQ(Birds.rideBird, 1);
        EXPECT_EQ(board::CellCode(5, 6), board::kEmpty) << "the perch is empty while the bird flies";
        board::Point standing = board::StandingPoint(5, 6);
        // The ride's path is reckoned from the point where Nibbet stands on the perch cell, so its
        // start does not depend on the side he hopped from.
        EXPECT_EQ(Birds.rideFromX, standing.x);
        EXPECT_EQ(Birds.rideFromY, standing.y);
        frame::Run(play::EndRound());
    }
}

TEST_F(BirdsTest, TheRideCarriesNibbetToTheLandingTesselWhichChanges)
{
    ASSERT_TRUE(StartQuiet(BirdLayout('G')));
    HopFrom(6, 5, board::DownLeft);
    ASSERT_TRUE(play::TheRound.riding);
    const display::SpriteRecord& nibbet = Sprite(board::kNibbetSprite);
    const display::SpriteRecord& bird = Sprite(play::BirdSprite(1));
    int widest = 0;
    int ticks = 0;
    while (play::TheRound.riding && ticks < 400) {
        // The positions before the tick are kept so that the steps of both sprites can be
        // compared, rather than their places, which differ by a constant offset.
        int nx = nibbet.X, ny = nibbet.Y, bx = bird.X, by = bird.Y;
        Ticks(1);
        ++ticks;
        // The tick that ends the ride also carries out the landing, after which bird and Nibbet
        // part, so its step is not compared.
        if (!play::TheRound.riding) break;
        EXPECT_EQ(nibbet.X - nx, bird.X - bx) << "the bird carries him";
        EXPECT_EQ(nibbet.Y - ny, bird.Y - by);
        // The longer side of the path advances 2 pixels a tick and the shorter one less: 116
        // pixels across in 76 ticks is about one and a half a tick.
        EXPECT_LE(std::abs(nibbet.X - nx), 2);
        EXPECT_LE(std::abs(nibbet.Y - ny), 2);
        if (nibbet.Stretched) widest = std::max(widest, nibbet.StretchWidth);
    }
    // From (284, 246) to (400, 94): 152 pixels up at 2 a tick.
    EXPECT_EQ(ticks, 76);
    // The perch's standing point is 284 = 134 + 30 * 5, so a hop onto column 9 would end at 404.
    // The ride ends at 400.
    EXPECT_EQ(nibbet.X, 130 + 30 * 9) << "4 pixels left of where a hop puts him";
    EXPECT_EQ(nibbet.Y, 18 + 38 * 2);
    EXPECT_FALSE(nibbet.Stretched);
    // The widest stretched picture seen during the flight must exceed the plain width, while the
    // check above shows that the stretching is gone once he has landed.
    EXPECT_GT(widest, display::Images[nibbet.ImageNo].Width) << "the flight rises and descends";
    EXPECT_EQ(play::TheNibbet.nibbetX, 9);
    EXPECT_EQ(play::TheNibbet.nibbetY, 2);
    EXPECT_EQ(board::CellCode(9, 2), board::kFinished);
    // The landing counts like a step on the tessel: it is finished by it and brings 25 points. The
    // lives stay at 4; a fall would leave 3.
    EXPECT_EQ(play::TheGame.score, 25);
    EXPECT_EQ(play::TheGame.lives, 4);
}

TEST_F(BirdsTest, ALandingThrowsTheBallsAndTheSealOffButNotTheChaser)
{
    ASSERT_TRUE(StartQuiet(BirdLayout('G')));
    // Nibbet boards first and the creatures are set down during the ride, so they cannot interfere
    // with the hop onto the bird.
    HopFrom(6, 5, board::DownLeft);
    // A ball resting on (3, 2), the seal on (7, 2), the chaser on (1, 8).
    auto rest = [](int slot, int x, int y) {
        // The slot is filled in by hand as a resting creature. The long countdown keeps it on its
        // cell until the landing, so a change of state can come from nothing but the landing.
        play::CreatureSlot& c = play::Creatures.slot[slot];
        c.inPlay = 1;
        c.state = play::kDeciding;
        c.cellX = x;
        c.cellY = y;
        c.countdown = 100000;
        play::ShowOnBoard(play::SlotSprite(slot), 132 + 30 * x, 34 + 38 * y, slot == play::kSealSlot ? 10 : 41);
    };
    rest(2, 3, 2);
    rest(play::kSealSlot, 7, 2);
    rest(1, 1, 8);
    // Slot 1 serves both the first ball and the chaser, and this flag tells which of them it
    // holds. Without it the slot would stand for a ball.
    play::Creatures.chaserActive = 1;
    play::Creatures.chaserCountdown = 100000;
    RideToTheEnd();
    // 25 points for the tessel under the landing, then 100 for the ball and 100 for the seal. The
    // chaser adds nothing, as it stays.
    EXPECT_EQ(play::TheGame.score, 25 + 100 + 100);
    EXPECT_EQ(play::Creatures.slot[2].state, play::kThrownOff);
    EXPECT_EQ(play::Creatures.slot[play::kSealSlot].state, play::kThrownOff);
    EXPECT_EQ(play::Creatures.slot[1].state, play::kDeciding);
    // Being thrown off is a movement of its own: the state changes at the landing, but the slots
    // are emptied later, when the creatures have left the screen.
    Ticks(60);
    EXPECT_FALSE(play::Creatures.slot[2].inPlay);
    EXPECT_FALSE(play::Creatures.slot[play::kSealSlot].inPlay);
    EXPECT_TRUE(play::Creatures.chaserActive);
}

TEST_F(BirdsTest, AReturningBirdFliesHomeAndCarriesAgain)
{
    StartSound();
    ASSERT_TRUE(StartQuiet(BirdLayout('G')));
    HopFrom(6, 5, board::DownLeft);
    EXPECT_TRUE(audio::SlotIsPlaying(audio::kSlotSpin));
    RideToTheEnd();
    EXPECT_TRUE(Birds.bird[1].returning);
    EXPECT_TRUE(audio::SlotIsPlaying(audio::kSlotSpin)) << "it spins on until the bird is home";
    // The perch stays empty for the whole flight home and is written back on arrival, so the cell
    // cannot be boarded in between.
    EXPECT_EQ(board::CellCode(5, 6), board::kEmpty);
    int ticks = 0;
    while (Birds.bird[1].returning && ticks < 400) {
        Ticks(1);
        ++ticks;
    }
    EXPECT_FALSE(Birds.bird[1].returning);
    EXPECT_FALSE(audio::SlotIsPlaying(audio::kSlotSpin));
    EXPECT_EQ(board::CellCode(5, 6), board::kPerch);
    const display::SpriteRecord& bird = Sprite(play::BirdSprite(1));
    EXPECT_TRUE(bird.Shown);
    EXPECT_FALSE(bird.Stretched);
    // A bird that returns comes to rest on SingleUsePerchPoint as well. The exact position
    // matters, since the way home is flown in steps and must not stop beside the perch.
    EXPECT_EQ(bird.X, board::SingleUsePerchPoint(5, 6).x);
    EXPECT_EQ(bird.Y, board::SingleUsePerchPoint(5, 6).y);
    // The second boarding comes from another side than the first, so it also shows that nothing of
    // the first ride's direction is left over.
    HopFrom(4, 7, board::UpRight);
    EXPECT_TRUE(play::TheRound.riding) << "perched again, it carries again";
}

TEST_F(BirdsTest, ASingleUseBirdVanishesAfterItsFlight)
{
    StartSound();
    ASSERT_TRUE(StartQuiet(BirdLayout('R')));
    EXPECT_EQ(board::TheBoard.singleUseBirds, 1);
    HopFrom(6, 5, board::DownLeft);
    EXPECT_TRUE(audio::SlotIsPlaying(audio::kSlotSpin));
    RideToTheEnd();
    // The count of single-use birds falls with the landing, before the bird has finished
    // vanishing. The bonus for birds left over rests on this count of unused ones.
    EXPECT_EQ(board::TheBoard.singleUseBirds, 0);
    EXPECT_FALSE(audio::SlotIsPlaying(audio::kSlotSpin));
    EXPECT_TRUE(Birds.vanishing);
    const display::SpriteRecord& bird = Sprite(play::BirdSprite(1));
    int width = display::Images[bird.ImageNo].Width;
    Ticks(10);
    EXPECT_TRUE(bird.Shown);
    // 5 % a tick, from the landing's own tick: 11 steps.
    EXPECT_EQ(bird.StretchWidth, static_cast<int>(width * 45 * 0.01));
    // The bird is no longer present although its sprite is still shown and shrinking. The sprite
    // is hidden and `vanishing` cleared within the ten ticks that follow.
    EXPECT_FALSE(Birds.bird[1].present);
    Ticks(10);
    EXPECT_FALSE(bird.Shown);
    EXPECT_FALSE(Birds.vanishing);
    EXPECT_EQ(board::CellCode(5, 6), board::kEmpty) << "its perch is gone: a hop there falls";
}

TEST_F(BirdsTest, ALandingCellWithoutATesselIsAFallAtOnce)
{
    struct Case {
        char landingCode;  // what the landing cell (9, 2) holds
    } cases[] = {{' '}, {'*'}};
    for (const Case& c : cases) {
        levels::RoundLayout layout = BirdLayout('G');
        // The landing cell is blanked in both cases. In the second one the set-up places bird 2
        // there, which makes it a perch, again a cell without a tessel.
        levels::SetLayoutCell(layout, 9, 2, ' ');
        if (c.landingCode == '*') {
            layout.birdCount = 2;  // bird 2 perches on bird 1's landing cell
            layout.birds[1] = {{9, 2}, 'G', {3, 8}};
        }
        ASSERT_TRUE(StartQuiet(layout));
        // The count is 1 in the second case too, so only bird 1's landing counts: bird 2's own
        // landing, (3, 8), is on a tessel.
        EXPECT_EQ(board::TheBoard.birdsLandingOffTessels, 1) << "the set-up notices it";
        HopFrom(6, 5, board::DownLeft);
        RideToTheEnd();
        EXPECT_FALSE(play::TheRound.riding);
        // Both flags are clear again when RideToTheEnd returns, so the fall has been run to its
        // end inside the tick that finished the ride.
        EXPECT_FALSE(play::TheRound.falling);
        EXPECT_EQ(play::TheGame.lives, 3) << "the fall sequence ran at once";
        EXPECT_EQ(play::TheNibbet.nibbetX, 5) << "back on his start";
        EXPECT_EQ(play::TheNibbet.nibbetY, 4);
        EXPECT_TRUE(Sprite(board::kNibbetSprite).Shown);
        // Boarding bird 2 would have emptied its perch, so an unchanged '*' shows that the fall
        // took precedence over the boarding.
        EXPECT_EQ(board::CellCode(9, 2), c.landingCode) << "no second bird boarded";
        // His next landing, on a tessel, costs nothing.
        HopFrom(5, 4, board::DownRight);
        EXPECT_EQ(play::TheGame.lives, 3);
        frame::Run(play::EndRound());
    }
}

TEST_F(BirdsTest, ASecondBirdBoardedWhileTheFirstVanishesKeepsItsFlight)
{
    levels::RoundLayout layout = BirdLayout('R');
    // Bird 1 lands on (7, 6), from where one hop down-right leads to bird 2's perch on (8, 7). The
    // hop takes 15 ticks, fewer than the vanishing does.
    layout.birds[0].landing = {7, 6};
    levels::SetLayoutCell(layout, 8, 7, ' ');
    layout.birdCount = 2;
    layout.birds[1] = {{8, 7}, 'G', {3, 8}};
    ASSERT_TRUE(StartQuiet(layout));
    HopFrom(6, 5, board::DownLeft);
    RideToTheEnd();
    ASSERT_TRUE(Birds.vanishing);
    // At once down-right onto bird 2, within the 20 ticks of bird 1's vanishing.
    frame::Input.keyDown = kHopKey[board::DownRight];
    Ticks(15);
    ASSERT_TRUE(play::TheRound.riding);
    EXPECT_EQ(Birds.rideBird, 2);
    RideToTheEnd();
    EXPECT_FALSE(Sprite(play::BirdSprite(1)).Shown) << "bird 1 vanished";
    EXPECT_TRUE(Birds.bird[2].present);
    EXPECT_TRUE(Birds.bird[2].returning);
    int ticks = 0;
    while (Birds.bird[2].returning && ticks < 400) {
        Ticks(1);
        ++ticks;
    }
    EXPECT_EQ(board::CellCode(8, 7), board::kPerch) << "bird 2 is home again";
    // Bird 1 was shrinking when bird 2 took off; no stretching may be left on bird 2's sprite once
    // it is home.
    EXPECT_FALSE(Sprite(play::BirdSprite(2)).Stretched);
}

TEST_F(BirdsTest, APerchOfNoBirdBoardsNothing)
{
    ASSERT_TRUE(StartQuiet(BirdLayout('G')));
    // A "*" made after the set-up beside the tessels, with a blank reference.
    board::SetCellCode(11, 6, board::kPerch);
    HopFrom(10, 5, board::DownRight);
    EXPECT_FALSE(play::TheRound.riding);
    EXPECT_EQ(play::TheGame.lives, 3) << "a landing there is a fall";
}

TEST_F(BirdsTest, TheWingsBeatOnePictureEveryTwoTicks)
{
    ASSERT_TRUE(StartQuiet(BirdLayout('R')));
    const display::SpriteRecord& bird = Sprite(play::BirdSprite(1));
    std::vector<int> pictures;
    for (int i = 0; i < 8; ++i) {
        Ticks(1);
        pictures.push_back(bird.ImageNo);
    }
    int changes = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_GE(pictures[i], 46) << "the landing lies to the right: the pictures facing right";
        EXPECT_LE(pictures[i], 49);
        if (i == 0 || pictures[i] == pictures[i - 1]) continue;
        ++changes;
        // The four pictures 46 to 49 run in a ring: 47 is followed by 48, and 49 by 46 + 4 % 4 =
        // 46.
        EXPECT_EQ(pictures[i], 46 + (pictures[i - 1] - 46 + 1) % 4) << "the next phase";
        // With a change every second tick, the picture before a change must have stood for two
        // ticks. The first two samples are too early to tell.
        if (i >= 2) {
            EXPECT_EQ(pictures[i - 1], pictures[i - 2]) << "never two changes in a row";
        }
    }
    // Eight samples have seven gaps between them, so a change every second tick shows three or
    // four times, depending on where in the beat the sampling starts.
    EXPECT_GE(changes, 3);
}

TEST_F(BirdsTest, SingleUseBirdsLeftOverAreABonusWhenTheRoundIsWon)
{
    struct Case {
        bool used;
        long long bonus;
    } cases[] = {{false, 1250}, {true, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(StartQuiet(BirdLayout('R')));
        long long score = 0;
        if (c.used) {
            HopFrom(6, 5, board::DownLeft);
            RideToTheEnd();
            // The vanishing is left to finish, and the score is read afterwards, so that the
            // points of the ride itself do not count towards the bonus.
            Ticks(20);
            score = play::TheGame.score;
        }
        frame::Input.finishRound = 1;
        Ticks(1);
        frame::Run(play::EndRound());
        EXPECT_EQ(play::TheRound.roundFailed, 0);
        EXPECT_EQ(play::TheGame.score - score, c.bonus) << c.used;
        EXPECT_FALSE(Sprite(play::BirdSprite(1)).Shown);
    }
}

TEST_F(BirdsTest, ABirdHiddenOnItsWayHomeStaysHidden)
{
    ASSERT_TRUE(StartQuiet(BirdLayout('G')));
    HopFrom(6, 5, board::DownLeft);
    RideToTheEnd();
    ASSERT_TRUE(Birds.bird[1].returning);
    display::HideSprite(play::BirdSprite(1));  // as the end of a won round does
    // The birds are animated directly, without ticks. The flight home must still come to its end
    // and clear `returning`, but without showing the sprite that was hidden.
    for (int i = 0; i < 200; ++i) play::AnimateBirds();
    EXPECT_FALSE(Sprite(play::BirdSprite(1)).Shown);
    EXPECT_FALSE(Birds.bird[1].returning);
}

TEST_F(BirdsTest, CapturesOfARide)
{
    settings::Settings.scrollingAllowed = 0;
    levels::RoundLayout layout = BirdLayout('G');
    layout.birdCount = 2;
    levels::SetLayoutCell(layout, 1, 8, ' ');
    layout.birds[1] = {{1, 8}, 'R', {5, 10}};
    ASSERT_TRUE(StartQuiet(layout));
    play::PlaceNibbet(6, 5);
    frame::Input.keyDown = kHopKey[board::DownLeft];
    Ticks(15);
    ASSERT_TRUE(play::TheRound.riding);
    display::ComposeFrame();
    testing_support::ExpectShownPictureMatchesGolden("ride_boarding");
    // 38 ticks are half of the 76 this ride takes, so the second picture catches bird and Nibbet
    // halfway.
    Ticks(38);
    display::ComposeFrame();
    testing_support::ExpectShownPictureMatchesGolden("ride_midflight");
    RideToTheEnd();
    Ticks(1);
    display::ComposeFrame();
    testing_support::ExpectShownPictureMatchesGolden("ride_landing");
}

}  // namespace
