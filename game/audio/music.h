// The song player: one Standard MIDI File at a time, read by our own reader (song_reader.h), merged into one
// time-ordered event stream and fed to the MIDI stream of platform/audio/midi through two stream buffers of 2048
// bytes, refilled from the stream's buffer-done callback while the song plays. Every song loops without end.
//
// Threads: everything here runs on the game thread except StreamDoneHandler, which the MIDI layer calls on
// its dispatcher thread. That thread touches only the song reader, the two buffers, `status`,
// `buffersNotQueued`, `active` and the stop event; the game thread touches the reader and the buffers only
// while no buffer is queued (before the restart of a start, and after the stop handshake). The three values
// written on both threads are atomics; there is no lock.
//
// Written by: this concern; start-up sets `musicFolder` and `currentSong`, the screens choose songs through
// PlaySong (songs.h). Read by: tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audio/midi.h"

namespace audio {

constexpr std::uint32_t kStreamBufferBytes = 2048;  // one stream buffer
constexpr std::uint32_t kStreamEventBytes = 12;     // delta, stream id, event word
constexpr int kStopWaitMilliseconds = 2000;         // how long a stop waits for the buffers to come back

// Player status values.
constexpr int kMusicPlaying = 0;     // idle or playing
constexpr int kMusicStopping = 100;  // told to stop; the buffers are coming back
constexpr int kMusicStopped = 200;   // both buffers are back

// One stream buffer: the header handed to the stream and the fill bookkeeping of FillStreamBuffer.
struct StreamBuffer {
    platform::MidiHeader header;    // data, length 2048, bytes recorded, the stream's own flags
    std::uint8_t* data = nullptr;   // 2048 zero-filled bytes while a song is prepared, else null
    std::uint32_t startOffset = 0;  // always 0
    std::uint32_t maxLength = kStreamBufferBytes;
    std::uint32_t bytesRecorded = 0;  // bytes of whole events written so far
    std::uint32_t startTick = 0;      // the reader's tick when the first event went in
    int timeUp = 0;                   // the time goal has been passed once (the next offer closes it)
};

struct MusicPlayer {
    platform::MidiStream* stream = nullptr;      // open on the mapper, or null
    platform::SignalEvent* stopEvent = nullptr;  // signalled by the callback when a stop has both buffers
    StreamBuffer buffers[2];                     // used in turn
    int refillIndex = 0;                         // the buffer the next buffer-done refills
    std::atomic<int> buffersNotQueued{2};        // 2 when no buffer is out
    int headersPrepared = 0;                     // both headers are prepared with the stream
    std::atomic<int> status{kMusicPlaying};      // kMusicPlaying, kMusicStopping or kMusicStopped
    std::atomic<int> active{0};                  // a song has been started and not yet stopped
    std::uint32_t volumeWord = 0;                // last volume given to the stream (left low, right high)
};

extern MusicPlayer Music;
// The song playing or chosen last: a file name in musicFolder ("qrx_ttl.mid"), matched without regard to case.
extern std::string currentSong;
// The start directory as a full path ending with a separator, set once by start-up; songs are read from it
// even after a file dialog has changed the current directory.
extern std::string musicFolder;

// Start-up, once, after the sound device: opens the stream and its stop event, resets the output. An open
// failure shows "Bad Device ID", "Invalid Parameter" or "No Memory" (caption "Error:", no owner); other
// failures nothing (a headless run, which has no music device by design, among them). The game goes on without music; each later start tries to open the stream again.
void OpenMusicStream();
// The music volume 0..100 (MIDIVolume): stores the volume word and applies it.
void SetMusicVolume(int volume);
// The volume word of a volume 0..100: (v x 65535 / 100) in both 16-bit halves.
std::uint32_t MusicVolumeWord(int volume);
// currentSong := name, then RestartCurrentSong.
void PlaySong(const char* name);
// Starts musicFolder + currentSong from its beginning, when background music is on and the main window is
// not minimised; otherwise the song only stays current.
void RestartCurrentSong();
// Stops the stream (waiting at most 2000 ms for the buffers), releases the song and closes the stream.
// Does nothing when no song is active.
void StopMusic();
// Shutdown: StopMusic, release any buffers still held, close the stream and the stop event.
void CloseMusic();

// The stream callback (the MIDI layer's dispatcher thread): refills and queues the buffer that came back,
// or completes the stop handshake. Internal; declared for the tests.
void StreamDoneHandler(platform::MidiStream* stream, std::uint32_t message, std::uintptr_t instance,
                       platform::MidiHeader* header);

}  // namespace audio
