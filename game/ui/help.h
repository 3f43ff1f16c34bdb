// The game's help: F1 opens the help file at its contents, every "Help" button at its finder. The file
// "VODEVO95.rez" is looked for where the resource libraries are (the program's folder first); the viewer
// is platform/dialogs/help's, drawn over the game, which waits underneath until it is closed.
//
// Game thread only.
#pragma once

#include <string>

namespace ui {

constexpr const char* kHelpFileName = "VODEVO95.rez";  // the help file's name

// The help file's path: from the first folder of the data search path that holds it; when none does, in
// the path's first folder (so that the message about it names a place where it belongs).
std::string HelpFilePath();

void OpenHelpContents();  // F1
void OpenHelpFinder();    // "Help" (1008) of every option window
// Shutdown: the help engine forgets the file.
void CloseHelpFile();

}  // namespace ui
