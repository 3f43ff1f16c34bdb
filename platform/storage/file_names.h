// File names as the game's original file system treated them: a name that does not exist exactly is
// matched without regard to case (ASCII letters) in its folder, so "q0", "Q0" and "q0" all find the file
// "Q0" that an author copied in. Used by the bitmap files of the catalogue and the resource library search.
//
// Any thread (reads the file system only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The path of an existing regular file for `name`: `name` itself when it is one, else the first entry of its
// folder (the current directory for a bare name) whose file name equals the last part of `name` without
// regard to case and which is a regular file. Empty when there is none. Only the last part is matched so;
// the folders must be spelt exactly.
std::string ResolveFileName(const std::string& name);

// Reads a whole regular file of exactly this path into `bytes`; false when it is missing, not a regular file,
// unreadable or larger than `maxBytes` (`bytes` is then empty).
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes);

// The last part of a path: what follows its last '/', or the whole path without one.
std::string FileNameOf(const std::string& path);

// ASCII case-insensitive equality (the game's names are ASCII).
bool EqualIgnoringCase(const std::string& a, const std::string& b);
std::string LowerAscii(std::string text);

}  // namespace platform
