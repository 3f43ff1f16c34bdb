// The program entry of tdr95. No command line is read; the game runs in its game directory.
#include "game/shell/startup.h"
#include "platform/window.h"

int main()
{
    shell::RunProgram();
    platform::CloseWindowSystem();
    return 0;
}
