// The crash test of the writers of the player's files: each write runs in a child that is killed with
// SIGKILL at a random moment of it, many times. After every kill the file must be the whole old content or
// the whole new one, and after the next complete write no temporary file may be left beside it.
//
//   crash_writes TDRTOOL SET [SECONDS]
//
// TDRTOOL is the tdrtool program, SET a full level set (the default set) used as the old content. Every
// kind of write gets at most 120 kills and at most SECONDS (default 4) of time. Exit status 0 when every
// check held, 1 otherwise, with one line per failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/version1.h"
#include "game/settings/settings.h"
#include "platform/storage/profile.h"
#include "platform/storage/registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The temporary files beside a target, of every naming our writers use.
std::vector<std::string> TemporaryFiles(const fs::path& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

struct Scenario {
    std::string name;
    fs::path target;              // the file the write replaces
    std::string oldContent;       // what it holds before each write
    std::function<void()> write;  // runs in the child; the child exits after it
};

// Runs the write in a child; kills it after `delay` (never when negative). True when the child ran to its
// end by itself and succeeded.
bool RunChild(const Scenario& scenario, std::chrono::microseconds delay)
{
    platform::ClearProfileCache();  // the child must read the file as it is on disk now
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        scenario.write();
        ::_exit(0);
    }
    if (delay.count() >= 0) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int g_failures = 0;

void Fail(const Scenario& scenario, const std::string& what)
{
    ++g_failures;
    std::fprintf(stderr, "crash_writes: %s: %s\n", scenario.name.c_str(), what.c_str());
}

void Exercise(const Scenario& scenario, double seconds, std::mt19937& random)
{
    // The new content, and how long one whole write takes, from one run to its end.
    WriteAll(scenario.target, scenario.oldContent);
    Clock::time_point start = Clock::now();
    if (!RunChild(scenario, std::chrono::microseconds(-1))) Fail(scenario, "the write failed");
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    std::string newContent = ReadAll(scenario.target);
    if (newContent == scenario.oldContent) {
        Fail(scenario, "the write changed nothing, so a kill could not be told from a success");
        return;
    }
    std::uniform_int_distribution<long long> moment(0, whole.count() + whole.count() / 5);
    int kills = 0, oldSeen = 0, newSeen = 0, tempsLeft = 0;
    Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (kills < 120 && Clock::now() < end) {
        WriteAll(scenario.target, scenario.oldContent);
        RunChild(scenario, std::chrono::microseconds(moment(random)));
        ++kills;
        std::string after = ReadAll(scenario.target);
        if (after == scenario.oldContent) {
            ++oldSeen;
        } else if (after == newContent) {
            ++newSeen;
        } else {
            Fail(scenario, "after kill " + std::to_string(kills) +
                               " the file is neither the old nor the new content (" + std::to_string(after.size()) +
                               " bytes)");
            break;
        }
        if (!TemporaryFiles(scenario.target.parent_path()).empty()) ++tempsLeft;
        // The next write cleans up after the killed one.
        if (!RunChild(scenario, std::chrono::microseconds(-1))) Fail(scenario, "the next write failed");
        if (ReadAll(scenario.target) != newContent) Fail(scenario, "the next write did not give the new content");
        for (const std::string& temp : TemporaryFiles(scenario.target.parent_path()))
            Fail(scenario, "after the next write a temporary file is left: " + temp);
        if (g_failures > 20) return;
    }
    std::printf(
        "%-28s %3d kills: old content %d, new content %d, temporary file left by the kill %d "
        "(one write %lld us)\n",
        scenario.name.c_str(), kills, oldSeen, newSeen, tempsLeft, static_cast<long long>(whole.count()));
}

void RunTool(const std::string& tool, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_writes TDRTOOL SET [SECONDS]\n");
        return 2;
    }
    const std::string tool = argv[1];
    const std::string fullSet = ReadAll(argv[2]);
    const double seconds = argc > 3 ? std::atof(argv[3]) : 4.0;
    if (fullSet.empty()) {
        std::fprintf(stderr, "crash_writes: cannot read %s\n", argv[2]);
        return 2;
    }
    std::random_device seed;
    std::mt19937 random(seed());
    fs::path root = fs::temp_directory_path() / ("tdr-crash-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder : {"new", "convert", "round", "copy", "config"}) fs::create_directories(root / folder);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);

    std::string version1;
    for (int round = 0; round < 32; ++round) version1 += "...Q\r\n.1.\r\n..U.W\r\n\r\n\r\n\r\n\r\n--\r\n";
    WriteAll(root / "old.lev", version1);
    WriteAll(root / "source.tdr", fullSet);

    std::vector<Scenario> scenarios;
    {
        fs::path target = root / "new" / "set.tdr";
        scenarios.push_back({"tdrtool new --force", target, fullSet, [tool, target] {
                                 RunTool(tool, {"new", "--force", target.string()});
                             }});
    }
    {
        fs::path target = root / "convert" / "set.tdr";
        std::string old = (root / "old.lev").string();
        scenarios.push_back({"tdrtool convert --force", target, fullSet, [tool, target, old] {
                                 RunTool(tool, {"convert", "--force", old, target.string()});
                             }});
    }
    {
        fs::path target = root / "round" / "set.tdr";
        scenarios.push_back({"Construction Set save", target, fullSet, [target] {
                                 levels::SetText(levels::Set.path, levels::kPathLength, target.c_str());
                                 levels::Set.currentLevel = 3;
                                 levels::Set.currentRound = 2;
                                 levels::LoadRound();
                                 levels::SetText(levels::Set.name, levels::kTextLength, "Changed by the crash test");
                                 levels::Layout.lines[4][7] = '/';
                                 levels::SaveRound();
                             }});
    }
    {
        fs::path target = root / "copy" / "set.tdr";
        std::string blank = (root / "blank.tdr").string();
        levels::WriteNewSetFileTo(blank.c_str());
        std::string source = (root / "source.tdr").string();
        // The copy goes over a blank set, so every round changes.
        scenarios.push_back({"set copy", target, ReadAll(blank), [target, source] {
                                 levels::SetText(levels::Set.path, levels::kPathLength, target.c_str());
                                 levels::CopyRoundsFrom(source.c_str());
                             }});
    }
    {
        // The Construction Set's conversion of a set of the first version, as its "Save Converted Set As"
        // writes it over a file the player agreed to replace.
        fs::path target = root / "converted" / "set.tdr";
        fs::create_directories(target.parent_path());
        scenarios.push_back({"Construction Set conversion", target, fullSet, [target, version1] {
                                 levels::ParseVersion1Set(version1.data(), version1.size(), &levels::Version1);
                                 levels::SetText(levels::Set.path, levels::kPathLength, target.c_str());
                                 levels::Set.currentLevel = 1;
                                 levels::Set.currentRound = 1;
                                 levels::WriteConvertedSet();
                             }});
    }
    {
        settings::LoadSettings();  // a first start: the key with its defaults
        fs::path target = platform::RegistryHivePath(platform::kRegistryCurrentUser);
        scenarios.push_back({"SaveSettings", target, ReadAll(target), [] {
                                 settings::LoadSettings();
                                 settings::Scores.entries[0].score = 987654321;
                                 settings::Settings.midiVolume = 37;
                                 settings::SaveSettings();
                             }});
    }

    for (const Scenario& scenario : scenarios) Exercise(scenario, seconds, random);
    std::error_code error;
    fs::remove_all(root, error);
    if (g_failures > 0) {
        std::fprintf(stderr, "crash_writes: %d checks failed\n", g_failures);
        return 1;
    }
    return 0;
}
