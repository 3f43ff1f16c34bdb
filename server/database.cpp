// SQLite and PostgreSQL behind one Exec, and the schema's migrations.
#include "server/database.h"

#include "server/log.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace server {

namespace {

bool IsRead(const std::string& sql) { return sql.compare(0, 7, "SELECT ") == 0; }

// Transactions are InTransaction's: a COMMIT sent through Exec would end the writer's group of statements
// halfway and leave it unable to say which of them were committed.
bool IsTransactionControl(const std::string& sql)
{
    std::size_t start = sql.find_first_not_of(" \t\n");
    if (start == std::string::npos) return false;
    std::string verb;
    for (std::size_t i = start; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
        verb += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    return verb == "BEGIN" || verb == "COMMIT" || verb == "END" || verb == "ROLLBACK" || verb == "SAVEPOINT" ||
           verb == "RELEASE";
}

bool RefuseTransactionControl(const std::string& sql, std::string* error)
{
    if (!IsTransactionControl(sql)) return false;
    if (error) *error = "transactions are made with InTransaction, not with Exec";
    return true;
}

// A connection per thread, made on the thread's first statement and closed with the database.
template <typename Connection>
class PerThread {
public:
    using Make = std::unique_ptr<Connection> (*)(const std::string& location, std::string* error);
    PerThread(std::string location, Make make) : location_(std::move(location)), make_(make), id_(++lastId_) {}
    Connection* Get(std::string* error)
    {
        // The thread's last answer, without the lock every statement would otherwise take. Keyed by an
        // identity no other PerThread ever gets, so a stale one (a database since closed) never matches.
        if (cached_.id == id_) return cached_.connection;
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = connections_.find(std::this_thread::get_id());
        Connection* connection = nullptr;
        if (found != connections_.end()) {
            connection = found->second.get();
        } else {
            std::unique_ptr<Connection> made = make_(location_, error);
            connection = made.get();
            if (connection == nullptr) return nullptr;
            connections_[std::this_thread::get_id()] = std::move(made);
        }
        cached_ = {id_, connection};
        return connection;
    }
    // A connection that failed for good is dropped, so the thread's next statement connects anew.
    void Drop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cached_.id == id_) cached_ = {};
        connections_.erase(std::this_thread::get_id());
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.clear();
    }

private:
    struct Cached {
        std::uint64_t id = 0;
        Connection* connection = nullptr;
    };
    static inline std::atomic<std::uint64_t> lastId_{0};
    static inline thread_local Cached cached_;

    std::string location_;
    Make make_;
    std::uint64_t id_;
    std::mutex mutex_;
    std::map<std::thread::id, std::unique_ptr<Connection>> connections_;
};

// A connection keeps at most this many prepared statements; past it they are all dropped and prepared anew
// (the server's own texts are a dozen; this only bounds a caller that builds texts).
constexpr std::size_t kMaxPrepared = 64;

// --- SQLite. -----------------------------------------------------------------------------------------------

// Another process on the same file (a second server, the sqlite3 shell) is waited for this long.
constexpr int kBusyTimeoutMs = 10000;

// One SQLite connection and its prepared statements.
class SqliteConnection {
public:
    static std::unique_ptr<SqliteConnection> Open(const std::string& path, std::string* error)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            if (error) *error = db ? sqlite3_errmsg(db) : "cannot open the database file";
            sqlite3_close(db);
            return nullptr;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // WAL: readers never wait for the writer. synchronous=NORMAL: a commit is in the WAL file, held by the
        // operating system, before Exec returns, so a crash or kill of this process loses nothing that was
        // answered; only a power loss can take the last commits back. (The checkpoints sync.)
        // Each connection keeps up to 16 MiB of pages. (No memory map: a file that grows under a map is
        // mapped anew by every reader, and the unmapping costs more than the reads it saves.)
        const char* setup =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-16384;";
        char* message = nullptr;
        if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
            if (error) *error = message ? message : "cannot set the database up";
            sqlite3_free(message);
            sqlite3_close(db);
            return nullptr;
        }
        return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
    }
    ~SqliteConnection()
    {
        for (auto& [text, prepared] : statements_) sqlite3_finalize(prepared.statement);
        sqlite3_close(db_);
    }
    sqlite3* Handle() const { return db_; }

    bool Run(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error)
    {
        const Statement* prepared = Prepared(sql, error);
        if (prepared == nullptr) return false;
        sqlite3_stmt* statement = prepared->statement;
        for (std::size_t i = 0; i < params.size() && i < prepared->indexOf.size(); ++i) {
            int at = prepared->indexOf[i];
            if (at == 0) continue;
            if (params[i])
                sqlite3_bind_text(statement, at, params[i]->data(), static_cast<int>(params[i]->size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(statement, at);
        }
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            if (rows == nullptr) continue;
            Row row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows->push_back(std::move(row));
        }
        bool ok = step == SQLITE_DONE;
        if (!ok && error) *error = sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return ok;
    }

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}

    // A prepared statement and, for each parameter $1, $2, ..., SQLite's index of it (0: not in the text).
    // SQLite numbers named parameters in the order they first appear, which is not always $1, $2, ...
    struct Statement {
        sqlite3_stmt* statement = nullptr;
        std::vector<int> indexOf;
    };

    const Statement* Prepared(const std::string& sql, std::string* error)
    {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return &found->second;
        if (statements_.size() >= kMaxPrepared) {
            for (auto& [text, prepared] : statements_) sqlite3_finalize(prepared.statement);
            statements_.clear();
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            if (error) *error = sqlite3_errmsg(db_);
            sqlite3_finalize(statement);
            return nullptr;
        }
        if (statement == nullptr) {  // only a comment or white space
            if (error) *error = "an empty statement";
            return nullptr;
        }
        Statement prepared;
        prepared.statement = statement;
        int count = sqlite3_bind_parameter_count(statement);
        for (int n = 1; n <= count; ++n) {
            char name[24];
            std::snprintf(name, sizeof name, "$%d", n);
            prepared.indexOf.push_back(sqlite3_bind_parameter_index(statement, name));
        }
        return &statements_.emplace(sql, std::move(prepared)).first->second;
    }

    sqlite3* db_;
    std::unordered_map<std::string, Statement> statements_;
};

// The WAL is copied back into the database file by a thread of its own once it holds this many pages, so no
// commit waits for a checkpoint and its syncs; a passive checkpoint blocks neither the writer nor the
// readers. But the WAL starts over only once it is copied back whole while nobody reads its frames, which a
// writer that never pauses does not allow: past the limit the writer thread itself checkpoints between two
// groups, when no frame can be added meanwhile (most of them are copied already).
constexpr int kCheckpointPages = 1000;
constexpr int kWalLimitPages = 4 * kCheckpointPages;
// Write statements committed in one transaction at most.
constexpr std::size_t kMaxBatch = 512;

class SqliteDatabase : public Database {
public:
    static std::unique_ptr<SqliteDatabase> Open(const std::string& path, std::string* error)
    {
        // SQLite would create the file with its default permissions (0644 less the umask); made here first,
        // empty (which SQLite takes for a new database), it is the owner's alone, and so are the WAL and
        // shared-memory files, which SQLite creates with the database file's permissions.
        if (path != ":memory:" && path.rfind("file:", 0) != 0) {
            int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) close(fd);
        }
        std::unique_ptr<SqliteConnection> writer = SqliteConnection::Open(path, error);
        if (writer == nullptr) return nullptr;
        std::unique_ptr<SqliteConnection> checkpointer = SqliteConnection::Open(path, error);
        if (checkpointer == nullptr) return nullptr;
        return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(path, std::move(writer), std::move(checkpointer)));
    }
    ~SqliteDatabase() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
        checkpointWanted_.notify_all();
        writerThread_.join();  // it finishes every job queued before it stops
        checkpointThread_.join();
        readers_.Clear();
        checkpointer_.reset();
        writer_.reset();  // the last connection: SQLite checkpoints and removes the WAL
    }
    const char* Kind() const override { return "sqlite"; }

    bool Exec(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error) override
    {
        if (RefuseTransactionControl(sql, error)) return false;
        if (std::this_thread::get_id() == writerThread_.get_id()) return writer_->Run(sql, params, rows, error);
        if (IsRead(sql)) {
            SqliteConnection* reader = readers_.Get(error);
            return reader != nullptr && reader->Run(sql, params, rows, error);
        }
        Job job;
        job.sql = &sql;
        job.params = &params;
        job.rows = rows;
        job.error = error;
        return Wait(job);
    }

    bool InTransaction(const Body& body, std::string* error) override
    {
        if (std::this_thread::get_id() == writerThread_.get_id()) {
            if (error) *error = "a transaction inside a transaction";
            return false;
        }
        Job job;
        job.body = &body;
        job.error = error;
        return Wait(job);
    }

private:
    // A write statement, or a whole transaction, for the writer thread. It lives on the stack of its caller,
    // who waits while the writer fills it in; `done` is set and seen under `mutex_`.
    struct Job {
        const std::string* sql = nullptr;
        const Params* params = nullptr;
        std::vector<Row>* rows = nullptr;
        const Body* body = nullptr;  // instead of sql: InTransaction
        std::string* error = nullptr;
        std::string failure;  // the writer's words, copied to `error` by the caller
        bool ok = false;
        bool done = false;
        std::condition_variable finished;
    };

    SqliteDatabase(const std::string& path, std::unique_ptr<SqliteConnection> writer,
                   std::unique_ptr<SqliteConnection> checkpointer)
        : readers_(path, SqliteConnection::Open), writer_(std::move(writer)), checkpointer_(std::move(checkpointer))
    {
        // The writer's commits tell the checkpoint thread how long the WAL is; this replaces SQLite's own
        // checkpoint at commit (which would run, and sync, on the writer thread).
        sqlite3_wal_hook(writer_->Handle(), &SqliteDatabase::OnCommit, this);
        writerThread_ = std::thread([this] { WriteLoop(); });
        checkpointThread_ = std::thread([this] { CheckpointLoop(); });
    }

    bool Wait(Job& job)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        queue_.push_back(&job);
        lock.unlock();
        queued_.notify_one();
        lock.lock();
        job.finished.wait(lock, [&] { return job.done; });
        if (!job.ok && job.error) *job.error = job.failure;
        return job.ok;
    }

    void WriteLoop()
    {
        std::vector<Job*> batch;
        for (;;) {
            batch.clear();
            {
                std::unique_lock<std::mutex> lock(mutex_);
                queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, and nothing left
                while (!queue_.empty() && batch.size() < kMaxBatch) {
                    batch.push_back(queue_.front());
                    queue_.pop_front();
                }
            }
            RunBatch(batch);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (Job* job : batch) {
                    job->done = true;
                    job->finished.notify_one();
                }
            }
            if (walLength_ >= restartAt_) RestartWal();
        }
    }

    // The callers of the last group have their answers; the next group waits for this checkpoint and for the
    // readers still on the old frames (a statement's time each), at most a moment: otherwise it is tried
    // again a little later.
    void RestartWal()
    {
        sqlite3* db = writer_->Handle();
        // A checkpoint under way elsewhere is not waited for by SQLite (it answers busy at once): the
        // background one finishes first.
        std::lock_guard<std::mutex> checkpointing(checkpointing_);
        sqlite3_busy_timeout(db, 100);
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK) {
            restartAt_ = kWalLimitPages;
        } else {
            restartAt_ = walLength_ + kCheckpointPages;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }

    void Fail(Job& job, const std::string& why)
    {
        job.ok = false;
        job.failure = why;
        if (job.rows) job.rows->clear();
    }

    // The jobs of `batch` in one transaction, in order: each sees the ones before it, as if they had run one
    // after another. A failing statement undoes only itself (SQLite's statement rollback), a caller's
    // transaction runs in a savepoint and a failing one undoes only itself too, unless either took the whole
    // transaction with it; then the ones before it in that transaction fail too and the rest go on in a new
    // one. Nothing counts as done before its COMMIT has returned.
    void RunBatch(const std::vector<Job*>& batch)
    {
        sqlite3* db = writer_->Handle();
        std::string error;
        std::size_t begun = 0;  // the first job of the open transaction
        if (!writer_->Run("BEGIN IMMEDIATE", {}, nullptr, &error)) {
            for (Job* job : batch) Fail(*job, error);
            return;
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Job& job = *batch[i];
            if (job.body != nullptr) {
                std::string ignored;
                job.ok = writer_->Run("SAVEPOINT caller", {}, nullptr, &job.failure) && (*job.body)(&job.failure);
                if (job.ok) {
                    job.ok = writer_->Run("RELEASE caller", {}, nullptr, &job.failure);
                } else if (!sqlite3_get_autocommit(db)) {
                    writer_->Run("ROLLBACK TO caller", {}, nullptr, &ignored);
                    writer_->Run("RELEASE caller", {}, nullptr, &ignored);
                }
            } else {
                job.ok = writer_->Run(*job.sql, *job.params, job.rows, &job.failure);
                if (!job.ok && job.rows) job.rows->clear();
            }
            if (job.ok) continue;
            if (!sqlite3_get_autocommit(db)) continue;  // the transaction is still open
            for (std::size_t j = begun; j < i; ++j)
                Fail(*batch[j], "rolled back with another statement: " + job.failure);
            begun = i + 1;
            if (begun < batch.size() && !writer_->Run("BEGIN IMMEDIATE", {}, nullptr, &error)) {
                for (std::size_t j = begun; j < batch.size(); ++j) Fail(*batch[j], error);
                return;
            }
        }
        if (begun < batch.size() && !writer_->Run("COMMIT", {}, nullptr, &error)) {
            std::string ignored;
            if (!sqlite3_get_autocommit(db)) writer_->Run("ROLLBACK", {}, nullptr, &ignored);
            for (std::size_t j = begun; j < batch.size(); ++j) Fail(*batch[j], error);
        }
    }

    static int OnCommit(void* self, sqlite3*, const char*, int pages)
    {
        auto* database = static_cast<SqliteDatabase*>(self);
        database->walLength_ = pages;
        if (pages >= kCheckpointPages) {
            {
                std::lock_guard<std::mutex> lock(database->mutex_);
                database->walPages_ = pages;
            }
            database->checkpointWanted_.notify_one();
        }
        return SQLITE_OK;
    }

    void CheckpointLoop()
    {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                checkpointWanted_.wait(lock, [&] { return stopping_ || walPages_ > 0; });
                if (stopping_) return;
                walPages_ = 0;
            }
            std::lock_guard<std::mutex> checkpointing(checkpointing_);
            sqlite3_wal_checkpoint_v2(checkpointer_->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
    }

    PerThread<SqliteConnection> readers_;
    std::unique_ptr<SqliteConnection> writer_;        // only the writer thread uses it
    std::unique_ptr<SqliteConnection> checkpointer_;  // only the checkpoint thread uses it
    std::mutex mutex_;                                // the queue, the jobs' completion, the fields below
    std::mutex checkpointing_;                        // one checkpoint at a time in this process
    std::condition_variable queued_;
    std::condition_variable checkpointWanted_;
    std::deque<Job*> queue_;
    int walPages_ = 0;                // the WAL's length at the last commit that asked for a checkpoint
    int walLength_ = 0;               // the WAL's length at the last commit (the writer thread's)
    int restartAt_ = kWalLimitPages;  // the writer thread's
    bool stopping_ = false;
    std::thread writerThread_;
    std::thread checkpointThread_;
};

// --- PostgreSQL. -------------------------------------------------------------------------------------------

// One libpq connection and the statements prepared on it (named s0, s1, ... on the server).
class PostgresConnection {
public:
    static std::unique_ptr<PostgresConnection> Open(const std::string& url, std::string* error)
    {
        PGconn* connection = PQconnectdb(url.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            if (error) *error = PQerrorMessage(connection);
            PQfinish(connection);
            return nullptr;
        }
        return std::unique_ptr<PostgresConnection>(new PostgresConnection(connection));
    }
    ~PostgresConnection() { PQfinish(connection_); }
    bool Broken() const { return PQstatus(connection_) != CONNECTION_OK; }

    bool Run(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error)
    {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
        int count = static_cast<int>(values.size());
        PGresult* result = nullptr;
        const std::string* name = Prepared(sql, count, error);
        if (name != nullptr)
            result = PQexecPrepared(connection_, name->c_str(), count, values.data(), nullptr, nullptr, 0);
        else if (!Preparable(sql))
            result = PQexecParams(connection_, sql.c_str(), count, nullptr, values.data(), nullptr, nullptr, 0);
        else
            return false;
        ExecStatusType status = PQresultStatus(result);
        bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) {
            if (error) *error = PQresultErrorMessage(result);
            PQclear(result);
            return false;
        }
        if (rows != nullptr) {
            for (int r = 0; r < PQntuples(result); ++r) {
                Row row;
                for (int c = 0; c < PQnfields(result); ++c) row.emplace_back(PQgetvalue(result, r, c));
                rows->push_back(std::move(row));
            }
        }
        PQclear(result);
        return true;
    }

private:
    explicit PostgresConnection(PGconn* connection) : connection_(connection) {}

    // The statements that are worth keeping prepared; schema changes and transaction control run as they come.
    static bool Preparable(const std::string& sql)
    {
        for (const char* verb : {"SELECT ", "INSERT ", "UPDATE ", "DELETE "})
            if (sql.compare(0, 7, verb) == 0) return true;
        return false;
    }

    // The name of `sql` prepared on this connection, null for a statement not kept prepared or (with
    // `error` set) one that cannot be prepared.
    const std::string* Prepared(const std::string& sql, int count, std::string* error)
    {
        if (!Preparable(sql)) return nullptr;
        auto found = statements_.find(sql);
        if (found != statements_.end()) return &found->second;
        if (statements_.size() >= kMaxPrepared) {
            PQclear(PQexec(connection_, "DEALLOCATE ALL"));
            statements_.clear();
        }
        std::string name = "s" + std::to_string(nextName_++);
        PGresult* result = PQprepare(connection_, name.c_str(), sql.c_str(), count, nullptr);
        bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok && error) *error = PQresultErrorMessage(result);
        PQclear(result);
        if (!ok) return nullptr;
        return &statements_.emplace(sql, std::move(name)).first->second;
    }

    PGconn* connection_;
    std::unordered_map<std::string, std::string> statements_;
    unsigned long nextName_ = 0;
};

class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(const std::string& url) : connections_(url, PostgresConnection::Open) {}
    const char* Kind() const override { return "postgresql"; }

    bool Exec(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error) override
    {
        return !RefuseTransactionControl(sql, error) && Run(sql, params, rows, error);
    }

    bool InTransaction(const Body& body, std::string* error) override
    {
        if (!Run("BEGIN", {}, nullptr, error)) return false;
        if (body(error) && Run("COMMIT", {}, nullptr, error)) return true;
        std::string ignored;
        Run("ROLLBACK", {}, nullptr, &ignored);
        return false;
    }

private:
    bool Run(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error)
    {
        PostgresConnection* connection = connections_.Get(error);
        if (connection == nullptr) return false;
        if (connection->Run(sql, params, rows, error)) return true;
        if (connection->Broken()) connections_.Drop();
        return false;
    }

    PerThread<PostgresConnection> connections_;
};

// --- The watch. ------------------------------------------------------------------------------------------

// Logs the moment the database stops working and the moment it works again, once each, whatever the
// number of statements that fail in between (a full disk fails every posting).
class WatchedDatabase : public Database {
public:
    explicit WatchedDatabase(std::unique_ptr<Database> inner) : inner_(std::move(inner)) {}
    const char* Kind() const override { return inner_->Kind(); }
    bool Works() const override { return works_.load(std::memory_order_relaxed); }

    bool Exec(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error) override
    {
        std::string failure;
        bool ok = inner_->Exec(sql, params, rows, &failure);
        Note(ok, failure);
        if (!ok && error) *error = failure;
        return ok;
    }
    bool InTransaction(const Body& body, std::string* error) override
    {
        std::string failure;
        bool ok = inner_->InTransaction(body, &failure);
        Note(ok, failure);
        if (!ok && error) *error = failure;
        return ok;
    }

private:
    void Note(bool ok, const std::string& failure)
    {
        if (ok == works_.load(std::memory_order_relaxed) && (ok || failed_.load(std::memory_order_relaxed) > 0)) {
            if (!ok) failed_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ok) {
            if (failed_++ == 0) {
                works_ = false;
                since_ = std::chrono::steady_clock::now();
                Log(std::string("the ") + inner_->Kind() + " database failed: " + OneLine(failure) +
                    "; requests that need it are answered 13 until it works again");
            }
        } else if (failed_ > 0) {
            long long seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                                 since_)
                                    .count();
            Log(std::string("the ") + inner_->Kind() + " database works again after " + std::to_string(seconds) +
                " s; " + std::to_string(failed_.load()) + " statements failed meanwhile");
            failed_ = 0;
            works_ = true;
        }
    }
    static std::string OneLine(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        return text.empty() ? "no reason given" : text;
    }

    std::unique_ptr<Database> inner_;
    std::mutex mutex_;  // a change of state and its line
    std::atomic<bool> works_{true};
    std::atomic<long long> failed_{0};  // statements failed since the last that worked
    std::chrono::steady_clock::time_point since_;
};

// The migrations, in order: migration n brings the schema from version n - 1 to n. The same text serves
// both back ends.
const char* const kMigrations[] = {
    // 1: users and their results.
    "CREATE TABLE users ("
    " user_id TEXT PRIMARY KEY,"
    " password_hash TEXT NOT NULL,"
    " first_name TEXT NOT NULL, last_name TEXT NOT NULL,"
    " address1 TEXT NOT NULL, address2 TEXT NOT NULL, city TEXT NOT NULL,"
    " country TEXT NOT NULL, state TEXT NOT NULL, zip TEXT NOT NULL,"
    " age_group TEXT NOT NULL, email TEXT NOT NULL,"
    " created_at BIGINT NOT NULL);"
    "CREATE TABLE results ("
    " game_id TEXT NOT NULL,"
    " user_id TEXT NOT NULL REFERENCES users (user_id) ON DELETE CASCADE,"
    " score BIGINT NOT NULL,"
    " game_name TEXT NOT NULL, nickname TEXT NOT NULL,"
    " result_values TEXT NOT NULL, game_data TEXT NOT NULL, second_id TEXT NOT NULL,"
    " posted_at BIGINT NOT NULL,"
    " PRIMARY KEY (game_id, user_id));"
    "CREATE INDEX results_by_rank ON results (game_id, score DESC);",
    // 2: the tree of score counts per game (server/standings.h), filled from the results kept so far.
    "CREATE TABLE rank_counts ("
    " game_id TEXT NOT NULL, level INTEGER NOT NULL, bucket BIGINT NOT NULL, n BIGINT NOT NULL,"
    " PRIMARY KEY (game_id, level, bucket));"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 0, score, COUNT(*) FROM results GROUP BY game_id, score;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 1, score >> 4, COUNT(*) FROM results GROUP BY game_id, score >> 4;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 2, score >> 8, COUNT(*) FROM results GROUP BY game_id, score >> 8;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 3, score >> 12, COUNT(*) FROM results GROUP BY game_id, score >> 12;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 4, score >> 16, COUNT(*) FROM results GROUP BY game_id, score >> 16;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 5, score >> 20, COUNT(*) FROM results GROUP BY game_id, score >> 20;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 6, score >> 24, COUNT(*) FROM results GROUP BY game_id, score >> 24;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 7, score >> 28, COUNT(*) FROM results GROUP BY game_id, score >> 28;"
    "INSERT INTO rank_counts (game_id, level, bucket, n)"
    " SELECT game_id, 8, 0, COUNT(*) FROM results GROUP BY game_id;",
};

bool ExecScript(Database& database, const std::string& script, std::string* error)
{
    // One statement at a time: PostgreSQL's parameterised calls take a single statement.
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find(';', start);
        if (end == std::string::npos) end = script.size();
        std::string statement = script.substr(start, end - start);
        start = end + 1;
        if (statement.find_first_not_of(" \n") == std::string::npos) continue;
        if (!database.Exec(statement, {}, nullptr, error)) return false;
    }
    return true;
}

}  // namespace

bool IsPostgresLocation(const std::string& location)
{
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Database> OpenDatabase(const std::string& location, std::string* error)
{
    // SQLite's memory statistics take a global lock around every allocation of every connection; the
    // server reads none of them. (Only possible before SQLite's first use in the process.)
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    std::unique_ptr<Database> database;
    if (IsPostgresLocation(location))
        database = std::make_unique<PostgresDatabase>(location);
    else
        database = SqliteDatabase::Open(location, error);
    if (!database || !database->Exec("SELECT 1", {}, nullptr, error)) return nullptr;
    return std::make_unique<WatchedDatabase>(std::move(database));
}

bool BackupSqlite(const std::string& path, const std::string& file, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    sqlite3* source = nullptr;
    // Without SQLITE_OPEN_CREATE: a backup never creates a database where none was. (Read-write, because a
    // read-only connection to a WAL database cannot open it while no server has it open.)
    if (sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string why = source ? sqlite3_errmsg(source) : "cannot open the database";
        sqlite3_close(source);
        return fail(path + ": " + why);
    }
    sqlite3_busy_timeout(source, kBusyTimeoutMs);
    std::string partial = file + ".partial";
    unlink(partial.c_str());
    int fd = open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        sqlite3_close(source);
        return fail(partial + ": " + std::strerror(errno));
    }
    close(fd);
    sqlite3* target = nullptr;
    std::string why;
    if (sqlite3_open_v2(partial.c_str(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = target ? sqlite3_errmsg(target) : "cannot open the copy";
    } else {
        // One step for the whole file: one read transaction, so the copy is one moment of the database
        // however the server writes meanwhile (under WAL a reader never blocks the writer).
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (backup == nullptr) {
            why = sqlite3_errmsg(target);
        } else {
            int step = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (step != SQLITE_DONE) why = sqlite3_errstr(step);
        }
    }
    sqlite3_close(target);
    sqlite3_close(source);
    if (why.empty()) {
        int copy = open(partial.c_str(), O_RDWR | O_CLOEXEC);
        if (copy < 0 || fsync(copy) != 0) why = std::string("cannot sync the copy: ") + std::strerror(errno);
        if (copy >= 0) close(copy);
    }
    if (why.empty() && rename(partial.c_str(), file.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) {
        unlink(partial.c_str());
        return fail(why);
    }
    return true;
}

bool Migrate(Database& database, std::string* error)
{
    // PostgreSQL's IF NOT EXISTS does not hold between two processes creating the table at the same moment:
    // the slower one fails on the catalogue's unique key. Once the faster one has committed, a new try finds
    // the table.
    const char* createLog =
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)";
    bool created = false;
    for (int attempt = 0; attempt < 5 && !created; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        created = database.Exec(createLog, {}, nullptr, error);
    }
    if (!created) return false;
    std::vector<Row> rows;
    if (!database.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}, &rows, error)) return false;
    int version = rows.empty() ? 0 : std::stoi(rows[0][0]);
    for (int next = version + 1; next <= kSchemaVersion; ++next) {
        // Another server process may be migrating at the same moment: the version's primary key lets only
        // one of them record it; the other's transaction rolls back and it finds the schema ready.
        bool ok = database.InTransaction(
            [&](std::string* failure) {
                return database.Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                                     {std::to_string(next), std::to_string(std::time(nullptr))}, nullptr, failure) &&
                       ExecScript(database, kMigrations[next - 1], failure);
            },
            error);
        if (!ok) {
            std::string ignored;
            rows.clear();
            if (database.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}, &rows, &ignored) &&
                !rows.empty() && std::stoi(rows[0][0]) >= next)
                continue;
            return false;
        }
    }
    return true;
}

}  // namespace server
