// A small writer of Standard MIDI Files: tracks collect events at absolute ticks, and the file is written
// as format 0 or 1 with variable-length delta times and, optionally, running status. Used by the song
// composer of this folder and by the music tests for their fixtures. Header-only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace smf {

inline void PutVariableNumber(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t bytes[5];
    int count = 0;
    bytes[count++] = value & 0x7F;
    while (value >>= 7) bytes[count++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (count) out.push_back(bytes[--count]);
}

inline void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

struct Event {
    std::uint32_t tick = 0;
    int order = 0;                    // at equal ticks: lower first (note-offs before note-ons)
    std::uint32_t sequence = 0;       // insertion order, keeps the sort stable
    std::vector<std::uint8_t> bytes;  // the whole event as written after its delta time
};

struct Track {
    std::vector<Event> events;
    std::uint32_t endTick = 0;  // the end-of-track event sits here (or at the last event, if later)

    void Add(std::uint32_t tick, std::vector<std::uint8_t> bytes, int order = 1)
    {
        events.push_back({tick, order, static_cast<std::uint32_t>(events.size()), std::move(bytes)});
    }
    void NoteOn(std::uint32_t tick, int channel, int key, int velocity)
    {
        Add(tick,
            {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
             static_cast<std::uint8_t>(velocity)},
            2);
    }
    void NoteOff(std::uint32_t tick, int channel, int key)
    {
        // A note-on of velocity 0: lets running status carry whole phrases.
        Add(tick, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key), 0}, 0);
    }
    void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity)
    {
        if (key < 0 || key > 127 || length == 0) return;
        NoteOn(tick, channel, key, std::clamp(velocity, 1, 127));
        NoteOff(tick + length, channel, key);
    }
    void Program(std::uint32_t tick, int channel, int program)
    {
        Add(tick, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)}, 1);
    }
    void Controller(std::uint32_t tick, int channel, int controller, int value)
    {
        Add(tick,
            {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
             static_cast<std::uint8_t>(value)},
            1);
    }
    void Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter)
    {
        Add(tick,
            {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
             static_cast<std::uint8_t>(microsecondsPerQuarter >> 8), static_cast<std::uint8_t>(microsecondsPerQuarter)},
            1);
    }
    void Meta(std::uint32_t tick, int type, const std::string& text)
    {
        std::vector<std::uint8_t> bytes = {0xFF, static_cast<std::uint8_t>(type)};
        PutVariableNumber(bytes, static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        Add(tick, std::move(bytes), 1);
    }
};

// The bytes of one track chunk ("MTrk", length, events, end of track).
inline std::vector<std::uint8_t> EncodeTrack(Track track, bool runningStatus)
{
    std::stable_sort(track.events.begin(), track.events.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    std::vector<std::uint8_t> data;
    std::uint32_t now = 0;
    std::uint8_t status = 0;
    for (const Event& event : track.events) {
        PutVariableNumber(data, event.tick - now);
        now = event.tick;
        std::uint8_t first = event.bytes.empty() ? 0 : event.bytes[0];
        std::size_t skip = 0;
        if (first >= 0x80 && first < 0xF0) {
            if (runningStatus && first == status) skip = 1;
            status = first;
        }
        data.insert(data.end(), event.bytes.begin() + static_cast<std::ptrdiff_t>(skip), event.bytes.end());
    }
    PutVariableNumber(data, track.endTick > now ? track.endTick - now : 0);
    data.insert(data.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

inline std::vector<std::uint8_t> EncodeFile(const std::vector<Track>& tracks, std::uint16_t division, int format = 1,
                                            bool runningStatus = true)
{
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    PutBigEndian(file, static_cast<std::uint32_t>(format), 2);
    PutBigEndian(file, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBigEndian(file, division, 2);
    for (const Track& track : tracks) {
        std::vector<std::uint8_t> chunk = EncodeTrack(track, runningStatus);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

}  // namespace smf
