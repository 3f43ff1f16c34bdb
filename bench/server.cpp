// The ranking server's work in-process, over SQLite in a temporary folder: a game's standing read from
// the tree of score counts against the counting query it replaced, at 1,000 to 100,000 players (the
// first should not grow with the players, the second grows with them), and whole postings answered by
// the service (sign-in from the remembered proof, the transaction, the standing), one caller and many.
#include <benchmark/benchmark.h>

#include "ranking/messages.h"
#include "server/countries.h"
#include "server/database.h"
#include "server/service.h"
#include "server/standings.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* kGame = "6b29fc40-ca47-1067-b31d-00dd010662da";

// One database per size of game, filled once: `players` results with scattered scores, counted in the
// tree in the same transactions.
server::Database& Filled(long players)
{
    static std::map<long, std::unique_ptr<server::Database>> made;
    auto found = made.find(players);
    if (found != made.end()) return *found->second;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tdr-bench-server-" + std::to_string(getpid()) + "-" + std::to_string(players));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    auto db = server::OpenDatabase((dir / "bench.db").string(), &error);
    if (!db || !server::Migrate(*db, &error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::abort();
    }
    for (long start = 0; start < players; start += 5000) {
        db->InTransaction(
            [&](std::string* failure) {
                for (long n = start; n < std::min(players, start + 5000); ++n) {
                    long long score = static_cast<long long>((static_cast<std::uint64_t>(n) * 2654435761u) >> 8) &
                                      0xFFFFFF;
                    if (!db->Exec("INSERT INTO users (user_id, password_hash, first_name, last_name, address1,"
                                  " address2, city, country, state, zip, age_group, email, created_at)"
                                  " VALUES ($1, 'x', 'F', 'L', '', '', '', 'Norway', '', '', '', '', 0)",
                                  {"p" + std::to_string(n)}, nullptr, failure) ||
                        !db->Exec("INSERT INTO results (game_id, user_id, score, game_name, nickname, result_values,"
                                  " game_data, second_id, posted_at) VALUES ($1, $2, $3, 'G', 'N', '', '', '', 0)",
                                  {kGame, "p" + std::to_string(n), std::to_string(score)}, nullptr, failure) ||
                        !server::CountScoreChange(*db, kGame, std::nullopt, score, failure))
                        return false;
                }
                return true;
            },
            &error);
    }
    return *(made[players] = std::move(db));
}

void StandingFromTheTree(benchmark::State& state)
{
    server::Database& db = Filled(state.range(0));
    long long score = 0;
    std::string error;
    for (auto _ : state) {
        server::Standing standing;
        score = (score + 7919 * 131) & 0xFFFFFF;
        if (!server::FindStanding(db, kGame, score, &standing, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(standing);
    }
}
BENCHMARK(StandingFromTheTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void StandingByCounting(benchmark::State& state)
{
    server::Database& db = Filled(state.range(0));
    long long score = 0;
    std::string error;
    for (auto _ : state) {
        std::vector<server::Row> rows;
        score = (score + 7919 * 131) & 0xFFFFFF;
        if (!db.Exec("SELECT (SELECT COUNT(*) FROM results WHERE game_id = $1 AND score > $2) + 1,"
                     " (SELECT COUNT(*) FROM results WHERE game_id = $1)",
                     {kGame, std::to_string(score)}, &rows, &error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(StandingByCounting)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Whole postings through the service in a game of 100,000 players: each benchmark thread is one player
// raising his score, his password verified once before the timing. SQLite's writer commits what the
// threads send together (group commit), so many threads share commits as the server's do.
void Posting(benchmark::State& state)
{
    static server::Database& db = Filled(100000);
    static std::unique_ptr<server::Service> service = [] {
        if (sodium_init() < 0) std::abort();
        server::ServiceOptions options;
        options.hashOps = crypto_pwhash_OPSLIMIT_MIN;
        options.hashMemory = crypto_pwhash_MEMLIMIT_MIN;
        std::string error;
        return std::make_unique<server::Service>(db, server::LoadCountries(server::kIsoCountriesFile, &error),
                                                 options);
    }();
    std::string user = "bench-" + std::to_string(state.thread_index()) + "-" + std::to_string(state.threads());
    auto create = std::make_unique<ranking::UserInfoMessage>();
    std::memset(create.get(), 0, sizeof *create);
    ranking::InitHeader(&create->header, ranking::kUserInfo);
    ranking::Set(&create->requestKind, ranking::kStore);
    ranking::Set(&create->action, ranking::kActionCreate);
    std::strcpy(create->userId, user.c_str());
    std::strcpy(create->password, "bench-pass");
    std::strcpy(create->firstName, "B");
    std::strcpy(create->lastName, "C");
    std::strcpy(create->country, "Norway");
    std::vector<std::uint8_t> bytes = server::Sealed(*create);
    service->HandleNow(bytes, "127.0.0.1");
    auto post = std::make_unique<ranking::PostRequest>();
    std::memset(post.get(), 0, sizeof *post);
    ranking::InitHeader(&post->header, ranking::kPostRequest);
    std::strcpy(post->userId, user.c_str());
    std::strcpy(post->password, "bench-pass");
    std::strcpy(post->firstText, "Tundrop");
    std::strcpy(post->secondText, "Bench");
    ranking::ParseGuidText("6B29FC40-CA47-1067-B31D-00DD010662DA", 37, post->firstId);
    std::uint32_t score = 1;
    for (auto _ : state) {
        ranking::Set(&post->results[0], score += 13);
        std::vector<std::uint8_t> reply = service->HandleNow(server::Sealed(*post), "127.0.0.1");
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(Posting)->Threads(1)->Threads(16)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
