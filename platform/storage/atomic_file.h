// Replacing a file in one step, for every writer of the player's files (level sets, the registry hives).
//
// The new content goes into a temporary file beside the target (".NAME.tmp-XXXXXX"), is flushed to the
// disk, and is renamed over the target; the folder is flushed so the rename survives a crash too. A kill,
// a crash, a full disk or Ctrl+C at any moment leaves either the whole old file or the whole new one,
// never a mix and never no file. A link is followed: the file it points at is replaced, the link stays.
//
// Temporary files of a writer that died are removed by the next write of the same file: a writer holds an
// advisory lock on its temporary file until it is renamed, so one that nobody holds is stale. Only files
// of exactly our naming are touched.
//
// Any thread. Blocks on the disk only.
#pragma once

#include <string>

namespace platform {

// The file a write of `path` replaces: `path` itself, or the end of the chain of links it names. Empty
// when a link dangles or loops (a write must not replace the link with a file).
std::string ResolveWriteTarget(const std::string& path);

// Replaces the file at `path` with `bytes` as described above. A new file gets `newFileMode`; an existing
// one keeps its mode. Returns 0, or the error number of the step that failed (the target is then as it
// was and no temporary file is left). `simulateFullDisk` (tests) fails halfway through writing.
int ReplaceFileContents(const std::string& path, const std::string& bytes, unsigned newFileMode,
                        bool simulateFullDisk = false);

// Tests: the next `writes` calls of ReplaceFileContents, whoever makes them (a level set, the settings, a
// recording), fail halfway through writing the temporary file as a full disk would (ENOSPC). 0 ends it.
void SetFullDiskForTest(int writes);

// Removes the stale temporary files of `target` (an already resolved path) left by writers that died.
void RemoveStaleTemporaryFiles(const std::string& target);

// A sentence saying why `path` cannot be read as a whole file of at most `maxBytes` bytes ("it does not
// exist", "it is a folder", "permission denied", "it is larger than 32 MiB", ...); empty when it can.
std::string WhyUnreadable(const std::string& path, long long maxBytes);

// A sentence saying why a file cannot be written at `path` (its folder missing or not writable, a folder
// of that name, a read-only file); empty when nothing is known to stop it.
std::string WhyUnwritable(const std::string& path);

// The text of an error number, as the messages above word it.
std::string DescribeError(int error);

}  // namespace platform
