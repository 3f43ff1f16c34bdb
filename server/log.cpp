// The server's log lines.
#include "server/log.h"

#include <cstdio>
#include <mutex>

namespace server {

namespace {

std::mutex g_mutex;  // the sink, and one whole line at a time
std::function<void(const std::string&)> g_sink;

}  // namespace

void Log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(line);
        return;
    }
    std::fprintf(stderr, "toptally-server: %s\n", line.c_str());
    std::fflush(stderr);
}

void SetLogSink(std::function<void(const std::string& line)> sink)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace server
