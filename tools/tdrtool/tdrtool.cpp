// tdrtool: a command line tool for authors of level sets (.tdr files).
//
//   tdrtool validate SET             every problem of every round, one line each; exit status 1 when any
//   tdrtool dump SET [LEVEL ROUND]   the header and the rounds (or one round) as text
//   tdrtool convert OLD NEW          a version-1 set converted into a new set file
//   tdrtool new SET                  a blank set, as "New Set of Levels" writes it
//   tdrtool render SET LEVEL ROUND OUT.png
//                                    the round as the game shows it at its start, drawn headless by the
//                                    game's own board drawing
//
// Exit status: 0 success, 1 problems found (validate), 2 wrong use or a file that cannot be read or written.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board/geometry.h"
#include "game/board/setup.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/validate.h"
#include "game/levels/version1.h"
#include "game/settings/settings.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/file_names.h"
#include "platform/storage/libraries.h"
#include "platform/storage/profile.h"
#include "platform/system/clock.h"
#include "platform/video/png.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

namespace {

constexpr const char* kUsage =
    "Usage: tdrtool COMMAND ARGUMENTS\n"
    "Tools for authors of Tundrop level sets (.tdr files).\n"
    "\n"
    "Commands:\n"
    "  validate SET            check every round as the game will: start cells, snow-ball starts,\n"
    "                          the lattice of places (column + row odd), birds perched on empty cells\n"
    "                          and landing on tessels, counts within capacity, every tessel reachable;\n"
    "                          prints one line per problem and exits with status 1 when there is any;\n"
    "                          warns (\"warning:\", status 0) of tessels and perches under the status\n"
    "                          corners (TARGET, SCORE, score digits, lives) in the view at the start\n"
    "  dump SET [LEVEL ROUND]  print the header and every round (or the one round) as text\n"
    "  convert OLD NEW         convert a set of the game's first version into a new set file NEW\n"
    "  new SET                 write a blank set of 32 empty rounds, as \"New Set of Levels\" does\n"
    "  render SET LEVEL ROUND OUT.png\n"
    "                          draw the round as the game shows it at its start (the board assembled,\n"
    "                          its background and colours, Nibbet on his start) into a PNG picture of\n"
    "                          640 x 480; a round that must scroll is drawn around Nibbet, as it scrolls\n"
    "\n"
    "Options:\n"
    "  --force                 convert and new: replace NEW or SET when it exists\n"
    "  --pictures ARCHIVE      render: the graphics library (default: TDRgr95.zip of the game\n"
    "                          directory beside tdrtool, or the installed one)\n"
    "  --help                  show this text\n"
    "\n"
    "Exit status: 0 done (warnings only included), 1 problems found, 2 wrong use or a file that cannot be read or "
    "written.\n";

int Usage(const char* problem)
{
    if (problem) std::fprintf(stderr, "tdrtool: %s\n\n", problem);
    std::fputs(kUsage, problem ? stderr : stdout);
    return problem ? 2 : 0;
}

// The full path of a set file, as the game holds it (at most 260 characters). False when too long.
bool FullPath(const std::string& name, std::string* out)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(name, error);
    *out = error ? name : path.lexically_normal().string();
    if (out->size() > static_cast<std::size_t>(levels::kPathLength)) {
        std::fprintf(stderr, "tdrtool: the path %s is longer than 260 characters\n", out->c_str());
        return false;
    }
    return true;
}

// A set file that can be read whole; otherwise says why not (a set over the size limit would read as empty).
bool Readable(const std::string& path, long long limit = platform::kProfileMaxFileBytes)
{
    std::string why = platform::WhyUnreadable(path, limit);
    if (why.empty()) return true;
    std::fprintf(stderr, "tdrtool: cannot read %s: %s\n", path.c_str(), why.c_str());
    return false;
}

int Validate(const std::string& name)
{
    std::string path;
    if (!FullPath(name, &path) || !Readable(path)) return 2;
    std::vector<levels::SetProblem> problems = levels::CheckSet(path.c_str());
    int errors = 0;
    for (const levels::SetProblem& problem : problems) {
        std::printf("%s: %s\n", name.c_str(), levels::FormatProblem(problem).c_str());
        if (!problem.warning) ++errors;
    }
    if (problems.empty()) {
        std::printf("%s: no problems in 32 rounds\n", name.c_str());
        return 0;
    }
    // Warnings are looks a set may keep on purpose: they do not fail the check.
    if (errors == 0) std::printf("%s: no problems in 32 rounds, %zu warning(s)\n", name.c_str(), problems.size());
    return errors == 0 ? 0 : 1;
}

void PrintCell(const char* label, levels::Cell cell)
{
    if (cell.x == 0 && cell.y == 0)
        std::printf("  %s: not placed\n", label);
    else
        std::printf("  %s: (%d, %d)\n", label, cell.x, cell.y);
}

void DumpRound(const char* path, int level, int round)
{
    levels::RoundLayout layout;
    levels::RoundReadNotes notes;
    levels::ReadRound(path, level, round, &layout, &notes);
    std::printf("\n[Level%dRound%d]\n", level, round);
    std::printf("  TesselShape %d, Background %d, BackgroundColor %d\n", layout.tesselShape, layout.background,
                layout.backgroundColor);
    if (layout.mustScroll != 0) std::printf("  MustScroll: %c (its own)\n", layout.mustScroll);
    PrintCell("Nibbet", layout.startNibbet);
    PrintCell("Left Icy", layout.leftIcyStart);
    PrintCell("Right Icy", layout.rightIcyStart);
    std::printf("  Snow-ball starts: %d", layout.ballStarts);
    for (int n = 1; n <= layout.ballStarts; ++n)
        std::printf(" %d:(%d, %d)", n, layout.ballStart[n - 1].x, layout.ballStart[n - 1].y);
    std::printf("\n  Birds: %d\n", layout.birdCount);
    for (int n = 1; n <= layout.birdCount; ++n) {
        const levels::BirdPlacement& bird = layout.birds[n - 1];
        char type = bird.kind >= 32 && bird.kind < 127 ? bird.kind : '?';
        std::printf("    %d: %c %s perch (%d, %d), lands on (%d, %d)\n", n, type,
                    bird.kind == 'R' ? "Birdy  " : "Birdway", bird.perch.x, bird.perch.y, bird.landing.x,
                    bird.landing.y);
    }
    std::printf("       0         1         2         3\n");
    std::printf("       0123456789012345678901234567890123456789\n");
    for (int y = 1; y <= levels::kRows; ++y) {
        std::printf("  %02d | ", y);
        for (int x = 0; x < levels::kColumns; ++x) {
            char code = levels::LayoutCell(layout, x, y);
            // Show the start cells over the board: N Nibbet, L and R the Icys, digits the snow balls.
            char shown = code == ' ' ? (levels::IsPlace(x, y) ? '_' : ' ') : code;
            if (static_cast<unsigned char>(shown) < 32 || static_cast<unsigned char>(shown) >= 127) shown = '?';
            for (int n = layout.ballStarts; n >= 1; --n)
                if (layout.ballStart[n - 1].x == x && layout.ballStart[n - 1].y == y)
                    shown = static_cast<char>('0' + n);
            if (layout.leftIcyStart.x == x && layout.leftIcyStart.y == y) shown = 'L';
            if (layout.rightIcyStart.x == x && layout.rightIcyStart.y == y) shown = 'R';
            if (layout.startNibbet.x == x && layout.startNibbet.y == y) shown = 'N';
            std::putchar(shown);
        }
        std::printf(" |\n");
    }
}

// Whether the file holds any section of a level set ([Options] or a [LevelNRoundM]); otherwise says so.
// Everything else (an empty file, random bytes, a set of the first version) would dump as a blank set.
bool HoldsASet(const std::string& name, const std::string& path)
{
    std::vector<char> names(1 << 16);
    int length =
        platform::GetProfileString(nullptr, nullptr, "", names.data(), static_cast<int>(names.size()), path.c_str());
    for (const char* section = names.data(); section < names.data() + length && *section != '\0';
         section += std::strlen(section) + 1) {
        std::string lower = platform::LowerAscii(section);
        if (lower == "options" || lower.rfind("level", 0) == 0) return true;
    }
    std::error_code error;
    const char* why = std::filesystem::file_size(path, error) == 0 ? "it is empty"
                      : length == 0 ? "it holds no sections at all (a set of the first version is converted "
                                      "with tdrtool convert)"
                                    : "none of its sections is a set's ([Options], [Level1Round1], ...)";
    std::fprintf(stderr, "tdrtool: %s is not a level set: %s\n", name.c_str(), why);
    return false;
}

int Dump(const std::vector<std::string>& args)
{
    std::string path;
    if (!FullPath(args[0], &path) || !Readable(path)) return 2;
    if (!HoldsASet(args[0], path)) return 1;
    int version = platform::GetProfileInt("Options", "Version", 1, path.c_str());
    levels::LevelSet header;
    levels::ReadHeader(path.c_str(), &header);
    std::printf("Set: %s\n", path.c_str());
    std::printf("  Version %d%s\n", version, version == 1 ? " (no Version key: a version-1 set?)" : "");
    std::printf("  Name: %s\n  By: %s\n  MustScroll: %s\n", header.name, header.author, header.mustScroll ? "Y" : "N");
    std::printf(
        "  Board: _ an empty place, . / + tessels, * a perch; N Nibbet, L Left Icy, R Right Icy,\n"
        "         1-9 snow-ball starts (shown over the tessel they stand on)\n");
    if (args.size() == 3) {
        int level = std::atoi(args[1].c_str());
        int round = std::atoi(args[2].c_str());
        if (level < 1 || level > levels::kLevels || round < 1 || round > levels::kRoundsPerLevel)
            return Usage("LEVEL is 1 to 8 and ROUND 1 to 4");
        DumpRound(path.c_str(), level, round);
        return 0;
    }
    if (args.size() != 1) return Usage("dump takes SET, or SET LEVEL ROUND");
    for (int level = 1; level <= levels::kLevels; ++level)
        for (int round = 1; round <= levels::kRoundsPerLevel; ++round) DumpRound(path.c_str(), level, round);
    return 0;
}

// Whether NEW or SET may be written: it must not exist unless --force is given, and even then a folder,
// a read-only file or a place that cannot be written stays as it is, with the reason said.
bool MayWrite(const std::string& path, bool force)
{
    std::error_code error;
    if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        std::fprintf(stderr, "tdrtool: %s exists (use --force to replace it)\n", path.c_str());
        return false;
    }
    std::string why = platform::WhyUnwritable(path);
    if (why.empty() && std::filesystem::exists(path, error))
        why = platform::WhyUnreadable(path, platform::kProfileMaxFileBytes);
    if (why.empty()) return true;
    std::fprintf(stderr, "tdrtool: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
}

// Writes a whole set with `write` in one step: the file is emptied and rewritten inside one batch, so the
// old set is replaced atomically (a kill or a full disk leaves the whole old set), never deleted first.
template <typename Write>
bool ReplaceSet(const std::string& path, Write write)
{
    platform::BeginProfileBatch();
    platform::EmptyProfileFile(path.c_str());
    write();
    if (platform::EndProfileBatch()) return true;
    std::string why = platform::WhyUnwritable(path);
    if (why.empty()) why = platform::DescribeError(platform::LastProfileWriteError());
    std::fprintf(stderr, "tdrtool: could not write %s: %s\n", path.c_str(), why.c_str());
    return false;
}

int Convert(const std::string& oldName, const std::string& newName, bool force)
{
    std::string oldPath, newPath;
    if (!FullPath(oldName, &oldPath) || !FullPath(newName, &newPath)) return 2;
    if (oldPath == newPath) return Usage("OLD and NEW must be different files");
    // A version-1 set is read by its first kilobytes, whatever its size.
    if (!Readable(oldPath, LLONG_MAX)) return 2;
    std::string bytes;
    if (!platform::ReadFileStart(oldPath.c_str(), levels::kVersion1ReadLimit, &bytes)) {
        std::fprintf(stderr, "tdrtool: cannot read %s: %s\n", oldPath.c_str(), platform::DescribeError(EIO).c_str());
        return 2;
    }
    int version = platform::GetProfileInt("Options", "Version", 1, oldPath.c_str());
    if (version != 1) {
        std::fprintf(stderr, "tdrtool: %s is a version %d set, not a version-1 set\n", oldName.c_str(), version);
        return 2;
    }
    if (!MayWrite(newPath, force)) return 2;
    levels::ParseVersion1Set(bytes.data(), bytes.size(), &levels::Version1);
    levels::Layout = levels::RoundLayout{};
    levels::SetText(levels::Set.path, levels::kPathLength, newPath.c_str());
    if (!ReplaceSet(newPath, [] { levels::WriteConvertedSet(); })) return 2;
    std::printf("converted %s into %s\n", oldName.c_str(), newName.c_str());
    return 0;
}

int New(const std::string& name, bool force)
{
    std::string path;
    if (!FullPath(name, &path) || !MayWrite(path, force)) return 2;
    if (!ReplaceSet(path, [&path] { levels::WriteNewSetFileTo(path.c_str()); })) return 2;
    std::printf("wrote a blank set to %s\n", name.c_str());
    return 0;
}

long IgnoreMessage(const platform::Message&) { return 0; }

// The graphics library: the one asked for, else the game directory's beside this program, else the
// installed one found by the game's own search.
platform::ModuleHandle LoadPictures(const std::string& asked, const char* program)
{
    if (!asked.empty()) return platform::LoadResourceLibrary(asked.c_str());
    std::error_code error;
    std::filesystem::path beside = std::filesystem::absolute(program, error).parent_path() / "gamedir" / "TDRgr95.zip";
    if (!error && std::filesystem::exists(beside, error)) return platform::LoadResourceLibrary(beside.c_str());
    return platform::LoadResourceLibrary("TDRgr95.dll");
}

int Render(const std::vector<std::string>& args, const std::string& pictures, const char* program)
{
    std::string path;
    if (!FullPath(args[0], &path) || !Readable(path)) return 2;
    int level = std::atoi(args[1].c_str());
    int round = std::atoi(args[2].c_str());
    if (level < 1 || level > levels::kLevels || round < 1 || round > levels::kRoundsPerLevel)
        return Usage("LEVEL is 1 to 8 and ROUND 1 to 4");

    // Headless: the display exists only in memory, and nothing waits for real time.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::UseSimulatedClock(true, 1000);
    if (!platform::CreateMainWindow("tdrtool render", IgnoreMessage) || !display::SetUpDisplay()) {
        std::fprintf(stderr, "tdrtool: no display to draw on\n");
        return 2;
    }
    frame::GraphicsLibrary = LoadPictures(pictures, program);
    if (frame::GraphicsLibrary == nullptr) {
        std::fprintf(stderr, "tdrtool: cannot find the graphics library TDRgr95.zip (use --pictures)\n");
        return 2;
    }
    display::LoadCatalogue();

    levels::SetText(levels::Set.path, levels::kPathLength, path.c_str());
    levels::Set.currentLevel = level;
    levels::Set.currentRound = round;
    levels::LoadRound();
    settings::Settings.scrollingAllowed = levels::RoundMustScroll() ? 1 : 0;
    settings::Settings.soundAllowed = 0;
    frame::GameMode = 1;  // the tessels are drawn only in a game (or the Construction Set)

    // What PlayRound puts on the screen, with the assembly already done.
    display::ClearAllSprites();
    display::ViewSprite = board::kNibbetSprite;
    frame::Run(board::PrepareRoundScreen(level, round, 0));
    board::DrawLives(settings::Settings.lives);
    board::ShowScoreDigits(0);
    board::BuildBoard({});
    levels::Cell start = board::TheBoard.nibbetStart;
    display::ShowSprite(board::kNibbetSprite, board::StandingPoint(start.x, start.y).x,
                        board::StandingPoint(start.x, start.y).y, board::kNibbetStandingImage);
    display::Sprites[board::kNibbetSprite].Centred = 1;
    display::Sprites[board::kNibbetSprite].OnBoard = 1;
    display::ComposeFrame();

    std::vector<std::uint8_t> rgb;
    if (!platform::CaptureShownPicture(&rgb) || !platform::WritePng(args[3], 640, 480, 3, rgb.data())) {
        std::fprintf(stderr, "tdrtool: could not write %s\n", args[3].c_str());
        return 2;
    }
    std::printf("drew level %d round %d of %s into %s\n", level, round, args[0].c_str(), args[3].c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    bool force = false;
    std::string pictures;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return Usage(nullptr);
        if (std::strcmp(argv[i], "--force") == 0) {
            force = true;
            continue;
        }
        if (std::strcmp(argv[i], "--pictures") == 0) {
            if (i + 1 == argc) return Usage("--pictures takes the path of an archive");
            pictures = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    if (args.empty()) return Usage("no command given");
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "validate" && args.size() == 1) return Validate(args[0]);
    if (command == "dump" && !args.empty()) return Dump(args);
    if (command == "convert" && args.size() == 2) return Convert(args[0], args[1], force);
    if (command == "new" && args.size() == 1) return New(args[0], force);
    if (command == "render" && args.size() == 4) return Render(args, pictures, argv[0]);
    return Usage(("wrong use of '" + command + "'").c_str());
}
