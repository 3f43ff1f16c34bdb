// Small helpers shared by the test programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh empty directory under the test process's private temporary root; removed at process exit.
std::filesystem::path MakeTempDir(const std::string& label);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void WriteFileText(const std::filesystem::path& path, const std::string& text);
std::string ReadFileText(const std::filesystem::path& path);

// The game directory of this build (generated archives, songs, default set), and the source tree.
std::filesystem::path GameDir();
std::filesystem::path SourceDir();

// The player's data folder of this test process ($XDG_DATA_HOME/tundrop), created. The data search path
// finds what is put there before the game directory's files (which it finds as installed data).
std::filesystem::path PlayerDataDir();

// Runs a scope with an environment variable set to `value` (null: unset) and puts it back at its end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Runs a scope in another current directory and goes back at its end.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace testing_support
