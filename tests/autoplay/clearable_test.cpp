// Every round of the default set can be cleared under its level's rules: first on the board model alone
// (the puzzle: the planner's hops from the start cell to a cleared board), then in the round loop itself
// with every creature, the auto-player at the keys and the simulated clock, with lives to spare.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "default_round.h"
#include "game/board/board.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "tests/play/round_fixture.h"
#include "tools/autoplay/planner.h"
#include "tools/autoplay/player.h"

#include <gtest/gtest.h>

namespace {

// Ticks the round loop is given: well over what the auto-player needs where it clears a round.
constexpr int kMaxTicks = 40000;
// The rounds the auto-player clears in the round loop with every creature (bit n: round n of the set,
// from 0): all of them, under the change-back rule too. A round he stops clearing fails its case; one
// taken out here is skipped with the reason (and checked, with TDR_ALL_ROUNDS=1, to be still uncleared).
constexpr std::uint32_t kClearedInPlay = 0xFFFFFFFFu;
// Of those, the ones played in every run: rounds 2 to 4 of level 6, 2 and 4 of level 7 and 2 to 4 of
// level 8 take him 3,000 to 15,000 ticks (up to 10 s each), too long for every run of the sanitizer
// build. TDR_ALL_ROUNDS=1 plays every round.
constexpr std::uint32_t kPlayedInEveryRun = 0x151FFFFFu;

bool AllRounds()
{
    const char* all = std::getenv("TDR_ALL_ROUNDS");
    return all != nullptr && std::string(all) == "1";
}

class DefaultSetRound : public round_fixture::RoundTest, public ::testing::WithParamInterface<int> {
protected:
    int Level() const { return GetParam() / 4 + 1; }
    int Round() const { return GetParam() % 4 + 1; }
    void TearDown() override
    {
        autoplay::StopPlaying();
        RoundTest::TearDown();
    }
};

// The hops on the game's own board, by its own landing rule (board::LandOnTessel): true when they end
// with every tessel finished and none leads off the board.
bool ClearsTheBoard(const std::string& moves)
{
    int x = play::TheNibbet.nibbetX;
    int y = play::TheNibbet.nibbetY;
    for (char move : moves) {
        levels::Cell to = board::Neighbour(x, y, move - '0');
        char code = board::CellCode(to.x, to.y);
        if (code == board::kPerch) {
            int bird = board::TheBoard.tesselRefs[to.y][to.x];
            if (bird < 1 || bird > board::TheBoard.birdCount) return false;
            const levels::BirdPlacement& placement = levels::Layout.birds[bird - 1];
            if (placement.kind == 'R') board::SetCellCode(to.x, to.y, board::kEmpty);
            to = placement.landing;
            code = board::CellCode(to.x, to.y);
        }
        if (!board::IsTesselCode(code)) return false;
        board::LandOnTessel(to.x, to.y);
        x = to.x;
        y = to.y;
    }
    return board::TheBoard.tesselsToChange == 0;
}

using Puzzle = DefaultSetRound;

TEST_P(Puzzle, IsClearedUnderItsLevelsRules)
{
    ASSERT_TRUE(default_round::Start(Level(), Round()));
    autoplay::Solution proof = autoplay::Solve(autoplay::ModelOfCurrentRound());
    ASSERT_TRUE(proof.cleared) << "level " << Level() << " round " << Round() << " cannot be cleared: " << proof.why;
    std::printf("level %d round %d, %d tessels, %s%s: cleared in %zu hops, %d rides: %s\n", Level(), Round(),
                board::TheBoard.tesselCount, board::TheBoard.rules.jumpTwice ? "jump twice" : "jump once",
                board::TheBoard.rules.changeBack ? ", change back" : "", proof.moves.size(), proof.rides,
                proof.moves.c_str());
    RecordProperty("hops", static_cast<int>(proof.moves.size()));
    // On a copy of the board: the round must not end as won (its closing sequence is not under test).
    board::Board before = board::TheBoard;
    EXPECT_TRUE(ClearsTheBoard(proof.moves)) << "the game's board is not cleared by the plan's hops";
    board::TheBoard = before;
}

using RoundLoop = DefaultSetRound;

TEST_P(RoundLoop, IsClearedByTheAutoPlayerWithEveryCreature)
{
    bool expected = (kClearedInPlay >> GetParam() & 1u) != 0;
    if (!AllRounds() && !expected)
        GTEST_SKIP() << "level " << Level() << " round " << Round()
                     << ": not cleared by the auto-player in play (it is on the model)";
    if (!AllRounds() && (kPlayedInEveryRun >> GetParam() & 1u) == 0)
        GTEST_SKIP() << "level " << Level() << " round " << Round() << ": a long round, played with TDR_ALL_ROUNDS=1";
    ASSERT_TRUE(default_round::Start(Level(), Round()));
    autoplay::StartPlaying();
    int ticks = 0;
    do {
        frame::Run(play::Tick());
        ++ticks;
    } while (play::RoundGoesOn() && ticks < kMaxTicks);
    autoplay::StopPlaying();
    ASSERT_FALSE(autoplay::PlayedRounds().empty());
    const autoplay::RoundLog& log = autoplay::PlayedRounds().back();
    bool cleared = board::TheBoard.tesselsToChange == 0 && play::TheGame.lives > 0;
    std::printf("level %d round %d in the round loop: %s in %d ticks, %zu hops, %d rides, %d lives lost: %s\n", Level(),
                Round(), cleared ? "cleared" : "NOT cleared", ticks, log.moves.size(), log.rides, log.livesLost,
                log.moves.c_str());
    RecordProperty("hops", static_cast<int>(log.moves.size()));
    RecordProperty("lives_lost", log.livesLost);
    // The round's closing sequence is not under test: after the set's last round it would wait at a
    // dialog for a key. The end of the round in TearDown is kept from playing it.
    board::TheBoard.tesselsToChange = std::max(board::TheBoard.tesselsToChange, 1);
    // He never hops off the board: a fall would mean the game's board is not the one he planned on.
    EXPECT_EQ(log.falls, 0);
    if (!expected) {
        EXPECT_FALSE(cleared) << "cleared now: add the round to kClearedInPlay";
        return;
    }
    EXPECT_TRUE(cleared) << "the auto-player did not clear level " << Level() << " round " << Round() << " ("
                         << board::TheBoard.tesselsToChange << " tessels left, " << play::TheGame.lives << " lives)";
}

std::string RoundName(const ::testing::TestParamInfo<int>& info)
{
    return "Level" + std::to_string(info.param / 4 + 1) + "Round" + std::to_string(info.param % 4 + 1);
}

INSTANTIATE_TEST_SUITE_P(DefaultSet, Puzzle, ::testing::Range(0, levels::kLevels* levels::kRoundsPerLevel), RoundName);
INSTANTIATE_TEST_SUITE_P(DefaultSet, RoundLoop, ::testing::Range(0, levels::kLevels* levels::kRoundsPerLevel),
                         RoundName);

}  // namespace
