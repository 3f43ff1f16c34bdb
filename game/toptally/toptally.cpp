/*
 * Posts a best score through a ranking library found at run time, and lets the game go on without
 * it when that fails. Posting binds first, and the outcome of the first attempt stays in the
 * shared state here, so later posts reuse it without another load. After a successful bind the
 * record is filled and sent between activating and deactivating the library. Releasing unloads it
 * and resets that state.
 */
#include "game/toptally/toptally.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace toptally {

namespace {

platform::ModuleHandle g_library = nullptr;
Entries g_entries;
bool g_tried = false;  // looked for in this run (found or not)
bool g_bound = false;

// A text copied into its field, cut to fit with its terminator.
void Put(char* field, std::size_t size, const std::string& text)
{
    // The size must be at least 1: size - 1 is unsigned and would wrap for 0, and the terminator
    // needs its byte.
    std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

bool Complete(const Entries& entries)
{
    return entries.activate != nullptr && entries.deactivate != nullptr && entries.postScore != nullptr;
}

}  // namespace

void MakePosting(const BestScore& best, ScorePosting* posting)
{
    std::memset(posting, 0, sizeof(*posting));
    posting->size = static_cast<std::int32_t>(sizeof(ScorePosting));
    Put(posting->firstText, sizeof(posting->firstText), kGameName);
    Put(posting->secondText, sizeof(posting->secondText), best.nickname != nullptr ? best.nickname : "");
    // The user ID and password stay empty: the library's login dialog asks for them.
    long long score = best.score < 0 ? 0 : best.score;
    // 5,000,000,000 is sent as 4,294,967,295; a bare cast would wrap it to 705,032,704.
    if (score > 0xFFFFFFFFLL) score = 0xFFFFFFFFLL;
    std::uint32_t ranked = static_cast<std::uint32_t>(score);
    std::memcpy(&posting->results[0], &ranked, sizeof(ranked));  // the server reads it unsigned
    posting->results[1] = best.level;
    posting->results[2] = best.round;
    posting->results[3] = best.higherDifficulty;
    std::string set = best.levelSet != nullptr ? best.levelSet : "";
    // "sets/my.tdr" gives "set=my.tdr"; a name without a slash is kept whole.
    std::size_t slash = set.find_last_of('/');
    if (slash != std::string::npos) set = set.substr(slash + 1);  // never the player's folders
    Put(posting->gameData, sizeof(posting->gameData), "set=" + set);
    Put(posting->firstId, sizeof(posting->firstId), kGameId);
}

bool BindToptally(const char* name)
{
    if (g_tried) return g_bound;
    // Set before loading, so that a failed attempt is remembered too.
    g_tried = true;
    for (const char* candidate : kLibraryNames) {
        if (name != nullptr) candidate = name;
        g_library = platform::LoadCodeLibrary(candidate);
        // A given name is tried once, found or not; otherwise the second candidate is tried only
        // if the first did not load.
        if (g_library != nullptr || name != nullptr) break;
    }
    if (g_library == nullptr) {
        std::fprintf(stderr, "tundrop: the ranking library could not be loaded; best scores are not posted\n");
        return false;
    }
    // Collected in a local first, so g_entries never holds a partial set.
    Entries found;
    found.activate = reinterpret_cast<TT_ActivateToptallyAPI_Function>(
        platform::FindEntryPoint(g_library, "TT_ActivateToptallyAPI"));
    found.deactivate = reinterpret_cast<TT_DeactivateToptallyAPI_Function>(
        platform::FindEntryPoint(g_library, "TT_DeactivateToptallyAPI"));
    found.postScore = reinterpret_cast<TT_PostScore_Function>(platform::FindEntryPoint(g_library, "TT_PostScore"));
    if (!Complete(found)) {
        // Not the library the game knows: unused, and unloaded at once.
        std::fprintf(stderr, "tundrop: the ranking library lacks an entry point; best scores are not posted\n");
        platform::FreeModule(g_library);
        g_library = nullptr;
        return false;
    }
    g_entries = found;
    g_bound = true;
    return true;
}

int PostBestScore(const BestScore& best)
{
    if (!BindToptally()) return kNotAvailable;
    ScorePosting posting;
    MakePosting(best, &posting);
    g_entries.activate();
    int status = g_entries.postScore(&posting, 0);
    g_entries.deactivate();
    return status;
}

void ReleaseToptally()
{
    if (g_library != nullptr) platform::FreeModule(g_library);
    g_library = nullptr;
    // The old pointers lead into the unloaded library and must not outlive it.
    g_entries = Entries{};
    g_tried = g_bound = false;
}

// An incomplete set stops after the release, with g_tried false, so the next BindToptally loads
// again.
void SetEntriesForTest(const Entries& entries)
{
    ReleaseToptally();
    if (!Complete(entries)) return;
    g_entries = entries;
    g_tried = g_bound = true;
}

}  // namespace toptally
