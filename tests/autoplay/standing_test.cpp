// A fair start: in the first two levels of the default set Nibbet can stand still on his start for the
// first 10 seconds of every round, and for 10 seconds after every loss that puts him back there, without
// losing a life: in the round loop itself with every creature, at several moments of the game's random
// sequence. Later levels may come at him sooner.
#include <string>

#include "default_round.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/frame/random.h"
#include "tests/play/round_fixture.h"
#include "tools/autoplay/measure.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSafeMs = 10 * 1000;
constexpr int kWatchedMs = 60 * 1000;  // long enough for losses, and the starts again after them

using StandingStill = round_fixture::RoundTest;

TEST_F(StandingStill, LosesNoLifeWithinTenSecondsOfAStartInLevelsOneAndTwo)
{
    int losses = 0;
    for (int level = 1; level <= 2; ++level) {
        for (int round = 1; round <= 4; ++round) {
            for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 1234u}) {
                frame::RndState = seed;
                ASSERT_TRUE(default_round::Start(level, round));
                autoplay::StandingStill figures = autoplay::MeasureStandingStill(kWatchedMs);
                losses += figures.livesLost;
                if (figures.livesLost == 0) continue;  // nothing reached him in the whole watch
                EXPECT_GT(figures.shortestLifeMs, kSafeMs)
                    << "level " << level << " round " << round << ", random state " << seed << ": a life lost "
                    << figures.shortestLifeMs << " ms after he stood on his start";
                frame::Run(play::EndRound());
            }
        }
    }
    EXPECT_GT(losses, 0) << "nothing came at him in any round: the watch shows nothing";
}

}  // namespace
