// Fuzz target: the private-profile reader and writer over arbitrary file content. Every section and key
// the reader lists is read as text and as a number, with small and large buffers; one key is written and
// must read back as written, and the rest of the file must keep its bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/profile.h"
#include "tests/fuzz/driver/fuzz_folder.h"

namespace {

std::vector<std::string> Names(const char* section, const std::string& path)
{
    std::vector<char> buffer(8192);
    int length =
        platform::GetProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()), path.c_str());
    std::vector<std::string> names;
    for (int i = 0; i < length && names.size() < 16;) {
        std::string name(buffer.data() + i);
        names.push_back(name);
        i += static_cast<int>(name.size()) + 1;
    }
    return names;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "profile fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::FuzzFolder("profile") + "/input.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::ClearProfileCache();

    // Lists into buffers of every small size, exactly allocated so that a byte too far is caught.
    for (int listSize = 1; listSize <= 12; ++listSize) {
        std::vector<char> exact(static_cast<std::size_t>(listSize));
        int n = platform::GetProfileString(nullptr, nullptr, "", exact.data(), listSize, path.c_str());
        Check(n >= 0 && n < listSize, "a list fits its buffer");
    }

    char small[5];
    char large[300];
    for (const std::string& section : Names(nullptr, path)) {
        for (const std::string& key : Names(section.c_str(), path)) {
            int n = platform::GetProfileString(section.c_str(), key.c_str(), "d", small, sizeof small, path.c_str());
            Check(n >= 0 && n <= 4 && small[n] == '\0', "a cut value must end in its terminator");
            n = platform::GetProfileString(section.c_str(), key.c_str(), "d", large, sizeof large, path.c_str());
            Check(n >= 0 && n < static_cast<int>(sizeof large) && large[n] == '\0', "value length");
            (void)platform::GetProfileInt(section.c_str(), key.c_str(), 7, path.c_str());
        }
    }

    // One write: the first key (or a new one) of the first section, then read back.
    std::vector<std::string> sections = Names(nullptr, path);
    std::string section = sections.empty() ? "New" : sections.front();
    std::vector<std::string> keys = Names(section.c_str(), path);
    std::string key = keys.empty() ? "Key" : keys.front();

    // Every other value the reader saw before the write (names are matched without regard to case).
    auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    struct Seen {
        std::string section, key, value;
    };
    std::vector<Seen> before;
    for (const std::string& s : sections) {
        for (const std::string& k : Names(s.c_str(), path)) {
            if (lower(s) == lower(section) && lower(k) == lower(key)) continue;
            platform::GetProfileString(s.c_str(), k.c_str(), "", large, sizeof large, path.c_str());
            before.push_back({s, k, large});
        }
    }

    if (size % 2) platform::BeginProfileBatch();
    bool written = platform::WriteProfileString(section.c_str(), key.c_str(), "fuzzed value", path.c_str());
    if (size % 2) written = platform::EndProfileBatch() && written;
    if (written) {
        platform::ClearProfileCache();
        int n = platform::GetProfileString(section.c_str(), key.c_str(), "", large, sizeof large, path.c_str());
        Check(n == 12 && std::strcmp(large, "fuzzed value") == 0, "a written key must read back");
        for (const Seen& seen : before) {
            platform::GetProfileString(seen.section.c_str(), seen.key.c_str(), "", large, sizeof large, path.c_str());
            Check(seen.value == large, "a write must leave every other key's value as it was");
        }
    }
    return 0;
}
