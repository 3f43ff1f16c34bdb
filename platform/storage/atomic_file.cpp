// Atomic replacement of the player's files; see atomic_file.h.
#include "platform/storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Splits at the last slash: "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the
// result can always be passed to opendir, stat or open.
std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the target's folder because rename cannot cross file systems: "saves/a.dat" gives
// "saves/.a.dat.tmp-". The part after the folder must stay equal to the stem in
// RemoveStaleTemporaryFiles, or leftovers are no longer found.
std::string TemporaryPrefix(const std::string& target)
{
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + "." + BaseOf(target) + ".tmp-";
}

// write may take fewer bytes than asked, so this loops until all are taken. On false, errno holds
// the reason, which ReplaceFileContents reads.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so one is supplied here; otherwise the caller
            // would report a stale value.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// mkstemp's six characters: letters and digits.
bool IsTemporarySuffix(const char* suffix)
{
    if (std::strlen(suffix) != 6) return false;
    for (const char* p = suffix; *p; ++p) {
        char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

std::string ResolveWriteTarget(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it. A path that does not exist is
    // returned unchanged, which lets a new file be created there.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        // A link to a file that does not exist yet may still be written: its target's folder must exist.
        std::vector<char> link(PATH_MAX + 1);
        ssize_t length = ::readlink(path.c_str(), link.data(), PATH_MAX);
        if (length <= 0) return {};
        // readlink adds no terminating zero, so the string is built from the returned length.
        std::string target(link.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds it: "saves/a" pointing to "b/c" gives
        // "saves/b/c".
        if (target[0] != '/') target = FolderOf(path) + "/" + target;
        struct stat again {};
        if (::lstat(target.c_str(), &again) == 0) return {};  // a loop, or a link to a link that dangles
        struct stat folder {};
        if (::stat(FolderOf(target).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return {};
        return target;
    }
    std::string target = resolved;
    std::free(resolved);
    return target;
}

void RemoveStaleTemporaryFiles(const std::string& target)
{
    std::string folder = FolderOf(target);
    std::string stem = "." + BaseOf(target) + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, stem.c_str(), stem.size()) != 0) continue;
        if (!IsTemporarySuffix(entry->d_name + stem.size())) continue;
        std::string name = folder + "/" + entry->d_name;
        // O_NONBLOCK keeps a FIFO with a matching name from hanging the open, and O_NOFOLLOW makes
        // a symbolic link fail here instead of locking the file it points at.
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat info {};
        // A lock we can take means its writer is gone (locks end with their process).
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(name.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

namespace {

std::atomic<int> g_fullDiskWrites{0};  // tests: writes still to fail as on a full disk

// Takes one of the writes a test asked to fail.
bool TakeFullDiskWrite()
{
    int left = g_fullDiskWrites.load();
    // A failed exchange reloads left, so the loop tests the current count again. Two threads
    // cannot take the same failure, and the count never drops below zero.
    while (left > 0 && !g_fullDiskWrites.compare_exchange_weak(left, left - 1)) {}
    return left > 0;
}

}  // namespace

void SetFullDiskForTest(int writes) { g_fullDiskWrites.store(writes > 0 ? writes : 0); }

int ReplaceFileContents(const std::string& path, const std::string& bytes, unsigned newFileMode, bool simulateFullDisk)
{
    std::string target = ResolveWriteTarget(path);
    if (target.empty()) return ENOENT;
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return EISDIR;
    if (exists && !S_ISREG(old.st_mode)) return EINVAL;
    // rename needs write permission on the folder, not on the file, so without this test a
    // read-only file would be replaced.
    if (exists && (old.st_mode & 0222) == 0) return EACCES;
    RemoveStaleTemporaryFiles(target);

    std::string pattern = TemporaryPrefix(target) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = -1;
    // Locked at once; a cleaner that came between mkstemp and the lock removed it, so make another.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // mkstemp overwrites the X characters with the name it chose, so each attempt needs the
        // pattern restored. The terminating zero behind it stays in place.
        std::copy(pattern.begin(), pattern.end(), name.begin());
        fd = ::mkstemp(name.data());
        if (fd < 0) return errno;
        struct stat mine {
        }, named{};
        // Device and inode are compared because the name may have been removed, or taken by
        // another file, before the lock was obtained. Only a match proves that the locked file is
        // the one rename will move.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::stat(name.data(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            break;
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) return EAGAIN;
    ::fchmod(fd, exists ? (old.st_mode & 07777) : static_cast<mode_t>(newFileMode));
    bool ok;
    int error = 0;
    // simulateFullDisk is tested first, so a call that sets it does not use up one of the counted
    // failures. Half is rounded down: 5 bytes write 2.
    if (simulateFullDisk || TakeFullDiskWrite()) {
        WriteAll(fd, bytes.data(), bytes.size() / 2);
        ok = false;
        error = ENOSPC;
    } else {
        // The flush must come before the rename, or a crash could leave the target's name on
        // content that never reached the disk.
        ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
        // errno is saved at once, before the unlink and close below can change it.
        if (!ok) error = errno;
    }
    if (ok && ::rename(name.data(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) ::unlink(name.data());
    if (::close(fd) != 0 && ok) {
        // The rename is done and the data was flushed before it; a late close error changes nothing.
    }
    // EIO stands in for a missing error number, so a failure is never returned as 0, which means
    // success.
    if (!ok) return error != 0 ? error : EIO;
    // The new file is already in place here, so failing to open or flush the folder does not turn
    // the result into an error.
    int dirFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

// Each fixed phrase is worded to follow the name of a file, which the caller supplies.
std::string DescribeError(int error)
{
    switch (error) {
    case ENOENT: return "it does not exist";
    case EISDIR: return "it is a folder";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC: return "the disk is full";
    case EROFS: return "the file system is read-only";
    case ENOTDIR: return "a part of its path is not a folder";
    case EDQUOT: return "the disk quota is used up";
    default: return std::strerror(error);
    }
}

std::string WhyUnreadable(const std::string& path, long long maxBytes)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return DescribeError(errno);
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return "it is not a regular file";
    // A file of exactly maxBytes passes. The limit is shown in whole MiB, so 33554432 reads as 32.
    if (info.st_size > maxBytes) {
        long long mib = maxBytes / (1024 * 1024);
        return "it is larger than " + std::to_string(mib) + " MiB";
    }
    // Opening the file tests the real permissions, which the mode bits alone do not settle.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return DescribeError(errno);
    ::close(fd);
    return {};
}

std::string WhyUnwritable(const std::string& path)
{
    std::string target = ResolveWriteTarget(path);
    if (target.empty()) return "it is a link that leads nowhere";
    struct stat info {};
    // A failing stat is no obstacle, since the file may be new; the folder checks below then
    // decide.
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return "it is a folder";
        if (!S_ISREG(info.st_mode)) return "it is not a regular file";
        if ((info.st_mode & 0222) == 0) return "it is read-only";
    }
    std::string folder = FolderOf(target);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return "its folder " + folder + " does not exist";
    if (!S_ISDIR(dir.st_mode)) return folder + " is not a folder";
    // The folder must allow both writing and searching, because the temporary file is created and
    // renamed inside it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "its folder " + folder + " is not writable";
    return {};
}

}  // namespace platform
