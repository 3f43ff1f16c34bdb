// Plain file-system questions and the few operations the game needs beyond its stored formats: reading a
// file as a stream, making folders, telling whether a path exists or two paths name one file.
//
// Any thread (the file system only).
#pragma once

#include <istream>
#include <memory>
#include <string>

namespace platform {

// A stream over the file of exactly this path, opened for binary reading; null when it cannot be opened.
std::unique_ptr<std::istream> OpenFileStream(const std::string& path);

// Makes `folder` and its missing parents; true when it is a folder afterwards. `error` (may be null) gets
// why not.
bool MakeFolders(const std::string& folder, std::string* error);

// True when something (a file, a folder, a link) is at `path`.
bool PathExists(const std::string& path);

// True when both paths are spelt the same or name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform
