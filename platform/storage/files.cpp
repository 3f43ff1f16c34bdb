/*
 * Small wrappers over the standard streams and std::filesystem. The file-system calls take an
 * error_code, so a failure comes back as null or false instead of an exception.
 */
#include "platform/storage/files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

std::unique_ptr<std::istream> OpenFileStream(const std::string& path)
{
    if (path.empty()) return nullptr;
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!file->is_open()) return nullptr;
    return file;
}

bool MakeFolders(const std::string& folder, std::string* error)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (!failure && std::filesystem::is_directory(folder, failure)) return true;
    if (error != nullptr) *error = failure ? failure.message() : std::string();
    return false;
}

bool PathExists(const std::string& path)
{
    std::error_code failure;
    return std::filesystem::exists(path, failure);
}

bool SameFile(const std::string& a, const std::string& b)
{
    // Equal spellings match even when no such file exists; equivalent needs existing files and
    // reports an error otherwise, which counts as different.
    if (a == b) return true;
    std::error_code failure;
    bool same = std::filesystem::equivalent(a, b, failure);
    return !failure && same;
}

}  // namespace platform
