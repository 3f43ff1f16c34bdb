// The ranking pages: the routes, and the HTTP connections under their deadline and caps.
#include "server/pages.h"

#include "server/address_limit.h"
#include "server/service.h"
#include "server/standings.h"

#include <asio.hpp>

#include <memory>
#include <thread>
#include <vector>

namespace server {

// Serves the rankings over HTTP, one request per connection, with one or more threads running a
// single asio context. Accept takes a slot for the peer's address, an HttpConnection reads the
// request head, Route picks the page and queries the database, and Send writes the reply and
// closes. Text from the database or the URL is escaped for HTML, or encoded for a link, where a
// page is put together. StartPages hands out an object that must go back to StopPages, and the
// database has to outlive it.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // One pass over the input, so the '&' of an entity just written is not escaped again. Both
        // kinds of quote are covered, which lets the result stand inside a quoted attribute as
        // well.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Decodes once and leaves a malformed escape as it is: "a%2Fb" gives "a/b", "100%" and "%zz" stay,
// and "%2541" gives "%41". A '+' is not turned into a space.
std::string UrlDecode(const std::string& text)
{
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text; for "%41" at index 0 the test is 0 + 2 < 3. The
        // loop's own step then moves past the third character.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

using asio::ip::tcp;

// The capacity of a connection's read buffer. A head that fills it without its closing blank line
// is answered 431.
constexpr std::size_t kMaxRequestHead = 8192;

struct Response {
    int status = 200;
    std::string type = "text/html; charset=utf-8";
    std::string body;
};

// The title is escaped here, but the body goes in as it stands, so callers must escape the text
// they put in it.
std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
           "</title><style>body{font-family:sans-serif;margin:2em;background:#eef4fb;color:#123}"
           "table{border-collapse:collapse}td,th{padding:.3em .8em;border-bottom:1px solid #bcd}"
           "th{text-align:left}td.n{text-align:right}</style></head><body><h1>" +
           EscapeHtml(title) + "</h1>\n" + body + "</body></html>\n";
}

Response Fail(int status, const std::string& text) { return {status, "text/html; charset=utf-8", Page(text, "")}; }

// Stands in for any failed query; the database's own message is not passed on to the reader.
Response Unavailable() { return Fail(503, "The rankings are not available just now"); }

Response Games(Database& db)
{
    std::vector<Row> rows;
    std::string error;
    // Rows are grouped by game_id alone, so MAX picks one name where results of the same game
    // carry different ones. COUNT(*) is shown as the number of players.
    if (!db.Exec("SELECT game_id, MAX(game_name), COUNT(*) FROM results GROUP BY game_id ORDER BY COUNT(*) DESC", {},
                 &rows, &error))
        return Unavailable();
    std::string body = "<table><tr><th>Game</th><th>Players</th></tr>\n";
    for (const Row& row : rows)
        body += "<tr><td><a href=\"/games/" + UrlEncode(row[0]) + "\">" + EscapeHtml(row[1]) +
                "</a></td><td class=n>" + EscapeHtml(row[2]) + "</td></tr>\n";
    body += "</table>\n";
    return {200, "text/html; charset=utf-8", Page("Toptally rankings", body)};
}

// A page past the end of a known game is an empty table with a link back, while an unknown game is
// 404. Rows, total and name come from separate statements, so a result posted in between can make
// them differ slightly.
Response Game(Database& db, const std::string& game, long page)
{
    // Zero, negative and unreadable page numbers become 1, and the upper bound keeps the offset's
    // multiplication small.
    page = std::min(std::max(1L, page), 1000000L);
    std::vector<Row> rows;
    std::string error;
    // Equal scores are ordered by the earlier posting and then by user_id, so that ties keep a
    // fixed order from one page to the next.
    if (!db.Exec("SELECT nickname, score, user_id, game_name FROM results WHERE game_id = $1"
                 " ORDER BY score DESC, posted_at ASC, user_id ASC LIMIT $2 OFFSET $3",
                 {game, std::to_string(kPlayersPerPage), std::to_string((page - 1) * kPlayersPerPage)}, &rows, &error))
        return Unavailable();
    if (rows.empty() && page == 1) return Fail(404, "No such game");
    Standing standing;
    // The total of players is wanted here, not a rank, so the score passed is just 0.
    if (!FindStanding(db, game, 0, &standing, &error)) return Unavailable();
    long long players = standing.players;
    std::string name;
    if (!rows.empty()) {
        name = rows[0][3];
    } else {
        // Reached on a page after the first that has no rows: the name must be looked up
        // separately, and finding none means the game does not exist.
        std::vector<Row> named;
        if (!db.Exec("SELECT game_name FROM results WHERE game_id = $1 LIMIT 1", {game}, &named, &error))
            return Unavailable();
        if (named.empty()) return Fail(404, "No such game");
        name = named[0][0];
    }
    std::string body = "<p>" + std::to_string(players) +
                       " players</p>\n<table id=\"ranking\">"
                       "<tr><th>Place</th><th>Player</th><th>Score</th></tr>\n";
    // The places continue from the pages before: page 3 starts after 2 * kPlayersPerPage, and the
    // increment comes before printing.
    long long place = (page - 1) * kPlayersPerPage;
    for (const Row& row : rows)
        body += "<tr><td class=n>" + std::to_string(++place) + "</td><td><a href=\"/games/" + UrlEncode(game) +
                "/players/" + UrlEncode(row[2]) + "\">" + EscapeHtml(row[0]) + "</a></td><td class=n>" +
                EscapeHtml(row[1]) + "</td></tr>\n";
    body += "</table>\n<p>";
    if (page > 1) body += "<a href=\"?page=" + std::to_string(page - 1) + "\">Better players</a> ";
    // Strictly less, so a last page that is exactly full offers no link to an empty one.
    if (page * kPlayersPerPage < players) body += "<a href=\"?page=" + std::to_string(page + 1) + "\">More players</a>";
    body += "</p>\n";
    return {200, "text/html; charset=utf-8", Page(name, body)};
}

Response Player(Database& db, const std::string& game, const std::string& user)
{
    std::vector<Row> rows;
    std::string error;
    if (!db.Exec("SELECT nickname, score, game_name FROM results WHERE game_id = $1 AND user_id = $2", {game, user},
                 &rows, &error))
        return Unavailable();
    if (rows.empty()) return Fail(404, "No such player");
    const Row& r = rows[0];
    Standing standing;
    // Rows hold text, so the score is converted to a number before its rank is looked up.
    if (!FindStanding(db, game, std::stoll(r[1]), &standing, &error)) return Unavailable();
    std::string body = "<p id=\"place\">" + EscapeHtml(r[0]) + " is number " + std::to_string(standing.rank) +
                       " of " + std::to_string(standing.players) + " with " + EscapeHtml(r[1]) +
                       " points.</p>\n<p><a href=\"/games/" +
                       UrlEncode(game) + "\">The whole table</a></p>\n";
    return {200, "text/html; charset=utf-8", Page(r[2] + ": " + r[0], body)};
}

// The answer to GET `target` (a path and perhaps a query).
Response Route(Database& db, const PagesOptions& options, const std::string& target)
{
    // For "/games/7?page=2" the path is "/games/7" and the query "page=2". The segments found
    // below are "games" and "7", which selects Game with page 2.
    std::string path = target.substr(0, target.find('?'));
    std::string query = target.size() > path.size() ? target.substr(path.size() + 1) : "";
    std::vector<std::string> parts;  // the path's segments, each decoded on its own (a %2F stays in its segment)
    std::size_t at = 1;
    if (path.empty() || path[0] != '/') return Fail(400, "Bad request");
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(UrlDecode(path.substr(at, slash - at)));
        at = slash + 1;
    }
    // Drops one trailing slash, so "/games/7/" is the same page as "/games/7". The path "/" yields
    // a single empty segment and so ends as the list of games.
    if (!parts.empty() && parts.back().empty()) parts.pop_back();
    if (parts.empty()) return Games(db);
    if (parts.size() == 1 && parts[0] == "healthz") {
        std::vector<Row> rows;
        std::string error;
        // A statement that reads the database's file, not only the connection.
        if (db.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}, &rows, &error))
            return {200, "text/plain; charset=utf-8", "ok\n"};
        return {503, "text/plain; charset=utf-8", "the database is not reachable\n"};
    }
    // Without a metrics callback the path falls through to the 404 at the end.
    if (parts.size() == 1 && parts[0] == "metrics" && options.metrics)
        return {200, "text/plain; version=0.0.4; charset=utf-8", options.metrics()};
    if (parts.size() == 2 && parts[0] == "games") {
        long page = 1;
        std::size_t start = 0;
        while (start < query.size()) {
            std::size_t end = query.find('&', start);
            if (end == std::string::npos) end = query.size();
            std::string pair = query.substr(start, end - start);
            // The last page= in the query wins. Text that is not a number reads as 0, which Game
            // raises to 1.
            if (pair.rfind("page=", 0) == 0) page = std::strtol(UrlDecode(pair.substr(5)).c_str(), nullptr, 10);
            start = end + 1;
        }
        return Game(db, parts[1], page);
    }
    if (parts.size() == 4 && parts[0] == "games" && parts[2] == "players") return Player(db, parts[1], parts[3]);
    return Fail(404, "No such page");
}

// A status without a case of its own gets the phrase of 503, so a new status needs a line here.
const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
    }
}

}  // namespace

// Members are destroyed in reverse order, the acceptor before io and io before slots. The threads
// must have been joined by then, because destroying a joinable std::thread ends the process.
struct Pages {
    Database* db = nullptr;
    PagesOptions options;
    std::unique_ptr<AddressLimit> slots;  // before io: connections held by its handlers give theirs back
    asio::io_context io;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    std::uint16_t port = 0;
};

namespace {

// Lives as long as a pending handler holds a shared pointer to it, then gives its address slot
// back. Socket and timer share the strand made in Accept, so their handlers do not overlap
// although several threads run io.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(Pages& pages, tcp::socket socket, std::string peer)
        : pages_(pages),
          socket_(std::move(socket)),
          deadline_(socket_.get_executor()),
          peer_(std::move(peer)),
          buffer_(kMaxRequestHead)
    {
    }
    // Pairs with the Acquire in Accept. An object is made only after a slot was granted, so each
    // one gives back exactly one.
    ~HttpConnection() { pages_.slots->Release(peer_); }

    void Start()
    {
        // One deadline for the whole request head, however it trickles in, and then for the reply.
        deadline_.expires_after(std::chrono::milliseconds(pages_.options.requestTimeoutMs));
        // Cancelling or moving the deadline also calls this handler, but with an error; only a
        // real expiry closes the connection.
        deadline_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (!error) self->Close();
        });
        auto self = shared_from_this();
        asio::async_read_until(socket_, buffer_, "\r\n\r\n",
                               [self](const asio::error_code& error, std::size_t length) {
                                   // not_found means the buffer is full and the blank line has not
                                   // come. Other errors, including a close by the deadline, leave
                                   // nothing to answer.
                                   if (error == asio::error::not_found) return self->Send({431, "text/plain", ""});
                                   if (error) return self->Close();
                                   self->Serve(length);
                               });
    }

private:
    void Serve(std::size_t length)
    {
        // length ends just after the blank line. The buffer may already hold bytes beyond it, and
        // those are ignored.
        std::string head(asio::buffers_begin(buffer_.data()), asio::buffers_begin(buffer_.data()) + length);
        std::size_t lineEnd = head.find("\r\n");
        std::string line = head.substr(0, lineEnd);
        // In "GET /games HTTP/1.1" the spaces are at 3 and 10, so the target is the 10 - 3 - 1 = 6
        // characters from 4: "/games". A line without a second space or without "HTTP/" after it
        // gets 400.
        std::size_t first = line.find(' ');
        std::size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        if (second == std::string::npos || line.compare(second + 1, 5, "HTTP/") != 0)
            return Send(Fail(400, "Bad request"));
        std::string method = line.substr(0, first);
        // HEAD takes the same route as GET; Send then leaves out the body but still states its
        // length.
        head_ = method == "HEAD";
        if (method != "GET" && !head_) return Send(Fail(405, "Only pages are served here"));
        Send(Route(*pages_.db, pages_.options, line.substr(first + 1, second - first - 1)));
    }

    void Send(const Response& response)
    {
        // A member rather than a local, because async_write reads the text after Send has
        // returned.
        reply_ = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                 "\r\nContent-Type: " + response.type + "\r\nContent-Length: " + std::to_string(response.body.size()) +
                 "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
        if (!head_) reply_ += response.body;
        // The deadline set for the request runs on for the reply: answering takes a read of the database.
        deadline_.expires_after(std::chrono::milliseconds(pages_.options.requestTimeoutMs));
        // Setting the new expiry cancelled the wait begun in Start, so a fresh one is needed. The
        // reply gets a full period of its own.
        deadline_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (!error) self->Close();
        });
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(reply_), [self](const asio::error_code&, std::size_t) {
            asio::error_code ignored;
            self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
            // Without this the waiting timer would keep the connection, and with it the address
            // slot, until the deadline.
            self->deadline_.cancel();
            self->socket_.close(ignored);
        });
    }

    // Closing the socket makes a pending read or write finish with an error, which lets go of its
    // reference to this object. Errors are ignored, so a second call does no harm.
    void Close()
    {
        asio::error_code ignored;
        deadline_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    Pages& pages_;
    tcp::socket socket_;
    asio::steady_timer deadline_;
    std::string peer_;
    asio::streambuf buffer_;
    std::string reply_;
    bool head_ = false;
};

// Keeps one accept pending and starts the next from its handler. An aborted accept ends the chain;
// after other errors it goes on.
void Accept(Pages& pages)
{
    // Each socket gets a strand of its own, so connections run in parallel while the handlers of
    // one stay in turn.
    pages.acceptor->async_accept(asio::make_strand(pages.io), [&pages](const asio::error_code& error,
                                                                       tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (!error) {
            asio::error_code ignored;
            // The peer may already be gone, in which case its address cannot be read and no slot
            // is taken.
            std::string peer = socket.remote_endpoint(ignored).address().to_string();
            if (ignored || !pages.slots->Acquire(peer))
                socket.close(ignored);
            else
                std::make_shared<HttpConnection>(pages, std::move(socket), std::move(peer))->Start();
        }
        Accept(pages);
    });
}

}  // namespace

// On failure returns null, with the reason in error if that is given, and no thread has been
// started. On success the caller owns the result.
Pages* StartPages(Database& database, const PagesOptions& options, std::string* error)
{
    auto pages = std::make_unique<Pages>();
    pages->db = &database;
    pages->options = options;
    pages->slots = std::make_unique<AddressLimit>("page", options.maxConnections, options.maxPerAddress);
    try {
        tcp::endpoint endpoint(asio::ip::make_address(options.address), options.port);
        pages->acceptor = std::make_unique<tcp::acceptor>(pages->io);
        pages->acceptor->open(endpoint.protocol());
        // Lets a restarted server bind the port while connections of the previous run are still in
        // TIME_WAIT.
        pages->acceptor->set_option(tcp::acceptor::reuse_address(true));
        pages->acceptor->bind(endpoint);
        pages->acceptor->listen(asio::socket_base::max_listen_connections);
        // Asked back from the socket because with port 0 the system picks one.
        pages->port = pages->acceptor->local_endpoint().port();
    } catch (const std::exception& e) {
        if (error) *error = "cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " + e.what();
        return nullptr;
    }
    // Queued before the threads start: run() returns as soon as a context has no work, and the
    // pending accept is that work.
    Accept(*pages);
    for (int i = 0; i < std::max(1, options.threads); ++i)
        pages->threads.emplace_back([p = pages.get()] { p->io.run(); });
    return pages.release();
}

Pages* StartPages(Database& database, const std::string& address, std::uint16_t port, std::string* error)
{
    PagesOptions options;
    options.address = address;
    options.port = port;
    return StartPages(database, options, error);
}

// The port really bound, which differs from the option when that was 0.
std::uint16_t PagesPort(const Pages* pages) { return pages->port; }
int PagesConnections(const Pages* pages) { return pages->slots->Open(); }
long long PagesRefused(const Pages* pages) { return pages->slots->Refused(); }

// Takes back ownership and accepts null. It waits for the threads, so it must not be called from
// one of them.
void StopPages(Pages* pages)
{
    if (pages == nullptr) return;
    asio::post(pages->io, [pages] {
        asio::error_code ignored;
        pages->acceptor->close(ignored);
    });
    // Each run() returns once the handler it is in has finished; replies still under way are cut
    // off. Connections left over are destroyed together with io, which is why the delete comes
    // after the joins.
    pages->io.stop();
    for (std::thread& thread : pages->threads) thread.join();
    delete pages;
}

}  // namespace server
