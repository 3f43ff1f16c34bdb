/*
 * Gives tests folders of their own, whole-file reads and writes, and guards for process-wide
 * state. The temporary folders hang from the root that main sets before the tests run, so
 * MakeTempDir must not be called from a static initialiser. The environment and the current
 * directory belong to the whole process, so guards over the same one must end in reverse order of
 * their making.
 */
#include "tests/support/test_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

std::filesystem::path TempRoot();  // defined in test_main.cpp

std::filesystem::path MakeTempDir(const std::string& label)
{
    static std::atomic<int> counter{0};
    // One counter serves all labels: "help" then "helpdir" give help-0 and helpdir-1.
    std::filesystem::path dir = TempRoot() / (label + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as empty, just like a file of no bytes.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::path GameDir() { return TDR_GAMEDIR; }
std::filesystem::path SourceDir() { return TDR_SOURCE_DIR; }

std::filesystem::path PlayerDataDir()
{
    const char* home = std::getenv("XDG_DATA_HOME");
    // Without the variable, this falls back to the same folder that main names in it.
    std::filesystem::path dir = std::filesystem::path(home != nullptr ? home : TempRoot() / "data") / "tundrop";
    std::filesystem::create_directories(dir);
    return dir;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // Copied before the change, since setenv may invalidate the pointer. An empty optional means
    // the variable was unset, which differs from set to "".
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path())
{
    // Throws if `dir` cannot be entered; the old directory then still holds, and no destructor is
    // needed.
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    // The error_code form keeps a failed return from throwing out of the destructor.
    std::error_code error;
    std::filesystem::current_path(previous_, error);
}

}  // namespace testing_support
