// The private-profile ("INI") functions the level set format was made with, with their exact semantics, so
// that every set players already have reads and writes the same here. Used by the
// level sets (game/levels) one key at a time, and by tdrtool.
//
// The file model:
// - Lines end in CR LF, LF or a lone CR; a file keeps the line ending it already uses (the first one found)
//   for the lines we add; a new file gets CR LF.
// - "[name]" (leading blanks allowed) starts a section; "name = value" is a key; a line whose first
//   non-blank is ";" is a comment; any other line is kept but means nothing. Lines before the first
//   section belong to no section.
// - Section and key names are compared without regard to (ASCII) case; the first match in the file wins.
//   White space around names and values is ignored; a value in matching quotes ("x" or 'x') is read
//   without them.
// - Writes update the first matching key in place (the text up to its "=" is kept as it was), append a
//   new key after the last key of its section, and a new section at the end of the file. Every other line
//   - comments, unknown keys, duplicates, stale keys - is kept byte for byte.
//
// Durability: each write replaces the file atomically (a temporary file in the same folder, flushed to
// disk, renamed over the old one; see atomic_file.h), so a crash leaves either the old or the new file,
// never a mix, and temporary files of a crashed writer go at the next write. A file whose owner made it
// read-only (no write bit) is never replaced, whoever runs the program. Between
// BeginProfileBatch and EndProfileBatch writes go to the cached copy only and the outermost End writes
// each changed file once, atomically: a whole round, or a whole set, is saved as one transaction.
//
// Cache: the parsed file is kept in memory and reused while the file's identity, size and modification
// and change times are unchanged, so reading 50 keys one at a time parses the file once.
//
// Limits: a file larger than kProfileMaxFileBytes, or one that is not a regular file, reads as missing and
// is never written over (writes to it fail), so nothing is lost. Lines, sections and keys have no limit
// of their own beyond that size; lookups are indexed, so thousands of sections stay fast.
//
// Game thread (calls are serialised by a lock, so any thread is safe). No call blocks on anything but
// the disk.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

constexpr long long kProfileMaxFileBytes = 32LL * 1024 * 1024;

// Copies the value of `key` in `section` of the file at `path` into `buffer` (of `size` bytes, terminator
// included), cut to fit. A missing file, section or key gives `defaultValue` (null: empty) with its
// trailing blanks removed. `key` null: the names of the section's keys, each terminated, the list ended
// by a second terminator; `section` null: the names of the sections likewise. Returns the number of
// characters copied without the terminator (size - 1 for a cut value, size - 2 for a cut list).
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                     const char* path);

// The value read as a decimal integer: an optional sign and the digits that follow, wrapping at 32 bits;
// a value with no digits reads 0; a missing key or an empty value gives `defaultValue`.
int GetProfileInt(const char* section, const char* key, int defaultValue, const char* path);

// Sets `key` in `section` to `value`, creating the file, section or key as needed. `value` null deletes
// the key; `key` null deletes the whole section (header and every line up to the next section). Line
// breaks in a value become spaces; a section name with "]" or line breaks, or a key name with "=" or line
// breaks, is refused. Returns false when the file could not be written (or is refused); the file is then
// unchanged.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* path);

// Empties the file (every line goes), as the first step of replacing it with new content inside a batch.
// Refused like a write for files that cannot be written.
bool EmptyProfileFile(const char* path);

// Transactions over the writes above (they nest; the outermost End writes). Returns false when a file
// could not be written (its cached copy is then dropped, so later reads see the disk again) or when a
// write inside the batch was refused.
void BeginProfileBatch();
bool EndProfileBatch();

// The error number of the last write of a file that failed (0 when none has), for saying why.
int LastProfileWriteError();

// Forgets every cached file (pending batch writes are dropped). For tests and tools.
void ClearProfileCache();

// The first `maxBytes` bytes of a regular file (all of it when shorter), for readers of the plain-text
// level sets of the first version, which look at a few kilobytes of a file whatever its size. False when
// the file is missing, not a regular file or unreadable.
bool ReadFileStart(const char* path, std::size_t maxBytes, std::string* bytes);

}  // namespace platform
