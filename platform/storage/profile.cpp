// Private-profile files: reader, writer, cache. See profile.h for the file model.
//
// Index of this file:
//   1. Text helpers (trimming, case folding, integer parsing)
//   2. The parsed file: lines and the section/key index
//   3. Reading and writing files on disk (atomic replace)
//   4. The cache of parsed files, batches
//   5. The public functions
#include "platform/storage/profile.h"

#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// --- 1. Text helpers ----------------------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A value as the reader returns it: trimmed, matching quotes removed, cut at an embedded NUL (the
// callers see C strings).
std::string_view CleanValue(std::string_view raw)
{
    std::string_view value = Trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::size_t nul = value.find('\0');
    if (nul != std::string_view::npos) value = value.substr(0, nul);
    return value;
}

int ParseProfileInt(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;  // unsigned arithmetic wraps at 32 bits, as stored values expect
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

// Copies `text` into a caller's buffer of `size` bytes, cut to fit. Returns the characters copied.
int CopyOut(std::string_view text, char* buffer, int size)
{
    std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t count = std::min(text.size(), room);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// Copies a list of names, each terminated, the whole ended by a second terminator, cut to fit.
int CopyList(const std::vector<std::string_view>& names, char* buffer, int size)
{
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t room = static_cast<std::size_t>(size) - 2;  // the list's own terminator and one more
    std::size_t used = 0;
    bool cut = false;
    for (std::string_view name : names) {
        std::size_t nul = name.find('\0');
        if (nul != std::string_view::npos) name = name.substr(0, nul);
        if (used + name.size() + 1 > room + 1) {
            std::size_t part = room > used ? room - used : 0;
            std::memcpy(buffer + used, name.data(), part);
            used += part;
            cut = true;
            break;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    if (cut) {
        if (used > room) used = room;  // a name that filled the last byte loses it to the list's end
        buffer[used] = '\0';
        buffer[used + 1] = '\0';
        return size - 2;
    }
    buffer[used] = '\0';
    return used == 0 ? 0 : static_cast<int>(used);
}

// --- 2. The parsed file ---------------------------------------------------------------------------------
//
// A file is its preamble (the lines before the first section) and its sections, each owning its header
// line and the lines after it. A write touches one section only, so its index is all that is rebuilt:
// saving a round key by key stays linear in the size of the round, not of the file.
//
// Memory stays proportional to the file: the bytes are kept once, in the file's store, and a line is a
// small record of offsets into it. A run of lines that mean nothing (blanks, comments, junk) is one
// record, so a file of a million empty lines costs one record, not a million strings. A changed or new
// line appends its text to the store; the store is rebuilt from the file's text when it has grown.

enum class LineKind : std::uint8_t { Other, Section, Key };
enum class Ending : std::uint8_t { None, Lf, Cr, CrLf };

std::string_view EndingText(Ending ending)
{
    switch (ending) {
    case Ending::Lf: return "\n";
    case Ending::Cr: return "\r";
    case Ending::CrLf: return "\r\n";
    case Ending::None: break;
    }
    return "";
}

struct Line {
    std::uint32_t begin = 0;      // offset of the text in the store
    std::uint32_t length = 0;     // the text without its last line ending (a run of Other lines keeps the inner ones)
    std::uint32_t nameBegin = 0;  // section or key name, relative to `begin`, trimmed
    std::uint32_t nameLength = 0;
    std::uint32_t valueStart = 0;  // key: offset of the first character after "=", relative to `begin`
    Ending ending = Ending::None;
    LineKind kind = LineKind::Other;
};

struct Section {
    Line header;
    std::vector<Line> body;                                   // the lines up to the next section
    std::unordered_map<std::string, std::uint32_t> firstKey;  // lower-case key name -> index in body
    std::uint32_t lastKey = UINT32_MAX;                       // index in body of the last key line
};

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

struct ProfileFile {
    std::string store;  // the file's bytes as read, then the texts of changed and new lines
    std::vector<Line> preamble;
    std::vector<Section> sections;
    std::unordered_map<std::string, std::uint32_t> firstSection;  // lower-case name -> index in sections
    Ending newline = Ending::CrLf;
    bool unusable = false;  // too large or not a regular file: reads as missing, never written
    bool dirty = false;     // changed inside a batch, not yet on disk
    FileStamp stamp;

    std::string_view Text(const Line& line) const { return std::string_view(store).substr(line.begin, line.length); }
    std::string_view Name(const Line& line) const { return Text(line).substr(line.nameBegin, line.nameLength); }
    std::string_view Value(const Line& line) const { return Text(line).substr(line.valueStart); }
};

void ParseLine(std::string_view text, Line& line)
{
    line.kind = LineKind::Other;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return;
    // A name is what callers can ask for: a C string, so it ends at a NUL, and then it is trimmed. Listing
    // and looking up both see this one name.
    auto setName = [&](std::size_t begin, std::size_t end) {
        std::size_t nul = text.substr(begin, end - begin).find('\0');
        if (nul != std::string_view::npos) end = begin + nul;
        while (begin < end && IsBlank(text[begin])) ++begin;
        while (end > begin && IsBlank(text[end - 1])) --end;
        line.nameBegin = static_cast<std::uint32_t>(begin);
        line.nameLength = static_cast<std::uint32_t>(end - begin);
    };
    if (text[i] == '[') {
        std::size_t close = text.find(']', i + 1);
        setName(i + 1, close == std::string_view::npos ? text.size() : close);
        line.kind = LineKind::Section;
        return;
    }
    if (text[i] == ';') return;
    std::size_t equals = text.find('=', i);
    if (equals == std::string_view::npos) return;
    setName(i, equals);
    if (line.nameLength == 0) return;
    line.kind = LineKind::Key;
    line.valueStart = static_cast<std::uint32_t>(equals + 1);
}

// A new line of the given text, appended to the store.
Line AppendLine(ProfileFile& file, std::string_view text, Ending ending)
{
    Line line;
    line.begin = static_cast<std::uint32_t>(file.store.size());
    line.length = static_cast<std::uint32_t>(text.size());
    line.ending = ending;
    file.store.append(text);
    ParseLine(text, line);
    return line;
}

void IndexSection(const ProfileFile& file, Section& section)
{
    section.firstKey.clear();
    section.lastKey = UINT32_MAX;
    for (std::uint32_t i = 0; i < section.body.size(); ++i) {
        if (section.body[i].kind != LineKind::Key) continue;
        section.firstKey.try_emplace(Lower(file.Name(section.body[i])), i);
        section.lastKey = i;
    }
}

void IndexSections(ProfileFile& file)
{
    file.firstSection.clear();
    for (std::uint32_t i = 0; i < file.sections.size(); ++i)
        file.firstSection.try_emplace(Lower(file.Name(file.sections[i].header)), i);
}

// Parses the file's store into lines and sections.
void SplitLines(ProfileFile& file)
{
    file.preamble.clear();
    file.sections.clear();
    const std::string& bytes = file.store;
    bool newlineChosen = false;
    auto add = [&](Line line) {
        ParseLine(file.Text(line), line);
        std::vector<Line>& lines = file.sections.empty() ? file.preamble : file.sections.back().body;
        if (line.kind == LineKind::Section) {
            Section section;
            section.header = line;
            file.sections.push_back(std::move(section));
        } else if (line.kind == LineKind::Other && !lines.empty() && lines.back().kind == LineKind::Other) {
            // The run goes on: the record now ends where this line ends.
            Line& run = lines.back();
            run.length = line.begin + line.length - run.begin;
            run.ending = line.ending;
        } else {
            lines.push_back(line);
        }
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        Line line;
        line.begin = static_cast<std::uint32_t>(start);
        line.length = static_cast<std::uint32_t>(i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            line.ending = Ending::CrLf;
            ++i;
        } else {
            line.ending = c == '\n' ? Ending::Lf : Ending::Cr;
        }
        if (!newlineChosen) {
            file.newline = line.ending;
            newlineChosen = true;
        }
        add(line);
        start = i + 1;
    }
    if (start < bytes.size()) {
        Line line;
        line.begin = static_cast<std::uint32_t>(start);
        line.length = static_cast<std::uint32_t>(bytes.size() - start);
        add(line);
    }
    if (!newlineChosen) file.newline = Ending::CrLf;
    for (Section& section : file.sections) IndexSection(file, section);
    IndexSections(file);
}

std::string Serialise(const ProfileFile& file)
{
    std::string out;
    auto put = [&](const Line& line) {
        out += file.Text(line);
        out += EndingText(line.ending);
    };
    for (const Line& line : file.preamble) put(line);
    for (const Section& section : file.sections) {
        put(section.header);
        for (const Line& line : section.body) put(line);
    }
    return out;
}

// After a write: when changed lines have made the store much larger than the file, it becomes the file's
// text again (`text` is the file as just written).
void CompactStore(ProfileFile& file, std::string&& text)
{
    if (file.store.size() <= text.size() * 2 + 65536) return;
    file.store = std::move(text);
    SplitLines(file);
}

Section* FindSection(ProfileFile& file, std::string_view name)
{
    auto found = file.firstSection.find(Lower(Trim(name)));
    return found == file.firstSection.end() ? nullptr : &file.sections[found->second];
}

// The first matching key line of a section, or null.
const Line* FindKey(const Section& section, std::string_view name)
{
    auto found = section.firstKey.find(Lower(Trim(name)));
    return found == section.firstKey.end() ? nullptr : &section.body[found->second];
}

// The last line of the file, or null when it has none.
Line* LastLine(ProfileFile& file)
{
    if (!file.sections.empty()) {
        Section& last = file.sections.back();
        return last.body.empty() ? &last.header : &last.body.back();
    }
    return file.preamble.empty() ? nullptr : &file.preamble.back();
}

// --- 3. Files on disk -------------------------------------------------------------------------------------

FileStamp StampOf(const struct stat& status)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changed = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return stamp;
}

// The stamp of the file at `path` (following links); exists is false when there is none.
FileStamp StatPath(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0) return FileStamp{};
    return StampOf(status);
}

// Reads and parses the file. A missing file is an empty file; a non-regular or oversized one is unusable.
void LoadFromDisk(const char* path, ProfileFile& file)
{
    file = ProfileFile{};
    struct stat status;
    if (stat(path, &status) != 0) return;  // missing: empty, writable
    file.stamp = StampOf(status);
    if (!S_ISREG(status.st_mode) || status.st_size > kProfileMaxFileBytes) {
        file.unusable = true;
        return;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.unusable = true;  // unreadable (permissions): read as missing, never overwritten
        return;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            if (bytes.size() >= static_cast<std::size_t>(kProfileMaxFileBytes)) {
                // The file grew past the limit while being read.
                char probe;
                if (read(fd, &probe, 1) > 0) {
                    close(fd);
                    file.unusable = true;
                    return;
                }
                break;
            }
            bytes.resize(std::min<std::size_t>(bytes.size() * 2 + 4096, kProfileMaxFileBytes));
        }
        ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            file = ProfileFile{};
            file.stamp = StampOf(status);
            file.unusable = true;
            return;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    bytes.shrink_to_fit();
    file.store = std::move(bytes);
    SplitLines(file);
}

// Replaces the file at `path` with `bytes` in one step (see atomic_file.h) and notes the stamp the cache
// will see from now on. A link is followed, so the file it points at is replaced and the link stays.
int g_lastWriteError = 0;  // the error number of the last write that failed

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, FileStamp* stamp)
{
    int error = ReplaceFileContents(path, bytes, 0644);
    if (error != 0) {
        g_lastWriteError = error;
        return false;
    }
    // The stamp as stat will see it from now on (rename changes the change time on some file systems).
    *stamp = StatPath(path.c_str());
    return true;
}

// --- 4. The cache --------------------------------------------------------------------------------------

constexpr std::size_t kCachedFiles = 16;

struct Cache {
    std::mutex lock;
    std::list<std::pair<std::string, ProfileFile>> files;  // most recently used first
    int batchDepth = 0;
    bool batchFailed = false;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

// The parsed file for `path`, read again when the file on disk changed (unless it has pending writes).
ProfileFile& Acquire(Cache& cache, const char* path)
{
    for (auto it = cache.files.begin(); it != cache.files.end(); ++it) {
        if (it->first != path) continue;
        if (!it->second.dirty && !(StatPath(path) == it->second.stamp)) LoadFromDisk(path, it->second);
        if (it != cache.files.begin()) cache.files.splice(cache.files.begin(), cache.files, it);
        return cache.files.front().second;
    }
    cache.files.emplace_front(path, ProfileFile{});
    LoadFromDisk(path, cache.files.front().second);
    // Evict the least recently used files without pending writes.
    while (cache.files.size() > kCachedFiles) {
        auto victim = std::find_if(cache.files.rbegin(), cache.files.rend(),
                                   [](const auto& entry) { return !entry.second.dirty; });
        if (victim == cache.files.rend()) break;
        cache.files.erase(std::next(victim).base());
    }
    return cache.files.front().second;
}

void Forget(Cache& cache, const std::string& path)
{
    cache.files.remove_if([&](const auto& entry) { return entry.first == path; });
}

bool Flush(Cache& cache, const std::string& path, ProfileFile& file)
{
    FileStamp stamp;
    std::string text = Serialise(file);
    if (!ReplaceFileAtomically(path, text, &stamp)) {
        Forget(cache, path);
        return false;
    }
    file.dirty = false;
    file.stamp = stamp;
    CompactStore(file, std::move(text));
    return true;
}

// Applies one write to the parsed file. Returns false when the request is refused.
bool ApplyWrite(ProfileFile& file, std::string_view sectionName, const char* key, const char* value)
{
    Section* found = FindSection(file, sectionName);
    if (!key) {  // delete the section
        if (!found) return true;
        file.sections.erase(file.sections.begin() + (found - file.sections.data()));
        IndexSections(file);
        return true;
    }
    std::string keyName(Trim(key));
    if (keyName.empty() || keyName.find_first_of("=\r\n") != std::string::npos || keyName[0] == '[' ||
        keyName[0] == ';')
        return false;
    std::string newValue;
    if (value) {
        newValue = value;
        std::replace(newValue.begin(), newValue.end(), '\r', ' ');
        std::replace(newValue.begin(), newValue.end(), '\n', ' ');
    }
    auto makeLine = [&](const std::string& text) { return AppendLine(file, text, file.newline); };
    if (!found) {
        if (!value) return true;
        // A new section follows the previous section's last line directly ("[A]\r\nk=v\r\n[B]\r\n"), as
        // the files of the level format are written; blank lines a file already has stay as they are.
        Line* last = LastLine(file);
        if (last && last->ending == Ending::None) last->ending = file.newline;
        Section section;
        section.header = makeLine("[" + std::string(sectionName) + "]");
        section.body.push_back(makeLine(keyName + "=" + newValue));
        IndexSection(file, section);
        file.sections.push_back(std::move(section));
        file.firstSection.try_emplace(Lower(sectionName), static_cast<std::uint32_t>(file.sections.size() - 1));
        return true;
    }
    Section& section = *found;
    auto line = section.firstKey.find(Lower(keyName));
    if (line != section.firstKey.end()) {
        Line& target = section.body[line->second];
        if (!value) {
            section.body.erase(section.body.begin() + static_cast<std::ptrdiff_t>(line->second));
            IndexSection(file, section);
        } else {
            // Keep the text up to the "=" and the blanks after it: the key's spelling and the author's spacing.
            std::string_view text = file.Text(target);
            std::size_t keep = target.valueStart;
            while (keep < text.size() && (text[keep] == ' ' || text[keep] == '\t')) ++keep;
            std::string changed = std::string(text.substr(0, keep)) + newValue;
            target.begin = static_cast<std::uint32_t>(file.store.size());
            target.length = static_cast<std::uint32_t>(changed.size());
            file.store += changed;
        }
        return true;
    }
    if (!value) return true;
    std::uint32_t at = section.lastKey == UINT32_MAX ? 0 : section.lastKey + 1;
    Line& before = at == 0 ? section.header : section.body[at - 1];
    if (before.ending == Ending::None) before.ending = file.newline;
    section.body.insert(section.body.begin() + static_cast<std::ptrdiff_t>(at), makeLine(keyName + "=" + newValue));
    // Only the lines after the new one moved: shift their indices rather than rebuilding.
    for (auto& [name, index] : section.firstKey)
        if (index >= at) ++index;
    section.firstKey.try_emplace(Lower(keyName), at);
    section.lastKey = at;
    return true;
}

}  // namespace

// --- 5. The public functions -----------------------------------------------------------------------------

int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                     const char* path)
{
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    ProfileFile* file = nullptr;
    if (path && *path) {
        file = &Acquire(cache, path);
        if (file->unusable) file = nullptr;
    }
    if (!section) {
        std::vector<std::string_view> names;
        if (file)
            for (const Section& s : file->sections) names.push_back(file->Name(s.header));
        return CopyList(names, buffer, size);
    }
    const Section* found = file ? FindSection(*file, section) : nullptr;
    if (!key) {
        std::vector<std::string_view> names;
        if (found)
            for (const Line& line : found->body)
                if (line.kind == LineKind::Key) names.push_back(file->Name(line));
        return CopyList(names, buffer, size);
    }
    if (found) {
        if (const Line* line = FindKey(*found, key)) return CopyOut(CleanValue(file->Value(*line)), buffer, size);
    }
    std::string_view fallback = defaultValue ? defaultValue : "";
    std::size_t end = fallback.size();
    while (end > 0 && (fallback[end - 1] == ' ' || fallback[end - 1] == '\t')) --end;
    return CopyOut(fallback.substr(0, end), buffer, size);
}

int GetProfileInt(const char* section, const char* key, int defaultValue, const char* path)
{
    if (!section || !key || !path) return defaultValue;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    ProfileFile& file = Acquire(cache, path);
    if (file.unusable) return defaultValue;
    const Section* found = FindSection(file, section);
    if (!found) return defaultValue;
    const Line* line = FindKey(*found, key);
    if (!line) return defaultValue;
    std::string_view value = CleanValue(file.Value(*line));
    if (value.empty()) return defaultValue;
    return ParseProfileInt(value);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* path)
{
    if (!section || !path || !*path) return false;
    std::string_view sectionName = Trim(section);
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // A refused write inside a batch makes the batch's end report the failure too.
    auto refuse = [&cache] {
        if (cache.batchDepth > 0) cache.batchFailed = true;
        return false;
    };
    if (sectionName.find_first_of("]\r\n") != std::string_view::npos) return refuse();
    ProfileFile& file = Acquire(cache, path);
    if (file.unusable) return refuse();
    if (!ApplyWrite(file, sectionName, key, value)) return refuse();
    file.dirty = true;
    if (cache.batchDepth > 0) return true;
    return Flush(cache, path, file);
}

bool EmptyProfileFile(const char* path)
{
    if (!path || !*path) return false;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    ProfileFile& file = Acquire(cache, path);
    if (file.unusable) {
        if (cache.batchDepth > 0) cache.batchFailed = true;
        return false;
    }
    file.store.clear();
    file.preamble.clear();
    file.sections.clear();
    file.firstSection.clear();  // the line ending already chosen for the file stays
    file.dirty = true;
    if (cache.batchDepth > 0) return true;
    return Flush(cache, path, file);
}

void BeginProfileBatch()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.batchDepth++ == 0) cache.batchFailed = false;
}

bool EndProfileBatch()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.batchDepth == 0) return true;
    if (--cache.batchDepth > 0) return true;
    bool ok = !cache.batchFailed;
    std::vector<std::string> failed;
    for (auto& [path, file] : cache.files) {
        if (!file.dirty) continue;
        FileStamp stamp;
        std::string text = Serialise(file);
        if (ReplaceFileAtomically(path, text, &stamp)) {
            file.dirty = false;
            file.stamp = stamp;
            CompactStore(file, std::move(text));
        } else {
            failed.push_back(path);
            ok = false;
        }
    }
    for (const std::string& path : failed) Forget(cache, path);
    return ok;
}

bool ReadFileStart(const char* path, std::size_t maxBytes, std::string* bytes)
{
    bytes->clear();
    if (!path) return false;
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bytes->resize(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes) {
        ssize_t n = read(fd, &(*bytes)[got], maxBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            bytes->clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes->resize(got);
    return true;
}

int LastProfileWriteError()
{
    std::lock_guard<std::mutex> guard(TheCache().lock);
    return g_lastWriteError;
}

void ClearProfileCache()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.files.clear();
}

}  // namespace platform
