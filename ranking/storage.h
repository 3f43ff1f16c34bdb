// The ranking library's local storage in the registry: the server's address and port and the country list
// (machine-wide, HKEY_LOCAL_MACHINE\Software\Toptally), the user IDs used on this computer with their
// remembered passwords and the last user (per user, HKEY_CURRENT_USER\Software\Toptally\UserInfo).
// The machine-wide hive is the library's own, $XDG_CONFIG_HOME/toptally/registry-machine.reg, shared by
// every game that loads the library and never written into a game's folder.
//
// Remembered passwords are stored protected (platform/storage/protect); a clear-text value left by an earlier
// installation is still read, and is rewritten protected the next time that password is saved. Every
// registry failure is silent: lists come back empty, defaults apply, writes are lost.
//
// Caller's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ranking {

constexpr const char* kDefaultServer = "127.0.0.1";
constexpr std::uint32_t kDefaultPort = 4545;
constexpr const char* kDefaultWebSite = "https://www.toptally.example/";

struct ServerSettings {
    std::string server;  // an IPv4 or IPv6 address, or a host name, looked up by each transaction
    std::uint32_t port;  // the stored DWORD; transactions use its low 16 bits
};

// Puts the machine-wide hive into the library's folder; every function here that touches it calls this
// first. The first call of a process moves what earlier versions kept in the game's folder
// (tundrop/registry-machine.reg): a value or a subkey already in the new place is kept, the rest is
// copied, and the old key is removed once the new place holds it, so the move happens once.
void UseOwnMachineSettings();
// Tests: the hive goes back to the game's folder and the next UseOwnMachineSettings moves again.
void ForgetOwnMachineSettingsForTest();

// Reads "Server" and "Port"; a missing or malformed value (a "Port" that is not a DWORD, a "Server" that
// is empty or holds a space or a control character) gives its default. Writes nothing.
ServerSettings ReadServerSettings();
// As ReadServerSettings, and stores both values back when either was missing (TT_GetInternetInformation).
ServerSettings ReadServerSettingsStoringDefaults();
// True when a "Server" value is stored (set by the player, a game, or TT_GetInternetInformation).
bool ServerSettingsStored();
// Creates the key as needed and sets "Port" (DWORD) and "Server" (string).
void WriteServerSettings(const std::string& server, std::uint32_t port);

// The service's web site address: the "WebSite" string of the machine-wide key, or kDefaultWebSite.
std::string WebSiteAddress();

// The supported countries: the subkeys of the Countries key, in enumeration order.
std::vector<std::string> ReadCountries();
// Deletes every subkey of the Countries key, then creates one per name, in order.
void ReplaceCountries(const std::vector<std::string>& names);

// The user IDs known on this computer: the subkeys of UserInfo, in enumeration order.
std::vector<std::string> ReadKnownUsers();
// The remembered password of a user. False (and `password` empty) when none is stored or it cannot be
// opened.
bool RecallPassword(const std::string& userId, std::string* password);
// Remember on: creates the user's key and stores the password protected. Off: deletes the stored
// password. Nothing for an empty user ID.
void RememberUser(const std::string& userId, const std::string& password, bool remember);
// Sets "LastUser" (after a successful login).
void RecordLastUser(const std::string& userId);
std::string LastUser();
// Creates the user's key (after a new user was created on the server).
void AddKnownUser(const std::string& userId);
// After a password change: stores the new password (protected) when the user's key exists.
void UpdateStoredPassword(const std::string& userId, const std::string& newPassword);
// After a deletion: removes the user's key, and "LastUser" when it names that user.
void ForgetUser(const std::string& userId);

}  // namespace ranking
