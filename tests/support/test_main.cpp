// The main of every test program. Before any test runs, the process is made headless and private:
// SDL's dummy video and audio drivers, and XDG configuration, runtime and data directories of its own, so
// that tests never touch the user's settings or files and parallel test processes never meet (CTest runs
// every test case in a process of its own). The game finds this build's game directory as an installed
// game's data, through the data search path: XDG_DATA_DIRS names only a private folder whose "tundrop"
// is a link to it, so neither the machine's installed data nor the current directory is ever used, and a
// set the game writes goes to its copy in the private data home, never into the game directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace testing_support {

namespace {
std::filesystem::path g_tempRoot;
}

std::filesystem::path TempRoot() { return g_tempRoot; }

}  // namespace testing_support

int main(int argc, char** argv)
{
    std::random_device device;
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("tdr-test-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "runtime");
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "share");
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(TDR_GAMEDIR, root / "share" / "tundrop");
    testing_support::g_tempRoot = root;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "share").c_str(), 1);

    testing::InitGoogleMock(&argc, argv);
    int result = RUN_ALL_TESTS();

    std::error_code error;
    std::filesystem::remove_all(root, error);
    return result;
}
