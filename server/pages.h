// The ranking pages over plain HTTP (the address a result reply carries, opened by the library in the
// player's browser): the games, each game's table of the best players (paged), each player's own page,
// and for the operator `/healthz` (200 when the database answers, 503 when not) and `/metrics` (the
// Prometheus text format). Every text from the database is HTML-escaped.
//
// A small HTTP/1.1 server of its own on standalone Asio, one request per connection: a client's bytes are
// read without holding a thread, so clients that trickle or stall occupy no worker; the whole request head
// must arrive within `requestTimeoutMs` (a client sending a byte now and then is cut off then, however
// often it sends) and be at most 8 KiB; at most `maxConnections` are open, at most `maxPerAddress` from
// one address (more are closed at once, and logged). Only GET and HEAD are served.
#pragma once

#include "server/database.h"

#include <cstdint>
#include <functional>
#include <string>

namespace server {

struct PagesOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8080;  // 0: any free port (tests)
    int threads = 2;            // the pages' own: a page is a read or two of the database
    int requestTimeoutMs = 5000;
    int maxConnections = 1024;
    int maxPerAddress = 64;
    std::function<std::string()> metrics;  // the text of /metrics; none: 404
};

struct Pages;

// Serves on threads of its own. Null with `error` when it cannot bind.
Pages* StartPages(Database& database, const PagesOptions& options, std::string* error);
Pages* StartPages(Database& database, const std::string& address, std::uint16_t port, std::string* error);
std::uint16_t PagesPort(const Pages* pages);
int PagesConnections(const Pages* pages);
long long PagesRefused(const Pages* pages);
void StopPages(Pages* pages);

std::string EscapeHtml(const std::string& text);
std::string UrlDecode(const std::string& text);
constexpr int kPlayersPerPage = 50;

}  // namespace server
