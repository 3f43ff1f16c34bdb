// The registry as REGEDIT4 text files; see registry.h for the model.
//
// Sections of this file:
//   1. The in-memory tree and name matching
//   2. Reading a hive file (tolerant: stops at the first damage)
//   3. Writing a hive file (atomic replace)
//   4. Hive sessions: lock, read, change, write back
//   5. Handles and the public operations
#include "platform/storage/registry.h"

#include "platform/storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

// --- 1. The in-memory tree and name matching ----------------------------------------------------------

struct RegValue {
    std::string name;  // case as first written; empty: the default value
    std::uint32_t type = kRegistryNone;
    std::vector<std::uint8_t> data;
};

struct RegKey {
    std::string name;
    std::vector<RegValue> values;
    std::vector<std::unique_ptr<RegKey>> subkeys;
};

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

RegKey* FindSubkey(RegKey* key, const std::string& name)
{
    for (auto& child : key->subkeys) {
        if (SameName(child->name, name)) return child.get();
    }
    return nullptr;
}

RegKey* FindOrAddSubkey(RegKey* key, const std::string& name, bool* added)
{
    if (RegKey* found = FindSubkey(key, name)) return found;
    key->subkeys.push_back(std::make_unique<RegKey>());
    key->subkeys.back()->name = name;
    if (added != nullptr) *added = true;
    return key->subkeys.back().get();
}

RegValue* FindValue(RegKey* key, const std::string& name)
{
    for (auto& value : key->values) {
        if (SameName(value.name, name)) return &value;
    }
    return nullptr;
}

// Splits "A\B\C" into its names. Empty names (a leading, doubled or trailing "\") are refused, except
// that an empty path is the key itself.
bool SplitPath(const char* path, std::vector<std::string>* names)
{
    names->clear();
    if (path == nullptr || *path == '\0') return true;
    std::string current;
    for (const char* p = path;; ++p) {
        if (*p == '\n') return false;  // a key name is written on one line of the hive
        if (*p == '\\' || *p == '\0') {
            if (current.empty()) return false;
            names->push_back(current);
            current.clear();
            if (*p == '\0') break;
        } else {
            current += *p;
        }
    }
    return true;
}

RegKey* Walk(RegKey* root, const std::vector<std::string>& names)
{
    RegKey* key = root;
    for (const auto& name : names) {
        key = FindSubkey(key, name);
        if (key == nullptr) return nullptr;
    }
    return key;
}

const char* RootName(RegistryKey root)
{
    return root == kRegistryLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// --- 2. Reading a hive file -------------------------------------------------------------------------

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at line[*pos] == '"'; leaves *pos after the closing quote.
bool ParseQuoted(const std::string& line, std::size_t* pos, std::string* out)
{
    if (*pos >= line.size() || line[*pos] != '"') return false;
    out->clear();
    for (std::size_t i = *pos + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        if (c == '\\') {
            if (++i >= line.size()) return false;
            char e = line[i];
            if (e == 'n')
                out->push_back('\n');
            else if (e == 'r')
                out->push_back('\r');
            else if (e == '\\' || e == '"')
                out->push_back(e);
            else
                return false;
        } else {
            out->push_back(c);
        }
    }
    return false;
}

bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>* out)
{
    out->clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        if (i + 1 >= text.size()) return false;
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out->push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < text.size()) {
            if (text[i] != ',') return false;
            ++i;
        }
    }
    return true;
}

// One value line: "name"=... or @=...
bool ParseValueLine(const std::string& line, RegValue* value)
{
    std::size_t pos = 0;
    if (line[0] == '@') {
        value->name.clear();
        pos = 1;
    } else if (!ParseQuoted(line, &pos, &value->name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    std::string rest = line.substr(pos);
    if (!rest.empty() && rest[0] == '"') {
        std::size_t textPos = pos;
        std::string text;
        if (!ParseQuoted(line, &textPos, &text) || textPos != line.size()) return false;
        value->type = kRegistryString;
        value->data.assign(text.begin(), text.end());
        value->data.push_back(0);
        return true;
    }
    if (rest.rfind("dword:", 0) == 0) {
        std::string digits = rest.substr(6);
        if (digits.size() != 8) return false;
        std::uint32_t number = 0;
        for (char c : digits) {
            int d = HexDigit(c);
            if (d < 0) return false;
            number = number * 16 + static_cast<std::uint32_t>(d);
        }
        value->type = kRegistryDword;
        value->data = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                       static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
        return true;
    }
    if (rest.rfind("hex", 0) == 0) {
        std::size_t colon = rest.find(':');
        if (colon == std::string::npos) return false;
        std::string kind = rest.substr(3, colon - 3);
        std::uint32_t type = kRegistryBinary;
        if (!kind.empty()) {
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')') return false;
            type = 0;
            for (std::size_t i = 1; i + 1 < kind.size(); ++i) {
                int d = HexDigit(kind[i]);
                if (d < 0) return false;
                type = type * 16 + static_cast<std::uint32_t>(d);
            }
        }
        value->type = type;
        return ParseHexBytes(rest.substr(colon + 1), &value->data);
    }
    return false;
}

// Parses `text` into `root`: every line that parses is read, whatever comes before it. A line that does
// not parse is skipped and counted, and so are the values under a key line that does not parse (they
// belong to no key we know). Returns the number of skipped lines; a file without the "REGEDIT4" line
// counts as one skipped line more and is read all the same.
int ParseHive(const std::string& text, RegistryKey rootHandle, RegKey* root)
{
    // Lines are taken one at a time from the text (no copy of the whole file as a list of strings).
    std::size_t at = 0;
    auto nextLine = [&](std::string* line) {
        if (at >= text.size()) return false;
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();  // a last line without its end: still read
        line->assign(text, at, end - at);
        if (!line->empty() && line->back() == '\r') line->pop_back();
        at = end + 1;
        return true;
    };
    int skipped = 0;
    std::string line;
    bool more = nextLine(&line);
    while (more && line.empty()) more = nextLine(&line);
    if (!more) return 0;
    if (line == "REGEDIT4")
        more = nextLine(&line);
    else
        ++skipped;
    const std::string rootName = RootName(rootHandle);
    RegKey* current = nullptr;
    for (; more; more = nextLine(&line)) {
        // Continued hex lists end in "\" (as other tools write them).
        std::string next;
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && nextLine(&next)) {
            line.pop_back();
            std::size_t start = next.find_first_not_of(" \t");
            if (start != std::string::npos) line.append(next, start, std::string::npos);
        }
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::vector<std::string> names;
            if (line.back() != ']' || !SplitPath(line.substr(1, line.size() - 2).c_str(), &names) || names.empty() ||
                !SameName(names[0], rootName)) {
                ++skipped;
                current = nullptr;
                continue;
            }
            current = root;
            for (std::size_t n = 1; n < names.size(); ++n) current = FindOrAddSubkey(current, names[n], nullptr);
            continue;
        }
        RegValue value;
        if (current == nullptr || !ParseValueLine(line, &value)) {
            ++skipped;
            continue;
        }
        if (RegValue* existing = FindValue(current, value.name)) {
            existing->type = value.type;
            existing->data = std::move(value.data);
        } else {
            current->values.push_back(std::move(value));
        }
    }
    return skipped;
}

// --- 3. Writing a hive file -------------------------------------------------------------------------

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void WriteKey(const RegKey& key, const std::string& path, std::string* out)
{
    *out += "[" + path + "]\n";
    for (const auto& value : key.values) {
        *out += value.name.empty() ? std::string("@") : Quote(value.name);
        *out += "=";
        if (value.type == kRegistryString) {
            std::string text(value.data.begin(), value.data.end());
            std::size_t end = text.find('\0');
            if (end != std::string::npos) text.resize(end);
            *out += Quote(text);
        } else if (value.type == kRegistryDword && value.data.size() == 4) {
            std::uint32_t number =
                static_cast<std::uint32_t>(value.data[0]) | static_cast<std::uint32_t>(value.data[1]) << 8 |
                static_cast<std::uint32_t>(value.data[2]) << 16 | static_cast<std::uint32_t>(value.data[3]) << 24;
            char digits[16];
            std::snprintf(digits, sizeof digits, "dword:%08x", number);
            *out += digits;
        } else {
            char head[24];
            if (value.type == kRegistryBinary)
                std::snprintf(head, sizeof head, "hex:");
            else
                std::snprintf(head, sizeof head, "hex(%x):", value.type);
            *out += head;
            for (std::size_t b = 0; b < value.data.size(); ++b) {
                char byte[4];
                std::snprintf(byte, sizeof byte, b == 0 ? "%02x" : ",%02x", value.data[b]);
                *out += byte;
            }
        }
        *out += "\n";
    }
    *out += "\n";
    for (const auto& child : key.subkeys) WriteKey(*child, path + "\\" + child->name, out);
}

std::string SerialiseHive(const RegKey& root, RegistryKey rootHandle)
{
    std::string out = "REGEDIT4\n\n";
    for (const auto& child : root.subkeys)
        WriteKey(*child, std::string(RootName(rootHandle)) + "\\" + child->name, &out);
    return out;
}

int g_writeFailures = 0;  // tests: writes still to fail
int g_lastWriteError = 0;  // the error number of the last write of a hive file

// Temporary files of the naming used before (registry-*.reg.tmp-PID), left by a crash. Writes happen with
// the hive locked, when no other process is writing this hive, so every one of them is stale.
void RemoveOldTemporaryFiles(const std::string& path)
{
    std::string folder = path.substr(0, path.rfind('/'));
    std::string stem = path.substr(path.rfind('/') + 1) + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, stem.c_str(), stem.size()) != 0 || name[stem.size()] == '\0') continue;
        bool digits = true;
        for (const char* p = name + stem.size(); *p; ++p) digits = digits && *p >= '0' && *p <= '9';
        if (digits) ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

// Replaces `path` by `content` in one step (see atomic_file.h); a linked hive is written beside its target.
bool ReplaceFileAtomically(const std::string& path, const std::string& content)
{
    RemoveOldTemporaryFiles(path);
    bool fail = false;
    if (g_writeFailures > 0) {
        --g_writeFailures;
        fail = true;
    }
    g_lastWriteError = ReplaceFileContents(path, content, 0600, fail);
    return g_lastWriteError == 0;
}

// --- 4. Hive sessions ---------------------------------------------------------------------------------

// The folder of each hive under the configuration directory (SetRegistryHiveFolder).
std::string g_userFolder = "tundrop";
std::string g_machineFolder = "tundrop";

std::string ConfigDir(RegistryKey root)
{
    const std::string& folder = root == kRegistryLocalMachine ? g_machineFolder : g_userFolder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + folder;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.config/" + folder;
}

bool MakeDirs(const std::string& dir)
{
    std::string partial;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            partial = dir.substr(0, i);
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

std::string HivePath(RegistryKey root)
{
    return ConfigDir(root) + (root == kRegistryLocalMachine ? "/registry-machine.reg" : "/registry-user.reg");
}

constexpr long long kHiveMaxBytes = 32LL * 1024 * 1024;  // as the level-set reader's limit

enum class HiveFile { Missing, Read, Unusable, Unreadable };

// Reads the hive file. Only a regular file of at most kHiveMaxBytes is read; anything else under the
// hive's name (a FIFO, a device, a link to one, a huge file) is Unusable: opened without blocking and
// never read, so it can neither hang start-up nor fill the memory.
HiveFile ReadHiveFile(const std::string& path, std::string* text)
{
    text->clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            struct stat link {};
            return ::lstat(path.c_str(), &link) == 0 ? HiveFile::Unusable : HiveFile::Missing;  // a dangling link
        }
        return errno == ENXIO ? HiveFile::Unusable : HiveFile::Unreadable;  // ENXIO: a FIFO with no writer
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kHiveMaxBytes) {
        ::close(fd);
        return HiveFile::Unusable;
    }
    text->reserve(static_cast<std::size_t>(info.st_size));
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            text->clear();
            return HiveFile::Unreadable;
        }
        if (got == 0) break;
        if (text->size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(kHiveMaxBytes)) {
            ::close(fd);  // it grew past the limit while being read
            text->clear();
            return HiveFile::Unusable;
        }
        text->append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return HiveFile::Read;
}

// What this process found wrong with each hive, for the caller to tell the player once.
std::map<RegistryKey, RegistryHiveReport> g_reports;
bool g_writesHeld = false;  // HoldRegistryWrites

// The first free name registry-*.reg.damaged-N.
std::string DamagedName(const std::string& path)
{
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        struct stat info;
        if (::lstat(aside.c_str(), &info) != 0) return aside;
    }
    return {};
}

// Keeps a copy of a damaged hive as registry-*.reg.damaged-N. Empty when it cannot.
std::string KeepDamagedCopy(const std::string& path, const std::string& content)
{
    std::string aside = DamagedName(path);
    if (aside.empty() || !ReplaceFileAtomically(aside, content)) return {};
    return aside;
}

// Moves something that is no hive file (a FIFO, a device, a link to one, a huge file) aside under the
// damaged name, without reading it. Empty when it cannot.
std::string MoveDamagedAside(const std::string& path)
{
    std::string aside = DamagedName(path);
    if (aside.empty() || ::rename(path.c_str(), aside.c_str()) != 0) return {};
    return aside;
}

// One locked session on a hive: the file read into `root` on opening, written back by Commit.
struct HiveSession {
    RegistryKey rootHandle = kRegistryCurrentUser;
    std::string path;
    int lockFd = -1;
    RegKey root;
    std::string original;  // the text as read (no write when nothing changed)
    bool ok = false;
    bool readOnly = false;  // no lock (the folder cannot be written), or a damaged file not kept aside
    bool batched = false;   // inside a batch: changes are written once, at its end
    bool dirty = false;

    explicit HiveSession(RegistryKey hive) : rootHandle(hive), path(HivePath(hive))
    {
        RegistryHiveReport& report = g_reports[hive];
        if (g_writesHeld) {
            readOnly = true;  // read only, as asked: nothing to tell the player
        } else if (MakeDirs(ConfigDir(hive))) {
            std::string lockPath = path.substr(0, path.size() - 4) + ".lock";
            lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
            if (lockFd < 0) lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            while (lockFd >= 0 && ::flock(lockFd, LOCK_EX) != 0) {
                if (errno == EINTR) continue;
                ::close(lockFd);
                lockFd = -1;
            }
        }
        // A lock that cannot be had must not hide what can be read: the hive is read, and kept as it is.
        if (lockFd < 0 && !g_writesHeld) {
            readOnly = true;
            report.unwritable = true;
        }
        switch (ReadHiveFile(path, &original)) {
        case HiveFile::Unreadable: return;
        case HiveFile::Missing: break;
        case HiveFile::Unusable: {
            report.damaged = true;
            std::string aside = readOnly ? std::string() : MoveDamagedAside(path);
            if (aside.empty()) {
                readOnly = true;  // never written over what we could not keep
            } else {
                report.keptAs = aside;
                std::fprintf(stderr, "tundrop: the registry file %s was not a readable file; it is kept as %s\n",
                             path.c_str(), aside.c_str());
            }
            break;
        }
        case HiveFile::Read: {
            int skipped = ParseHive(original, rootHandle, &root);
            if (skipped == 0) break;
            // Keep the damaged file, and make what was sound of it the hive.
            report.damaged = true;
            report.skippedLines += skipped;
            std::string aside = readOnly ? std::string() : KeepDamagedCopy(path, original);
            std::string sound = SerialiseHive(root, rootHandle);
            if (!aside.empty() && ReplaceFileAtomically(path, sound)) {
                original = sound;
                report.keptAs = aside;
                std::fprintf(stderr, "tundrop: the registry file %s was damaged (%d lines skipped); it is kept as %s\n",
                             path.c_str(), skipped, aside.c_str());
            } else {
                readOnly = true;
            }
            break;
        }
        }
        ok = true;
    }

    ~HiveSession()
    {
        if (lockFd >= 0) {
            ::flock(lockFd, LOCK_UN);
            ::close(lockFd);
        }
    }

    HiveSession(const HiveSession&) = delete;
    HiveSession& operator=(const HiveSession&) = delete;

    bool Commit()
    {
        if (batched) {
            dirty = true;
            return true;
        }
        std::string text = SerialiseHive(root, rootHandle);
        if (text == original) return true;
        if (readOnly) {
            g_reports[rootHandle].unwritable = true;
            return false;
        }
        if (!ReplaceFileAtomically(path, text)) {
            g_reports[rootHandle].writeError = g_lastWriteError;
            return false;
        }
        original = text;
        return true;
    }
};

// --- 5. Handles and the public operations -------------------------------------------------------------

struct OpenKey {
    RegistryKey hive = kRegistryCurrentUser;
    std::vector<std::string> path;  // names below the root
};

std::recursive_mutex g_mutex;           // serialises every call of this module
std::map<RegistryKey, OpenKey> g_keys;  // open handles
RegistryKey g_nextHandle = 1;
std::unique_ptr<HiveSession> g_batch;  // the open batch's session (lock held), or null
int g_batchDepth = 0;

// The session an operation works in: the open batch's for its hive, or one of its own.
struct SessionRef {
    std::unique_ptr<HiveSession> own;
    HiveSession* session = nullptr;
    explicit SessionRef(RegistryKey hive)
    {
        if (g_batch != nullptr && g_batch->rootHandle == hive) {
            session = g_batch.get();
        } else {
            own = std::make_unique<HiveSession>(hive);
            session = own.get();
        }
    }
};

bool Resolve(RegistryKey handle, OpenKey* out)
{
    if (handle == kRegistryCurrentUser || handle == kRegistryLocalMachine) {
        out->hive = handle;
        out->path.clear();
        return true;
    }
    auto found = g_keys.find(handle);
    if (found == g_keys.end()) return false;
    *out = found->second;
    return true;
}

RegistryKey NewHandle(const OpenKey& key)
{
    while (g_nextHandle == 0 || g_keys.count(g_nextHandle) != 0 || g_nextHandle >= 0x80000000u) {
        g_nextHandle = g_nextHandle >= 0x80000000u ? 1 : g_nextHandle + 1;
    }
    RegistryKey handle = g_nextHandle++;
    g_keys[handle] = key;
    return handle;
}

// Finds the key of an open handle inside a session's tree; sets *result when it cannot.
RegKey* KeyInSession(HiveSession& session, const OpenKey& open, RegistryResult* result)
{
    if (!session.ok) {
        *result = kRegistryAccessDenied;
        return nullptr;
    }
    RegKey* key = Walk(&session.root, open.path);
    if (key == nullptr) *result = kRegistryKeyDeleted;
    return key;
}

// A handle resolved to its key inside a session of its hive, the session (and its file lock) held for as
// long as this lives: the key points into the session's tree. `key` is null with `result` saying why.
struct KeyInHive {
    std::optional<SessionRef> ref;
    RegKey* key = nullptr;
    RegistryResult result = kRegistryOk;

    explicit KeyInHive(RegistryKey handle)
    {
        OpenKey open;
        if (!Resolve(handle, &open)) {
            result = kRegistryInvalidHandle;
            return;
        }
        ref.emplace(open.hive);
        key = KeyInSession(*ref->session, open, &result);
    }
    HiveSession& session() { return *ref->session; }
};

}  // namespace

RegistryResult CreateRegistryKey(RegistryKey parent, const char* subKey, RegistryKey* key, bool* created)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (key == nullptr) return kRegistryInvalidParameter;
    OpenKey open;
    if (!Resolve(parent, &open)) return kRegistryInvalidHandle;
    std::vector<std::string> names;
    if (!SplitPath(subKey, &names)) return kRegistryInvalidParameter;
    SessionRef ref(open.hive);
    HiveSession& session = *ref.session;
    RegistryResult result = kRegistryOk;
    RegKey* current = KeyInSession(session, open, &result);
    if (current == nullptr) return result;
    bool added = false;
    for (const auto& name : names) {
        current = FindOrAddSubkey(current, name, &added);
        open.path.push_back(current->name);
    }
    if (added && !session.Commit()) return kRegistryCantWrite;
    if (created != nullptr) *created = added;
    *key = NewHandle(open);
    return kRegistryOk;
}

RegistryResult OpenRegistryKey(RegistryKey parent, const char* subKey, RegistryKey* key)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (key == nullptr) return kRegistryInvalidParameter;
    OpenKey open;
    if (!Resolve(parent, &open)) return kRegistryInvalidHandle;
    std::vector<std::string> names;
    if (!SplitPath(subKey, &names)) return kRegistryInvalidParameter;
    SessionRef ref(open.hive);
    HiveSession& session = *ref.session;
    RegistryResult result = kRegistryOk;
    RegKey* current = KeyInSession(session, open, &result);
    if (current == nullptr) return result;
    for (const auto& name : names) {
        current = FindSubkey(current, name);
        if (current == nullptr) return kRegistryFileNotFound;
        open.path.push_back(current->name);
    }
    *key = NewHandle(open);
    return kRegistryOk;
}

RegistryResult CloseRegistryKey(RegistryKey key)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (key == kRegistryCurrentUser || key == kRegistryLocalMachine) return kRegistryOk;
    return g_keys.erase(key) == 1 ? kRegistryOk : kRegistryInvalidHandle;
}

RegistryResult SetRegistryValue(RegistryKey handle, const char* name, std::uint32_t type, const void* data,
                                std::uint32_t size)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (data == nullptr && size != 0) return kRegistryInvalidParameter;
    if (type == kRegistryDword && size != 4) return kRegistryInvalidParameter;
    KeyInHive access(handle);
    RegKey* key = access.key;
    if (key == nullptr) return access.result;
    std::string valueName = name != nullptr ? name : "";
    RegValue* value = FindValue(key, valueName);
    if (value == nullptr) {
        key->values.push_back(RegValue{});
        value = &key->values.back();
        value->name = valueName;
    }
    value->type = type;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    value->data.assign(bytes, bytes + size);
    if (type == kRegistryString) {
        // Stored as text: cut at the first terminator, and always terminated.
        auto end = std::find(value->data.begin(), value->data.end(), std::uint8_t{0});
        value->data.erase(end, value->data.end());
        value->data.push_back(0);
    }
    return access.session().Commit() ? kRegistryOk : kRegistryCantWrite;
}

RegistryResult SetRegistryString(RegistryKey key, const char* name, const char* text)
{
    if (text == nullptr) return kRegistryInvalidParameter;
    return SetRegistryValue(key, name, kRegistryString, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

RegistryResult SetRegistryDword(RegistryKey key, const char* name, std::uint32_t number)
{
    std::uint8_t bytes[4] = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                             static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
    return SetRegistryValue(key, name, kRegistryDword, bytes, 4);
}

RegistryResult QueryRegistryValue(RegistryKey handle, const char* name, std::uint32_t* type, void* data,
                                  std::uint32_t* size)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (data != nullptr && size == nullptr) return kRegistryInvalidParameter;
    KeyInHive access(handle);
    RegKey* key = access.key;
    if (key == nullptr) return access.result;
    RegValue* value = FindValue(key, name != nullptr ? name : "");
    if (value == nullptr) return kRegistryFileNotFound;
    if (type != nullptr) *type = value->type;
    auto needed = static_cast<std::uint32_t>(value->data.size());
    if (data != nullptr) {
        if (*size < needed) {
            *size = needed;
            return kRegistryMoreData;
        }
        if (needed > 0) std::memcpy(data, value->data.data(), needed);
    }
    if (size != nullptr) *size = needed;
    return kRegistryOk;
}

RegistryResult QueryRegistryString(RegistryKey key, const char* name, std::string* text)
{
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    RegistryResult result = QueryRegistryValue(key, name, &type, nullptr, &size);
    if (result != kRegistryOk) return result;
    if (type != kRegistryString) return kRegistryInvalidParameter;
    std::vector<char> buffer(size + 1, '\0');
    result = QueryRegistryValue(key, name, &type, buffer.data(), &size);
    if (result != kRegistryOk) return result;  // changed meanwhile by another process
    if (type != kRegistryString) return kRegistryInvalidParameter;
    *text = buffer.data();
    return kRegistryOk;
}

RegistryResult QueryRegistryDword(RegistryKey key, const char* name, std::uint32_t* number)
{
    std::uint32_t type = 0;
    std::uint8_t bytes[4] = {};
    std::uint32_t size = 4;
    RegistryResult result = QueryRegistryValue(key, name, &type, bytes, &size);
    if (result != kRegistryOk) return result == kRegistryMoreData ? kRegistryInvalidParameter : result;
    if (type != kRegistryDword || size != 4) return kRegistryInvalidParameter;
    *number = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return kRegistryOk;
}

namespace {

RegistryResult CopyName(const std::string& source, char* name, std::uint32_t* nameSize)
{
    auto length = static_cast<std::uint32_t>(source.size());
    if (name == nullptr || *nameSize < length + 1) {
        *nameSize = length;
        return kRegistryMoreData;
    }
    std::memcpy(name, source.c_str(), length + 1);
    *nameSize = length;
    return kRegistryOk;
}

}  // namespace

RegistryResult EnumerateRegistrySubkey(RegistryKey handle, std::uint32_t index, char* name, std::uint32_t* nameSize)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (nameSize == nullptr) return kRegistryInvalidParameter;
    KeyInHive access(handle);
    RegKey* key = access.key;
    if (key == nullptr) return access.result;
    if (index >= key->subkeys.size()) return kRegistryNoMoreItems;
    return CopyName(key->subkeys[index]->name, name, nameSize);
}

RegistryResult EnumerateRegistryValue(RegistryKey handle, std::uint32_t index, char* name, std::uint32_t* nameSize)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (nameSize == nullptr) return kRegistryInvalidParameter;
    KeyInHive access(handle);
    RegKey* key = access.key;
    if (key == nullptr) return access.result;
    if (index >= key->values.size()) return kRegistryNoMoreItems;
    return CopyName(key->values[index].name, name, nameSize);
}

RegistryResult DeleteRegistryValue(RegistryKey handle, const char* name)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    KeyInHive access(handle);
    RegKey* key = access.key;
    if (key == nullptr) return access.result;
    std::string valueName = name != nullptr ? name : "";
    for (auto it = key->values.begin(); it != key->values.end(); ++it) {
        if (SameName(it->name, valueName)) {
            key->values.erase(it);
            return access.session().Commit() ? kRegistryOk : kRegistryCantWrite;
        }
    }
    return kRegistryFileNotFound;
}

RegistryResult DeleteRegistryKey(RegistryKey parent, const char* subKey)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey open;
    if (!Resolve(parent, &open)) return kRegistryInvalidHandle;
    std::vector<std::string> names;
    if (!SplitPath(subKey, &names) || names.empty()) return kRegistryInvalidParameter;
    SessionRef ref(open.hive);
    HiveSession& session = *ref.session;
    RegistryResult result = kRegistryOk;
    RegKey* key = KeyInSession(session, open, &result);
    if (key == nullptr) return result;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        key = FindSubkey(key, names[i]);
        if (key == nullptr) return kRegistryFileNotFound;
    }
    for (auto it = key->subkeys.begin(); it != key->subkeys.end(); ++it) {
        if (SameName((*it)->name, names.back())) {
            key->subkeys.erase(it);
            return session.Commit() ? kRegistryOk : kRegistryCantWrite;
        }
    }
    return kRegistryFileNotFound;
}

RegistryResult BeginRegistryBatch(RegistryKey key)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    OpenKey open;
    if (!Resolve(key, &open)) return kRegistryInvalidHandle;
    if (g_batch != nullptr) {
        if (g_batch->rootHandle != open.hive) return kRegistryInvalidParameter;
        ++g_batchDepth;
        return kRegistryOk;
    }
    auto session = std::make_unique<HiveSession>(open.hive);
    if (!session->ok) return kRegistryAccessDenied;
    session->batched = true;
    g_batch = std::move(session);
    g_batchDepth = 1;
    return kRegistryOk;
}

RegistryResult EndRegistryBatch()
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    if (g_batch == nullptr) return kRegistryInvalidParameter;
    if (--g_batchDepth > 0) return kRegistryOk;
    std::unique_ptr<HiveSession> session = std::move(g_batch);
    session->batched = false;
    bool written = !session->dirty || session->Commit();
    return written ? kRegistryOk : kRegistryCantWrite;
}

RegistryHiveReport TakeRegistryHiveReport(RegistryKey root)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    RegistryHiveReport report = g_reports[root];
    g_reports.erase(root);
    return report;
}

std::string RegistryHivePath(RegistryKey root)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return HivePath(root);
}

RegistryResult SetRegistryHiveFolder(RegistryKey root, const char* folder)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (root != kRegistryCurrentUser && root != kRegistryLocalMachine) return kRegistryInvalidHandle;
    if (folder == nullptr || folder[0] == '\0' || std::strchr(folder, '/') != nullptr ||
        std::strcmp(folder, ".") == 0 || std::strcmp(folder, "..") == 0 || g_batch != nullptr)
        return kRegistryInvalidParameter;
    (root == kRegistryLocalMachine ? g_machineFolder : g_userFolder) = folder;
    return kRegistryOk;
}

void HoldRegistryWrites(bool held)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    g_writesHeld = held;
}

void SetRegistryWriteFailuresForTest(int count)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    g_writeFailures = count;
}

}  // namespace platform
