// The MIDI stream: the interface of a system MIDI stream, on our own FluidSynth synthesiser with a General
// MIDI soundfont, mixed as the music renderer into the one audio device of the process (audio_device.h).
//
// A stream is opened on the MIDI mapper with a callback. The caller prepares stream headers holding stream
// events of 12 bytes (delta time in ticks, stream id 0, event word) and queues them with MidiStreamOut;
// the stream plays them in queue order once restarted. Events are scheduled in sample time inside the
// audio callback, so timing is exact to the sample whatever the device's block size, and a test renders
// music offline with RenderAudioOffline.
//
// Threads. Game thread: every function here. The callback is called on the stream's dispatcher thread
// (one per open stream), never inside the audio callback: the buffer-done message (kMidiMessageDone) of
// each header in the order the headers were queued. The callback may call MidiStreamOut and
// MidiStreamProperty/volume functions of its own stream; it must not close the stream. After
// MidiStreamClose returns, the callback is never called again for that stream (undelivered done messages
// are dropped and a callback in progress is waited for).
//
// The soundfont: the first open starts a loader thread, so the game does not wait for it. While it loads,
// a restarted stream waits: its clock does not run and no queued event is played, so a song starts at its
// beginning once the synthesiser is ready. If loading fails, streams drop their events in time (the
// buffers still come back) and later opens fail. No soundfont file, or no audio device: the open fails
// with kMidiBadDeviceId and the game goes on silently. A headless run's dummy audio device plays to nobody:
// the open fails with kMidiNoDriver, which the game does not report (there is nothing to tell the player).
//
// Event words: the top byte is the type. 0 short message (status | data1 << 8 | data2 << 16), 1 tempo
// (24-bit microseconds per quarter note), 2 no operation. A long event (bit 31 set) carries its parameter
// length in the low 24 bits followed by its data padded to 4 bytes; its data is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Result codes, with the values of the interface the game was designed on.
using MidiResult = std::uint32_t;
constexpr MidiResult kMidiOk = 0;
constexpr MidiResult kMidiError = 1;
constexpr MidiResult kMidiBadDeviceId = 2;
constexpr MidiResult kMidiInvalidHandle = 5;
constexpr MidiResult kMidiNoDriver = 6;  // no device by design: a headless run (SDL's dummy audio driver)
constexpr MidiResult kMidiNoMemory = 7;
constexpr MidiResult kMidiInvalidParam = 11;
constexpr MidiResult kMidiUnprepared = 64;    // the header was not prepared
constexpr MidiResult kMidiStillPlaying = 65;  // the header is still queued

// Callback messages.
constexpr std::uint32_t kMidiMessageOpen = 0x3C7;
constexpr std::uint32_t kMidiMessageClose = 0x3C8;
constexpr std::uint32_t kMidiMessageDone = 0x3C9;

// Event types (top byte of the event word) and flags.
constexpr std::uint32_t kMidiEventShort = 0x00;
constexpr std::uint32_t kMidiEventTempo = 0x01;
constexpr std::uint32_t kMidiEventNop = 0x02;
constexpr std::uint32_t kMidiEventLongFlag = 0x80000000u;

// Header flags, set by the stream.
constexpr std::uint32_t kMidiHeaderDone = 0x01;
constexpr std::uint32_t kMidiHeaderPrepared = 0x02;
constexpr std::uint32_t kMidiHeaderInQueue = 0x04;

// A stream header: the caller's buffer of stream events. The stream reads `bytesRecorded` bytes of it.
struct MidiHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;
    std::uint32_t flags = 0;
};

struct MidiStream;  // opaque

// Called on the stream's dispatcher thread (see above). `header` is the header for kMidiMessageDone.
using MidiCallback = void (*)(MidiStream* stream, std::uint32_t message, std::uintptr_t instance, MidiHeader* header);

// Opens a stream on the mapper (the one synthesiser). The stream starts paused. kMidiBadDeviceId when there
// is no soundfont, no audio device, or the soundfont failed to load; kMidiNoDriver on the dummy device; kMidiNoMemory when no synthesiser can
// be made; kMidiInvalidParam for a null stream pointer or callback.
MidiResult MidiStreamOpen(MidiStream** stream, MidiCallback callback, std::uintptr_t instance);
// Stops the stream, drops what is queued and undelivered, joins its dispatcher. Headers stay the caller's.
MidiResult MidiStreamClose(MidiStream* stream);
// The time division: ticks per quarter note (1..32767), or the SMPTE form (high byte the negative frame
// rate -24, -25, -29, -30; low byte ticks per frame). kMidiInvalidParam for 0 or a bad SMPTE rate.
MidiResult MidiStreamSetTimeDivision(MidiStream* stream, std::uint32_t division);
MidiResult MidiPrepareHeader(MidiStream* stream, MidiHeader* header);
// kMidiStillPlaying while the header is queued.
MidiResult MidiUnprepareHeader(MidiStream* stream, MidiHeader* header);
// Queues a prepared header (kMidiUnprepared otherwise). The first event's delta counts from the last event
// of the previous header.
MidiResult MidiStreamOut(MidiStream* stream, MidiHeader* header);
// Starts a paused or stopped stream playing.
MidiResult MidiStreamRestart(MidiStream* stream);
// Stops: all notes off, every queued header handed back (done messages), the stream's clock back to 0.
MidiResult MidiStreamStop(MidiStream* stream);
// Reset: the same as stop for the queue; every note off and every controller reset on all 16 channels.
MidiResult MidiOutReset(MidiStream* stream);
// The volume word: low 16 bits the left channel, high 16 bits the right, 0xFFFF full. With a null stream
// it goes to the first MIDI output device, which is the same synthesiser: it applies to every stream.
MidiResult MidiOutSetVolume(MidiStream* stream, std::uint32_t volume);
MidiResult MidiOutGetVolume(MidiStream* stream, std::uint32_t* volume);
// Shutdown: gives back the audio device reference the synthesiser took at its first open (it keeps it
// across streams, since every song stop closes its stream). Does nothing while a stream is open.
void CloseMidiDevice();

// An event object (the stop handshake of the song player): manual reset, any thread.
struct SignalEvent;
SignalEvent* CreateSignalEvent();
void CloseSignalEvent(SignalEvent* event);
void SetSignalEvent(SignalEvent* event);
void ResetSignalEvent(SignalEvent* event);
// True when signalled within `milliseconds` of real time.
bool WaitSignalEvent(SignalEvent* event, std::uint32_t milliseconds);

// --- Tests and benchmarks ---

// With `on`, a stream opens without an audio device and is rendered only by RenderAudioOffline (at
// AudioSampleRate()).
void UseOfflineMidi(bool on);
// With `on`, a stream opens on SDL's dummy driver, which runs the callback in real time (the game itself
// treats the dummy driver as no device).
void AllowMidiOnDummyDevice(bool on);
// The soundfonts looked for, in order (default: FluidR3_GM.sf2, TimGM6mb.sf2, default-GM.sf2 in
// /usr/share/sounds/sf2/). Takes effect for the next synthesiser made; call before the first open.
void SetSoundFontCandidates(const std::vector<std::string>& paths);
// Waits (real time) until the soundfont has loaded or failed; true when the synthesiser is ready.
bool WaitMidiSynthReady(std::uint32_t milliseconds);
// Every channel message handed to the synthesiser, with its time in frames of the music renderer since the
// synthesiser was made. Called on the audio thread (or in RenderAudioOffline); null removes it.
using MidiEventProbe = void (*)(std::uint64_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                void* user);
void SetMidiEventProbe(MidiEventProbe probe, void* user);
// Every preset warm-up (bank x 128 + program) with the spare channel it is selected on, on the thread
// that warms it; null removes it.
using MidiWarmUpProbe = void (*)(int preset, int channel, void* user);
void SetMidiWarmUpProbe(MidiWarmUpProbe probe, void* user);
// Holds back every done message of every stream while `on` (a stop that times out); releasing delivers.
void HoldMidiDoneMessages(bool on);
// Waits (real time) until every done message of the stream has been delivered and its callback has
// returned: offline rendering runs faster than real time and waits so for the refills a device would.
bool WaitMidiDispatcherIdle(MidiStream* stream, std::uint32_t milliseconds);
// Times a restarted stream ran dry (its clock running with nothing queued) since it was opened.
std::uint32_t MidiStreamUnderruns(MidiStream* stream);
// Frames rendered by the music renderer since the synthesiser was made.
std::uint64_t MidiRenderedFrames();

}  // namespace platform
