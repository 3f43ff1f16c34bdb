// The song reader: a Standard MIDI File ("MThd" header chunk, "MTrk" track chunks, variable-length delta
// times, running status) read through one 2048-byte buffer per track, its tracks merged by tick into the
// 12-byte events of the MIDI stream, written into the song player's stream buffers (music.h). When every
// track is exhausted the reader rewinds to the first events, so a song loops without end; the time of the
// end-of-track events is not kept, so trailing silence is never played.
//
// Threads: the game thread opens and closes the reader and makes the first two fills; after that only the
// MIDI layer's dispatcher thread fills, while buffers are queued (see music.h). A warning box due on that
// thread is kept and shown by the game thread at its next call into the player (ShowDeferredMusicWarning).
//
// Written by: this concern and the song player. Read by: tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "game/audio/music.h"

namespace audio {

constexpr std::uint32_t kTrackBufferBytes = 2048;

// Status bits of the reader.
constexpr int kReaderDone = 1;     // the last fill ran out of events: the next one rewinds
constexpr int kReaderStuck = 2;    // a track's data was broken: nothing more is read
constexpr int kReaderPending = 4;  // `pending` holds an event a full buffer refused

struct TrackReader {
    int ended = 0;                     // the end-of-track event has been read, or the data ran out
    std::uint32_t length = 0;          // bytes of the track, from its "MTrk" header
    std::uint8_t* buffer = nullptr;    // kTrackBufferBytes bytes
    std::uint32_t readPos = 0;         // next byte in `buffer`
    std::uint32_t bytesInBuffer = 0;   // unread bytes in `buffer`
    std::uint64_t dataStart = 0;       // file offset of the track's first data byte
    std::uint64_t nextReadOffset = 0;  // file offset of the next refill
    std::uint32_t bytesOnDisk = 0;     // the track's bytes not read from the file yet (as far as the file goes)
    std::uint32_t nextTick = 0;        // absolute tick of the track's next event
    std::uint8_t runningStatus = 0;    // 0 until the first channel status byte
};

// One event read from a track. Channel messages: `bytes` holds status and data, `length` 2 or 3. SysEx:
// bytes[0] 0xF0 or 0xF7; meta: bytes[0] 0xFF, bytes[1] the type. Their data is `longData` of `length`
// bytes, owned by the event until written or dropped.
struct SongEvent {
    std::uint32_t tick = 0;
    std::uint8_t bytes[3] = {};
    std::uint32_t length = 0;
    std::uint8_t* longData = nullptr;
};

struct SongReader {
    std::unique_ptr<std::istream> file;  // null when closed
    std::uint64_t fileSize = 0;
    std::uint16_t format = 0;  // read and not used: formats 0 and 1 both play
    std::uint16_t trackCount = 0;
    std::uint16_t division = 0;     // ticks per quarter note, or the SMPTE form, as the file gives it
    TrackReader* tracks = nullptr;  // trackCount readers in file order, or null
    std::uint32_t currentTick = 0;  // absolute tick of the last event written to the stream
    SongEvent pending;              // the event a full buffer refused (kReaderPending)
    int statusBits = 0;             // kReaderDone | kReaderStuck | kReaderPending
    std::uint32_t tempo = 0;        // microseconds per quarter note; kept from song to song
    std::uint32_t timeGoal = 0;     // ticks in 120 ms at `tempo`; kept from song to song
    int longBlocks = 0;             // SysEx and meta data blocks allocated and not yet freed
    int eventsThisPass = 0;         // events written since the reader opened or rewound
};

extern SongReader Reader;

enum class FillResult { Ok, Corrupt, Stuck };
enum class AppendResult { Ok, BufferFull, MetaSkipped };

// Opens the song file (its last part matched without regard to case) and reads its header and the first
// 2048 bytes and delta time of every track. False after a warning box (title "MIDI").
bool OpenSongReader(const std::string& fileName);
// The same from bytes in memory (tests, fuzzing).
bool OpenSongReaderFromMemory(const std::uint8_t* data, std::size_t size);
// Closes the file, frees the track buffers and any pending event's data.
void CloseSongReader();

// A variable-length number of the track (7 bits a byte, high bit set on all but the last).
bool ReadVariableNumber(TrackReader* track, std::uint32_t* value);
// Refills the track's buffer from the file; false when nothing is left or the read fails.
bool RefillTrackBuffer(TrackReader* track);
// The track's next event and the delta time after it.
bool ReadTrackEvent(TrackReader* track, SongEvent* event);
// Fills `buffer` with merged events (from a fresh start of the song with `reset`).
FillResult FillStreamBuffer(int reset, StreamBuffer* buffer);
// Writes one event into `buffer`, or refuses it (buffer full, or the time goal passed twice).
AppendResult AppendStreamEvent(SongEvent* event, StreamBuffer* buffer);
// Frees an event's long data.
void FreeSongEvent(SongEvent* event);

// Shows a warning box kept by the dispatcher thread, if any. Game thread.
void ShowDeferredMusicWarning();
// Marks the calling thread as the stream callback's while `on` (its boxes are deferred).
void SetInStreamCallback(bool on);

}  // namespace audio
