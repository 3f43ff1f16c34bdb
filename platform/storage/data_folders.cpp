// The data search path and the player's copies of installed files (see data_folders.h).
#include "platform/storage/data_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/storage/atomic_file.h"
#include "platform/storage/file_names.h"

#ifndef TDR_DATA_FROM_PROGRAM
// Taken relative to the program's folder unless it begins with '/'. A build may define its own
// value, since this default applies only when none is set.
#define TDR_DATA_FROM_PROGRAM "../share/games/tundrop"
#endif

namespace platform {

namespace {

// Far above any set or data file the game has; a copy of anything larger is refused.
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;

std::string WithSlash(std::string folder)
{
    // An empty folder stays empty, so an unknown folder is not turned into "/", the root, and
    // callers can still test for it.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool Absolute(const char* text) { return text != nullptr && text[0] == '/'; }

// "/a/b/../c/" -> "/a/c/": folders are compared and shown without detours.
std::string Normal(const std::string& folder)
{
    return WithSlash(std::filesystem::path(folder).lexically_normal().string());
}

// Appends at the end, so the order of the calls is the search order. An empty path, such as a data
// home that could not be worked out, adds nothing.
void Add(std::vector<DataFolder>* folders, const std::string& path, bool playerOwned)
{
    if (path.empty()) return;
    std::string normal = Normal(path);
    for (const DataFolder& folder : *folders)
        if (folder.path == normal) return;  // the first place a folder is named decides its rank and kind
    folders->push_back({normal, playerOwned});
}

// A relative XDG_DATA_HOME counts as unset and HOME is tried next: "/x" gives "/x/tundrop/", while
// "x" with HOME "/home/u" gives "/home/u/.local/share/tundrop/". With neither absolute the result
// is empty.
std::string DataHomeOf(const char* xdgDataHome, const char* home)
{
    if (Absolute(xdgDataHome)) return WithSlash(xdgDataHome) + "tundrop/";
    if (Absolute(home)) return WithSlash(home) + ".local/share/tundrop/";
    return {};
}

// The folder a file lies in, links followed, for comparing with the folders of the search path.
std::filesystem::path CanonicalFolder(const std::string& folder)
{
    std::error_code error;
    // weakly_canonical resolves links in the part of the path that exists and tidies the rest by
    // its text, so a folder not yet created can still be compared.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    if (error) return std::filesystem::path(folder).lexically_normal();
    return canonical;
}

bool SameFolder(const std::filesystem::path& a, const std::string& folder)
{
    std::filesystem::path b = CanonicalFolder(folder);
    // weakly_canonical keeps a trailing separator when it was given; compare without it.
    auto strip = [](std::filesystem::path p) {
        std::string text = p.string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        return text;
    };
    // Both sides lose their trailing slashes, but a lone "/" keeps its own, so the root does not
    // become an empty text.
    return strip(a) == strip(b);
}

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

}  // namespace

// Add keeps the first naming of a folder, so the player's folders must go in before installed ones
// that may repeat them. With HOME "/home/u" and "/home/u/.local/share" also in XDG_DATA_DIRS, the
// second naming is dropped and the folder stays the player's.
std::vector<DataFolder> BuildDataFolders(const DataFolderSources& sources)
{
    std::vector<DataFolder> folders;
    std::string program = WithSlash(sources.programFolder);
    if (!program.empty() && sources.programFolderWritable) Add(&folders, program, true);
    Add(&folders, DataHomeOf(sources.xdgDataHome, sources.home), true);
    if (!program.empty() && !sources.programFolderWritable) Add(&folders, program, false);
    if (!program.empty() && !sources.installedFromProgram.empty()) {
        const std::string& relative = sources.installedFromProgram;
        // Add normalises the joined path: "/usr/games/" with "../share/games/tundrop" becomes
        // "/usr/share/games/tundrop/".
        Add(&folders, relative[0] == '/' ? relative : program + relative, false);
    }

    std::string dirs = sources.xdgDataDirs != nullptr && sources.xdgDataDirs[0] != '\0' ? sources.xdgDataDirs
                                                                                        : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // "/a:b:" yields "/a", then "b", which is skipped as relative, then an empty last entry: start
    // may equal the size there, and substr still accepts that position.
    while (start <= dirs.size()) {
        std::size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && dir[0] == '/') {
            Add(&folders, WithSlash(dir) + "games/tundrop/", false);
            Add(&folders, WithSlash(dir) + "tundrop/", false);
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return folders;
}

std::string ProgramFolder()
{
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    // readlink writes no terminating zero, so the returned length decides where the path ends.
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

// Nothing is kept between calls: the environment and the program folder's write permission are
// read afresh each time.
std::vector<DataFolder> DataFolders()
{
    DataFolderSources sources;
    sources.programFolder = ProgramFolder();
    sources.programFolderWritable =
        !sources.programFolder.empty() && ::access(sources.programFolder.c_str(), W_OK) == 0;
    sources.installedFromProgram = TDR_DATA_FROM_PROGRAM;
    sources.xdgDataHome = std::getenv("XDG_DATA_HOME");
    sources.home = std::getenv("HOME");
    sources.xdgDataDirs = std::getenv("XDG_DATA_DIRS");
    return BuildDataFolders(sources);
}

std::vector<std::string> DataSearchPath()
{
    std::vector<std::string> paths;
    for (const DataFolder& folder : DataFolders()) paths.push_back(folder.path);
    return paths;
}

std::string PlayerDataFolder() { return DataHomeOf(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::string FindDataFile(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos) return {};
    for (const DataFolder& folder : DataFolders()) {
        // The folder's rank outweighs the spelling: a name differing only in case in an earlier
        // folder is taken before an exact match in a later one.
        std::string found = ResolveFileName(folder.path + name);
        if (!found.empty()) return found;
    }
    return {};
}

bool IsInstalledDataFile(const std::string& path)
{
    if (path.empty()) return false;
    // Only the folder's links are followed. A file that is itself a link is judged by the folder
    // it is named in, not by where it points.
    std::filesystem::path folder = CanonicalFolder(FolderOf(path));
    std::vector<DataFolder> folders = DataFolders();
    // A folder named both ways (the data home also listed in XDG_DATA_DIRS) is the player's.
    for (const DataFolder& candidate : folders)
        if (candidate.playerOwned && SameFolder(folder, candidate.path)) return false;
    for (const DataFolder& candidate : folders)
        if (!candidate.playerOwned && SameFolder(folder, candidate.path)) return true;
    return false;
}

std::string PlayerPathFor(const std::string& path)
{
    if (!IsInstalledDataFile(path)) return path;
    std::string home = PlayerDataFolder();
    std::string name = FileNameOf(path);
    // A path ending in '/' has no file name, and without this test the player's folder itself
    // would be returned as the target.
    if (home.empty() || name.empty()) return {};
    return home + name;
}

std::string PathForWriting(const std::string& path, std::string* error)
{
    std::string target = PlayerPathFor(path);
    if (target.empty()) {
        if (error != nullptr) *error = "there is no folder for the player's files (neither XDG_DATA_HOME nor HOME)";
        return {};
    }
    // An unchanged path is written in place, so no folder is made and nothing is copied. Past this
    // point the target is in the player's data folder.
    if (target == path) return target;

    std::error_code fsError;
    std::string home = FolderOf(target);
    // Folders that already exist are no error here, so later writes pass through as well.
    std::filesystem::create_directories(home, fsError);
    if (fsError) {
        if (error != nullptr) *error = home + ": " + fsError.message();
        return {};
    }
    // A copy already there is the player's, from an earlier write: it is kept, never replaced.
    if (std::filesystem::symlink_status(target, fsError).type() != std::filesystem::file_type::not_found) return target;
    // An installed file that is not there (a new set named in an installed folder) needs no copy.
    std::string source = ResolveFileName(path);
    // The caller then creates the file in the player's folder, which now exists.
    if (source.empty()) return target;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(source, kMaxCopyBytes, &bytes)) {
        if (error != nullptr) *error = source + ": " + WhyUnreadable(source, static_cast<long long>(kMaxCopyBytes));
        return {};
    }
    // Zero means the copy was made; any other value is turned into text for the caller's message.
    int failed = ReplaceFileContents(target, std::string(bytes.begin(), bytes.end()), 0644);
    if (failed != 0) {
        if (error != nullptr) *error = target + ": " + DescribeError(failed);
        return {};
    }
    return target;
}

}  // namespace platform
