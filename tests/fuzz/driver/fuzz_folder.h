// A private scratch folder for fuzz targets whose reader works on files: made once per process under the
// temporary directory, removed at exit, so parallel fuzz processes and test runs never meet.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fuzzing {

inline const std::string& FuzzFolder(const char* label)
{
    static const std::string folder = [label] {
        std::random_device device;
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    (std::string("tdr-fuzz-") + label + "-" + std::to_string(device()) +
                                     std::to_string(device()));
        std::filesystem::create_directories(dir);
        static std::string removed = dir.string();
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(removed, error);
        });
        return dir.string();
    }();
    return folder;
}

}  // namespace fuzzing
