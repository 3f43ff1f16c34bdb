// The open and save file dialogs: a file browser drawn with the dialog engine (platform/dialogs/dialog) over the
// game's picture. Folders first, then the files the chosen filter admits, each group sorted without regard
// to case; ".." leads up. A name or a path can be typed: a folder opens, a pattern ("*.tdr") becomes the
// filter, a file name is the answer. Keyboard: Tab between the fields, Up and Down in the list, Enter opens
// the chosen folder or accepts, Escape cancels; the mouse clicks and double-clicks in the list.
//
// The options are those of the common dialogs the game was designed on:
// - default extension: appended to a typed name that has none;
// - path must exist: a name in a folder that does not exist is refused with a message;
// - file must exist (open): a file that does not exist is refused with a message;
// - prompt before overwriting (save): an existing file is replaced only after a Yes;
// - hide read-only: there is no "open as read-only" box (ours never has one); read-only files are listed.
// The answer is a full path of at most `maxPathLength` characters; a longer one is refused with a message.
//
// Game thread. Blocks until answered. Headless, a test hook answers instead of the browser; the browser
// itself is driven in tests through the dialog engine's test calls (OpenFileDialogForTest).
#pragma once

#include <string>
#include <vector>

namespace platform {

struct Dialog;

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    // Pairs of description and patterns, as the common dialogs take them: "Levels (*.tdr)", "*.tdr", ...;
    // several patterns of one pair are separated by ";". Empty: every file.
    std::vector<std::string> filter;
    std::string initialDirectory;  // empty: the current directory
    std::string defaultExtension;  // without the dot ("tdr"); empty: none
    bool pathMustExist = true;
    bool fileMustExist = false;
    bool overwritePrompt = false;
    bool hideReadOnly = true;
    int maxPathLength = 259;  // the answer's longest full path (a 260-character buffer)
};

// Turns a string-table filter into its pairs: every occurrence of the text's last character is a
// separator ("TDRX Levels (*.tdr)+*.tdr+" gives "TDRX Levels (*.tdr)" and "*.tdr").
std::vector<std::string> FilterFromString(const char* text);

// Shows the dialog. True on OK with the full path in `path`; false on Cancel (`path` unchanged).
bool ShowFileDialog(const FileDialogRequest& request, std::string* path);

// Tests: answers every file dialog instead of showing it (null: show for real).
using FileDialogHook = bool (*)(const FileDialogRequest& request, std::string* path);
void SetFileDialogHook(FileDialogHook hook);

// What the browser lists in a folder: the sub-folders (".." first unless at the root) and the files any of
// the patterns admits (matched without regard to case; "*" and "?"), each sorted; hidden (dot) names left
// out. Empty when the folder cannot be read.
struct FolderListing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};
FolderListing ListFolder(const std::string& folder, const std::string& patterns);
bool MatchesPattern(const std::string& name, const std::string& pattern);

// Tests: the browser as a dialog of the engine, without a modal loop (CreateDialogForTest). The list box,
// edit field, filter box and folder label have these identities; OK is 1 and Cancel 2.
constexpr int kFileDialogFolderLabel = 1101;
constexpr int kFileDialogList = 1102;
constexpr int kFileDialogName = 1103;
constexpr int kFileDialogFilter = 1104;
struct FileDialogTestResult {
    bool ended = false;
    bool accepted = false;
    std::string path;
};
Dialog* OpenFileDialogForTest(const FileDialogRequest& request, FileDialogTestResult* result);
void CloseFileDialogForTest(Dialog* dialog);

}  // namespace platform
