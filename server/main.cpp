// toptally-server: the reference ranking server. See `toptally-server --help`, its man page
// (packaging/toptally-server.8) and docs/RANKING.md.
#include "server/countries.h"
#include "server/database.h"
#include "server/listener.h"
#include "server/log.h"
#include "server/pages.h"
#include "server/service.h"

#include <sodium.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Settles the settings, opens the database and runs two listeners, the ranking protocol and the
// HTTP pages, until a signal arrives. Options are collected first, then the configuration file is
// applied, then the options over it, so an option wins whatever its position. When a backup is
// asked for, the database is copied and no listener starts. Otherwise the pages start before the
// protocol listener, because the site address handed to the service may need the port they really
// got. Exit status 2 means bad arguments or settings, 1 a failure at start or in the backup, 0 a
// normal end.
const char* kDefaultConfig = "/etc/toptally/server.conf";

// Each option listed here, less its dashes, is a key Apply understands, except --config and
// --backup, which main takes itself. The defaults are plain text, so changing one in the code
// means changing it here too.
const char* kUsage =
    "usage: toptally-server [--config FILE] [options]\n"
    "       toptally-server [--config FILE] [--database FILE] --backup COPY\n"
    "  --config FILE           settings, one \"key = value\" a line, the keys the long options' names\n"
    "                          (default /etc/toptally/server.conf, read when present); options here win\n"
    "  --backup COPY           copy the live SQLite database to COPY consistently, then stop\n"
    "  --listen ADDR:PORT      the ranking protocol (default 127.0.0.1:4545)\n"
    "  --http ADDR:PORT        the ranking pages, /healthz and /metrics (default 127.0.0.1:8080)\n"
    "  --site URL              the pages' address as players reach them (default http://ADDR:PORT of --http)\n"
    "  --database WHERE        an SQLite file (default ./toptally.db, created on first start) or\n"
    "                          postgresql://user@host:port/name for PostgreSQL\n"
    "  --countries FILE        ISO 3166-1 list (default /usr/share/iso-codes/json/iso_3166-1.json)\n"
    "  --threads N             protocol threads (default: one per core, at least 4)\n"
    "  --request-timeout MS    a whole request must arrive within this (default 5000)\n"
    "  --max-connections N     protocol connections open at once (default 8192)\n"
    "  --max-connections-per-address N\n"
    "                          protocol connections from one address (default 512)\n"
    "  --page-connections N    page connections open at once (default 1024)\n"
    "  --page-connections-per-address N\n"
    "                          page connections from one address (default 64)\n"
    "  --login-failures N      failed sign-ins one address may make in a minute (default 20)\n"
    "  --hash-memory MIB       Argon2id memory per password hash (default 64)\n"
    "  --hash-ops N            Argon2id passes (default 2)\n"
    "  --hash-threads N        password hashes at once (default 2)\n"
    "  --hash-queue N          password hashes waiting, past which a sign-in is answered 13 (default 256)\n";

// Zero while the server runs, then the number of the signal that ends it. This type can be stored
// whole from a signal handler, and volatile makes the waiting loop read it afresh.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int number) { g_stop = number; }

// Cuts at the last colon, so a bracketed IPv6 address keeps its own: "[::1]:4545" gives "::1" and
// 4545. Port 0 passes. On false neither output has been written.
bool SplitAddress(const std::string& text, std::string* address, std::uint16_t* port)
{
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    char* end = nullptr;
    long number = std::strtol(text.c_str() + colon + 1, &end, 10);
    // Without digits, end stays where the number should begin; with trailing text it stops short
    // of the terminator. A number too large for long comes back as the largest long and fails the
    // range test.
    if (end == text.c_str() + colon + 1 || *end != '\0' || number < 0 || number > 65535) return false;
    *address = text.substr(0, colon);
    if (address->size() >= 2 && address->front() == '[' && address->back() == ']')
        *address = address->substr(1, address->size() - 2);
    *port = static_cast<std::uint16_t>(number);
    return true;
}

// A whole number in [low, high], or false.
bool Number(const std::string& text, long low, long high, long* value)
{
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would reject a good number.
    errno = 0;
    long number = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: it parses as 0 with end on the terminator, which would pass
    // where low is 0, as it is for threads.
    if (text.empty() || *end != '\0' || errno != 0 || number < low || number > high) return false;
    *value = number;
    return true;
}

// Starts out with the defaults, which Apply overwrites key by key. main fills in pages.metrics and
// service.siteUrl itself, since they depend on objects it creates.
struct Settings {
    server::ListenerOptions listen;
    server::ServiceOptions service;
    server::PagesOptions pages;
    std::string site;
    std::string database = "toptally.db";
    std::string countriesFile = server::kIsoCountriesFile;
};

// Sets one setting by its long option's name; false when the name or the value is not one.
bool Apply(Settings& s, const std::string& key, const std::string& value)
{
    long n = 0;
    if (key == "listen") return SplitAddress(value, &s.listen.address, &s.listen.port);
    if (key == "http") return SplitAddress(value, &s.pages.address, &s.pages.port);
    // The comma stores the value first and then yields the test, so an empty value is stored yet
    // reported as bad; main exits on that.
    if (key == "site") return s.site = value, !value.empty();
    if (key == "database") return s.database = value, !value.empty();
    if (key == "countries") return s.countriesFile = value, !value.empty();
    // The assignment sits behind &&, so a rejected number leaves the setting as it was. The
    // trailing true keeps the result independent of the number assigned, which matters for 0,
    // accepted here.
    if (key == "threads") return Number(value, 0, 1024, &n) && (s.listen.threads = static_cast<int>(n), true);
    // One key sets the limit of both listeners, in milliseconds, from 100 up to an hour.
    if (key == "request-timeout")
        return Number(value, 100, 3600000, &n) &&
               (s.listen.requestTimeoutMs = s.pages.requestTimeoutMs = static_cast<int>(n), true);
    if (key == "max-connections")
        return Number(value, 1, 1000000, &n) && (s.listen.maxConnections = static_cast<int>(n), true);
    if (key == "max-connections-per-address")
        return Number(value, 1, 1000000, &n) && (s.listen.maxPerAddress = static_cast<int>(n), true);
    if (key == "page-connections")
        return Number(value, 1, 1000000, &n) && (s.pages.maxConnections = static_cast<int>(n), true);
    if (key == "page-connections-per-address")
        return Number(value, 1, 1000000, &n) && (s.pages.maxPerAddress = static_cast<int>(n), true);
    if (key == "login-failures")
        return Number(value, 1, 1000000, &n) && (s.service.failuresPerMinute = static_cast<int>(n), true);
    // Given in MiB and kept in bytes: 64 becomes 64 << 20 = 67108864. The cast comes first so that
    // the shift is done in size_t.
    if (key == "hash-memory")
        return Number(value, 1, 4096, &n) && (s.service.hashMemory = static_cast<std::size_t>(n) << 20, true);
    if (key == "hash-ops")
        return Number(value, 1, 100, &n) && (s.service.hashOps = static_cast<unsigned long long>(n), true);
    if (key == "hash-threads")
        return Number(value, 1, 256, &n) && (s.service.hashThreads = static_cast<int>(n), true);
    if (key == "hash-queue")
        return Number(value, 1, 1000000, &n) && (s.service.hashQueue = static_cast<std::size_t>(n), true);
    // An unknown name ends here, and main reports it the same way as a bad value.
    return false;
}

// Carriage return counts as a blank, so a file with CRLF line ends reads the same. In "  a b \r"
// the first kept character is at 2 and the last at 4, which gives a length of 4 - 2 + 1 = 3: "a
// b".
std::string Trim(const std::string& text)
{
    std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Reads "key = value" lines ('#' starts a comment line, blank lines are skipped). False with `error` when
// the file cannot be read or a line is not a setting; `absentIsFine` lets a missing file pass.
bool ReadConfig(const std::string& path, bool absentIsFine, std::vector<std::pair<std::string, std::string>>* out,
                std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        // access tells a missing file from one that exists but cannot be opened; the latter is an
        // error even at the default path.
        if (absentIsFine && access(path.c_str(), F_OK) != 0 && errno == ENOENT) return true;
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the file.
    for (int number = 1; std::getline(file, line); ++number) {
        std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        std::size_t equals = text.find('=');
        // The first '=' splits the line, so a value may hold more of them. A line without one, or
        // with nothing before it, ends up with an empty key and is refused.
        std::string key = equals == std::string::npos ? "" : Trim(text.substr(0, equals));
        if (key.empty()) {
            *error = path + ":" + std::to_string(number) + ": not a \"key = value\" line";
            return false;
        }
        // By the time the file is read, main has already chosen the file and whether to back up,
        // so neither key could take effect from here.
        if (key == "config" || key == "backup") {
            *error = path + ":" + std::to_string(number) + ": " + key + " is a command-line option only";
            return false;
        }
        out->emplace_back(key, Trim(text.substr(equals + 1)));
        out->back().first += "\n" + std::to_string(number);  // the line, for the message of a bad value
    }
    // The loop ends on end of file and on a read error alike; bad() singles out the latter, so
    // part of a file is not taken for the whole.
    if (file.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    return true;
}

// The result is main's exit status: 2 for a PostgreSQL location, 1 when copying fails, 0 when
// done.
int Backup(const std::string& database, const std::string& copy)
{
    if (server::IsPostgresLocation(database)) {
        std::fputs("toptally-server: --backup copies an SQLite database; back a PostgreSQL one up with pg_dump\n",
                   stderr);
        return 2;
    }
    std::string error;
    if (!server::BackupSqlite(database, copy, &error)) {
        std::fprintf(stderr, "toptally-server: the backup failed: %s\n", error.c_str());
        return 1;
    }
    // The location can be printed here because PostgreSQL ones, which may hold a password, were
    // turned away above.
    std::printf("toptally-server: %s copied to %s\n", database.c_str(), copy.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The command line: --config and --backup first, the rest applied after the configuration file.
    std::string configFile = kDefaultConfig;
    bool configNamed = false;
    std::string backup;
    std::vector<std::pair<std::string, std::string>> given;
    // Apart from --help and -h, an option takes the next argument as its value, whatever that
    // looks like. Those for Apply are kept in order, so of two with the same name the later wins.
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option.rfind("--", 0) != 0) {
            std::fprintf(stderr, "toptally-server: not an option: %s\n%s", option.c_str(), kUsage);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "toptally-server: %s needs a value\n%s", option.c_str(), kUsage);
            return 2;
        }
        std::string value = argv[++i];
        if (option == "--config") {
            configFile = value;
            configNamed = true;
        } else if (option == "--backup") {
            backup = value;
        } else {
            given.emplace_back(option.substr(2), value);
        }
    }
    Settings settings;
    std::vector<std::pair<std::string, std::string>> configured;
    std::string error;
    // A missing file is tolerated at the default path, but not when --config named it.
    if (!ReadConfig(configFile, !configNamed, &configured, &error)) {
        std::fprintf(stderr, "toptally-server: the configuration file %s\n", error.c_str());
        return 2;
    }
    for (auto& [keyAndLine, value] : configured) {
        std::string key = keyAndLine.substr(0, keyAndLine.find('\n'));
        if (!Apply(settings, key, value)) {
            // The value is not repeated: a database location may carry a password.
            std::fprintf(stderr, "toptally-server: the configuration file %s:%s: bad setting %s\n", configFile.c_str(),
                         keyAndLine.substr(keyAndLine.find('\n') + 1).c_str(), key.c_str());
            return 2;
        }
    }
    for (auto& [key, value] : given) {
        if (!Apply(settings, key, value)) {
            std::fprintf(stderr, "toptally-server: bad option --%s %s\n%s", key.c_str(),
                         key == "database" ? "(the value)" : value.c_str(), kUsage);
            return 2;
        }
    }
    // Placed after both sources of settings, so the copy uses the database they name, and before
    // the opening and migration below, which a backup run skips.
    if (!backup.empty()) return Backup(settings.database, backup);

    // A negative result is the failure; 1 means the library was already initialised.
    if (sodium_init() < 0) {
        std::fputs("toptally-server: libsodium cannot start\n", stderr);
        return 1;
    }
    std::vector<std::string> countries = server::LoadCountries(settings.countriesFile, &error);
    if (countries.empty()) {
        std::fprintf(stderr, "toptally-server: the country list: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<server::Database> db = server::OpenDatabase(settings.database, &error);
    // The || keeps Migrate from being called without an open database.
    if (!db || !server::Migrate(*db, &error)) {
        // The location may carry a password: it is not repeated here.
        std::fprintf(stderr, "toptally-server: the database cannot be used: %s\n", error.c_str());
        return 1;
    }
    // A steady clock, so that setting the system time does not distort the running time logged at
    // the end.
    auto started = std::chrono::steady_clock::now();
    // The metrics read the listener, which starts after the pages (the pages' port makes the site's address).
    std::atomic<server::Listener*> listening{nullptr};
    // Atomic, like listening, because main writes these pointers while page threads may be reading
    // them through the metrics callback.
    std::atomic<server::Pages*> serving{nullptr};
    std::unique_ptr<server::Service> answers;
    // StartPages copies the options, so this must be set before the call. The lambda refers to
    // main's own locals, which therefore have to outlive the pages.
    settings.pages.metrics = [&]() {
        server::Metrics::Gauges gauges;
        server::Listener* listener = listening.load();
        server::Pages* pages = serving.load();
        // While there is no listener its gauges stay 0. Refusals of both listeners add up in one
        // figure: 3 here and 2 from the pages give 5.
        if (listener != nullptr) {
            gauges.protocolConnections = server::OpenConnections(listener);
            gauges.refusedConnections += server::RefusedConnections(listener);
        }
        if (pages != nullptr) {
            gauges.pageConnections = server::PagesConnections(pages);
            gauges.refusedConnections += server::PagesRefused(pages);
        }
        gauges.hashesRunning = answers->HashesRunning();
        gauges.databaseWorks = db->Works();
        return answers->Counters().Text(gauges);
    };
    server::Pages* pages = server::StartPages(*db, settings.pages, &error);
    if (pages == nullptr) {
        std::fprintf(stderr, "toptally-server: the pages: %s\n", error.c_str());
        return 1;
    }
    serving = pages;
    settings.service.siteUrl = !settings.site.empty() ? settings.site
                                                      : "http://" + settings.pages.address + ":" +
                                                            std::to_string(server::PagesPort(pages));
    answers = std::make_unique<server::Service>(*db, countries, settings.service);
    server::Listener* listener = server::StartListener(*answers, settings.listen, &error);
    if (listener == nullptr) {
        std::fprintf(stderr, "toptally-server: cannot listen on %s:%u: %s\n", settings.listen.address.c_str(),
                     settings.listen.port, error.c_str());
        // The page threads use the database and the locals captured above, so they must be joined
        // before returning destroys those.
        server::StopPages(pages);
        return 1;
    }
    listening = listener;
    // Until these handlers are in place either signal ends the process by its default action,
    // without the orderly stop below.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a peer that has gone then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("toptally-server: protocol on %s:%u, pages on %s:%u, %s database, %zu countries\n",
                settings.listen.address.c_str(), server::ListenerPort(listener), settings.pages.address.c_str(),
                server::PagesPort(pages), db->Kind(), countries.size());
    std::fflush(stdout);
    while (!g_stop) pause();
    // Copied because a second signal during the shutdown may change g_stop; the log names the one
    // that ended the wait.
    int signal = g_stop;
    // Both listeners stop before main returns, since they work with answers and db, locals that
    // are destroyed on the way out.
    server::StopListener(listener);
    listening = nullptr;
    server::StopPages(pages);
    serving = nullptr;
    long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    // answers is still alive here, so its counters can be read after both listeners have stopped.
    server::Log(std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + " after " +
                std::to_string(seconds) + " s; " + std::to_string(answers->Counters().Postings()) +
                " postings answered, " + std::to_string(answers->Counters().Status(server::kStatusDone)) +
                " of them and other requests with status 0");
    return 0;
}
