/*
 * Reads and writes the ranking settings through short-lived OpenKey objects, one or more per call,
 * with no cache, so each read sees what the registry holds at that moment. Lists are stored as
 * subkeys, one per country or user ID, and single settings as values. Names pass UsableKeyName
 * before they become part of a key path. Passwords go through StorePassword on the way in and
 * RecallPassword on the way out, which keeps protection in one place.
 */
#include "ranking/storage.h"

#include "platform/storage/protect.h"
#include "platform/storage/registry.h"
#include "platform/system/net.h"

namespace ranking {

namespace {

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

// The missing flags are kept apart from the values so that a caller can tell a default used for an
// absent value from one used for a malformed value.
struct RawSettings {
    ServerSettings settings;
    bool serverMissing;
    bool portMissing;
};

// Starts from the defaults with both values marked missing, then replaces only what proves usable.
// If the key does not open, that starting state is the answer.
RawSettings ReadRaw()
{
    RawSettings raw{{kDefaultServer, kDefaultPort}, true, true};
    OpenKey key;
    if (!key.Open(platform::kRegistryLocalMachine, kMachineKey)) return raw;
    std::uint32_t type = 0;
    std::uint32_t port = 0;
    std::uint32_t size = sizeof(port);
    platform::RegistryResult result = platform::QueryRegistryValue(key.key, "Port", &type, &port, &size);
    // More data means that a value exists but is longer than four bytes. It then counts as
    // present, and the default port is used without marking it missing.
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
    // Any result but "not found" counts as present, even when the value can't be used.
    if (result != platform::kRegistryFileNotFound) raw.serverMissing = false;
    if (result == platform::kRegistryOk && server.size() < kServerMaxBytes &&
        platform::IsIpv4AddressText(server.c_str()))
        raw.settings.server = server;
    return raw;
}

}  // namespace

ServerSettings ReadServerSettings() { return ReadRaw().settings; }

ServerSettings ReadServerSettingsStoringDefaults()
{
    RawSettings raw = ReadRaw();
    // Both values are written even if one is missing. With no "Port" and a malformed "Server", the
    // default server therefore replaces the malformed text as well.
    if (raw.serverMissing || raw.portMissing) WriteServerSettings(raw.settings.server, raw.settings.port);
    return raw.settings;
}

void WriteServerSettings(const std::string& server, std::uint32_t port)
{
    OpenKey key;
    if (!key.Create(platform::kRegistryLocalMachine, kMachineKey)) return;
    // One batch: the server and its port reach the hive together, never a new port with the old server.
    bool batched = platform::BeginRegistryBatch(key.key) == platform::kRegistryOk;
    platform::SetRegistryDword(key.key, "Port", port);
    std::string stored = server.substr(0, kServerMaxBytes - 1);
    platform::SetRegistryString(key.key, "Server", stored.c_str());
    // Ended only if it was begun; without a batch the two values are simply written one after the
    // other.
    if (batched) platform::EndRegistryBatch();
}

std::string WebSiteAddress()
{
    OpenKey key;
    std::string address;
    if (key.Open(platform::kRegistryLocalMachine, kMachineKey) &&
        platform::QueryRegistryString(key.key, "WebSite", &address) == platform::kRegistryOk && !address.empty())
        return address;
    return kDefaultWebSite;
}

std::vector<std::string> ReadCountries() { return SubkeyNames(platform::kRegistryLocalMachine, kCountriesKey); }

// The new list is created even if the deletion stops early, so old names may remain beside the new
// ones. Names that UsableKeyName refuses are left out.
void ReplaceCountries(const std::vector<std::string>& names)
{
    OpenKey key;
    if (!key.Create(platform::kRegistryLocalMachine, kCountriesKey)) return;
    // Always the first subkey, until there is none left or it will not go.
    for (int guard = 0; guard < 100000; ++guard) {
        // Larger than kNameBufferSize on purpose: names too long for SubkeyNames to list must
        // still be found here to be deleted.
        char name[256];
        std::uint32_t size = sizeof(name);
        // Index 0 each time, since deleting a subkey moves the following ones down; a rising index
        // would skip some.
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
