// The file browser of the open and save dialogs (see filedialog.h).
#include "platform/dialogs/filedialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// While this is set, ShowFileDialog passes each request to it and the built-in browser is never
// created.
FileDialogHook g_hook = nullptr;

// Folds ASCII letters only; every other byte passes through unchanged, so accented letters still
// differ by case.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Strict ordering for std::sort: folded characters decide first, then length, then the exact
// bytes. "B" and "b" tie on the first two, and the last step puts "B" first, so the sorted order
// does not depend on the order the directory was read in.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = Fold(a[i]);
        char y = Fold(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // equal without case: a stable order by the exact names
}

// Glob matching with "*" and "?", without regard to case; iterative with one backtrack point.
bool Match(const char* name, const char* pattern)
{
    // Only the latest "*" is remembered, because a later star can absorb whatever an earlier one
    // would have had to give up. For "a.txt.txt" against "*.txt", the first ".txt" uses up the
    // pattern with name left over, so the star takes one more character at a time until the second
    // ".txt" fits.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && Fold(*pattern) == Fold(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Lets the star swallow one more character of the name and retries the pattern from
            // just after the star.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // The name is used up here, so the match holds only if nothing but stars was left in the
    // pattern.
    return *pattern == '\0';
}

// "*.c; *.h" gives "*.c" and "*.h": spaces around a pattern are trimmed and empty parts dropped.
// The result is never empty, since a text without patterns becomes "*".
std::vector<std::string> SplitPatterns(const std::string& patterns)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // start may equal the size, where substr still gives an empty string; the step to end + 1 then
    // passes the size and ends the loop.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.erase(one.begin());
        while (!one.empty() && one.back() == ' ') one.pop_back();
        if (!one.empty()) out.push_back(one);
        start = end + 1;
    }
    if (out.empty()) out.push_back("*");
    return out;
}

// name is the bare name without the "/" that the list box shows after folders, so it can go
// straight into Join.
struct Entry {
    bool folder = false;
    std::string name;
};

// Everything one open browser knows. It is handed to the dialog as the user pointer, so it must
// outlive the dialog.
struct BrowserState {
    FileDialogRequest request;
    std::string folder;          // the folder shown, absolute, without a trailing "/" (but "/" itself)
    std::string customPattern;   // a pattern typed into the name field; replaces the filter's
    std::vector<Entry> entries;  // the list box's items, in order
    // Null for a dialog run by ShowFileDialog; otherwise owned by the caller, and Finish writes to
    // it.
    FileDialogTestResult* testResult = nullptr;
    bool accepted = false;
    std::string answer;
};

// Normalizes by text alone, without resolving symbolic links. "/a/b/.." becomes "/a/" and, with
// the trailing slash cut, "/a"; this is how the ".." entry leads to the parent. Returns the path
// as given when the system reports an error.
std::string Absolute(const std::string& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path.empty() ? "." : path, error);
    if (error) return path;
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The error_code overload makes a path that cannot be examined count as no folder instead of
// throwing.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// The root already ends in "/", so it is special-cased to give "/name" rather than "//name".
std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// A typed pattern wins over the filter box. Otherwise the filter holds description and pattern in
// turn, so item 1 reads element 1 * 2 + 1 = 3. No selection counts as item 0, and a filter without
// that element gives "*".
std::string CurrentPatterns(const BrowserState& state, Dialog* dialog)
{
    if (!state.customPattern.empty()) return state.customPattern;
    int index = GetListSelection(dialog, kFileDialogFilter);
    std::size_t pattern = static_cast<std::size_t>(index < 0 ? 0 : index) * 2 + 1;
    return pattern < state.request.filter.size() ? state.request.filter[pattern] : "*";
}

// Keeps the end of the path, which tells folders apart best: 50 characters become "..." plus the
// last 41, again 44.
std::string ShortFolderText(const std::string& folder)
{
    constexpr std::size_t kShown = 44;  // what fits the label in bold
    if (folder.size() <= kShown) return folder;
    return "..." + folder.substr(folder.size() - (kShown - 3));
}

// Fills state.entries and the list box in step, so a list index picks the matching entry. Anything
// that changes the folder, the filter or the typed pattern has to call this afterwards.
void Refresh(BrowserState& state, Dialog* dialog)
{
    FolderListing listing = ListFolder(state.folder, CurrentPatterns(state, dialog));
    state.entries.clear();
    ClearListItems(dialog, kFileDialogList);
    for (const std::string& name : listing.folders) {
        state.entries.push_back(Entry{true, name});
        AddListItem(dialog, kFileDialogList, (name + "/").c_str());
    }
    for (const std::string& name : listing.files) {
        state.entries.push_back(Entry{false, name});
        AddListItem(dialog, kFileDialogList, name.c_str());
    }
    SetControlText(dialog, kFileDialogFolderLabel, ShortFolderText(state.folder).c_str());
}

// Empties the name field so that a name typed for the old folder is not applied to the new one. A
// typed pattern stays in force.
void EnterFolder(BrowserState& state, Dialog* dialog, const std::string& folder)
{
    state.folder = Absolute(folder);
    SetControlText(dialog, kFileDialogName, "");
    Refresh(state, dialog);
}

void Warn(const BrowserState& state, const std::string& text, bool yesNo, int* answer = nullptr)
{
    int result = ShowMessageBox(state.request.title.c_str(), text.c_str(), MessageBoxIcon::Warning,
                                yesNo ? MessageBoxButtons::YesNo : MessageBoxButtons::Ok, true);
    if (answer) *answer = result;
}

// The one way the dialog ends. The answer is stored before EndDialog, so it is in place for
// whoever reads the state once the dialog is over.
void Finish(BrowserState& state, Dialog* dialog, bool accepted, const std::string& path)
{
    state.accepted = accepted;
    state.answer = path;
    if (state.testResult) {
        state.testResult->ended = true;
        state.testResult->accepted = accepted;
        state.testResult->path = path;
    }
    EndDialog(dialog, accepted ? kDialogIdOk : kDialogIdCancel);
}

// The typed text (or a chosen file's name) as the answer, with the request's checks.
void Accept(BrowserState& state, Dialog* dialog, std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(text.begin());
    // Nothing but blanks was typed: the dialog stays open without a message.
    if (text.empty()) return;
    // A wildcard without a slash narrows the list instead of answering. With a slash, the text is
    // taken as a path.
    if (text.find_first_of("*?") != std::string::npos && text.find('/') == std::string::npos) {
        state.customPattern = text;
        Refresh(state, dialog);
        return;
    }
    std::string path = text[0] == '/' ? text : Join(state.folder, text);
    path = Absolute(path);
    // Tested before the default extension is added, so typing the name of an existing folder opens
    // it.
    if (IsFolder(path)) {
        EnterFolder(state, dialog, path);
        return;
    }
    std::size_t slash = path.rfind('/');
    std::string name = path.substr(slash + 1);
    // For "/notes" the slash is at 0 and the part before it would be empty, so the parent is given
    // as "/".
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    // With the extension "txt", "report" becomes "report.txt", while any name that already has a
    // dot is kept. name and path must change together: messages show one and the checks use the
    // other.
    if (!state.request.defaultExtension.empty() && name.find('.') == std::string::npos) {
        name += "." + state.request.defaultExtension;
        path += "." + state.request.defaultExtension;
    }
    // Saving always needs an existing parent folder; opening needs it only when the request says
    // so.
    if ((state.request.pathMustExist || state.request.kind == FileDialogKind::Save) && !IsFolder(parent)) {
        Warn(state, parent + "\nThe folder does not exist.\nCheck the path and try again.", false);
        return;
    }
    // Checked on the full path with folder and extension, which the limit on the name field does
    // not cover.
    if (static_cast<int>(path.size()) > state.request.maxPathLength) {
        Warn(state, "The file name is too long.\nChoose a shorter name or folder.", false);
        return;
    }
    if (IsFolder(path)) return;  // "name" plus the default extension is a folder: nothing to answer
    if (state.request.kind == FileDialogKind::Open && state.request.fileMustExist && !Exists(path)) {
        Warn(state, name + "\nFile not found.\nCheck the file name and try again.", false);
        return;
    }
    if (state.request.kind == FileDialogKind::Save && state.request.overwritePrompt && Exists(path)) {
        int answer = kMessageBoxNo;
        Warn(state, name + " already exists.\nDo you want to replace it?", true, &answer);
        // Any answer but Yes returns to the browser with the typed name still in place.
        if (answer != kMessageBoxYes) return;
    }
    Finish(state, dialog, true, path);
}

// Returns 1 for the commands it deals with and 0 for everything else, Init included.
int BrowserProcedure(Dialog* dialog, const DialogMessage& message, void* user)
{
    BrowserState& state = *static_cast<BrowserState*>(user);
    switch (message.kind) {
    case DialogMessageKind::Init: {
        // Steps over whole pairs, so an unpaired last description gets no item and item i always
        // belongs to elements 2i and 2i + 1.
        for (std::size_t i = 0; i + 1 < state.request.filter.size(); i += 2)
            AddListItem(dialog, kFileDialogFilter, state.request.filter[i].c_str());
        if (state.request.filter.size() < 2) AddListItem(dialog, kFileDialogFilter, "All files (*)");
        // Must come before Refresh, which reads the selected filter to choose the patterns.
        SelectListItem(dialog, kFileDialogFilter, 0);
        std::string start = state.request.initialDirectory;
        while (start.size() > 1 && start.back() == '/') start.pop_back();
        // A missing or unusable start folder falls back to the process's current directory.
        state.folder = Absolute(!start.empty() && IsFolder(start) ? start : ".");
        SetEditLimit(dialog, kFileDialogName, state.request.maxPathLength);
        Refresh(state, dialog);
        SetFocusControl(dialog, kFileDialogName);
        return 0;
    }
    case DialogMessageKind::Command:
        if (message.control == kFileDialogList) {
            int index = GetListSelection(dialog, kFileDialogList);
            if (index < 0 || index >= static_cast<int>(state.entries.size())) return 1;
            // A copy, because opening a folder runs Refresh, which clears state.entries.
            const Entry entry = state.entries[static_cast<std::size_t>(index)];
            // Selecting a folder leaves the name field alone; only file names are copied into it.
            if (message.notification == kNotifyListSelectionChange && !entry.folder)
                SetControlText(dialog, kFileDialogName, entry.name.c_str());
            if (message.notification == kNotifyListDoubleClick) {
                if (entry.folder)
                    EnterFolder(state, dialog, Join(state.folder, entry.name));
                else
                    Accept(state, dialog, entry.name);
            }
            return 1;
        }
        if (message.control == kFileDialogFilter && message.notification == kNotifyComboSelectionChange) {
            // Cleared first, since CurrentPatterns would otherwise still prefer the typed pattern
            // to the new filter.
            state.customPattern.clear();
            Refresh(state, dialog);
            return 1;
        }
        if (message.control == kDialogIdOk) {
            std::string text = GetControlText(dialog, kFileDialogName);
            // With an empty name field, OK opens the folder selected in the list; with a file or
            // nothing selected it does nothing.
            if (text.empty()) {
                int index = GetListSelection(dialog, kFileDialogList);
                if (index >= 0 && index < static_cast<int>(state.entries.size()) &&
                    state.entries[static_cast<std::size_t>(index)].folder)
                    EnterFolder(state, dialog, Join(state.folder, state.entries[static_cast<std::size_t>(index)].name));
                return 1;
            }
            Accept(state, dialog, text);
            return 1;
        }
        if (message.control == kDialogIdCancel) {
            Finish(state, dialog, false, "");
            return 1;
        }
        return 0;
    default: return 0;
    }
}

DialogTemplate BrowserTemplate(const FileDialogRequest& request)
{
    DialogTemplate t;
    t.name = request.kind == FileDialogKind::Open ? "FILEOPEN" : "FILESAVE";
    t.title = request.title;
    // The rows end at x = 430 (10 + 420, 350 + 80), which leaves the same margin of 10 as on the
    // left.
    t.width = 440;
    t.height = 290;
    const char* okText = request.kind == FileDialogKind::Open ? "&Open" : "&Save";
    // The ids are how BrowserProcedure and its helpers reach the controls; labels that are never
    // addressed have -1.
    t.controls = {
        {-1, ControlKind::Static, "Look in:", 10, 10, 60, 16, 0},
        {kFileDialogFolderLabel, ControlKind::Static, "", 72, 10, 358, 16, kControlBold},
        {kFileDialogList, ControlKind::ListBox, "", 10, 32, 420, 176, 0},
        {-1, ControlKind::Static, "File &name:", 10, 222, 88, 18, 0},
        {kFileDialogName, ControlKind::Edit, "", 100, 219, 238, 22, 0},
        {-1, ControlKind::Static, "Files of &type:", 10, 254, 88, 18, 0},
        {kFileDialogFilter, ControlKind::ComboBox, "", 100, 251, 238, 22, kControlDropDownList},
        {kDialogIdOk, ControlKind::PushButton, okText, 350, 218, 80, 24, kControlDefault},
        {kDialogIdCancel, ControlKind::PushButton, "Cancel", 350, 250, 80, 24, 0},
    };
    return t;
}

}  // namespace

// The last character of the text names the separator: "Text|*.txt|" splits at "|" into "Text" and
// "*.txt". Empty parts in the middle are kept so the pairs stay aligned. Null or empty text gives
// no pairs.
std::vector<std::string> FilterFromString(const char* text)
{
    std::vector<std::string> pairs;
    if (!text || !*text) return pairs;
    std::string all(text);
    char separator = all.back();
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(separator, start);
        if (end == std::string::npos) end = all.size();
        pairs.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (pairs.size() % 2 != 0) pairs.pop_back();  // a description without patterns means nothing
    return pairs;
}

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    return Match(name.c_str(), pattern.c_str());
}

// Patterns apply to files only, so every folder stays reachable. Names starting with "." are left
// out. A folder that cannot be opened gives an empty listing, but one that merely denies access
// counts as empty and still gets its "..".
FolderListing ListFolder(const std::string& folder, const std::string& patterns)
{
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? "." : folder, fs::directory_options::skip_permission_denied, error);
    if (error) return listing;
    std::vector<std::string> wanted = SplitPatterns(patterns);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kindError;
        // Follows symbolic links, so a link to a folder is listed as a folder. If the kind cannot
        // be determined, the item is left out.
        if (it->is_directory(kindError)) {
            listing.folders.push_back(name);
        } else if (it->is_regular_file(kindError)) {
            for (const std::string& pattern : wanted) {
                if (Match(name.c_str(), pattern.c_str())) {
                    listing.files.push_back(name);
                    // Stops at the first hit, so a file that fits several patterns is listed once.
                    break;
                }
            }
        }
    }
    std::sort(listing.folders.begin(), listing.folders.end(), LessIgnoringCase);
    std::sort(listing.files.begin(), listing.files.end(), LessIgnoringCase);
    // Inserted after sorting so that ".." stays on top; the root has no parent and gets none.
    if (Absolute(folder) != "/") listing.folders.insert(listing.folders.begin(), "..");
    return listing;
}

void SetFileDialogHook(FileDialogHook hook) { g_hook = hook; }

// Returns true only for an accepted answer; after a cancel the browser leaves *path as it was.
bool ShowFileDialog(const FileDialogRequest& request, std::string* path)
{
    if (g_hook) return g_hook(request, path);
    BrowserState state;
    state.request = request;
    int result = RunModalDialog(BrowserTemplate(request), BrowserProcedure, &state);
    if (result != kDialogIdOk || !state.accepted) return false;
    *path = state.answer;
    return true;
}

namespace {
struct TestDialogs {
    std::vector<std::pair<Dialog*, BrowserState*>> open;
};
// Built on first use and shared by the open and close functions below.
TestDialogs& Tests()
{
    static TestDialogs tests;
    return tests;
}
}  // namespace

Dialog* OpenFileDialogForTest(const FileDialogRequest& request, FileDialogTestResult* result)
{
    // On the heap because the dialog lives on after this function returns. Only
    // CloseFileDialogForTest frees it, even if the dialog has already ended; result must stay
    // valid as long.
    BrowserState* state = new BrowserState;
    state->request = request;
    state->testResult = result;
    Dialog* dialog = CreateDialogForTest(BrowserTemplate(request), BrowserProcedure, state);
    Tests().open.emplace_back(dialog, state);
    return dialog;
}

void CloseFileDialogForTest(Dialog* dialog)
{
    auto& open = Tests().open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->first != dialog) continue;
        // The dialog goes first, as it still holds the pointer to the state deleted next.
        DestroyDialogForTest(dialog);
        delete it->second;
        open.erase(it);
        // Must leave here, since erase has invalidated the iterator. A dialog that is not in the
        // list is ignored.
        return;
    }
}

}  // namespace platform
