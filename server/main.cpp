// toptally-server: the reference ranking server. See `toptally-server --help` and docs/RANKING.md.
#include "server/countries.h"
#include "server/database.h"
#include "server/listener.h"
#include "server/pages.h"
#include "server/service.h"

#include <sodium.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "usage: toptally-server [options]\n"
    "  --listen ADDR:PORT      the ranking protocol (default 127.0.0.1:4545)\n"
    "  --http ADDR:PORT        the ranking pages (default 127.0.0.1:8080)\n"
    "  --site URL              the pages' address as players reach them (default http://ADDR:PORT of --http)\n"
    "  --database WHERE        an SQLite file (default ./toptally.db, created on first start) or\n"
    "                          postgresql://user@host:port/name for PostgreSQL\n"
    "  --countries FILE        ISO 3166-1 list (default /usr/share/iso-codes/json/iso_3166-1.json)\n"
    "  --threads N             protocol threads (default: one per core, at least 4)\n"
    "  --request-timeout MS    a whole request must arrive within this (default 5000)\n"
    "  --max-connections N     open connections at once (default 8192)\n"
    "  --login-failures N      failed sign-ins one address may make in a minute (default 20)\n"
    "  --hash-memory MIB       Argon2id memory per password hash (default 64)\n"
    "  --hash-ops N            Argon2id passes (default 2)\n";

// The handler does nothing but set this flag, since few calls are allowed inside a signal handler.
// volatile sig_atomic_t is the type a handler may write while main reads it. The signal also makes
// pause() return, so main's waiting loop looks at the flag again.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Splits at the last colon, so the colons inside an IPv6 address stay with the address:
// "[::1]:4545" gives "::1" and 4545. When it returns false, neither output has been touched, and
// the caller's defaults still stand.
bool SplitAddress(const std::string& text, std::string* address, std::uint16_t* port)
{
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    char* end = nullptr;
    long number = std::strtol(text.c_str() + colon + 1, &end, 10);
    // Text after the digits makes *end something other than the terminator, so "80x" is refused. A
    // number too large for long comes back from strtol as the largest long and fails the range
    // check. Port 0 passes; StartPages takes it as any free port.
    if (*end != '\0' || number < 0 || number > 65535) return false;
    *address = text.substr(0, colon);
    // The size test must come first, because front() and back() are undefined on an empty string,
    // which is what ":8080" leaves as the address.
    if (address->size() >= 2 && address->front() == '[' && address->back() == ']')
        *address = address->substr(1, address->size() - 2);
    *port = static_cast<std::uint16_t>(number);
    return true;
}

}  // namespace

// The exit status is 0 after --help or a requested stop, 1 when some part cannot start and 2 for a
// bad command line. Parts start in order of need, the database before the service and the pages,
// and the protocol listener last; they stop in the reverse order.
int main(int argc, char** argv)
{
    server::ListenerOptions listen;
    server::ServiceOptions service;
    std::string httpAddress = "127.0.0.1";
    std::uint16_t httpPort = 8080;
    std::string site;
    std::string database = "toptally.db";
    std::string countriesFile = server::kIsoCountriesFile;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Help is tested before the check for a value, because it is the one option that takes
        // none.
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "toptally-server: %s needs a value\n%s", option.c_str(), kUsage);
            return 2;
        }
        std::string value = argv[++i];
        bool ok = true;
        // Only a bad address or an unknown option clears ok. Numbers go through atoi, which gives
        // 0 for text without digits, and most are then raised to a minimum: "--request-timeout 20"
        // becomes 100. Hash memory is shifted from MiB to the bytes libsodium expects, so 64
        // becomes 67108864.
        if (option == "--listen")
            ok = SplitAddress(value, &listen.address, &listen.port);
        else if (option == "--http")
            ok = SplitAddress(value, &httpAddress, &httpPort);
        else if (option == "--site")
            site = value;
        else if (option == "--database")
            database = value;
        else if (option == "--countries")
            countriesFile = value;
        else if (option == "--threads")
            listen.threads = std::atoi(value.c_str());
        else if (option == "--request-timeout")
            listen.requestTimeoutMs = std::max(100, std::atoi(value.c_str()));
        else if (option == "--max-connections")
            listen.maxConnections = std::max(1, std::atoi(value.c_str()));
        else if (option == "--login-failures")
            service.failuresPerMinute = std::max(1, std::atoi(value.c_str()));
        else if (option == "--hash-memory")
            service.hashMemory = static_cast<std::size_t>(std::max(1, std::atoi(value.c_str()))) << 20;
        else if (option == "--hash-ops")
            service.hashOps = static_cast<unsigned long long>(std::max(1, std::atoi(value.c_str())));
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "toptally-server: bad option %s %s\n%s", option.c_str(), value.c_str(), kUsage);
            return 2;
        }
    }
    // This has to come before the Service is built, since its constructor draws a random key.
    // sodium_init returns 1 when the library was already started, so only a negative result is a
    // failure.
    if (sodium_init() < 0) {
        std::fputs("toptally-server: libsodium cannot start\n", stderr);
        return 1;
    }
    std::string error;
    std::vector<std::string> countries = server::LoadCountries(countriesFile, &error);
    // An empty list stops the start, because Service::CountryKnown would then refuse every new
    // user.
    if (countries.empty()) {
        std::fprintf(stderr, "toptally-server: the country list: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<server::Database> db = server::OpenDatabase(database, &error);
    // The null test comes first, so Migrate is never handed a missing database.
    if (!db || !server::Migrate(*db, &error)) {
        // The location may carry a password: it is not repeated here.
        std::fprintf(stderr, "toptally-server: the database cannot be used: %s\n", error.c_str());
        return 1;
    }
    // The default is worked out after the loop so that --http and --site may come in either order,
    // and before the Service receives its options, from which it builds the players' addresses.
    if (site.empty()) site = "http://" + httpAddress + ":" + std::to_string(httpPort);
    service.siteUrl = site;
    server::Service answers(*db, countries, service);
    server::Pages* pages = server::StartPages(*db, httpAddress, httpPort, &error);
    if (pages == nullptr) {
        std::fprintf(stderr, "toptally-server: the pages: %s\n", error.c_str());
        return 1;
    }
    server::Listener* listener = server::StartListener(answers, listen, &error);
    if (listener == nullptr) {
        std::fprintf(stderr, "toptally-server: cannot listen on %s:%u: %s\n", listen.address.c_str(), listen.port,
                     error.c_str());
        // The pages' threads use *db, which is destroyed when main returns, so they have to end
        // first.
        server::StopPages(pages);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a connection the other side has closed would otherwise end the whole process;
    // with the signal ignored, the write just fails.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("toptally-server: protocol on %s:%u, pages on %s:%u, %s database, %zu countries\n",
                listen.address.c_str(), server::ListenerPort(listener), httpAddress.c_str(), server::PagesPort(pages),
                db->Kind(), countries.size());
    // Output to a file or pipe is buffered in full, and the process now sleeps, so without the
    // flush the line could stay unseen until exit.
    std::fflush(stdout);
    while (!g_stop) pause();
    // Both must be stopped here, while answers and db still exist.
    server::StopListener(listener);
    server::StopPages(pages);
    return 0;
}
