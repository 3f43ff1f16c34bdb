// The ranking server's storage: one SQL schema and one set of parameterised statements ($1, $2, ...) over
// two back ends, SQLite (one file, WAL; the default) and PostgreSQL (through libpq, for any number of server
// processes on any number of machines). Every value is bound as a parameter, never pasted into the text.
//
// Exec runs one statement as a transaction of its own; InTransaction runs several as one. Reads (statements
// that begin with "SELECT ") run on a connection of the calling thread's own. Over PostgreSQL every statement
// does; over SQLite, which lets one writer in at a time, every other statement goes to one writer thread that
// commits whatever is waiting in one transaction (group commit): Exec returns only after the commit, so a
// caller never answers for a change that could still be lost to a crash of the process. Each connection keeps
// its statements prepared, so a statement text is parsed once per connection.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

using Row = std::vector<std::string>;
using Params = std::vector<std::optional<std::string>>;  // nullopt binds NULL

class Database {
public:
    virtual ~Database() = default;
    // Runs `sql` with `params`; the result rows (every column as text, NULL as "") go to `rows` when given.
    // False on any failure, with the back end's words in `error`.
    virtual bool Exec(const std::string& sql, const Params& params, std::vector<Row>* rows, std::string* error) = 0;
    // Runs `body` in one transaction: its Exec calls see each other's changes, and all of them commit when it
    // returns true, none when it returns false or a statement fails (`error` says why). `body` may run on
    // another thread (SQLite's writer) and must call only this database's Exec; no nesting.
    using Body = std::function<bool(std::string* error)>;
    virtual bool InTransaction(const Body& body, std::string* error) = 0;
    virtual const char* Kind() const = 0;
    // False from a failed statement until one works again (the watch OpenDatabase puts around a back end).
    virtual bool Works() const { return true; }
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is an SQLite file, created on first
// use, readable and writable by its owner only (0600: it holds names, addresses and password hashes; its
// WAL and shared-memory files take its permissions). Null with `error` set when the first connection cannot
// be made. The database is watched: the first statement that fails after one that worked is logged with
// the back end's words, and so is the first that works again, with how many failed meanwhile.
std::unique_ptr<Database> OpenDatabase(const std::string& location, std::string* error);
bool IsPostgresLocation(const std::string& location);

// A consistent copy of the live SQLite database at `path` (SQLite's online backup, one read transaction:
// writers go on meanwhile) in `file`, 0600. The copy is made beside `file` and renamed over it when whole,
// so a failed backup leaves no half file. False with `error` when it cannot be made.
bool BackupSqlite(const std::string& path, const std::string& file, std::string* error);

// Brings the schema up to the newest version, one numbered migration at a time, each in a transaction of
// its own, recorded in schema_migrations. False with `error` when a step fails.
bool Migrate(Database& database, std::string* error);
constexpr int kSchemaVersion = 2;

}  // namespace server
