// The ranking pages over plain HTTP (the address a result reply carries, opened by the library in the
// player's browser): the games, each game's table of the best players (paged), and each player's own page.
// Every text from the database is HTML-escaped.
#pragma once

#include "server/database.h"

#include <cstdint>
#include <string>

namespace server {

struct Pages;

// Serves on `address`:`port` (0: any free port) on threads of its own. Null with `error` when it cannot
// bind.
Pages* StartPages(Database& database, const std::string& address, std::uint16_t port, std::string* error);
std::uint16_t PagesPort(const Pages* pages);
void StopPages(Pages* pages);

std::string EscapeHtml(const std::string& text);
constexpr int kPlayersPerPage = 50;

}  // namespace server
