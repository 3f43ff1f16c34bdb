// Case-insensitive file names and whole-file reads for the readers of outside files.
#include "platform/storage/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform {

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string FileNameOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ResolveFileName(const std::string& name)
{
    if (name.empty()) return {};
    if (IsRegularFile(name)) return name;

    std::string folder;
    std::string leaf = name;
    std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        folder = name.substr(0, slash + 1);
        leaf = name.substr(slash + 1);
    }
    if (leaf.empty() || leaf == "." || leaf == "..") return {};

    std::error_code error;
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder),
                                           error);
    if (error) return {};
    // Directory order is arbitrary; take the smallest matching name so that the choice is repeatable.
    std::string best;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::string entry = it->path().filename().string();
        if (!EqualIgnoringCase(entry, leaf)) continue;
        std::string candidate = folder + entry;
        if (!IsRegularFile(candidate)) continue;
        if (best.empty() || candidate < best) best = candidate;
    }
    return best;
}

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes)
{
    bytes->clear();
    // O_NONBLOCK: a FIFO or device under a picture's name must not hang the game; regular files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    bytes->resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
        ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // A file that shrank while being read is taken as far as it was read.
    bytes->resize(done);
    return true;
}

}  // namespace platform
