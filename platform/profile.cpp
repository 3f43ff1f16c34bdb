// Private-profile files: reader, writer, cache. See profile.h for the file model.
//
// Index of this file:
//   1. Text helpers (trimming, case folding, integer parsing)
//   2. The parsed file: lines and the section/key index
//   3. Reading and writing files on disk (atomic replace)
//   4. The cache of parsed files, batches
//   5. The public functions
#include "platform/profile.h"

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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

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
    std::uint32_t value = 0;   // unsigned arithmetic wraps at 32 bits, as the original did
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
    std::size_t room = static_cast<std::size_t>(size) - 2;   // the list's own terminator and one more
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
        if (used > room) used = room;   // a name that filled the last byte loses it to the list's end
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

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text;     // without its line ending
    std::string ending;   // "\r\n", "\n", "\r", or "" for a last line without one
    LineKind kind = LineKind::Other;
    std::size_t nameBegin = 0;    // section or key name: offset and length in `text`, trimmed
    std::size_t nameLength = 0;
    std::size_t valueStart = 0;   // key: offset of the first character after "="

    std::string_view Name() const { return std::string_view(text).substr(nameBegin, nameLength); }
    std::string_view Value() const { return std::string_view(text).substr(valueStart); }
};

struct Section {
    Line header;
    std::vector<Line> body;                                    // the lines up to the next section
    std::unordered_map<std::string, std::size_t> firstKey;     // lower-case key name -> index in body
    std::size_t lastKey = SIZE_MAX;                            // index in body of the last key line
};

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;   // nanoseconds
    std::int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

struct ProfileFile {
    std::vector<Line> preamble;
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> firstSection;   // lower-case name -> index in sections
    std::string newline = "\r\n";
    bool unusable = false;   // too large or not a regular file: reads as missing, never written
    bool dirty = false;      // changed inside a batch, not yet on disk
    FileStamp stamp;
};

void ParseLine(Line& line)
{
    std::string_view text = line.text;
    line.kind = LineKind::Other;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return;
    auto setName = [&](std::size_t begin, std::size_t end) {
        while (begin < end && IsBlank(text[begin])) ++begin;
        while (end > begin && IsBlank(text[end - 1])) --end;
        line.nameBegin = begin;
        line.nameLength = end - begin;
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
    line.valueStart = equals + 1;
}

void IndexSection(Section& section)
{
    section.firstKey.clear();
    section.lastKey = SIZE_MAX;
    for (std::size_t i = 0; i < section.body.size(); ++i) {
        if (section.body[i].kind != LineKind::Key) continue;
        section.firstKey.try_emplace(Lower(section.body[i].Name()), i);
        section.lastKey = i;
    }
}

void IndexSections(ProfileFile& file)
{
    file.firstSection.clear();
    for (std::size_t i = 0; i < file.sections.size(); ++i)
        file.firstSection.try_emplace(Lower(file.sections[i].header.Name()), i);
}

void SplitLines(const std::string& bytes, ProfileFile& file)
{
    file.preamble.clear();
    file.sections.clear();
    bool newlineChosen = false;
    auto add = [&](Line line) {
        ParseLine(line);
        if (line.kind == LineKind::Section) {
            Section section;
            section.header = std::move(line);
            file.sections.push_back(std::move(section));
        } else if (file.sections.empty()) {
            file.preamble.push_back(std::move(line));
        } else {
            file.sections.back().body.push_back(std::move(line));
        }
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        Line line;
        line.text.assign(bytes, start, i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            line.ending = "\r\n";
            ++i;
        } else {
            line.ending = std::string(1, c);
        }
        if (!newlineChosen) {
            file.newline = line.ending;
            newlineChosen = true;
        }
        add(std::move(line));
        start = i + 1;
    }
    if (start < bytes.size()) {
        Line line;
        line.text = bytes.substr(start);
        add(std::move(line));
    }
    if (!newlineChosen) file.newline = "\r\n";
    for (Section& section : file.sections) IndexSection(section);
    IndexSections(file);
}

std::string Serialise(const ProfileFile& file)
{
    std::string out;
    auto put = [&](const Line& line) {
        out += line.text;
        out += line.ending;
    };
    for (const Line& line : file.preamble) put(line);
    for (const Section& section : file.sections) {
        put(section.header);
        for (const Line& line : section.body) put(line);
    }
    return out;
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
    if (stat(path, &status) != 0) return;   // missing: empty, writable
    file.stamp = StampOf(status);
    if (!S_ISREG(status.st_mode) || status.st_size > kProfileMaxFileBytes) {
        file.unusable = true;
        return;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.unusable = true;   // unreadable (permissions): read as missing, never overwritten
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
    SplitLines(bytes, file);
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file at `path` with `bytes`: a temporary file beside it, flushed, renamed over it, and the
// folder flushed. A link is followed, so the file it points at is replaced and the link stays.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, FileStamp* stamp)
{
    std::string target = path;
    struct stat linkStatus;
    if (lstat(path.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) return false;   // a dangling link: refuse rather than replace the link
        target = resolved;
        std::free(resolved);
    }
    // A file its owner made read-only stays as it is, as the original write would have failed on it.
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return false;
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + base +
                       ".tmp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    struct stat old;
    mode_t mode = 0644;
    if (stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
    if (fchmod(fd, mode) != 0) {
        // A failed chmod leaves the temporary file's 0600: still the owner's file, still sound.
    }
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    struct stat written;
    if (ok) ok = fstat(fd, &written) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(name.data(), target.c_str()) == 0;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    // The stamp as stat will see it from now on (rename changes the change time on some file systems).
    *stamp = StatPath(path.c_str());
    if (!stamp->exists) *stamp = StampOf(written);
    return true;
}

// --- 4. The cache --------------------------------------------------------------------------------------

constexpr std::size_t kCachedFiles = 16;

struct Cache {
    std::mutex lock;
    std::list<std::pair<std::string, ProfileFile>> files;   // most recently used first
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
    if (!ReplaceFileAtomically(path, Serialise(file), &stamp)) {
        Forget(cache, path);
        return false;
    }
    file.dirty = false;
    file.stamp = stamp;
    return true;
}

// Applies one write to the parsed file. Returns false when the request is refused.
bool ApplyWrite(ProfileFile& file, std::string_view sectionName, const char* key, const char* value)
{
    Section* found = FindSection(file, sectionName);
    if (!key) {   // delete the section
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
    auto makeLine = [&](std::string text) {
        Line line;
        line.text = std::move(text);
        line.ending = file.newline;
        ParseLine(line);
        return line;
    };
    if (!found) {
        if (!value) return true;
        Line* last = LastLine(file);
        if (last && last->ending.empty()) last->ending = file.newline;
        bool hasContent = false;
        for (const Line& line : file.preamble) hasContent |= !Trim(line.text).empty();
        hasContent |= !file.sections.empty();
        if (hasContent && !Trim(LastLine(file)->text).empty()) {
            Line blank = makeLine("");
            if (file.sections.empty())
                file.preamble.push_back(blank);
            else
                file.sections.back().body.push_back(blank);
        }
        Section section;
        section.header = makeLine("[" + std::string(sectionName) + "]");
        section.body.push_back(makeLine(keyName + "=" + newValue));
        IndexSection(section);
        file.sections.push_back(std::move(section));
        file.firstSection.try_emplace(Lower(sectionName), file.sections.size() - 1);
        return true;
    }
    Section& section = *found;
    auto line = section.firstKey.find(Lower(keyName));
    if (line != section.firstKey.end()) {
        Line& target = section.body[line->second];
        if (!value) {
            section.body.erase(section.body.begin() + static_cast<std::ptrdiff_t>(line->second));
            IndexSection(section);
        } else {
            // Keep the text up to the "=" and the blanks after it: the key's spelling and the author's spacing.
            std::size_t keep = target.valueStart;
            while (keep < target.text.size() && (target.text[keep] == ' ' || target.text[keep] == '\t')) ++keep;
            target.text = target.text.substr(0, keep) + newValue;
        }
        return true;
    }
    if (!value) return true;
    std::size_t at = section.lastKey == SIZE_MAX ? 0 : section.lastKey + 1;
    Line& before = at == 0 ? section.header : section.body[at - 1];
    if (before.ending.empty()) before.ending = file.newline;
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
            for (const Section& s : file->sections) names.push_back(s.header.Name());
        return CopyList(names, buffer, size);
    }
    const Section* found = file ? FindSection(*file, section) : nullptr;
    if (!key) {
        std::vector<std::string_view> names;
        if (found)
            for (const Line& line : found->body)
                if (line.kind == LineKind::Key) names.push_back(line.Name());
        return CopyList(names, buffer, size);
    }
    if (found) {
        if (const Line* line = FindKey(*found, key)) return CopyOut(CleanValue(line->Value()), buffer, size);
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
    std::string_view value = CleanValue(line->Value());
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
    file.preamble.clear();
    file.sections.clear();
    file.firstSection.clear();   // the line ending already chosen for the file stays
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
        if (ReplaceFileAtomically(path, Serialise(file), &stamp)) {
            file.dirty = false;
            file.stamp = stamp;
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

void ClearProfileCache()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.files.clear();
}

}  // namespace platform
