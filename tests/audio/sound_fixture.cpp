/*
 * Builds WAVE images byte by byte and lets tests play them on an offline device. FormatBody makes
 * the contents of a format chunk, RiffImage joins chunks under a RIFF header, and UseLibrary zips
 * finished images into a temporary archive and loads it as frame::SoundLibrary. SetUp starts the
 * device before the test body runs, and Render then pulls the mix. The settings and the library
 * are globals, so TearDown resets both.
 */
#include "tests/audio/sound_fixture.h"

#include "assets/sound/zip_store.h"
#include "game/audio/sounds.h"
#include "game/frame/run_state.h"
#include "game/settings/settings.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"
#include "platform/storage/libraries.h"
#include "platform/storage/little_endian.h"
#include "tests/support/test_support.h"

namespace sound_test {

namespace {

void Put16(Bytes& out, std::uint32_t v) { platform::AppendLittleEndian(out, v, 2); }
void Put32(Bytes& out, std::uint32_t v) { platform::AppendLittleEndian(out, v, 4); }

}  // namespace

Bytes FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t size)
{
    Bytes body;
    // Whole bytes only: 2 channels of 16 bits give 4, but 1 channel of 4 bits gives 0.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * align);
    Put16(body, align);
    Put16(body, bits);
    // A size below 16 cuts off the last fields, and a larger one adds zeros.
    body.resize(size, 0);
    return body;
}

Bytes RiffImage(const std::vector<Chunk>& chunks, std::int64_t riffLength)
{
    Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& chunk : chunks) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(chunk.id[i]));
        Put32(out,
              chunk.declaredSize == 0xFFFFFFFFu ? static_cast<std::uint32_t>(chunk.body.size()) : chunk.declaredSize);
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        // The pad byte is left out of the chunk's size but counts in the RIFF length: 3 bytes of
        // contents take up 4.
        if (chunk.pad && (chunk.body.size() & 1)) out.push_back(0);
    }
    const std::uint32_t length =
        riffLength < 0 ? static_cast<std::uint32_t>(out.size() - 8) : static_cast<std::uint32_t>(riffLength);
    out[4] = static_cast<std::uint8_t>(length);
    out[5] = static_cast<std::uint8_t>(length >> 8);
    out[6] = static_cast<std::uint8_t>(length >> 16);
    out[7] = static_cast<std::uint8_t>(length >> 24);
    return out;
}

Bytes Pcm16(const std::vector<std::int16_t>& samples, std::uint16_t channels, std::uint32_t rate)
{
    Bytes data;
    for (std::int16_t s : samples) Put16(data, static_cast<std::uint16_t>(s));
    return RiffImage({{"fmt ", FormatBody(1, channels, rate, 16)}, {"data", data}});
}

std::vector<std::int16_t> Ramp(int frames, int step)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    // Values past 32767 do not fit a sample, so frames times step should stay below that.
    for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * step);
    return samples;
}

void SoundTest::SetUp()
{
    settings::Settings = settings::GameSettings();
    // The offline choice comes first, so that StartSoundDevice opens no real device.
    platform::UseOfflineSoundDevice(true);
    ASSERT_TRUE(audio::StartSoundDevice());
}

void SoundTest::TearDown()
{
    // Sounds are released while their device and library still exist.
    audio::ReleaseAllSounds();
    platform::UseOfflineSoundDevice(false);
    if (frame::SoundLibrary) platform::FreeModule(frame::SoundLibrary);
    frame::SoundLibrary = nullptr;
    settings::Settings = settings::GameSettings();
}

void SoundTest::UseLibrary(const std::vector<std::pair<std::string, Bytes>>& waves)
{
    std::vector<sound_gen::ZipEntry> entries;
    for (const auto& [name, image] : waves) entries.push_back({"WAVE/" + name + ".wav", image});
    const std::filesystem::path dir = testing_support::MakeTempDir("sound-library");
    const std::filesystem::path path = dir / "testsnd.zip";
    testing_support::WriteFileBytes(path, sound_gen::StoredZip(entries));
    if (frame::SoundLibrary) platform::FreeModule(frame::SoundLibrary);
    frame::SoundLibrary = platform::LoadResourceLibrary(path.c_str());
    ASSERT_NE(frame::SoundLibrary, nullptr);
}

std::vector<float> SoundTest::Render(int frames)
{
    // Filled with ones, so samples the renderer failed to write would not pass for silence.
    std::vector<float> mix(static_cast<std::size_t>(2 * frames), 1.0f);
    platform::RenderAudioOffline(mix.data(), frames);
    return mix;
}

}  // namespace sound_test
