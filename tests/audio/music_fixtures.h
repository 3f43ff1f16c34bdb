// Helpers of the music tests: stream events decoded from a buffer, raw track chunks, a buffer of our own,
// and a recorder of message boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/songs/smf_writer.h"
#include "game/audio/music.h"
#include "game/audio/song_reader.h"
#include "platform/dialogs/msgbox.h"

namespace music_test {

struct StreamEvent {
    std::uint32_t delta;
    std::uint32_t word;
};

inline std::uint32_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::vector<StreamEvent> Decode(const audio::StreamBuffer& buffer)
{
    std::vector<StreamEvent> events;
    for (std::uint32_t at = 0; at + 12 <= buffer.bytesRecorded; at += 12) {
        events.push_back({Word(buffer.data + at), Word(buffer.data + at + 8)});
    }
    return events;
}

// A stream buffer with its own 2048 bytes, reset as the player resets it before a fill.
struct OwnBuffer {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(audio::kStreamBufferBytes);
    audio::StreamBuffer buffer;
    OwnBuffer() { buffer.data = bytes.data(); }
    audio::StreamBuffer* Reset()
    {
        buffer.startOffset = 0;
        buffer.maxLength = audio::kStreamBufferBytes;
        buffer.bytesRecorded = 0;
        buffer.startTick = 0;
        buffer.timeUp = 0;
        return &buffer;
    }
};

// A track chunk around raw event bytes (delta times included).
inline std::vector<std::uint8_t> RawTrack(const std::vector<std::uint8_t>& data, std::int64_t claimedLength = -1)
{
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    smf::PutBigEndian(chunk, static_cast<std::uint32_t>(claimedLength < 0 ? data.size() : claimedLength), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

inline std::vector<std::uint8_t> RawFile(const std::vector<std::vector<std::uint8_t>>& chunks,
                                         std::uint16_t division = 96)
{
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    smf::PutBigEndian(file, static_cast<std::uint32_t>(chunks.size()), 2);
    smf::PutBigEndian(file, division, 2);
    for (const auto& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// Every message box shown while it lives, answered with OK.
struct BoxRecorder {
    static std::vector<platform::RecordedMessageBox>& Boxes()
    {
        static std::vector<platform::RecordedMessageBox> boxes;
        return boxes;
    }
    static int Hook(const platform::RecordedMessageBox& box)
    {
        Boxes().push_back(box);
        return platform::kMessageBoxOk;
    }
    BoxRecorder()
    {
        Boxes().clear();
        platform::SetMessageBoxHook(Hook);
    }
    ~BoxRecorder() { platform::SetMessageBoxHook(nullptr); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : Boxes()) texts.push_back(box.caption + "|" + box.text);
        return texts;
    }
};

// Reader state that lives from song to song, cleared so each test starts as the program does.
inline void FreshReader()
{
    audio::CloseSongReader();
    audio::Reader.tempo = 0;
    audio::Reader.timeGoal = 0;
}

}  // namespace music_test
