// The help file's costs: reading the shipped file (once per change of the file), laying out its longest
// topic (every topic shown) and the finder (every typed character).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/dialogs/help.h"

namespace {

std::string ShippedText()
{
    // Binary mode hands the parser the bytes exactly as they are on disk. A file that can't be
    // opened gives an empty string.
    std::ifstream in(std::string(TDR_GAMEDIR) + "/VODEVO95.rez", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ReadHelpFile(benchmark::State& state)
{
    // Read once, ahead of the timed loop, so the disk is left out of the figure.
    std::string text = ShippedText();
    for (auto _ : state) {
        // A fresh result for every pass keeps topics from one parse out of the next; building and
        // freeing it is part of the measured time.
        platform::HelpFile file;
        std::string error;
        benchmark::DoNotOptimize(platform::ParseHelpText(text, &file, &error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ReadHelpFile);

void LayOutLongestTopic(benchmark::State& state)
{
    platform::HelpFile file;
    std::string error;
    platform::ParseHelpText(ShippedText(), &file, &error);
    int longest = 0;
    for (std::size_t i = 0; i < file.topics.size(); ++i) {
        // Length here is source bytes, not laid-out lines. The strict comparison keeps the first
        // of equals: sizes 300, 900, 900 choose index 1.
        if (file.topics[i].source.size() > file.topics[static_cast<std::size_t>(longest)].source.size())
            longest = static_cast<int>(i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(platform::LayOutHelpTopic(file, longest, 50));
}
BENCHMARK(LayOutLongestTopic);

void FindTwoWords(benchmark::State& state)
{
    platform::HelpFile file;
    std::string error;
    platform::ParseHelpText(ShippedText(), &file, &error);
    // Parsing is done before the loop, so only the search is timed.
    for (auto _ : state) benchmark::DoNotOptimize(platform::FindHelpWords(file, "no sound"));
}
BENCHMARK(FindTwoWords);

}  // namespace

BENCHMARK_MAIN();
