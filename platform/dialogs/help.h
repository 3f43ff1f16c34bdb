// The help engine: the program's help file and the viewer that shows it, drawn with the dialog engine
// over the game's last frame. It stands where the system's help engine stood: the game names the file
// and a command (the contents, or the finder), and the call returns when the reader closes the viewer.
// The game's loops are suspended meanwhile, so a running round stays paused underneath.
//
// The help file is text, UTF-8:
//
//   TUNDROP HELP 1                       first line: the format and its version
//   = keys The keys                      a topic: its identity (no spaces) and its title; topics follow in
//                                        the order of the contents
//   % keyboard, F1, F10                  index entries of the topic (its title is one as well)
//   # Moving                             a heading inside the topic
//   Text lines are joined into           plain lines make paragraphs; an empty line ends one
//   paragraphs and wrapped.
//   - a point of a list                  each "- " line is a paragraph of its own, shown with a bullet
//   @ mouse The mouse                    a link to the topic "mouse", shown as its text
//
// Lines starting with ";" are comments. A file that is missing, too large, not text, without the first
// line or without any topic cannot be shown: the reader is told so in a message box, and the call
// returns false.
//
// Who calls what: the game thread calls ShowHelp (F1, every "Help" button) and CloseHelp (at shutdown).
// The viewer calls back nothing of the game.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"

namespace platform {

// --- The help file ---------------------------------------------------------------------------------------

struct HelpTopic {
    std::string id;
    std::string title;
    std::vector<std::string> keywords;  // index entries, as written
    std::vector<std::string> source;    // the topic's lines after its "=" line, as written
};

struct HelpFile {
    std::vector<HelpTopic> topics;  // in the order of the contents
};

// Reads the text of a help file. False (and `error` says why, in words for the reader) when it is not one.
bool ParseHelpText(const std::string& text, HelpFile* file, std::string* error);
// The topic with the identity, or -1.
int FindHelpTopic(const HelpFile& file, const std::string& id);

// One line of a topic as shown: wrapped text, and for links the topic it leads to.
struct HelpLine {
    std::string text;
    int link = -1;  // the linked topic, or -1
};
// How wide a line of text is drawn, in the units of the width it must fit.
using HelpTextMeasure = int (*)(const std::string& text, const void* context);
// The topic's lines wrapped to `width` (headings and bullets included; unknown link targets are shown as
// plain text). Without a measure the width is in characters.
std::vector<HelpLine> LayOutHelpTopic(const HelpFile& file, int topic, int width, HelpTextMeasure measure = nullptr,
                                      const void* context = nullptr);

struct HelpIndexEntry {
    std::string keyword;
    std::vector<int> topics;  // in the order of the contents
};
// Every index entry and topic title once, sorted without regard to case. Entries that differ only in
// case are one, with the topics of all of them; it is spelled as most of them are, on a tie as the one
// with the most capitals (names and keys keep theirs), then as the first met.
std::vector<HelpIndexEntry> HelpIndex(const HelpFile& file);
// The topics containing every word of `words` (whole or as the start of a word, without regard to case;
// letters beyond ASCII are letters, and Latin, Greek and Cyrillic capitals match their small letters):
// those with every word in the title first, then in one index entry, then with the words side by side,
// then the rest, each group in the order of the contents. No words: none.
std::vector<int> FindHelpWords(const HelpFile& file, const std::string& words);

// --- The engine ------------------------------------------------------------------------------------------

enum class HelpCommand {
    Contents,  // the contents page
    Finder,    // the finder (search by word), with the index and contents a click away
};

// Opens the help file (a path; kept read until CloseHelp or until the file changes) and shows the viewer
// with the command's page. Returns false when the file cannot be shown, after telling the reader.
bool ShowHelp(const char* path, HelpCommand command);
// Forgets the file read (the engine "closes" it).
void CloseHelp();

// The viewer's dialog, for tests: its template, its procedure and the state the procedure works on.
constexpr int kHelpContentsButton = 401;
constexpr int kHelpIndexButton = 402;
constexpr int kHelpFindButton = 403;
constexpr int kHelpBackButton = 404;
constexpr int kHelpListLabel = 410;
constexpr int kHelpWordField = 411;
constexpr int kHelpList = 412;
constexpr int kHelpTopicTitle = 420;
constexpr int kHelpTopicText = 421;

struct HelpViewer {
    const HelpFile* file = nullptr;
    HelpCommand command = HelpCommand::Contents;
    int page = 0;                 // 0 contents, 1 index, 2 find
    int topic = -1;               // the topic shown
    std::vector<int> history;     // topics shown before, for "Back"
    std::vector<int> listTopics;  // the topic of each item of the list
    std::vector<HelpLine> lines;  // the topic's lines as shown
};
const DialogTemplate& HelpViewerTemplate();
// `user` is the HelpViewer.
int HelpViewerProcedure(Dialog* dialog, const DialogMessage& message, void* user);

}  // namespace platform
