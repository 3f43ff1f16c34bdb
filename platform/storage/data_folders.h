// Where the game's data files are found and where the player's own files go.
//
// The search path, in order (each folder once, each ending with '/'):
//   1. the program's folder, when the player may write it (a development build's gamedir, a game unpacked
//      into the player's own folder): it is his, and sets in it are written in place;
//   2. the player's data folder, $XDG_DATA_HOME/tundrop (default ~/.local/share/tundrop);
//   3. the program's folder when he may not write it (an installed /usr/games);
//   4. the installed data beside the program, PROGRAM/../share/games/tundrop (a relocatable install,
//      the program being PREFIX/games/tdr95);
//   5. for every absolute entry D of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), D/games/tundrop
//      and D/tundrop; relative entries are ignored, as the XDG rules ask.
// The current directory is never searched: the game starts the same from any folder.
//
// Folders 1 and 2 are the player's; the others are installed. A file of an installed folder is never
// written in place: its first write goes to a copy in the player's data folder, and since that folder is
// searched before every installed one, the copy is what the game finds from then on.
//
// Any thread (reads the environment and the file system only).
#pragma once

#include <string>
#include <vector>

namespace platform {

// One folder of the search path.
struct DataFolder {
    std::string path;          // ends with '/'
    bool playerOwned = false;  // the player's own: its files are written in place
};

// What the search path is made of, so that it can be built for any environment (tests).
struct DataFolderSources {
    std::string programFolder;           // ends with '/'; empty when unknown
    bool programFolderWritable = false;  // the player may write it
    std::string installedFromProgram;    // the installed data folder relative to the program's ("../share/...")
    const char* xdgDataHome = nullptr;   // the environment's values, null when unset
    const char* home = nullptr;
    const char* xdgDataDirs = nullptr;
};

// The search path of these sources, as described above.
std::vector<DataFolder> BuildDataFolders(const DataFolderSources& sources);
// The search path of this process (its program and its environment now).
std::vector<DataFolder> DataFolders();
// The folders of DataFolders() only.
std::vector<std::string> DataSearchPath();

// The folder holding the running program, with a trailing '/'; empty when unknown.
std::string ProgramFolder();
// The player's data folder ($XDG_DATA_HOME/tundrop/, or ~/.local/share/tundrop/); empty when neither
// variable gives an absolute folder. Not created here.
std::string PlayerDataFolder();

// The path of the data file `name` (a bare file name, matched without regard to case) in the first folder
// of the search path that holds it; empty when none does.
std::string FindDataFile(const std::string& name);

// True when `path` lies in an installed folder of the search path (links followed).
bool IsInstalledDataFile(const std::string& path);
// Where a write of `path` goes: `path` itself unless it is an installed data file, else the file of the
// same name in the player's data folder. Empty when an installed file has no player's folder to go to.
// Changes nothing on disk.
std::string PlayerPathFor(const std::string& path);
// PlayerPathFor, and when that is a copy the copy is made now: the player's data folder is created and the
// installed file copied into it, unless a copy is already there (it is the player's, and is kept as it
// is). Empty, with `error` saying why, when the copy cannot be made; the installed file is never touched.
std::string PathForWriting(const std::string& path, std::string* error = nullptr);

}  // namespace platform
