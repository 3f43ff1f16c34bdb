// The auto-player: plays the running game headless through the keys a person would press. Installed as
// the frame pump's pass observer, it looks at the round at the start of every pass and, when Nibbet
// stands ready (a round ticking, no hop, no ride, no loss being shown, no key waiting), posts the numeric
// pad key of its chosen hop to the window's queue as a key press (down, then up): the pump dispatches it
// and the round takes it as the player's. It never writes the game's state.
//
// The choice: the planner's next hop towards a cleared board (planner.h), checked against the creatures.
// Their sprites are followed forward over the next `kHorizon` creature updates, every random choice they
// may make taken as a branch (the snow balls left or right, the Icys up or sideways, the chaser any
// passable way), and a hop whose path comes near a deadly creature in one of them is not taken: he waits
// on his cell while that is safe, else takes the hop that meets danger latest. While the chaser is out
// he rides a nearby bird (it may step off the board after him and fall), but not under the change-back
// rule, where the way to the perch undoes finished tessels. The seal is harmless and left
// to chance. Limits: the branches are the creatures' possible moves, not their odds, so he is cautious
// rather than clever; a chaser that hatches or an Icy that rises is seen only from then on; at the higher
// difficulty (two updates a tick) the look-ahead is half as far in ticks.
//
// Game thread only; one player at a time.
#pragma once

#include <string>
#include <vector>

namespace autoplay {

constexpr int kHorizon = 24;  // creature updates looked ahead

struct Options {
    bool avoidCreatures = true;
    bool rideOncePerRound = false;  // take a flight in every round that has a bird, early on
    // When this round starts ticking he presses F4 (the game ends as if the last life were lost): a game
    // of a few rounds. 0: he plays on while the rounds are won.
    int stopAtLevel = 0;
    int stopAtRound = 0;
};

// What the player did in one round it played.
struct RoundLog {
    int level = 0;
    int round = 0;
    std::string moves;  // one digit per hop: 1 down-left, 2 down-right, 3 up-right, 4 up-left
    int rides = 0;
    int livesLost = 0;
    int falls = 0;  // of the lives lost, by landing off the board (the rest by a creature's touch)
    int waits = 0;  // passes he stood still because every hop was dangerous
};

// Installs the player as frame::PassObserver (another observer is chained: called first).
void StartPlaying(const Options& options = {});
// Takes it out again (the chained observer is put back).
void StopPlaying();
// The rounds played since StartPlaying, in order.
const std::vector<RoundLog>& PlayedRounds();

// The kinds of creature met since StartPlaying: snow ball, chaser, Left Icy, Right Icy, seal.
struct Met {
    bool ball = false;
    bool chaser = false;
    bool leftIcy = false;
    bool rightIcy = false;
    bool seal = false;
};
Met CreaturesMet();

}  // namespace autoplay
