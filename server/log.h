// The server's log: one line per event an operator may act on (start, stop, the database failing and
// working again, a refused flood), on standard error, where the service manager's journal stamps it with
// the time. A line never holds a secret: no password, no database location (it may carry one).
//
// Thread-safe: any thread may log.
#pragma once

#include <functional>
#include <string>

namespace server {

void Log(const std::string& line);

// Where the lines go instead of standard error (tests); an empty function restores standard error.
void SetLogSink(std::function<void(const std::string& line)> sink);

}  // namespace server
