// Sections: 1. reading the file  2. laying out a topic  3. the index and the finder  4. the viewer
// 5. the engine.
#include "platform/dialogs/help.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/dialogs/msgbox.h"
#include "platform/system/utf8.h"
#include "platform/video/window.h"

namespace platform {

namespace {

// ParseHelpText compares this with the trimmed first line, so trailing blanks or a carriage return
// do no harm, but any other version number is refused.
constexpr const char* kHeader = "TUNDROP HELP 1";
// 4u << 20 is 4194304 bytes (4 MiB). A file of exactly this size is still read; one byte more is
// refused.
constexpr std::uintmax_t kMaxHelpFileSize = 4u << 20;

// Takes blanks, tabs and carriage returns off both ends. Newlines are left alone, as the lines
// given to it come from getline without one. Text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// --- Letters beyond ASCII: the typed words and the help's text are UTF-8 ---

// The code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u32string Decode(const std::string& text)
{
    // Works byte by byte from the lead byte. Each turn of the loop moves on by at least one byte,
    // so damaged text cannot stall it.
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        std::size_t size = Utf8SequenceLength(text.data(), text.size(), at);
        // The length the lead byte announces: 0xC3 >> 5 is 6, so two bytes. Continuation bytes
        // (0x80 to 0xBF) match no case and give 0.
        int expected = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // Both lengths must agree before the following bytes are read, which keeps a sequence cut
        // off at the end of the text from being read past it.
        if (expected == 0 || static_cast<std::size_t>(expected) != size) {
            out.push_back(lead);
            ++at;
            continue;
        }
        // The lead byte's payload bits come first, then six bits from each following byte. For C3
        // A9: 0xC3 & 0x1F is 3, 3 << 6 is 0xC0, and 0x29 from the second byte makes 0xE9.
        char32_t point = expected == 1 ? lead : expected == 2 ? lead & 0x1F : expected == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t i = 1; i < size; ++i) point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        out.push_back(point);
        at += size;
    }
    return out;
}

// The small letter of a capital of the Latin (ASCII, Latin-1, Latin Extended-A), Greek or Cyrillic alphabets.
char32_t FoldLetter(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c < 0xC0) return c;
    // Latin-1 capitals lie 0x20 below their small letters. 0xD7, the multiplication sign, sits
    // among them and has no case.
    if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
    // In these ranges the capital is the even code and its small letter the next odd one, so
    // setting the lowest bit folds 0x100 to 0x101 and leaves 0x101 as it is.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    // Here the pairs are shifted by one: the capital is odd, so 0x139 becomes 0x13A. 0x138 and
    // 0x149 are in neither range, since they have no partner beside them.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) != 0 ? c + 1 : c;
    // The one capital of Latin Extended-A whose small letter is back in Latin-1.
    if (c == 0x178) return 0xFF;
    // 0x3A2 is an unassigned gap in the Greek capitals. The Cyrillic capitals from 0x410 use the
    // same distance of 0x20; those from 0x400 to 0x40F lie 0x50 away.
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// The common form for all comparisons without regard to case: the index keys, the typed prefix and
// the finder's words. Both sides must go through it. One code point stays one code point, so
// positions do not shift.
std::u32string Fold(const std::string& text)
{
    std::u32string folded = Decode(text);
    for (char32_t& c : folded) c = FoldLetter(c);
    return folded;
}

// Letters and digits make words: ASCII's, and every character past Latin-1's signs except the general
// punctuation, arrows, shapes and other symbols (the viewer's bullets and arrows among them).
bool IsWordCharacter(char32_t c)
{
    // isalnum is asked about ASCII only, because its argument must fit an unsigned char and its
    // answer above that would depend on the locale.
    if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    return !(c >= 0x3000 && c <= 0x303F);
}

// Counts the letters that folding would change. HelpIndex uses it to choose between spellings used
// equally often.
int CapitalCount(const std::string& text)
{
    int count = 0;
    for (char32_t c : Decode(text)) count += FoldLetter(c) != c ? 1 : 0;
    return count;
}

// Has the signature of HelpTextMeasure so that LayOutHelpTopic can fall back on it; the context is
// not needed for counting characters.
int Utf8Columns(const std::string& text, const void*) { return Utf8Length(text); }

// Splits "id rest" at the first blank.
void SplitIdentity(const std::string& text, std::string* id, std::string* rest)
{
    std::string trimmed = Trim(text);
    // Without a blank, find_first_of gives npos and the whole text becomes the identity, with an
    // empty rest.
    std::size_t blank = trimmed.find_first_of(" \t");
    *id = trimmed.substr(0, blank);
    *rest = blank == std::string::npos ? "" : Trim(trimmed.substr(blank));
}

// Greedy word wrap to `width` as `measure` counts it; `first` starts the first line, `indent` the others.
// A word wider than a whole line stands on a line of its own.
void Wrap(const std::string& text, int width, HelpTextMeasure measure, const void* context, const std::string& first,
          const std::string& indent, std::vector<HelpLine>* out)
{
    // Reading word by word folds every run of blanks into one, so the spacing of the source does
    // not show.
    std::istringstream words(text);
    std::string word;
    std::string line = first;
    // Tells whether the current line has a word yet. The line's own text cannot tell, as it may
    // already hold a bullet or an indent.
    bool empty = true;
    while (words >> word) {
        // The prefix counts towards the width. With width 10 and a three-blank indent, "aaaa bbbb
        // cccc" gives "aaaa bbbb" (9), since adding " cccc" would make 14, and then "   cccc". The
        // first word of a line is not measured, which lets an overlong word through instead of
        // looping on it.
        if (!empty && measure(line + ' ' + word, context) > width) {
            out->push_back({line, -1});
            line = indent;
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    // Text without words adds no line, not even its prefix.
    if (!empty) out->push_back({line, -1});
}

}  // namespace

// --- 1. Reading the file ----------------------------------------------------------------------------------------

bool ParseHelpText(const std::string& text, HelpFile* file, std::string* error)
{
    *file = HelpFile{};
    // A zero byte marks the text as binary. The string knows its own length, so the search does
    // not stop at the first zero.
    if (text.find('\0') != std::string::npos) {
        *error = "it is not a text file";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || Trim(line) != kHeader) {
        *error = "it does not start as a help file of this version";
        return false;
    }
    // Points into file->topics and stays null until the first "=" line. Adding a topic may move
    // the vector's elements, so the pointer is taken anew after each push_back.
    HelpTopic* topic = nullptr;
    while (std::getline(lines, line)) {
        // The file is read in binary, so lines ended by CR LF still carry the carriage return
        // here. Left in place, it would make an empty line look filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The markers ";", "=" and "%" count only in the first column; after a blank they are
        // ordinary text of the topic.
        if (!line.empty() && line[0] == ';') continue;
        if (!line.empty() && line[0] == '=') {
            HelpTopic next;
            SplitIdentity(line.substr(1), &next.id, &next.title);
            if (next.id.empty()) continue;
            // Every topic gets a title, since the lists, the heading and the index all show it.
            if (next.title.empty()) next.title = next.id;
            if (FindHelpTopic(*file, next.id) >= 0) continue;  // a repeated identity keeps the first topic
            file->topics.push_back(next);
            topic = &file->topics.back();
            continue;
        }
        if (topic == nullptr) continue;
        // Several "%" lines of one topic add up. Empty pieces are dropped: "% keyboard, , F1"
        // gives "keyboard" and "F1".
        if (!line.empty() && line[0] == '%') {
            std::istringstream entries(line.substr(1));
            std::string entry;
            while (std::getline(entries, entry, ',')) {
                entry = Trim(entry);
                if (!entry.empty()) topic->keywords.push_back(entry);
            }
            continue;
        }
        // Empty lines are kept too: LayOutHelpTopic needs them to end paragraphs.
        topic->source.push_back(line);
    }
    if (file->topics.empty()) {
        *error = "it holds no topics";
        return false;
    }
    return true;
}

// The comparison is exact, case included, so a link must spell the identity as the topic's "="
// line does.
int FindHelpTopic(const HelpFile& file, const std::string& id)
{
    for (std::size_t i = 0; i < file.topics.size(); ++i) {
        if (file.topics[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// --- 2. Laying out a topic ---------------------------------------------------------------------------------------

std::vector<HelpLine> LayOutHelpTopic(const HelpFile& file, int topic, int width, HelpTextMeasure measure,
                                      const void* context)
{
    if (measure == nullptr) measure = Utf8Columns;
    std::vector<HelpLine> out;
    auto wrap = [&](const std::string& text, const std::string& first, const std::string& indent) {
        Wrap(text, width, measure, context, first, indent, &out);
    };
    // An unknown topic gives no lines rather than an error.
    if (topic < 0 || topic >= static_cast<int>(file.topics.size())) return out;
    std::string paragraph;
    // Plain lines collect in `paragraph` until a line of another kind comes. Each of those
    // branches must call this first, or the pending text would appear after the heading, bullet or
    // link that follows it.
    auto endParagraph = [&] {
        if (!paragraph.empty()) wrap(paragraph, "", "");
        paragraph.clear();
    };
    // Adds no empty line at the top or after another one, so the empty line before a heading and
    // the heading's own gap make a single gap.
    auto blankLine = [&] {
        if (!out.empty() && !out.back().text.empty()) out.push_back({"", -1});
    };
    for (const std::string& raw : file.topics[static_cast<std::size_t>(topic)].source) {
        // Trimmed before the marker is looked at, so headings, bullets and links may be indented
        // in the source.
        std::string line = Trim(raw);
        if (line.empty()) {
            endParagraph();
            blankLine();
        } else if (line[0] == '#') {
            endParagraph();
            blankLine();
            wrap("\xE2\x96\xA0 " + Trim(line.substr(1)), "", "   ");  // a square before it
        } else if (line.rfind("- ", 0) == 0) {
            endParagraph();
            wrap(Trim(line.substr(2)), "\xE2\x80\xA2 ", "   ");  // a bullet
        } else if (line[0] == '@') {
            endParagraph();
            std::string id;
            std::string label;
            SplitIdentity(line.substr(1), &id, &label);
            int target = FindHelpTopic(file, id);
            // A link without a text of its own shows the title of its target, or the bare identity
            // when there is no such topic.
            if (label.empty()) label = target >= 0 ? file.topics[static_cast<std::size_t>(target)].title : id;
            // A long label may wrap into several lines. Those from here on all get the target, so
            // a click on any of them follows the link. An unknown target leaves them at -1, as
            // plain text.
            std::size_t first = out.size();
            wrap(label, target >= 0 ? "\xE2\x86\x92 " : "", "   ");  // an arrow before links
            for (std::size_t i = first; i < out.size(); ++i) out[i].link = target;
        } else {
            if (!paragraph.empty()) paragraph += ' ';
            paragraph += line;
        }
    }
    // A topic may end in the middle of a paragraph; without this its last lines would be lost.
    endParagraph();
    while (!out.empty() && out.back().text.empty()) out.pop_back();
    return out;
}

// --- 3. The index and the finder ------------------------------------------------------------------------------------

std::vector<HelpIndexEntry> HelpIndex(const HelpFile& file)
{
    struct Spelling {
        std::string text;
        int uses = 0;
        int first = 0;  // the order met
    };
    struct Merged {
        std::vector<Spelling> spellings;
        std::vector<int> topics;
    };
    // The folded text is the key, which both merges entries differing only in case and yields the
    // sorted order, by code point.
    std::map<std::u32string, Merged> merged;
    int met = 0;
    auto add = [&](const std::string& keyword, int topic) {
        Merged& entry = merged[Fold(keyword)];
        auto spelling = std::find_if(entry.spellings.begin(), entry.spellings.end(),
                                     [&](const Spelling& s) { return s.text == keyword; });
        if (spelling == entry.spellings.end()) {
            // A new spelling starts at zero uses, because the line after the branch counts this
            // one along with the repeats.
            entry.spellings.push_back({keyword, 0, met++});
            spelling = entry.spellings.end() - 1;
        }
        ++spelling->uses;
        // A keyword equal to the topic's own title, or given twice, must not list the topic twice.
        if (std::find(entry.topics.begin(), entry.topics.end(), topic) == entry.topics.end()) {
            entry.topics.push_back(topic);
        }
    };
    for (std::size_t i = 0; i < file.topics.size(); ++i) {
        int topic = static_cast<int>(i);
        add(file.topics[i].title, topic);
        for (const std::string& keyword : file.topics[i].keywords) add(keyword, topic);
    }
    std::vector<HelpIndexEntry> index;
    for (auto& [folded, entry] : merged) {
        // The comparison calls the better spelling the smaller one, so min_element finds the best.
        // "F1" used twice beats "f1" used once; "Mouse" and "mouse" used once each give "Mouse",
        // with one capital against none.
        const Spelling& chosen =
            *std::min_element(entry.spellings.begin(), entry.spellings.end(), [](const Spelling& a, const Spelling& b) {
                if (a.uses != b.uses) return a.uses > b.uses;
                int capitalsA = CapitalCount(a.text);
                int capitalsB = CapitalCount(b.text);
                if (capitalsA != capitalsB) return capitalsA > capitalsB;
                return a.first < b.first;
            });
        std::sort(entry.topics.begin(), entry.topics.end());
        // An entry exists only because a topic was added to it, so `topics` is never empty;
        // FillList relies on this when it takes the front.
        index.push_back({chosen.text, entry.topics});
    }
    return index;  // the map's order is the folded one
}

std::vector<int> FindHelpWords(const HelpFile& file, const std::string& words)
{
    std::vector<std::u32string> wanted;
    {
        std::u32string word;
        // Anything that is not a word character separates words: "F1-key" becomes "f1" and "key".
        for (char32_t c : Fold(words)) {
            if (IsWordCharacter(c)) {
                word += c;
            } else if (!word.empty()) {
                wanted.push_back(word);
                word.clear();
            }
        }
        if (!word.empty()) wanted.push_back(word);
    }
    // With no words, every test below would hold and all topics would be found.
    if (wanted.empty()) return {};
    // A wanted word matches a word of the text that starts with it.
    auto contains = [](const std::u32string& foldedText, const std::u32string& word) {
        // Goes on to later places when one lies inside a word: "key" is passed over in "monkey"
        // but found in "monkey keys".
        for (std::size_t at = foldedText.find(word); at != std::u32string::npos; at = foldedText.find(word, at + 1)) {
            if (at == 0 || !IsWordCharacter(foldedText[at - 1])) return true;
        }
        return false;
    };
    // Four tiers, best first: every word in the title; in one index entry; the words as typed, side by
    // side in the text; every word somewhere in the topic. Inside a tier, the order of the contents.
    std::u32string phrase;
    // The words are joined by one blank, whatever was typed between them, so typing "arrow-keys"
    // looks for "arrow keys".
    for (const std::u32string& word : wanted) phrase += (phrase.empty() ? U"" : U" ") + word;
    std::vector<int> tiers[4];
    for (std::size_t i = 0; i < file.topics.size(); ++i) {
        const HelpTopic& topic = file.topics[i];
        std::u32string title = Fold(topic.title);
        // Title, index entries and source lines are gathered with newlines between them. A newline
        // is no word character, so each piece starts a new word, and a phrase cannot match across
        // two lines.
        std::u32string all = title;
        bool inKeyword = false;
        for (const std::string& keyword : topic.keywords) {
            std::u32string folded = Fold(keyword);
            all += U"\n" + folded;
            bool every = true;
            // All the words must be in the same index entry; one word in each of two entries does
            // not count for the second tier.
            for (const std::u32string& word : wanted) every = every && contains(folded, word);
            inKeyword = inKeyword || every;
        }
        // The lines are searched as written, so the identity in a link line can be found as well
        // as its text.
        for (const std::string& line : topic.source) all += U"\n" + Fold(line);
        bool inTitle = true;
        bool inAll = true;
        for (const std::u32string& word : wanted) {
            inTitle = inTitle && contains(title, word);
            inAll = inAll && contains(all, word);
        }
        // The title and the index entries are part of `all`, so a topic fit for the first two
        // tiers always passes here.
        if (!inAll) continue;
        // A single word found in the text is its own phrase and lands in tier 2; tier 3 is reached
        // only with two or more words.
        int tier = inTitle ? 0 : inKeyword ? 1 : contains(all, phrase) ? 2 : 3;
        tiers[tier].push_back(static_cast<int>(i));
    }
    std::vector<int> found;
    for (const std::vector<int>& tier : tiers) found.insert(found.end(), tier.begin(), tier.end());
    return found;
}

// --- 4. The viewer ------------------------------------------------------------------------------------------------

namespace {

// The values are kept in HelpViewer::page and index the labels in ShowPage, so their order matters
// there.
enum Page { kContentsPage = 0, kIndexPage = 1, kFindPage = 2 };

// The word field starts hidden and the list below it. The list's place is repeated in ShowPage and
// must be changed in both; all lists end at 428 (94 + 334, 70 + 358).
DialogTemplate MakeViewer()
{
    DialogTemplate dialog;
    dialog.title = "Tundrop Help";
    dialog.width = 624;
    dialog.height = 436;
    dialog.controls = {
        {kHelpContentsButton, ControlKind::PushButton, "&Contents", 8, 8, 100, 26, 0},
        {kHelpIndexButton, ControlKind::PushButton, "&Index", 114, 8, 100, 26, 0},
        {kHelpFindButton, ControlKind::PushButton, "&Find", 220, 8, 100, 26, 0},
        {kHelpBackButton, ControlKind::PushButton, "&Back", 326, 8, 100, 26, 0},
        {kDialogIdCancel, ControlKind::PushButton, "Close", 516, 8, 100, 26, 0},
        {kHelpListLabel, ControlKind::Static, "Topics:", 8, 44, 200, 18, kControlBold},
        {kHelpWordField, ControlKind::Edit, "", 8, 64, 200, 24, kControlHidden},
        {kHelpList, ControlKind::ListBox, "", 8, 94, 200, 334, 0},
        {kHelpTopicTitle, ControlKind::Static, "", 216, 42, 400, 24, kControlHeading},
        {kHelpTopicText, ControlKind::ListBox, "", 216, 70, 400, 358, 0},
    };
    return dialog;
}

// The context is the dialog itself, handed through LayOutHelpTopic by ShowTopic, so the text is
// measured by the dialog that draws it.
int DrawnWidth(const std::string& text, const void* dialog)
{
    return DialogTextWidth(static_cast<const Dialog*>(dialog), text.c_str());
}

// Every change of the topic shown goes through here, which keeps the title, the rows,
// `viewer->lines` and the Back button in step. `remember` is false for Back and for results shown
// while typing.
void ShowTopic(Dialog* dialog, HelpViewer* viewer, int topic, bool remember)
{
    if (topic < 0 || topic >= static_cast<int>(viewer->file->topics.size())) return;
    // The topic being left is remembered, not the new one; showing the same topic again adds
    // nothing to go back to.
    if (remember && viewer->topic >= 0 && viewer->topic != topic) viewer->history.push_back(viewer->topic);
    viewer->topic = topic;
    // Wrapped to the pane as it draws its rows: beside its scroll bar, in the dialog's font.
    viewer->lines = LayOutHelpTopic(*viewer->file, topic, ListBoxTextWidth(dialog, kHelpTopicText), DrawnWidth, dialog);
    SetControlText(dialog, kHelpTopicTitle, viewer->file->topics[static_cast<std::size_t>(topic)].title.c_str());
    ClearListItems(dialog, kHelpTopicText);
    // One row for each line, in order, so the number of a selected row is also its index in
    // `viewer->lines`.
    for (const HelpLine& line : viewer->lines) AddListItem(dialog, kHelpTopicText, line.text.c_str());
    EnableControl(dialog, kHelpBackButton, !viewer->history.empty());
}

// The list of the page: the contents, the index (the first entry starting with the typed letters
// selected), or the topics found for the typed words.
void FillList(Dialog* dialog, HelpViewer* viewer)
{
    ClearListItems(dialog, kHelpList);
    // `listTopics` runs parallel to the list: each item added below is matched by one entry here,
    // or a click would open the wrong topic.
    viewer->listTopics.clear();
    const HelpFile& file = *viewer->file;
    std::string typed = GetControlText(dialog, kHelpWordField);
    if (viewer->page == kContentsPage) {
        for (std::size_t i = 0; i < file.topics.size(); ++i) {
            AddListItem(dialog, kHelpList, file.topics[i].title.c_str());
            viewer->listTopics.push_back(static_cast<int>(i));
        }
        // In the contents the row number equals the topic number, so the topic can be selected
        // directly.
        int shown = viewer->topic >= 0 ? viewer->topic : 0;
        SelectListItem(dialog, kHelpList, shown);
    } else if (viewer->page == kIndexPage) {
        // An entry of several topics leads to the first; its topics follow it, indented, one a line.
        std::u32string prefix = Fold(Trim(typed));
        int first = -1;
        for (const HelpIndexEntry& entry : HelpIndex(file)) {
            int item = AddListItem(dialog, kHelpList, entry.keyword.c_str());
            // An entry "keys" for topics 2 and 5 makes three rows, with 2, 2 and 5 in
            // `listTopics`: the entry itself and one row for each topic.
            viewer->listTopics.push_back(entry.topics.front());
            // Only the first match is kept. An empty prefix would match every entry, so it selects
            // none.
            if (first < 0 && !prefix.empty() && Fold(entry.keyword).rfind(prefix, 0) == 0) first = item;
            if (entry.topics.size() < 2) continue;
            for (int topic : entry.topics) {
                std::string line = "    " + file.topics[static_cast<std::size_t>(topic)].title;
                AddListItem(dialog, kHelpList, line.c_str());
                viewer->listTopics.push_back(topic);
            }
        }
        if (first >= 0) SelectListItem(dialog, kHelpList, first);
    } else {
        for (int topic : FindHelpWords(file, typed)) {
            AddListItem(dialog, kHelpList, file.topics[static_cast<std::size_t>(topic)].title.c_str());
            viewer->listTopics.push_back(topic);
        }
        if (!viewer->listTopics.empty()) SelectListItem(dialog, kHelpList, 0);
    }
    // What the typed letters or words found is shown at once (the history is for followed links).
    int item = GetListSelection(dialog, kHelpList);
    // ShowPage empties the field before it fills the list, so merely changing to the index or the
    // finder leaves the shown topic alone.
    if (viewer->page != kContentsPage && !Trim(typed).empty() && item >= 0) {
        ShowTopic(dialog, viewer, viewer->listTopics[static_cast<std::size_t>(item)], false);
    }
}

void ShowPage(Dialog* dialog, HelpViewer* viewer, int page)
{
    // Set before the list is filled, because FillList chooses what to list by it.
    viewer->page = page;
    static const char* const kLabels[] = {"Topics:", "Type the first letters:", "Type words to look for:"};
    SetControlText(dialog, kHelpListLabel, kLabels[page]);
    ShowControl(dialog, kHelpWordField, page != kContentsPage);
    // The contents have no field to type in: their list starts right under the label.
    if (page == kContentsPage)
        PlaceControl(dialog, kHelpList, 8, 64, 200, 364);
    else
        PlaceControl(dialog, kHelpList, 8, 94, 200, 334);
    // Must come before FillList, which reads the field: the index then opens with nothing selected
    // and the finder with an empty list.
    if (page != kContentsPage) SetControlText(dialog, kHelpWordField, "");
    FillList(dialog, viewer);
    SetFocusControl(dialog, page == kContentsPage ? kHelpList : kHelpWordField);
}

}  // namespace

const DialogTemplate& HelpViewerTemplate()
{
    // Built on the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const DialogTemplate dialog = MakeViewer();
    return dialog;
}

int HelpViewerProcedure(Dialog* dialog, const DialogMessage& message, void* user)
{
    auto* viewer = static_cast<HelpViewer*>(user);
    if (viewer == nullptr || viewer->file == nullptr) return 0;
    switch (message.kind) {
    case DialogMessageKind::Init: {
        Rect rect = GetDialogRect(dialog);
        // Centres the dialog: one 624 wide on a screen 800 wide gets its left edge at (800 - 624)
        // / 2 = 88.
        MoveDialog(dialog, (ScreenWidth() - (rect.right - rect.left)) / 2,
                   (ScreenHeight() - (rect.bottom - rect.top)) / 2);
        // The remembered topic is -1 for a file not viewed since it was read; that, or a number
        // out of range, leads to the first topic.
        if (viewer->topic < 0 || viewer->topic >= static_cast<int>(viewer->file->topics.size())) viewer->topic = -1;
        // The topic comes before the page, since the contents list selects the row of
        // `viewer->topic`.
        ShowTopic(dialog, viewer, viewer->topic >= 0 ? viewer->topic : 0, false);
        ShowPage(dialog, viewer, viewer->command == HelpCommand::Finder ? kFindPage : kContentsPage);
        return 0;  // the focus is set
    }
    case DialogMessageKind::Command:
        switch (message.control) {
        case kHelpContentsButton: ShowPage(dialog, viewer, kContentsPage); return 1;
        case kHelpIndexButton: ShowPage(dialog, viewer, kIndexPage); return 1;
        case kHelpFindButton: ShowPage(dialog, viewer, kFindPage); return 1;
        case kHelpBackButton:
            if (!viewer->history.empty()) {
                int previous = viewer->history.back();
                // Taken off before ShowTopic, which disables the Back button when the history is
                // empty.
                viewer->history.pop_back();
                ShowTopic(dialog, viewer, previous, false);
            }
            return 1;
        case kDialogIdCancel: EndDialog(dialog, kDialogIdCancel); return 1;
        case kHelpWordField:
            if (message.notification == kNotifyEditChange) FillList(dialog, viewer);
            return 1;
        case kHelpList: {
            int item = GetListSelection(dialog, kHelpList);
            if (item < 0 || item >= static_cast<int>(viewer->listTopics.size())) return 1;
            int topic = viewer->listTopics[static_cast<std::size_t>(item)];
            // Moving from an index entry to the row of its first topic selects the same topic
            // again; it is not laid out anew.
            if (message.notification == kNotifyListSelectionChange && topic != viewer->topic) {
                ShowTopic(dialog, viewer, topic, true);
            }
            if (message.notification == kNotifyListDoubleClick) {
                // The selection may already have shown this topic. A double click then only moves
                // the focus to the text, where the keys can go through the lines.
                if (topic != viewer->topic) ShowTopic(dialog, viewer, topic, true);
                SetFocusControl(dialog, kHelpTopicText);
            }
            return 1;
        }
        case kHelpTopicText: {
            // A link is followed by one click, as in a browser, or by Enter (or a double click) on its line;
            // the keys that move through the lines only select them.
            if (message.notification != kNotifyListClick && message.notification != kNotifyListDoubleClick) return 1;
            int item = GetListSelection(dialog, kHelpTopicText);
            if (item < 0 || item >= static_cast<int>(viewer->lines.size())) return 1;
            // Copied out first, because ShowTopic replaces `viewer->lines`.
            int target = viewer->lines[static_cast<std::size_t>(item)].link;
            if (target >= 0) {
                ShowTopic(dialog, viewer, target, true);
                // Only the contents list follows a link. In the index and the finder a row number
                // is no topic number, and the reader's results stay as they are.
                if (viewer->page == kContentsPage) SelectListItem(dialog, kHelpList, target);
            }
            return 1;
        }
        default: return 0;
        }
    default: return 0;
    }
}

// --- 5. The engine --------------------------------------------------------------------------------------------------

namespace {

// The one help file kept in memory. Path, size and time of writing together decide whether it can
// be used again without reading.
struct OpenHelpFile {
    std::string path;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    HelpFile file;
    int lastTopic = -1;  // where the reader was when the viewer closed
};
// Owns the file read, null when there is none. The pointers Open returns lead into it and end with
// it.
OpenHelpFile* g_open = nullptr;

void TellReader(const char* path, const std::string& why)
{
    std::string text = std::string("The help file \"") + std::filesystem::path(path).filename().string() +
                       "\" cannot be shown: " + why +
                       ".\n\nThe game goes on; reinstalling the game brings the help back.";
    ShowMessageBox("Help:", text.c_str(), MessageBoxIcon::Warning, MessageBoxButtons::Ok, true);
}

// The file as read before, when it has not changed since; otherwise read again.
const HelpFile* Open(const char* path)
{
    std::error_code error;
    std::filesystem::path file(path);
    // The forms taking an error code are used throughout, so a failing file system leads to a
    // message rather than an exception.
    if (!std::filesystem::is_regular_file(file, error)) {
        TellReader(path, "it is missing");
        return nullptr;
    }
    std::uintmax_t size = std::filesystem::file_size(file, error);
    std::filesystem::file_time_type written = std::filesystem::last_write_time(file, error);
    if (g_open != nullptr && g_open->path == path && g_open->size == size && g_open->written == written) {
        return &g_open->file;
    }
    if (error || size > kMaxHelpFileSize) {
        TellReader(path, error ? "it cannot be read" : "it is far too large");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses round the first iterator keep the line from being read as the
    // declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        TellReader(path, "it cannot be read");
        return nullptr;
    }
    // Parsed into a new object, so the file read before stays in place until the new one has
    // proved good.
    auto* opened = new OpenHelpFile;
    std::string why;
    if (!ParseHelpText(text, &opened->file, &why)) {
        delete opened;
        TellReader(path, "it is damaged (" + why + ")");
        return nullptr;
    }
    opened->path = path;
    opened->size = size;
    opened->written = written;
    // Frees the file read before; it must come before the assignment, or the old object would leak
    // and the new one be deleted.
    CloseHelp();
    g_open = opened;
    return &g_open->file;
}

}  // namespace

bool ShowHelp(const char* path, HelpCommand command)
{
    if (path == nullptr) return false;
    const HelpFile* file = Open(path);
    if (file == nullptr) return false;
    // Lives on the stack: RunModalDialog returns only when the viewer has closed, so the
    // procedure's pointer to it stays valid meanwhile.
    HelpViewer viewer;
    viewer.file = file;
    viewer.command = command;
    // The contents start at the first topic; the finder where the reader left off.
    viewer.topic = command == HelpCommand::Contents ? 0 : g_open->lastTopic;
    RunModalDialog(HelpViewerTemplate(), HelpViewerProcedure, &viewer, DialogOwner::MainWindow);
    // Saved after either command, so the finder also opens at a topic last read from the contents.
    // The file may have been closed meanwhile, hence the test.
    if (g_open != nullptr) g_open->lastTopic = viewer.topic;
    return true;
}

// May be called with nothing open, or twice, since deleting null does nothing. The reader's place
// in `lastTopic` is forgotten with the file.
void CloseHelp()
{
    delete g_open;
    g_open = nullptr;
}

}  // namespace platform
