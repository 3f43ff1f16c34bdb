#include "ranking/storage.h"

#include "platform/storage/protect.h"
#include "platform/storage/registry.h"

namespace ranking {

namespace {

// The machine-wide settings are shared by every program that loads the library, so they live in the
// library's own folder; earlier versions kept them in the game's.
constexpr const char* kOwnFolder = "toptally";
constexpr const char* kGameFolder = "tundrop";

constexpr const char* kMachineKey = "Software\\Toptally";
constexpr const char* kCountriesKey = "Software\\Toptally\\Countries";
constexpr const char* kUserInfoKey = "Software\\Toptally\\UserInfo";
constexpr std::uint32_t kNameBufferSize = 51;  // names of at most 50 characters
constexpr std::size_t kServerMaxBytes = 255;   // the address with its terminator

// A key that closes itself.
struct OpenKey {
    platform::RegistryKey key = 0;
    bool Create(platform::RegistryKey root, const std::string& path)
    {
        return platform::CreateRegistryKey(root, path.c_str(), &key, nullptr) == platform::kRegistryOk;
    }
    bool Open(platform::RegistryKey root, const std::string& path)
    {
        return platform::OpenRegistryKey(root, path.c_str(), &key) == platform::kRegistryOk;
    }
    ~OpenKey()
    {
        if (key != 0) platform::CloseRegistryKey(key);
    }
};

// A name usable as one subkey: "\" would make a path of several keys.
bool UsableKeyName(const std::string& name)
{
    // The buffer size counts the terminator, so 50 characters pass and 51 do not. This matches
    // what SubkeyNames can list.
    return !name.empty() && name.size() < kNameBufferSize && name.find('\\') == std::string::npos;
}

std::string UserKeyPath(const std::string& userId) { return std::string(kUserInfoKey) + "\\" + userId; }

// Key names are matched without regard to case, so "LastUser" is too.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Serves both countries and user IDs. A key that cannot be opened gives an empty list, the same as
// a key without subkeys.
std::vector<std::string> SubkeyNames(platform::RegistryKey root, const char* path)
{
    std::vector<std::string> names;
    OpenKey key;
    if (!key.Open(root, path)) return names;
    for (std::uint32_t index = 0;; ++index) {
        char name[kNameBufferSize];
        // Set anew in each round, because the call replaces it with the length of the name found.
        std::uint32_t size = sizeof(name);
        platform::RegistryResult result = platform::EnumerateRegistrySubkey(key.key, index, name, &size);
        if (result == platform::kRegistryMoreData) continue;  // longer than a name may be: not listed
        if (result != platform::kRegistryOk) break;
        names.emplace_back(name, size);
    }
    return names;
}

// A server text a transaction can look up: an address or a host name, which never holds a space or a
// control character (the name is looked up when connecting, see platform/system/net.h).
bool UsableServerText(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F) return false;
    }
    return true;
}

// The missing flags are kept apart from the values so that a caller can tell a default used for an
// absent value from one used for a malformed value.
struct RawSettings {
    ServerSettings settings;
    bool serverMissing;
    bool portMissing;
};

RawSettings ReadRaw()
{
    UseOwnMachineSettings();
    RawSettings raw{{kDefaultServer, kDefaultPort}, true, true};
    OpenKey key;
    if (!key.Open(platform::kRegistryLocalMachine, kMachineKey)) return raw;
    std::uint32_t type = 0;
    std::uint32_t port = 0;
    std::uint32_t size = sizeof(port);
    platform::RegistryResult result = platform::QueryRegistryValue(key.key, "Port", &type, &port, &size);
    if (result == platform::kRegistryOk || result == platform::kRegistryMoreData) {
        raw.portMissing = false;
        if (result == platform::kRegistryOk && type == platform::kRegistryDword && size == 4) {
            std::uint32_t value = 0;
            platform::QueryRegistryDword(key.key, "Port", &value);
            raw.settings.port = value;
        }
    }
    std::string server;
    result = platform::QueryRegistryString(key.key, "Server", &server);
    if (result != platform::kRegistryFileNotFound) raw.serverMissing = false;
    if (result == platform::kRegistryOk && server.size() < kServerMaxBytes && UsableServerText(server))
        raw.settings.server = server;
    return raw;
}

// A key as read, for moving it from one hive to another.
struct KeyCopy {
    struct Value {
        std::string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    std::string name;
    std::vector<Value> values;
    std::vector<KeyCopy> subkeys;
};

constexpr int kCopyDepth = 8;  // the library's keys are two deep; deeper ones are not its

void ReadKeyCopy(platform::RegistryKey key, int depth, KeyCopy* copy)
{
    for (std::uint32_t index = 0;; ++index) {
        char name[256];
        std::uint32_t size = sizeof(name);
        platform::RegistryResult result = platform::EnumerateRegistryValue(key, index, name, &size);
        if (result == platform::kRegistryMoreData) continue;
        if (result != platform::kRegistryOk) break;
        KeyCopy::Value value{std::string(name, size), platform::kRegistryNone, {}};
        std::uint32_t dataSize = 0;
        if (platform::QueryRegistryValue(key, value.name.c_str(), &value.type, nullptr, &dataSize) !=
            platform::kRegistryOk)
            continue;
        value.data.resize(dataSize);
        if (platform::QueryRegistryValue(key, value.name.c_str(), &value.type, value.data.data(), &dataSize) !=
            platform::kRegistryOk)
            continue;
        value.data.resize(dataSize);
        copy->values.push_back(std::move(value));
    }
    if (depth >= kCopyDepth) return;
    for (std::uint32_t index = 0;; ++index) {
        char name[256];
        std::uint32_t size = sizeof(name);
        platform::RegistryResult result = platform::EnumerateRegistrySubkey(key, index, name, &size);
        if (result == platform::kRegistryMoreData) continue;
        if (result != platform::kRegistryOk) break;
        KeyCopy child;
        child.name.assign(name, size);
        OpenKey sub;
        if (!sub.Open(key, child.name)) continue;
        ReadKeyCopy(sub.key, depth + 1, &child);
        copy->subkeys.push_back(std::move(child));
    }
}

// Writes what the target lacks: a value or a subkey already there is kept as it is (a country list is
// one whole, never merged with another).
bool MergeKeyCopy(platform::RegistryKey key, const KeyCopy& copy)
{
    bool ok = true;
    for (const KeyCopy::Value& value : copy.values) {
        std::uint32_t size = 0;
        if (platform::QueryRegistryValue(key, value.name.c_str(), nullptr, nullptr, &size) !=
            platform::kRegistryFileNotFound)
            continue;
        ok = platform::SetRegistryValue(key, value.name.c_str(), value.type, value.data.data(),
                                        static_cast<std::uint32_t>(value.data.size())) == platform::kRegistryOk &&
             ok;
    }
    for (const KeyCopy& child : copy.subkeys) {
        OpenKey sub;
        bool created = false;
        if (platform::CreateRegistryKey(key, child.name.c_str(), &sub.key, &created) != platform::kRegistryOk) {
            ok = false;
            continue;
        }
        if (created) ok = MergeKeyCopy(sub.key, child) && ok;
    }
    return ok;
}

bool g_ownMachineHive = false;

}  // namespace

void UseOwnMachineSettings()
{
    if (g_ownMachineHive) return;
    g_ownMachineHive = true;
    // Whatever an earlier version left in the game's folder, read as the registry reads any hive (a damaged
    // file gives what is sound of it, and is kept aside), then written where it belongs.
    KeyCopy old;
    bool found = false;
    platform::SetRegistryHiveFolder(platform::kRegistryLocalMachine, kGameFolder);
    {
        OpenKey key;
        if (key.Open(platform::kRegistryLocalMachine, kMachineKey)) {
            ReadKeyCopy(key.key, 0, &old);
            found = true;
        }
    }
    platform::SetRegistryHiveFolder(platform::kRegistryLocalMachine, kOwnFolder);
    if (!found) return;
    bool moved = false;
    {
        OpenKey key;
        if (key.Create(platform::kRegistryLocalMachine, kMachineKey)) {
            bool batched = platform::BeginRegistryBatch(key.key) == platform::kRegistryOk;
            moved = MergeKeyCopy(key.key, old);
            if (batched) moved = platform::EndRegistryBatch() == platform::kRegistryOk && moved;
        }
    }
    // Once: the old values go only when the new place holds them.
    if (!moved) return;
    platform::SetRegistryHiveFolder(platform::kRegistryLocalMachine, kGameFolder);
    platform::DeleteRegistryKey(platform::kRegistryLocalMachine, kMachineKey);
    platform::SetRegistryHiveFolder(platform::kRegistryLocalMachine, kOwnFolder);
}

void ForgetOwnMachineSettingsForTest()
{
    g_ownMachineHive = false;
    platform::SetRegistryHiveFolder(platform::kRegistryLocalMachine, kGameFolder);
}

ServerSettings ReadServerSettings() { return ReadRaw().settings; }

ServerSettings ReadServerSettingsStoringDefaults()
{
    RawSettings raw = ReadRaw();
    // Both values are written even if one is missing. With no "Port" and a malformed "Server", the
    // default server therefore replaces the malformed text as well.
    if (raw.serverMissing || raw.portMissing) WriteServerSettings(raw.settings.server, raw.settings.port);
    return raw.settings;
}

bool ServerSettingsStored() { return !ReadRaw().serverMissing; }

void WriteServerSettings(const std::string& server, std::uint32_t port)
{
    UseOwnMachineSettings();
    OpenKey key;
    if (!key.Create(platform::kRegistryLocalMachine, kMachineKey)) return;
    // One batch: the server and its port reach the hive together, never a new port with the old server.
    bool batched = platform::BeginRegistryBatch(key.key) == platform::kRegistryOk;
    platform::SetRegistryDword(key.key, "Port", port);
    std::string stored = server.substr(0, kServerMaxBytes - 1);
    platform::SetRegistryString(key.key, "Server", stored.c_str());
    if (batched) platform::EndRegistryBatch();
}

std::string WebSiteAddress()
{
    UseOwnMachineSettings();
    OpenKey key;
    std::string address;
    if (key.Open(platform::kRegistryLocalMachine, kMachineKey) &&
        platform::QueryRegistryString(key.key, "WebSite", &address) == platform::kRegistryOk && !address.empty())
        return address;
    return kDefaultWebSite;
}

std::vector<std::string> ReadCountries()
{
    UseOwnMachineSettings();
    return SubkeyNames(platform::kRegistryLocalMachine, kCountriesKey);
}

void ReplaceCountries(const std::vector<std::string>& names)
{
    UseOwnMachineSettings();
    OpenKey key;
    if (!key.Create(platform::kRegistryLocalMachine, kCountriesKey)) return;
    // Always the first subkey, until there is none left or it will not go.
    for (int guard = 0; guard < 100000; ++guard) {
        char name[256];
        std::uint32_t size = sizeof(name);
        if (platform::EnumerateRegistrySubkey(key.key, 0, name, &size) != platform::kRegistryOk) break;
        if (platform::DeleteRegistryKey(key.key, name) != platform::kRegistryOk) break;
    }
    for (const std::string& name : names) {
        if (!UsableKeyName(name)) continue;
        OpenKey country;
        country.Create(key.key, name);
    }
}

std::vector<std::string> ReadKnownUsers() { return SubkeyNames(platform::kRegistryCurrentUser, kUserInfoKey); }

// `password` is emptied first and set only at the very end, so no failure leaves an old or partial
// password with the caller.
bool RecallPassword(const std::string& userId, std::string* password)
{
    password->clear();
    if (!UsableKeyName(userId)) return false;
    OpenKey key;
    if (!key.Open(platform::kRegistryCurrentUser, UserKeyPath(userId))) return false;
    std::string stored;
    if (platform::QueryRegistryString(key.key, "Password", &stored) != platform::kRegistryOk) return false;
    if (stored.size() > 255) return false;
    std::string clear;
    if (!platform::UnprotectText(stored, &clear)) return false;
    *password = clear;
    return true;
}

namespace {

void StorePassword(platform::RegistryKey key, const std::string& password)
{
    std::string sealed;
    // Without a usable key nothing is written: a password is never stored in the clear.
    if (platform::ProtectText(password, &sealed)) platform::SetRegistryString(key, "Password", sealed.c_str());
}

}  // namespace

// Turning it off removes only the password. The user's key stays, so ReadKnownUsers still lists
// the ID.
void RememberUser(const std::string& userId, const std::string& password, bool remember)
{
    if (!UsableKeyName(userId)) return;
    OpenKey key;
    if (remember) {
        if (key.Create(platform::kRegistryCurrentUser, UserKeyPath(userId))) StorePassword(key.key, password);
    } else if (key.Open(platform::kRegistryCurrentUser, UserKeyPath(userId))) {
        platform::DeleteRegistryValue(key.key, "Password");
    }
}

// The ID is stored as a value here, not used as a key name, so UsableKeyName is not needed.
void RecordLastUser(const std::string& userId)
{
    OpenKey key;
    if (key.Create(platform::kRegistryCurrentUser, kUserInfoKey))
        platform::SetRegistryString(key.key, "LastUser", userId.c_str());
}

std::string LastUser()
{
    OpenKey key;
    std::string user;
    if (key.Open(platform::kRegistryCurrentUser, kUserInfoKey))
        platform::QueryRegistryString(key.key, "LastUser", &user);
    return user;
}

void AddKnownUser(const std::string& userId)
{
    if (!UsableKeyName(userId)) return;
    OpenKey key;
    key.Create(platform::kRegistryCurrentUser, UserKeyPath(userId));
}

// Opens the key without creating it, so a password change for an ID unknown on this computer adds
// nothing. An empty new password is ignored.
void UpdateStoredPassword(const std::string& userId, const std::string& newPassword)
{
    if (!UsableKeyName(userId) || newPassword.empty()) return;
    OpenKey key;
    if (key.Open(platform::kRegistryCurrentUser, UserKeyPath(userId))) StorePassword(key.key, newPassword);
}

void ForgetUser(const std::string& userId)
{
    if (!UsableKeyName(userId)) return;
    OpenKey key;
    if (!key.Open(platform::kRegistryCurrentUser, kUserInfoKey)) return;
    platform::DeleteRegistryKey(key.key, userId.c_str());
    std::string last;
    // The comparison ignores case as key names do: deleting "bob" also clears a "LastUser" of
    // "Bob".
    if (platform::QueryRegistryString(key.key, "LastUser", &last) == platform::kRegistryOk && SameName(last, userId))
        platform::DeleteRegistryValue(key.key, "LastUser");
}

}  // namespace ranking
