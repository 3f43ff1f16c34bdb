// The ranking pages on cpp-httplib.
#include "server/pages.h"

#include "server/service.h"

#include <httplib.h>

#include <thread>

namespace server {

// Lives on the heap from StartPages to StopPages, since the listening thread keeps its address.
// The port is the one really bound, or -1 when binding failed.
struct Pages {
    httplib::Server http;
    std::thread thread;
    int port = 0;
};

// Works in a single pass, so the ampersands it writes are not escaped again: "a<b" becomes
// "a&lt;b" and nothing more. Both kinds of quotes are replaced, which makes the result fit for
// attribute values too. Bytes of UTF-8 letters pass unchanged.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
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

namespace {

// Only the title is escaped here. The body goes in as markup, so a caller must escape each text it
// puts there.
std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
           "</title><style>body{font-family:sans-serif;margin:2em;background:#eef4fb;color:#123}"
           "table{border-collapse:collapse}td,th{padding:.3em .8em;border-bottom:1px solid #bcd}"
           "th{text-align:left}td.n{text-align:right}</style></head><body><h1>" +
           EscapeHtml(title) + "</h1>\n" + body + "</body></html>\n";
}

void Fail(httplib::Response& response, int status, const std::string& text)
{
    response.status = status;
    response.set_content(Page(text, ""), "text/html; charset=utf-8");
}

}  // namespace

// Binds on the calling thread and only then starts the listening thread, so a port that is taken
// can be reported to the caller. The routes keep a bare pointer to the database, which must
// therefore outlive the returned Pages.
Pages* StartPages(Database& database, const std::string& address, std::uint16_t port, std::string* error)
{
    auto pages = std::make_unique<Pages>();
    Database* db = &database;

    // httplib may run handlers on several threads at once, so each handler captures only the
    // database pointer and keeps its rows in locals. The database's own error text stays out of
    // the reply.
    pages->http.Get("/", [db](const httplib::Request&, httplib::Response& response) {
        std::vector<Row> rows;
        std::string error;
        // Each result row carries its own copy of the game's name, so MAX picks one where the
        // copies differ. Counting rows counts players, because a user has one row per game.
        if (!db->Exec("SELECT game_id, MAX(game_name), COUNT(*) FROM results GROUP BY game_id ORDER BY COUNT(*) DESC",
                      {}, &rows, &error))
            return Fail(response, 503, "The rankings are not available just now");
        std::string body = "<table><tr><th>Game</th><th>Players</th></tr>\n";
        for (const Row& row : rows)
            body += "<tr><td><a href=\"/games/" + UrlEncode(row[0]) + "\">" + EscapeHtml(row[1]) +
                    "</a></td><td class=n>" + EscapeHtml(row[2]) + "</td></tr>\n";
        body += "</table>\n";
        response.set_content(Page("Toptally rankings", body), "text/html; charset=utf-8");
    });

    // The pattern has to match the whole path and [^/]+ stops at a slash, so a player's address
    // does not land here.
    pages->http.Get(R"(/games/([^/]+))", [db](const httplib::Request& request, httplib::Response& response) {
        std::string game = request.matches[1];
        long page = 1;
        // Text that is no number reads as 0 and is raised to page 1, as are negative pages.
        if (request.has_param("page"))
            page = std::max(1L, std::strtol(request.get_param_value("page").c_str(), nullptr, 10));
        // The cap keeps the offset small: the last page allowed starts at 999999 * 50 = 49999950.
        if (page > 1000000) page = 1000000;
        std::vector<Row> rows;
        std::string error;
        // Equal scores are ordered by the earlier posting and then by user ID. The last key leaves
        // no ties, so a player cannot change places between two requests for unchanged data.
        if (!db->Exec("SELECT nickname, score, user_id, game_name FROM results WHERE game_id = $1"
                      " ORDER BY score DESC, posted_at ASC, user_id ASC LIMIT $2 OFFSET $3",
                      {game, std::to_string(kPlayersPerPage), std::to_string((page - 1) * kPlayersPerPage)}, &rows,
                      &error))
            return Fail(response, 503, "The rankings are not available just now");
        // Counted apart from the rows, because a page past the end has no rows although the game
        // exists. Without GROUP BY the count gives a row even for an unknown game, and that row
        // says 0.
        std::vector<Row> total;
        db->Exec("SELECT COUNT(*), MAX(game_name) FROM results WHERE game_id = $1", {game}, &total, &error);
        if (total.empty() || total[0][0] == "0") return Fail(response, 404, "No such game");
        long long players = std::stoll(total[0][0]);
        std::string body = "<p>" + EscapeHtml(total[0][0]) +
                           " players</p>\n<table id=\"ranking\">"
                           "<tr><th>Place</th><th>Player</th><th>Score</th></tr>\n";
        // The number of players on earlier pages: page 3 starts from 100, so its first row is
        // numbered 101.
        long long place = (page - 1) * kPlayersPerPage;
        for (const Row& row : rows)
            body += "<tr><td class=n>" + std::to_string(++place) + "</td><td><a href=\"/games/" + UrlEncode(game) +
                    "/players/" + UrlEncode(row[2]) + "\">" + EscapeHtml(row[0]) + "</a></td><td class=n>" +
                    EscapeHtml(row[1]) + "</td></tr>\n";
        body += "</table>\n<p>";
        if (page > 1) body += "<a href=\"?page=" + std::to_string(page - 1) + "\">Better players</a> ";
        // With 120 players, page 2 links onward because 100 < 120, and page 3 does not because 150
        // is past the end.
        if (page * kPlayersPerPage < players)
            body += "<a href=\"?page=" + std::to_string(page + 1) + "\">More players</a>";
        body += "</p>\n";
        response.set_content(Page(total[0][1], body), "text/html; charset=utf-8");
    });

    pages->http.Get(R"(/games/([^/]+)/players/([^/]+))", [db](const httplib::Request& request,
                                                              httplib::Response& response) {
        std::string game = request.matches[1];
        std::string user = httplib::detail::decode_url(request.matches[2], false);
        std::vector<Row> rows;
        std::string error;
        // A place is one more than the number of strictly higher scores, the same rule
        // Service::Post uses, so equal scores share it: 90, 80, 80, 70 give places 1, 2, 2, 4.
        if (!db->Exec("SELECT nickname, score, game_name, (SELECT COUNT(*) FROM results r2 WHERE r2.game_id = $1 AND"
                      " r2.score > results.score) + 1, (SELECT COUNT(*) FROM results r3 WHERE r3.game_id = $1)"
                      " FROM results WHERE game_id = $1 AND user_id = $2",
                      {game, user}, &rows, &error))
            return Fail(response, 503, "The rankings are not available just now");
        if (rows.empty()) return Fail(response, 404, "No such player");
        const Row& r = rows[0];
        std::string body = "<p id=\"place\">" + EscapeHtml(r[0]) + " is number " + EscapeHtml(r[3]) + " of " +
                           EscapeHtml(r[4]) + " with " + EscapeHtml(r[1]) + " points.</p>\n<p><a href=\"/games/" +
                           UrlEncode(game) + "\">The whole table</a></p>\n";
        response.set_content(Page(r[2] + ": " + r[0], body), "text/html; charset=utf-8");
    });

    // Five seconds each way, so a browser that stalls does not hold a worker thread for long.
    pages->http.set_read_timeout(5, 0);
    pages->http.set_write_timeout(5, 0);
    if (port == 0) {
        pages->port = pages->http.bind_to_any_port(address);
    } else if (pages->http.bind_to_port(address, port)) {
        pages->port = port;
    } else {
        pages->port = -1;
    }
    if (pages->port <= 0) {
        if (error) *error = "cannot listen on " + address + ":" + std::to_string(port);
        return nullptr;
    }
    // From here the caller owns the object and must hand it to StopPages. The thread works through
    // the same raw pointer.
    Pages* raw = pages.release();
    raw->thread = std::thread([raw] { raw->http.listen_after_bind(); });
    return raw;
}

std::uint16_t PagesPort(const Pages* pages) { return static_cast<std::uint16_t>(pages->port); }

// The order matters: stop() makes listen_after_bind return, join waits for that, and only then may
// the server the thread was using be deleted. Destroying a thread that is still joinable would end
// the process. Null is accepted and ignored.
void StopPages(Pages* pages)
{
    if (pages == nullptr) return;
    pages->http.stop();
    if (pages->thread.joinable()) pages->thread.join();
    delete pages;
}

}  // namespace server
