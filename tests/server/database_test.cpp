// The storage under concurrent callers, as the server's threads use it: every write committed once and
// answered with its own result, a failing statement failing alone, transactions whole or not at all, and
// (SQLite) a WAL that stays bounded while writers and readers never stop. Over SQLite, or over the
// PostgreSQL named by TDR_TEST_POSTGRES (tests/server/with_postgres.sh).
#include "server/database.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* postgres = std::getenv("TDR_TEST_POSTGRES");
        if (postgres == nullptr) path_ = testing_support::MakeTempDir("database") / "test.db";
        std::string error;
        db_ = server::OpenDatabase(postgres != nullptr ? postgres : path_.string(), &error);
        ASSERT_TRUE(db_) << error;
        for (const char* table : {"counters", "names"})
            ASSERT_TRUE(db_->Exec(std::string("DROP TABLE IF EXISTS ") + table, {}, nullptr, &error)) << error;
        ASSERT_TRUE(db_->Exec("CREATE TABLE counters (id TEXT PRIMARY KEY, n BIGINT NOT NULL)", {}, nullptr, &error))
            << error;
        ASSERT_TRUE(db_->Exec("CREATE TABLE names (name TEXT PRIMARY KEY, body TEXT NOT NULL)", {}, nullptr, &error))
            << error;
    }

    bool Sqlite() const { return !path_.empty(); }

    // Adds one to counter `id` and gives the new value, as the statement returned it to this caller.
    long long Increment(const std::string& id)
    {
        std::vector<server::Row> rows;
        std::string error;
        bool ok = db_->Exec(
            "INSERT INTO counters (id, n) VALUES ($1, 1)"
            " ON CONFLICT (id) DO UPDATE SET n = counters.n + 1 RETURNING n",
            {id}, &rows, &error);
        return ok && rows.size() == 1 ? std::stoll(rows[0][0]) : -1;
    }

    long long Count(const std::string& sql, const server::Params& params = {})
    {
        std::vector<server::Row> rows;
        std::string error;
        if (!db_->Exec(sql, params, &rows, &error) || rows.empty()) return -1;
        return std::stoll(rows[0][0]);
    }

    std::filesystem::path path_;  // empty over PostgreSQL
    std::unique_ptr<server::Database> db_;
};

TEST_F(DatabaseTest, ConcurrentWritesEachCommitOnceAndGetTheirOwnResult)
{
    // Threads share four counters: if every increment is committed once and answered with the row it made,
    // the values returned for a counter are exactly 1..total, each to one caller.
    constexpr int kThreads = 16, kEach = 150, kCounters = 4;
    std::vector<std::map<int, std::vector<long long>>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                int counter = (t + i) % kCounters;
                seen[t][counter].push_back(Increment("c" + std::to_string(counter)));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    constexpr long long kTotal = kThreads * kEach / kCounters;
    for (int counter = 0; counter < kCounters; ++counter) {
        std::vector<long long> values;
        for (auto& mine : seen) values.insert(values.end(), mine[counter].begin(), mine[counter].end());
        std::sort(values.begin(), values.end());
        std::vector<long long> expected(kTotal);
        for (long long v = 0; v < kTotal; ++v) expected[v] = v + 1;
        EXPECT_EQ(values, expected) << "counter " << counter;
        EXPECT_EQ(Count("SELECT n FROM counters WHERE id = $1", {"c" + std::to_string(counter)}), kTotal);
    }
}

TEST_F(DatabaseTest, AFailingStatementFailsAloneAmongConcurrentOnes)
{
    // Every other insert repeats a name that exists: those fail with the database's words, the others are
    // committed, however the writes were grouped.
    constexpr int kThreads = 12, kEach = 60;
    std::string error;
    for (int i = 0; i < kThreads * kEach; ++i)
        ASSERT_TRUE(db_->Exec("INSERT INTO names (name, body) VALUES ($1, 'old')", {"taken-" + std::to_string(i)},
                              nullptr, &error))
            << error;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                int n = t * kEach + i;
                bool repeat = n % 2 == 0;
                std::string name = (repeat ? "taken-" : "fresh-") + std::to_string(n);
                std::string why;
                bool ok = db_->Exec("INSERT INTO names (name, body) VALUES ($1, 'new')", {name}, nullptr, &why);
                if (ok == repeat || (repeat && why.empty())) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM names WHERE body = 'new'"), kThreads * kEach / 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM names WHERE body = 'old'"), kThreads * kEach);
}

TEST_F(DatabaseTest, ATransactionCommitsWholeOrNotAtAllBesideOtherWriters)
{
    // Other writers go on all the while; the rolled-back transactions must not take their statements along.
    constexpr int kWriters = 4, kEach = 100;
    std::atomic<int> wrong{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                if (Increment("beside") <= 0) ++wrong;
        });
    }
    auto insert = [&](const char* name, std::string* error) {
        return db_->Exec("INSERT INTO names (name, body) VALUES ($1, 'tx')", {name}, nullptr, error);
    };

    std::string error;
    // Given up by the body: nothing stays.
    EXPECT_FALSE(db_->InTransaction([&](std::string* e) { return insert("a", e) && insert("b", e) && false; }, &error));
    // A statement fails: the ones before it are undone, and the error says why.
    error.clear();
    EXPECT_FALSE(db_->InTransaction([&](std::string* e) { return insert("c", e) && insert("c", e); }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM names WHERE body = 'tx'"), 0);
    // Kept: inside, a read sees the transaction's own insert.
    long long inside = -1;
    EXPECT_TRUE(db_->InTransaction(
        [&](std::string* e) {
            if (!insert("d", e)) return false;
            inside = Count("SELECT COUNT(*) FROM names WHERE name = 'd'");
            return insert("e", e);
        },
        &error))
        << error;
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM names WHERE body = 'tx'"), 2);

    for (std::thread& thread : writers) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(Count("SELECT n FROM counters WHERE id = 'beside'"), kWriters * kEach);
}

TEST_F(DatabaseTest, TransactionControlGoesOnlyThroughInTransaction)
{
    for (const char* text : {"BEGIN", "  commit", "ROLLBACK", "END", "SAVEPOINT s", "RELEASE s", "BEGIN IMMEDIATE"}) {
        std::string error;
        EXPECT_FALSE(db_->Exec(text, {}, nullptr, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    EXPECT_EQ(Increment("after"), 1) << "writes go on as before";
}

TEST_F(DatabaseTest, ServersStartingTogetherAllFindTheSchemaMigrated)
{
    const char* postgres = std::getenv("TDR_TEST_POSTGRES");
    const std::string location = postgres != nullptr ? postgres : path_.string();
    for (int round = 0; round < 3; ++round) {
        std::string error;
        for (const char* table : {"rank_counts", "results", "users", "schema_migrations"})
            ASSERT_TRUE(db_->Exec(std::string("DROP TABLE IF EXISTS ") + table, {}, nullptr, &error)) << error;
        constexpr int kServers = 4;
        std::vector<std::string> errors(kServers);
        std::vector<int> ready(kServers, 0);
        std::vector<std::thread> servers;
        for (int n = 0; n < kServers; ++n) {
            servers.emplace_back([&, n] {
                std::unique_ptr<server::Database> own = server::OpenDatabase(location, &errors[n]);
                ready[n] = own && server::Migrate(*own, &errors[n]);
            });
        }
        for (std::thread& thread : servers) thread.join();
        for (int n = 0; n < kServers; ++n) EXPECT_TRUE(ready[n]) << "round " << round << ": " << errors[n];
        EXPECT_EQ(Count("SELECT COUNT(*) FROM schema_migrations"), server::kSchemaVersion);
    }
}

TEST_F(DatabaseTest, SqliteWalStaysBoundedWhileWritersAndReadersNeverStop)
{
    if (!Sqlite()) GTEST_SKIP() << "the WAL is SQLite's";
    // About 48 MiB of rows written in small commits while readers keep reading: without checkpoints the WAL
    // would hold all of it; they keep it near its limit (16 MiB of pages) instead.
    constexpr int kWriters = 8, kEach = 2000;
    const std::string body(3000, 'x');
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (!stop)
                if (Count("SELECT COUNT(*) FROM names") < 0) ++failures;
        });
    }
    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
        writers.emplace_back([&, t] {
            std::string error;
            for (int i = 0; i < kEach; ++i)
                if (!db_->Exec("INSERT INTO names (name, body) VALUES ($1, $2)",
                               {std::to_string(t) + "-" + std::to_string(i), body}, nullptr, &error))
                    ++failures;
        });
    }
    for (std::thread& thread : writers) thread.join();
    stop = true;
    for (std::thread& thread : readers) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM names"), kWriters * kEach);
    std::filesystem::path wal = path_.string() + "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    EXPECT_LT(std::filesystem::file_size(wal), 24u << 20);
}

TEST_F(DatabaseTest, SqliteFilesAreTheOwnersAloneAndABackupIsOneMomentOfThem)
{
    if (!Sqlite()) GTEST_SKIP() << "the files are SQLite's";
    // A new database under an ordinary umask: the file and its WAL and shared-memory files hold names,
    // addresses and password hashes, and are the owner's alone.
    std::filesystem::path fresh = path_.parent_path() / "fresh.db";
    mode_t old = umask(022);
    std::string error;
    auto db = server::OpenDatabase(fresh.string(), &error);
    umask(old);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(db->Exec("CREATE TABLE t (n BIGINT NOT NULL)", {}, nullptr, &error)) << error;
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        struct stat info {};
        ASSERT_EQ(stat((fresh.string() + suffix).c_str(), &info), 0) << suffix;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << fresh.string() + suffix;
    }

    // A backup taken while writers go on holds every write answered before it began, and is whole.
    std::atomic<bool> stop{false};
    std::atomic<long long> answered{0};
    std::thread writer([&] {
        std::string failure;
        for (long long n = 1; !stop && n < 1000000; ++n) {
            if (!db->Exec("INSERT INTO t (n) VALUES ($1)", {std::to_string(n)}, nullptr, &failure)) break;
            answered = n;
        }
    });
    while (answered < 200) std::this_thread::yield();
    long long before = answered;
    std::filesystem::path copy = path_.parent_path() / "copy.db";
    bool made = server::BackupSqlite(fresh.string(), copy.string(), &error);
    long long after = answered;
    stop = true;
    writer.join();
    ASSERT_TRUE(made) << error;
    struct stat info {};
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(copy.string() + ".partial"));
    auto restored = server::OpenDatabase(copy.string(), &error);
    ASSERT_TRUE(restored) << error;
    std::vector<server::Row> rows;
    ASSERT_TRUE(restored->Exec("SELECT COUNT(*), COALESCE(MAX(n), 0) FROM t", {}, &rows, &error)) << error;
    long long count = std::stoll(rows[0][0]);
    EXPECT_EQ(std::stoll(rows[0][1]), count) << "a moment of the database: rows 1..n, none missing";
    EXPECT_GE(count, before);
    EXPECT_LE(count, after + 1);  // the writer's next insert may be committed, not yet counted
    rows.clear();
    ASSERT_TRUE(restored->Exec("SELECT * FROM pragma_integrity_check", {}, &rows, &error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "ok");
    EXPECT_FALSE(server::BackupSqlite((path_.parent_path() / "none.db").string(), copy.string(), &error))
        << "no database is made where none was";
    EXPECT_FALSE(std::filesystem::exists(path_.parent_path() / "none.db"));
}

}  // namespace
