// Preset warm-up: every program change of a queued header is warmed on a spare channel before it plays,
// once; a preset whose spare channel a newer warm-up took counts as cold again and is warmed anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/audio/midi.h"

namespace {

std::mutex g_mutex;
std::vector<std::pair<int, int>> g_warmUps;  // (preset, channel)

void Record(int preset, int channel, void*)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_warmUps.emplace_back(preset, channel);
}

std::vector<std::pair<int, int>> Take()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::exchange(g_warmUps, {});
}

void Ignore(platform::MidiStream*, std::uint32_t, std::uintptr_t, platform::MidiHeader*) {}

// Program changes on the drum channel (bank 128), programs no song of the game uses.
std::vector<std::uint8_t> ProgramChanges(const std::vector<int>& programs)
{
    std::vector<std::uint8_t> data;
    for (int program : programs) {
        std::uint32_t words[3] = {0, 0, 0xC9u | static_cast<std::uint32_t>(program) << 8};
        for (std::uint32_t word : words) {
            for (int b = 0; b < 4; ++b) data.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
        }
    }
    return data;
}

TEST(MidiWarmUp, PresetsAreWarmedOnceAndAgainAfterEviction)
{
    platform::UseOfflineMidi(true);
    platform::SetMidiWarmUpProbe(Record, nullptr);
    platform::MidiStream* stream = nullptr;
    ASSERT_EQ(platform::MidiStreamOpen(&stream, Ignore, 0), platform::kMidiOk);
    ASSERT_TRUE(platform::WaitMidiSynthReady(60000)) << "a General MIDI soundfont is installed";
    Take();

    struct Step {
        std::vector<int> programs;  // queued in one header
        std::vector<int> warmed;    // programs warmed by queueing it, in order
    };
    std::vector<int> seventeen;
    for (int p = 100; p < 117; ++p) seventeen.push_back(p);
    const Step steps[] = {
        {{100, 101, 100}, {100, 101}},  // each preset once, even twice in a header
        {{101, 102}, {102}},            // still warm: only the new one
        {seventeen, {103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116}},
        // Sixteen spare channels: 116 took 100's channel, so 100 is cold again; 102 is still held.
        {{100, 102}, {100}},
    };
    std::vector<platform::MidiHeader> headers(std::size(steps));
    std::vector<std::vector<std::uint8_t>> buffers(std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        buffers[i] = ProgramChanges(steps[i].programs);
        headers[i].data = buffers[i].data();
        headers[i].bufferLength = headers[i].bytesRecorded = static_cast<std::uint32_t>(buffers[i].size());
        ASSERT_EQ(platform::MidiPrepareHeader(stream, &headers[i]), platform::kMidiOk);
        ASSERT_EQ(platform::MidiStreamOut(stream, &headers[i]), platform::kMidiOk);
        std::vector<int> warmed;
        for (const auto& [preset, channel] : Take()) {
            EXPECT_EQ(preset / 128, 128);  // the drum bank
            EXPECT_GE(channel, 16);        // a spare channel, never a stream's
            EXPECT_LT(channel, 32);
            warmed.push_back(preset % 128);
        }
        EXPECT_EQ(warmed, steps[i].warmed);
    }

    platform::MidiOutReset(stream);
    for (platform::MidiHeader& header : headers) platform::MidiUnprepareHeader(stream, &header);
    platform::MidiStreamClose(stream);
    platform::SetMidiWarmUpProbe(nullptr, nullptr);
    platform::UseOfflineMidi(false);
}

}  // namespace
