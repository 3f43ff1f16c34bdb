// The spoken clips. Texts are written for the moment they play: the level scenes announce the level and
// its rule (levels 1-4 and 5-8 share the rules of scenes A-D), menus name what was chosen, dialogs say
// what they are for, the exit question asks.
#include "assets/sound/voices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// Holds the table of spoken lines and turns one line at a time into samples by running a speech
// program as a child process. The caller walks the table and passes each name and text to Speak,
// which writes the text to a scratch file, starts the program, waits for it and decodes the wave
// file it leaves. Data passes between the two processes only through those scratch files, so the
// write, run, wait and read must stay in that order.
extern char** environ;

namespace sound_gen {

// Each name also becomes the stem of the scratch files and the archive entry, so it must be unique
// and valid in a file name: "vc3" ends up as WAVE/vc3.wav.
const VoiceLine kVoices[] = {
    {"vc3", "Game options.", "the game options dialog opens"},
    {"vc4", "Do you really want to quit?", "the exit confirmation (Esc, F12, the Exit buttons)"},
    {"vc6", "About Tundrop.", "the about box opens"},
    {"vc7", "About this set of levels.", "the level set's properties dialog opens"},
    {"vc8", "Choose your starting level.", "the level choice dialog opens (main menu, L)"},
    {"vc9", "Load a set of levels.", "the open dialog for a level set (main menu, Construction Set)"},
    {"vc10", "This is an old set of levels. Shall I convert it?", "asking to convert a version-1 level set"},
    {"vc11", "Welcome to Tundrop!", "the title screen"},
    {"vc12", "Level one. Hop on every tessel to change it.", "the scene of level 1 (one landing finishes a tessel)"},
    {"vc13", "Level two. Every tessel needs two landings.", "the scene of level 2 (two landings finish a tessel)"},
    {"vc15", "Level three. Careful! Landing on a finished tessel changes it back.",
     "the scene of level 3 (change-back rule)"},
    {"vc16", "Level four. Two landings each, and finished tessels change back.", "the scene of level 4 (both rules)"},
    {"vc17", "Level five. Hop on every tessel to change it.", "the scene of level 5 (as level 1)"},
    {"vc18", "Level six. Every tessel needs two landings.", "the scene of level 6 (as level 2)"},
    {"vc19", "Level seven. Careful! Landing on a finished tessel changes it back.",
     "the scene of level 7 (as level 3)"},
    {"vc20", "Level eight. Two landings each, and finished tessels change back.", "the scene of level 8 (as level 4)"},
    {"vc21", "Play a game, or build your own levels?", "the Game / Construction Set choice screen"},
    {"vc22", "Goodbye! See you soon.", "the program exits"},
    {"GAME", "Let's play!", "the game is chosen on the choice screen; a game starts from the main menu"},
    {"CSET", "Construction Set.", "the Construction Set is chosen on the choice screen"},
    {"CNTT", "Congratulations! A new high score. Enter your name.", "a new best score, before the name entry"},
    {"LTT", "The best scores.", "the score table opens"},
    {"GAMEOVER", "Game over.", "the game-over screen"},
    {"JOYSTICK", "Joystick control.", "joystick input is chosen (main menu J, F5)"},
    {"MOUSE", "Mouse control.", "mouse input is chosen (main menu M, F6)"},
};
const int kVoiceCount = static_cast<int>(sizeof(kVoices) / sizeof(kVoices[0]));

// Each option is followed by its value, and the closing nullptr stops the loop in Speak that
// copies them.
const char* const kSpeechArguments[] = {"-v", "en-us", "-s", "150", "-p", "55", "-a", "120", "-g", "4", nullptr};

namespace {

// A file that cannot be opened gives an empty vector, not an error; Speak relies on ReadWave to
// turn that down.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Writes `error` only on failure. The scratch folder must already exist, since nothing here
// creates it.
bool Speak(const std::string& program, const std::string& scratch, const std::string& name, const char* text,
           Clip* clip, std::string* error)
{
    // The text goes through a file, never a shell: nothing in it can change what is run.
    const std::string textPath = scratch + "/" + name + ".txt";
    const std::string wavePath = scratch + "/" + name + ".wav";
    {
        // The inner block closes the stream, so the text is flushed to disk before the child opens
        // the file.
        std::ofstream out(textPath, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            *error = "cannot write " + textPath;
            return false;
        }
    }
    // A wave left by an earlier run could otherwise pass for this clip if the program exits with 0
    // but writes nothing.
    std::remove(wavePath.c_str());
    std::vector<char*> argv;
    // argv holds bare pointers into these strings, so they must stay alive and unchanged until
    // posix_spawn returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (int i = 0; kSpeechArguments[i]; ++i) argv.push_back(const_cast<char*>(kSpeechArguments[i]));
    std::string fileOption = "-f";
    std::string waveOption = "-w";
    argv.push_back(fileOption.data());
    argv.push_back(const_cast<char*>(textPath.c_str()));
    argv.push_back(waveOption.data());
    argv.push_back(const_cast<char*>(wavePath.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn does not search PATH, so `program` must be a path. It returns the error number
    // itself, which is why strerror gets `spawned` and not errno.
    const int spawned = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        *error = "cannot run " + program + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends; then it is simply repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A child killed by a signal has no exit code, so WIFEXITED must be tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = program + " failed on the clip " + name;
        return false;
    }
    if (!ReadWave(ReadAll(wavePath), clip) || clip->empty()) {
        *error = program + " wrote no readable sound for the clip " + name;
        return false;
    }
    // Reached only on success; after a failed run the text file stays in the scratch folder.
    std::remove(textPath.c_str());
    std::remove(wavePath.c_str());
    return true;
}

}  // namespace sound_gen
