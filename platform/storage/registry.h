// The registry the game and the ranking library keep their settings in: a per-user and a machine-wide
// hive of keys with string, DWORD and binary values.
//
// Each hive is a REGEDIT4 text file under the user's XDG configuration directory ($XDG_CONFIG_HOME, or
// ~/.config): tundrop/registry-user.reg (HKEY_CURRENT_USER) and tundrop/registry-machine.reg
// (HKEY_LOCAL_MACHINE; there is no machine-wide store a game may write on Linux, so it lives beside the
// user's); a process may move either into a folder of its own (SetRegistryHiveFolder). Keys and value names are matched without regard to case and keep the case first written.
// Subkeys and values are enumerated in the order they were first written.
//
// Every operation works on the file itself, under an advisory lock (flock on tundrop/registry-*.lock)
// held from reading the file to writing it back, so two processes (the game and another game with the
// ranking library) never lose each other's changes. Every change replaces the file atomically (temporary
// file, fsync, rename): a crash or a full disk never leaves a half-written hive; a linked hive is written
// beside the link's target, the link stays. A damaged hive is read line by line, every line that parses
// (a bad line is skipped and counted, not the end of reading); the damaged file is kept aside as
// registry-*.reg.damaged-N and what was read becomes the hive. Only a regular file of at most 32 MiB is
// read, opened without blocking: anything else of the hive's name (a FIFO, a device, a huge file) is a
// damaged hive, moved aside unread. When the lock cannot be made (a configuration folder that cannot be
// written) the hive is still read, and every change reports kRegistryCantWrite.
//
// Any thread; calls are serialised inside. Result codes keep their Windows values, because callers
// (the ranking library especially) compare with them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using RegistryResult = long;
constexpr RegistryResult kRegistryOk = 0;                 // ERROR_SUCCESS
constexpr RegistryResult kRegistryFileNotFound = 2;       // no such key or value
constexpr RegistryResult kRegistryAccessDenied = 5;       // the hive cannot be read or locked
constexpr RegistryResult kRegistryInvalidHandle = 6;      // not an open key
constexpr RegistryResult kRegistryInvalidParameter = 87;  // bad name, type or buffer
constexpr RegistryResult kRegistryMoreData = 234;         // the buffer is too small; the size says how big
constexpr RegistryResult kRegistryNoMoreItems = 259;      // enumeration index past the end
constexpr RegistryResult kRegistryCantWrite = 1013;       // the hive could not be written; nothing changed
constexpr RegistryResult kRegistryKeyDeleted = 1018;      // the open key was deleted meanwhile

// Value types, with their Windows numbers.
constexpr std::uint32_t kRegistryNone = 0;
constexpr std::uint32_t kRegistryString = 1;  // REG_SZ: text with its terminator
constexpr std::uint32_t kRegistryBinary = 3;  // REG_BINARY
constexpr std::uint32_t kRegistryDword = 4;   // REG_DWORD: 4 bytes, little-endian

// A key handle. The two roots are always open; others come from Create/OpenRegistryKey and are closed
// with CloseRegistryKey. 0 is never a valid handle.
using RegistryKey = std::uint32_t;
constexpr RegistryKey kRegistryCurrentUser = 0x80000001u;   // HKEY_CURRENT_USER
constexpr RegistryKey kRegistryLocalMachine = 0x80000002u;  // HKEY_LOCAL_MACHINE

// Creates `subKey` (a path of names separated by "\", every missing level created) under `parent`, or
// opens it when it exists. A name with a line feed is refused (kRegistryInvalidParameter), as by every
// operation that takes a key path: the hive keeps each key name on one line. `created` (may be null) tells which: true when the key did not exist before.
RegistryResult CreateRegistryKey(RegistryKey parent, const char* subKey, RegistryKey* key, bool* created);
// Opens an existing key; kRegistryFileNotFound when it does not exist. An empty `subKey` opens `parent`
// again under a new handle.
RegistryResult OpenRegistryKey(RegistryKey parent, const char* subKey, RegistryKey* key);
RegistryResult CloseRegistryKey(RegistryKey key);

// Sets a value (created or replaced; a null or empty name is the key's default value). For strings
// `size` counts the bytes given, normally the text and its terminator; the stored text ends at the first
// terminator.
RegistryResult SetRegistryValue(RegistryKey key, const char* name, std::uint32_t type, const void* data,
                                std::uint32_t size);
RegistryResult SetRegistryString(RegistryKey key, const char* name, const char* text);
RegistryResult SetRegistryDword(RegistryKey key, const char* name, std::uint32_t value);

// Reads a value. `type` and `data` may be null. On entry `*size` is the buffer's size; on return the
// value's size (for strings including the terminator). A null `data` only reports type and size. A buffer
// too small gives kRegistryMoreData with the needed size and the buffer's content undefined.
RegistryResult QueryRegistryValue(RegistryKey key, const char* name, std::uint32_t* type, void* data,
                                  std::uint32_t* size);
// Convenience: a string value (kRegistryInvalidParameter when the value is not a string) or a DWORD.
RegistryResult QueryRegistryString(RegistryKey key, const char* name, std::string* text);
RegistryResult QueryRegistryDword(RegistryKey key, const char* name, std::uint32_t* value);

// The name of subkey `index` (0 upwards) into `name`. On entry `*nameSize` is the buffer's size in
// characters including the terminator; on success it is the name's length without it. A buffer too small
// gives kRegistryMoreData (and `*nameSize` the length needed without the terminator); past the last
// subkey kRegistryNoMoreItems.
RegistryResult EnumerateRegistrySubkey(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize);
// The name of value `index` the same way (the default value's name is empty).
RegistryResult EnumerateRegistryValue(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize);

RegistryResult DeleteRegistryValue(RegistryKey key, const char* name);
// Deletes `subKey` of `parent` with all its subkeys and values. Handles open on it then report
// kRegistryKeyDeleted.
RegistryResult DeleteRegistryKey(RegistryKey parent, const char* subKey);

// A batch of changes to the hive of `key`, written once at its end (a settings save writes some twenty
// values). The hive stays locked from Begin to End, so keep batches short; other threads of this process
// wait too. Batches of one hive nest; a batch of another hive while one is open is refused. End reports
// kRegistryCantWrite when the changes could not be written (then none of them were).
RegistryResult BeginRegistryBatch(RegistryKey key);
RegistryResult EndRegistryBatch();

// What this process found wrong with a hive since the last call, for telling the player once.
struct RegistryHiveReport {
    bool damaged = false;     // the hive file was damaged (or not a readable file) when read
    int skippedLines = 0;     // lines of it that could not be read
    std::string keptAs;       // where the damaged file was kept; empty when it could not be
    bool unwritable = false;  // a change could not be saved (the folder or the lock cannot be written)
    int writeError = 0;       // a change could not be saved: the error number of the write (ENOSPC, ...)
};
RegistryHiveReport TakeRegistryHiveReport(RegistryKey root);

// The file of a hive (`root` one of the two roots), for messages and tests.
std::string RegistryHivePath(RegistryKey root);

// Puts the hive of `root` into another folder of the configuration directory (one plain folder name;
// "tundrop" unless set) for the rest of the process, or until set again. A library whose settings are
// shared by every program that loads it keeps them in a folder of its own, away from the game's
// (the ranking library's machine-wide hive: "toptally"). Open handles then refer to the new folder's hive.
// Refused (kRegistryInvalidParameter) for a name with "/", "." or "..", and while a batch is open.
RegistryResult SetRegistryHiveFolder(RegistryKey root, const char* folder);

// While held, the process only reads hives: no folder or lock is made, a damaged hive is read as far as it
// parses and left where it is (not moved aside or repaired), and a change is refused (kRegistryCantWrite).
// For a run that must leave the player's settings exactly as it found them (a headless timedemo beside a
// game being played).
void HoldRegistryWrites(bool held);

// --- Tests. ---------------------------------------------------------------------------------------------
// The next `count` writes of a hive fail halfway through writing the temporary file, as a full disk
// would: the change reports kRegistryCantWrite and the hive keeps its previous content.
void SetRegistryWriteFailuresForTest(int count);

}  // namespace platform
