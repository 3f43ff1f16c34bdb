// SQLite and PostgreSQL behind one Exec, and the schema's migrations.
#include "server/database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace server {

namespace {

// Connections per thread, made on a thread's first statement and closed with the database.
template <typename Handle>
class PerThread {
public:
    using Make = Handle (*)(const std::string& location, std::string* error);
    using Close = void (*)(Handle);
    PerThread(std::string location, Make make, Close close) : location_(std::move(location)), make_(make), close_(close)
    {}
    ~PerThread()
    {
        for (auto& [thread, handle] : handles_) close_(handle);
    }
    Handle Get(std::string* error)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = handles_.find(std::this_thread::get_id());
        if (found != handles_.end()) return found->second;
        Handle handle = make_(location_, error);
        if (handle != nullptr) handles_[std::this_thread::get_id()] = handle;
        return handle;
    }
    // A connection that failed for good is dropped, so the thread's next statement connects anew.
    void Drop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = handles_.find(std::this_thread::get_id());
        if (found == handles_.end()) return;
        close_(found->second);
        handles_.erase(found);
    }

private:
    std::string location_;
    Make make_;
    Close close_;
    std::mutex mutex_;
    std::map<std::thread::id, Handle> handles_;
};

// --- SQLite. -----------------------------------------------------------------------------------------------
sqlite3* OpenSqlite(const std::string& path, std::string* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : "cannot open the database file";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 10000);
    // WAL: readers never wait for the writer. synchronous=NORMAL: a commit is on disk in the WAL before the
    // reply goes out as far as a crash of this process is concerned (the operating system holds it); only a
    // power loss can take the last commits back.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;";
    char* message = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = message ? message : "cannot set the database up";
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path)
        : connections_(path, OpenSqlite, [](sqlite3* db) { sqlite3_close(db); })
    {}
    const char* Kind() const override { return "sqlite"; }

    bool Exec(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error) override
    {
        sqlite3* db = connections_.Get(error);
        if (db == nullptr) return false;
        // SQLite lets one writer in at a time; left to its busy handler, waiting writers sleep and poll, which
        // costs milliseconds per posting under load. The process's own writers queue on a mutex instead (the
        // busy handler still covers other processes). Reads run beside them: WAL never blocks a reader.
        std::unique_lock<std::mutex> writing(writer_, std::defer_lock);
        if (!IsRead(sql)) writing.lock();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
            if (error) *error = sqlite3_errmsg(db);
            return false;
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            std::string name = "$" + std::to_string(i + 1);
            int at = sqlite3_bind_parameter_index(statement, name.c_str());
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
        if (!ok && error) *error = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        return ok;
    }

private:
    static bool IsRead(const std::string& sql) { return sql.compare(0, 7, "SELECT ") == 0; }

    PerThread<sqlite3*> connections_;
    std::mutex writer_;
};

// --- PostgreSQL. -------------------------------------------------------------------------------------------
PGconn* OpenPostgres(const std::string& url, std::string* error)
{
    PGconn* connection = PQconnectdb(url.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        if (error) *error = PQerrorMessage(connection);
        PQfinish(connection);
        return nullptr;
    }
    return connection;
}

class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(const std::string& url) : connections_(url, OpenPostgres, PQfinish) {}
    const char* Kind() const override { return "postgresql"; }

    bool Exec(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error) override
    {
        PGconn* connection = connections_.Get(error);
        if (connection == nullptr) return false;
        std::vector<const char*> values;
        for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
        PGresult* result = PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        ExecStatusType status = PQresultStatus(result);
        bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) {
            if (error) *error = PQresultErrorMessage(result);
            PQclear(result);
            if (PQstatus(connection) != CONNECTION_OK) connections_.Drop();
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
    PerThread<PGconn*> connections_;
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

std::unique_ptr<Database> OpenDatabase(const std::string& location, std::string* error)
{
    std::unique_ptr<Database> database;
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        database = std::make_unique<PostgresDatabase>(location);
    else
        database = std::make_unique<SqliteDatabase>(location);
    if (!database->Exec("SELECT 1", {}, nullptr, error)) return nullptr;
    return database;
}

bool Migrate(Database& database, std::string* error)
{
    if (!database.Exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)",
            {}, nullptr, error))
        return false;
    std::vector<Row> rows;
    if (!database.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}, &rows, error)) return false;
    int version = rows.empty() ? 0 : std::stoi(rows[0][0]);
    for (int next = version + 1; next <= kSchemaVersion; ++next) {
        if (!database.Exec("BEGIN", {}, nullptr, error)) return false;
        // Another server process may be migrating at the same moment: the version's primary key lets only
        // one of them record it; the other rolls back and finds the schema ready.
        bool ok = database.Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                                {std::to_string(next), std::to_string(std::time(nullptr))}, nullptr, error) &&
                  ExecScript(database, kMigrations[next - 1], error) && database.Exec("COMMIT", {}, nullptr, error);
        if (!ok) {
            std::string ignored;
            database.Exec("ROLLBACK", {}, nullptr, &ignored);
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
