// Fuzz target: the reader of version-1 level sets and their conversion. Whatever the old file holds, the
// converted set must read back within the board's 10 x 40 cells and the records' capacities, and the
// checks of tdrtool must run over it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/validate.h"
#include "game/levels/version1.h"
#include "platform/storage/profile.h"
#include "tests/fuzz/driver/fuzz_folder.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "version-1 fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::FuzzFolder("version1") + "/converted.tdr";
    std::error_code error;
    std::filesystem::remove(path, error);
    platform::ClearProfileCache();

    levels::ParseVersion1Set(reinterpret_cast<const char*>(data), size, &levels::Version1);
    for (const auto& level : levels::Version1.rows)
        for (const auto& round : level)
            for (const auto& row : round) Check(std::strlen(row) <= 19, "a kept row is at most 19 characters");

    levels::Layout = levels::RoundLayout{};
    levels::SetText(levels::Set.path, levels::kPathLength, path.c_str());
    levels::WriteConvertedSet();
    for (int level = 1; level <= levels::kLevels; ++level) {
        for (int round = 1; round <= levels::kRoundsPerLevel; ++round) {
            levels::RoundLayout layout;
            levels::RoundReadNotes notes;
            levels::ReadRound(path.c_str(), level, round, &layout, &notes);
            Check(notes.ballStarts >= 0 && notes.ballStarts <= levels::kMaxBallStarts, "ball starts written");
            Check(notes.birdCount >= 0 && notes.birdCount <= levels::kMaxBirds, "birds written");
            for (int row = 0; row < levels::kRows; ++row)
                Check(notes.lineLength[row] == levels::kColumns && std::strlen(layout.lines[row]) == 40, "40 cells");
        }
    }
    (void)levels::CheckSet(path.c_str());
    return 0;
}
