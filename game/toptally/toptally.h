// Posting best scores to the ranking service through the Toptally library, which the game binds at run
// time: found by its name ("libtoptally.so.1.15", the name its runtime package installs, else the
// development link "libtoptally.so"; beside the program first, then in the installed game's private library
// folder, then on the system's library path) and used through three of its entry points.
//
// The game never depends on it. A library that is absent, cannot be loaded or lacks an entry point leaves
// the game as it is: nothing is posted, nothing is shown, and it is not looked for again in this run. The
// library shows its own dialogs (login, "Communicating", the server's answer) in windows of its own and
// blocks until they are done.
//
// Game thread only: the end of a game posts; the exit releases the library.
#pragma once

#include "platform/storage/libraries.h"
#include "ranking/include/toptally.h"

namespace toptally {

// The names tried, in order.
constexpr const char* kLibraryNames[] = {"libtoptally.so.1.15", "libtoptally.so"};

// What the game posts, as the ranking server reads it: the game's identity (its GUID and name), the
// player's nickname, the score that ranks (result 0) and where it was made.
constexpr const char* kGameId = "fea15ab4-d03b-46c2-965c-d7173aa8e030";
constexpr const char* kGameName = "Tundrop";

struct BestScore {
    const char* nickname;  // the name entered into the score table (at most 20 characters)
    long long score;       // posted as an unsigned 32-bit number, capped at its largest
    int level;             // where the game ended (results 1 and 2) and at which difficulty (result 3)
    int round;
    int higherDifficulty;
    const char* levelSet;  // the level set's file name, without its folder (the game data text)
};

// The three entry points the game uses.
struct Entries {
    TT_ActivateToptallyAPI_Function activate = nullptr;
    TT_DeactivateToptallyAPI_Function deactivate = nullptr;
    TT_PostScore_Function postScore = nullptr;
};

// The status of a posting when the library is not there to ask.
constexpr int kNotAvailable = -1;

// Fills the posting record for a best score.
void MakePosting(const BestScore& best, ScorePosting* posting);

// Loads and binds the library on the first call (`name` for tests: one name instead of kLibraryNames);
// true when it is bound. Later calls give the first call's answer.
bool BindToptally(const char* name = nullptr);
// Posts a best score: activates the library, posts with its dialogs, deactivates it. The library's
// status (TT_STATUS_*), or kNotAvailable when it could not be bound.
int PostBestScore(const BestScore& best);
// Program end: unloads the library, and the next BindToptally looks for it again.
void ReleaseToptally();

// Tests: the entry points to use instead of a loaded library (all three set), or none (nulls: the next
// BindToptally loads the library again).
void SetEntriesForTest(const Entries& entries);

}  // namespace toptally
