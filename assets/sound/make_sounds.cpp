// Builds the sound library tdrsnd95.zip: every WAVE resource the game loads, as "WAVE/NAME.wav" entries
// (RIFF WAVE, PCM, 16-bit mono, 22050 Hz). Effects are synthesised here; voice clips are spoken by
// espeak-ng. Every clip is trimmed of silence (but the loop) and brought to a common loudness.
//
//   make_sounds OUTPUT.zip ESPEAK-PROGRAM SCRATCH-FOLDER [DUMP-FOLDER]
//
// With a DUMP-FOLDER every clip is also written there as NAME.wav, for listening.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/sound/dsp.h"
#include "assets/sound/effects.h"
#include "assets/sound/voices.h"
#include "assets/sound/zip_store.h"

using namespace sound_gen;

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT.zip ESPEAK-PROGRAM SCRATCH-FOLDER [DUMP-FOLDER]\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::string espeak = argv[2];
    const std::filesystem::path scratch = argv[3];
    const std::filesystem::path dump = argc > 4 ? argv[4] : "";
    std::error_code error;
    std::filesystem::create_directories(scratch, error);
    if (!dump.empty()) std::filesystem::create_directories(dump, error);

    std::vector<ZipEntry> entries;
    auto add = [&](const char* name, const Clip& clip) {
        ZipEntry entry{std::string("WAVE/") + name + ".wav", WaveImage(clip)};
        if (!dump.empty()) WriteFile(dump / (std::string(name) + ".wav"), entry.bytes);
        entries.push_back(std::move(entry));
    };

    for (int i = 0; i < kEffectCount; ++i) {
        const EffectRecipe& recipe = kEffects[i];
        Clip clip = recipe.build();
        if (!recipe.loops) TrimSilence(clip, 0.002f, 0.01);
        NormaliseLoudness(clip, recipe.loudness, kPeakCeiling);
        add(recipe.name, clip);
    }
    for (int i = 0; i < kVoiceCount; ++i) {
        const VoiceLine& line = kVoices[i];
        Clip clip;
        std::string problem;
        if (!Speak(espeak, scratch.string(), line.name, line.text, &clip, &problem)) {
            std::fprintf(
                stderr,
                "make_sounds: the voice clips of tdrsnd95.zip are spoken by espeak-ng, which could not be "
                "used (%s). Install it (scripts/deps.sh lists it: apt-get install espeak-ng) and build again.\n",
                problem.c_str());
            return 1;
        }
        TrimSilence(clip, 0.004f, 0.03);
        NormaliseLoudness(clip, kCommonLoudness, kPeakCeiling);
        add(line.name, clip);
    }

    const std::vector<std::uint8_t> archive = StoredZip(entries);
    const std::filesystem::path partial = output.string() + ".partial";
    if (!WriteFile(partial, archive)) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", partial.c_str());
        return 1;
    }
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", output.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
