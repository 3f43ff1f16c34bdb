// The program entry of tdr95. The game runs in its game directory; the one command line it reads is
// `--round LEVEL ROUND`, which starts straight into a round of the default set.
#include "game/shell/startup.h"
#include "platform/video/window.h"

#include <cstdio>

int main(int argc, char** argv)
{
    shell::StartOptions options;
    const char* error = nullptr;
    if (!shell::ParseCommandLine(argc, argv, &options, &error)) {
        std::fprintf(stderr, "%s\n", error);
        return 2;
    }
    shell::RunProgram(options);
    platform::CloseWindowSystem();
    return 0;
}
