// A private scratch folder for fuzz targets whose reader works on files: made once per process, removed at
// exit, so parallel fuzz processes and test runs never meet.
//
// It lives on a memory file system when there is one (the temporary folder when that is tmpfs, else
// /dev/shm): the readers replace files atomically with fsync, which on a disk holds a target to some tens
// of runs a second. A target that crashes cannot run its exit handlers, so a fatal signal removes the
// folder before the fuzzer's own handler runs, and every new folder first sweeps away the folders of
// processes that are gone (each folder's name carries its process id).
#pragma once

#include <signal.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace fuzzing {

namespace detail {

constexpr long kTmpfsMagic = 0x01021994;

inline bool OnMemory(const std::filesystem::path& dir)
{
    struct statfs info {};
    return ::statfs(dir.c_str(), &info) == 0 && static_cast<long>(info.f_type) == kTmpfsMagic &&
           ::access(dir.c_str(), W_OK | X_OK) == 0;
}

inline std::filesystem::path ScratchRoot()
{
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    if (OnMemory(temp)) return temp;
    if (OnMemory("/dev/shm")) return "/dev/shm";
    return temp;
}

// Removes tdr-fuzz-*-PID-* folders whose process no longer exists.
inline void SweepDeadFolders(const std::filesystem::path& root)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("tdr-fuzz-", 0) != 0 || !entry.is_directory(error)) continue;
        std::size_t last = name.rfind('-');
        std::size_t before = last == std::string::npos || last == 0 ? std::string::npos : name.rfind('-', last - 1);
        if (before == std::string::npos) continue;
        std::string pid = name.substr(before + 1, last - before - 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (::kill(static_cast<pid_t>(std::atol(pid.c_str())), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

inline std::string& Folders()
{
    static std::string folders;  // every folder of this process, separated by NUL
    return folders;
}

inline void RemoveFolders()
{
    const std::string& folders = Folders();
    std::error_code error;
    for (std::size_t at = 0; at < folders.size();) {
        std::string folder(folders.c_str() + at);
        std::filesystem::remove_all(folder, error);
        at += folder.size() + 1;
    }
}

inline struct sigaction& Previous(int signal)
{
    static struct sigaction previous[65];
    return previous[signal];
}

// Removes the folders, then hands the signal to whoever had it before (the fuzzer writes its crash file).
inline void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    RemoveFolders();
    struct sigaction& previous = Previous(signal);
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

inline void CleanUpOnCrash()
{
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, &Previous(signal));
    }
}

}  // namespace detail

inline std::string MakeFuzzFolder(const char* label)
{
    std::filesystem::path root = detail::ScratchRoot();
    if (detail::Folders().empty()) {
        detail::SweepDeadFolders(root);
        detail::CleanUpOnCrash();
        std::atexit(detail::RemoveFolders);
    }
    std::random_device device;
    std::filesystem::path dir =
        root / (std::string("tdr-fuzz-") + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(dir);
    detail::Folders() += dir.string();
    detail::Folders() += '\0';
    return dir.string();
}

// The scratch folder of `label`, made on the first call.
inline const std::string& FuzzFolder(const char* label)
{
    static const std::string folder = MakeFuzzFolder(label);
    return folder;
}

}  // namespace fuzzing
