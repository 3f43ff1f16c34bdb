// Fuzz target: a per-user registry hive file of any content. The registry reads every line of it that
// parses (keeping a damaged file aside), and every operation on it must then work without a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/registry.h"
#include "tests/fuzz/driver/fuzz_folder.h"

namespace {

using namespace platform;

// Walks every key below `key`, reading each value, to the depth the hive has (bounded).
void Walk(RegistryKey key, int depth)
{
    for (std::uint32_t i = 0; i < 64; ++i) {
        char name[64];
        std::uint32_t size = sizeof name;
        if (EnumerateRegistryValue(key, i, name, &size) != kRegistryOk) break;
        std::uint32_t type = 0;
        std::uint8_t data[32];
        std::uint32_t dataSize = sizeof data;
        QueryRegistryValue(key, name, &type, data, &dataSize);
    }
    if (depth > 8) return;
    for (std::uint32_t i = 0; i < 64; ++i) {
        char name[64];
        std::uint32_t size = sizeof name;
        if (EnumerateRegistrySubkey(key, i, name, &size) != kRegistryOk) break;
        RegistryKey child = 0;
        if (OpenRegistryKey(key, name, &child) == kRegistryOk) {
            Walk(child, depth + 1);
            CloseRegistryKey(child);
        }
    }
}

// The configuration folder of the hive: the process's scratch folder, on a memory file system.
std::filesystem::path ConfigDir()
{
    static const std::filesystem::path dir = [] {
        std::filesystem::path made = fuzzing::FuzzFolder("registry");
        setenv("XDG_CONFIG_HOME", made.c_str(), 1);
        return made;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::filesystem::path dir = ConfigDir() / "tundrop";
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir, error);
    {
        std::ofstream out(dir / "registry-user.reg", std::ios::binary);
        if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Walk(kRegistryCurrentUser, 0);
    RegistryKey key = 0;
    if (CreateRegistryKey(kRegistryCurrentUser, "Software\\Fuzz", &key, nullptr) == kRegistryOk) {
        SetRegistryString(key, "Value", "text \"with\" \\ and\nlines");
        SetRegistryDword(key, "Number", 42);
        std::string text;
        if (QueryRegistryString(key, "Value", &text) != kRegistryOk || text != "text \"with\" \\ and\nlines")
            std::abort();
        CloseRegistryKey(key);
        DeleteRegistryKey(kRegistryCurrentUser, "Software\\Fuzz");
    }
    Walk(kRegistryCurrentUser, 0);
    return 0;
}
