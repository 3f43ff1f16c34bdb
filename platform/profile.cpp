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
        buffer[used] = '\0';
        buffer[used + 1] = '\0';
        return size - 2;
    }
    buffer[used] = '\0';
    return used == 0 ? 0 : static_cast<int>(used);
}

// --- 2. The parsed file ---------------------------------------------------------------------------------

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text;     // without its line ending
    std::string ending;   // "\r\n", "\n", "\r", or "" for a last line without one
};

struct Section {
    std::string_view name;   // as written, trimmed (points into the header line)
    std::size_t header = 0;  // line index of "[name]"
    std::size_t end = 0;     // one past the last line belonging to it
    std::vector<std::size_t> keys;   // line indices of its key lines, in order
    std::unordered_map<std::string, std::size_t> firstKey;   // lower-case name -> line index
};

struct LineInfo {
    LineKind kind = LineKind::Other;
    std::string_view name;    // section or key name, trimmed
    std::string_view value;   // key value, raw (after "=")
    std::size_t valueStart = 0;   // offset of the value's first character in the line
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
    std::vector<Line> lines;
    std::vector<LineInfo> info;
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> firstSection;   // lower-case name -> index in sections
    std::string newline = "\r\n";
    bool unusable = false;   // too large or not a regular file: reads as missing, never written
    bool dirty = false;      // changed inside a batch, not yet on disk
    FileStamp stamp;
};

LineInfo ParseLine(std::string_view text)
{
    LineInfo info;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return info;
    if (text[i] == '[') {
        std::size_t close = text.find(']', i + 1);
        std::string_view inner = close == std::string_view::npos ? text.substr(i + 1)
                                                                 : text.substr(i + 1, close - i - 1);
        info.kind = LineKind::Section;
        info.name = Trim(inner);
        return info;
    }
    if (text[i] == ';') return info;
    std::size_t equals = text.find('=', i);
    if (equals == std::string_view::npos) return info;
    std::string_view name = Trim(text.substr(i, equals - i));
    if (name.empty()) return info;
    info.kind = LineKind::Key;
    info.name = name;
    info.valueStart = equals + 1;
    info.value = text.substr(equals + 1);
    return info;
}

// Rebuilds the section and key index from the lines.
void Reindex(ProfileFile& file)
{
    file.info.assign(file.lines.size(), LineInfo{});
    file.sections.clear();
    file.firstSection.clear();
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        LineInfo info = ParseLine(file.lines[i].text);
        file.info[i] = info;
        if (info.kind == LineKind::Section) {
            if (!file.sections.empty()) file.sections.back().end = i;
            Section section;
            section.name = info.name;
            section.header = i;
            file.sections.push_back(std::move(section));
            file.firstSection.try_emplace(Lower(info.name), file.sections.size() - 1);
        } else if (info.kind == LineKind::Key && !file.sections.empty()) {
            Section& section = file.sections.back();
            section.keys.push_back(i);
            section.firstKey.try_emplace(Lower(info.name), i);
        }
    }
    if (!file.sections.empty()) file.sections.back().end = file.lines.size();
}

void SplitLines(const std::string& bytes, ProfileFile& file)
{
    file.lines.clear();
    std::size_t start = 0;
    bool newlineChosen = false;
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
        file.lines.push_back(std::move(line));
        start = i + 1;
    }
    if (start < bytes.size()) file.lines.push_back(Line{bytes.substr(start), ""});
    if (!newlineChosen) file.newline = "\r\n";
}

std::string Serialise(const ProfileFile& file)
{
    std::size_t total = 0;
    for (const Line& line : file.lines) total += line.text.size() + line.ending.size();
    std::string out;
    out.reserve(total);
    for (const Line& line : file.lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

const Section* FindSection(const ProfileFile& file, const char* name)
{
    auto found = file.firstSection.find(Lower(Trim(name)));
    return found == file.firstSection.end() ? nullptr : &file.sections[found->second];
}

// The line index of the first matching key of a section, or npos.
std::size_t FindKey(const Section& section, const char* name)
{
    auto found = section.firstKey.find(Lower(Trim(name)));
    return found == section.firstKey.end() ? std::string::npos : found->second;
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
    Reindex(file);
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
bool ApplyWrite(ProfileFile& file, std::string_view section, const char* key, const char* value)
{
    const Section* found = FindSection(file, std::string(section).c_str());
    if (!key) {   // delete the section
        if (!found) return true;
        file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(found->header),
                         file.lines.begin() + static_cast<std::ptrdiff_t>(found->end));
        Reindex(file);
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
    if (!found) {
        if (!value) return true;
        if (!file.lines.empty() && file.lines.back().ending.empty()) file.lines.back().ending = file.newline;
        bool hasContent = std::any_of(file.lines.begin(), file.lines.end(),
                                      [](const Line& line) { return !Trim(line.text).empty(); });
        if (hasContent && !Trim(file.lines.back().text).empty()) file.lines.push_back(Line{"", file.newline});
        file.lines.push_back(Line{"[" + std::string(section) + "]", file.newline});
        file.lines.push_back(Line{keyName + "=" + newValue, file.newline});
        Reindex(file);
        return true;
    }
    std::size_t line = FindKey(*found, keyName.c_str());
    if (line != std::string::npos) {
        if (!value) {
            file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(line));
        } else {
            // Keep the text up to the "=" as it stands: the key's spelling and the author's spacing.
            Line& target = file.lines[line];
            std::size_t keep = file.info[line].valueStart;
            while (keep < target.text.size() && (target.text[keep] == ' ' || target.text[keep] == '\t')) ++keep;
            std::string prefix = target.text.substr(0, keep);
            target.text = prefix + newValue;
        }
        Reindex(file);
        return true;
    }
    if (!value) return true;
    std::size_t after = found->keys.empty() ? found->header : found->keys.back();
    if (file.lines[after].ending.empty()) file.lines[after].ending = file.newline;
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                      Line{keyName + "=" + newValue, file.newline});
    Reindex(file);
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
            for (const Section& s : file->sections) names.push_back(s.name);
        return CopyList(names, buffer, size);
    }
    const Section* found = file ? FindSection(*file, section) : nullptr;
    if (!key) {
        std::vector<std::string_view> names;
        if (found)
            for (std::size_t line : found->keys) names.push_back(file->info[line].name);
        return CopyList(names, buffer, size);
    }
    if (found) {
        std::size_t line = FindKey(*found, key);
        if (line != std::string::npos) return CopyOut(CleanValue(file->info[line].value), buffer, size);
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
    std::size_t line = FindKey(*found, key);
    if (line == std::string::npos) return defaultValue;
    std::string_view value = CleanValue(file.info[line].value);
    if (value.empty()) return defaultValue;
    return ParseProfileInt(value);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* path)
{
    if (!section || !path || !*path) return false;
    std::string_view sectionName = Trim(section);
    if (sectionName.find_first_of("]\r\n") != std::string_view::npos) return false;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    ProfileFile& file = Acquire(cache, path);
    if (file.unusable) return false;
    if (!ApplyWrite(file, sectionName, key, value)) return false;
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
