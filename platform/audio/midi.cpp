// The MIDI stream on FluidSynth (see midi.h for the contract).
//
// Contents:
//   1. State: the synthesiser (made once, by a loader thread), the open streams, the test hooks.
//   2. The loader thread and FluidSynth's log.
//   3. The music renderer: runs in the audio callback, walks each playing stream's queued events in sample
//      time and renders the synthesiser between them.
//   4. The dispatcher thread of a stream: hands done headers to the caller's callback, in queue order.
//   5. The stream functions, the volume, the event object and the hooks.
//
// Locking: one mutex (g_mutex) guards the streams, their queues and every call into the synthesiser. The
// renderer takes it inside the audio device's lock; nothing here takes the device lock while holding it
// (SetMusicRenderer is called with g_mutex free), so the two never deadlock. The renderer holds g_mutex for
// one block; the game and dispatcher threads hold it for a few stores only, so the audio thread never
// waits long.
//
// Sample loading: with dynamic sample loading a preset's samples are read when a channel first selects
// it, which on the audio thread would stall the callback (effects included) for tens of milliseconds.
// So every program change of a queued header is "warmed" before it can play: selected on one of the
// synthesiser's spare channels (16 to 31; streams use 0 to 15) by the thread that queues the header, or by
// the loader for headers queued while the soundfont loads. While a warm-up runs the renderer leaves the
// synthesiser alone (the music pauses, the effects go on), and note-off and reset requests of the other
// threads are carried out by the renderer itself, so the audio thread never waits on a sample load.
#include "platform/audio/midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/audio/audio_device.h"

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// 1. State

namespace {

constexpr int kQueueCapacity = 32;   // headers queued on one stream (the game uses two)
constexpr int kScratchFrames = 512;  // the synthesiser renders in pieces of this size
constexpr int kChannels = 16;        // the channels streams play on
constexpr int kSpareChannels = 16;   // channels 16 to 31: presets are warmed there
constexpr float kSynthGain = 0.45f;  // the synthesiser's master gain: songs sit under the effects

enum class LoadState { NotStarted, Loading, Ready, Failed };

// A fixed ring of header pointers: the renderer moves headers between rings without allocating.
struct HeaderRing {
    MidiHeader* items[kQueueCapacity] = {};
    int head = 0;
    int count = 0;
    bool Push(MidiHeader* header)
    {
        if (count == kQueueCapacity) return false;
        items[(head + count) % kQueueCapacity] = header;
        ++count;
        return true;
    }
    MidiHeader* Front() const { return count ? items[head] : nullptr; }
    MidiHeader* Pop()
    {
        if (!count) return nullptr;
        MidiHeader* header = items[head];
        head = (head + 1) % kQueueCapacity;
        --count;
        return header;
    }
    void Clear()
    {
        head = 0;
        count = 0;
    }
};

}  // namespace

struct MidiStream {
    MidiCallback callback = nullptr;
    std::uintptr_t instance = 0;
    // Time.
    std::uint32_t division = 96;   // ticks per quarter note, or the SMPTE form
    std::uint32_t tempo = 500000;  // microseconds per quarter note
    double framesPerTick = 0;
    // Play state.
    bool playing = false;      // restarted and not stopped
    HeaderRing queue;          // queued, the front one playing
    std::uint32_t offset = 0;  // next event in the front header
    bool haveDelta = false;    // `untilNext` holds the front event's time
    double untilNext = 0;      // frames until the front event is due
    bool dry = false;          // counted as run dry; cleared when a header arrives
    std::uint32_t underruns = 0;
    // Done messages.
    HeaderRing done;
    bool quit = false;
    bool delivering = false;  // the callback is running
    std::condition_variable wake;
    std::condition_variable idle;  // signalled when a delivery ends
    std::thread dispatcher;
};

namespace {

std::mutex g_mutex;                     // see the file comment
std::condition_variable g_loadChanged;  // signalled when the load state changes
LoadState g_load = LoadState::NotStarted;
fluid_settings_t* g_settings = nullptr;
fluid_synth_t* g_synth = nullptr;  // set by the loader once the soundfont is in
std::thread g_loader;
int g_synthRate = 44100;
std::vector<std::string> g_candidates = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};
std::vector<MidiStream*> g_streams;  // open streams
bool g_rendererSet = false;
bool g_deviceHeld = false;  // game thread: the synthesiser holds an audio device reference
bool g_offline = false;
bool g_allowDummy = false;
bool g_holdDone = false;
std::uint32_t g_volume = 0xFFFFFFFFu;
std::uint64_t g_frames = 0;  // frames rendered since the synthesiser was made
int g_soundFont = -1;        // the loaded soundfont's id
std::vector<int> g_warmed;   // presets warmed (bank x 128 + program)
int g_nextSpare = 0;         // the spare channel the next warm-up uses
int g_sparePreset[kSpareChannels] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1};  // the preset each spare channel holds
int g_warming = 0;  // warm-ups running: the renderer leaves the synthesiser alone
int g_silence = 0;  // for the renderer: 1 all notes off, 2 and controllers reset
MidiEventProbe g_probe = nullptr;
void* g_probeUser = nullptr;
std::atomic<MidiWarmUpProbe> g_warmUpProbe{nullptr};
std::atomic<void*> g_warmUpProbeUser{nullptr};
float g_scratch[2 * kScratchFrames];

bool IsOpen(MidiStream* stream)
{
    return stream && std::find(g_streams.begin(), g_streams.end(), stream) != g_streams.end();
}

void UpdateFramesPerTick(MidiStream* s)
{
    if (s->division & 0x8000u) {
        // SMPTE: frames per second in the high byte (negative), ticks per frame in the low byte.
        int fps = -static_cast<int>(static_cast<std::int8_t>((s->division >> 8) & 0xFF));
        double rate = fps == 29 ? 29.97 : fps;
        double ticksPerSecond = rate * static_cast<double>(s->division & 0xFF);
        s->framesPerTick = g_synthRate / ticksPerSecond;
    } else {
        s->framesPerTick = static_cast<double>(s->tempo) * g_synthRate / 1e6 / static_cast<double>(s->division);
    }
}

// ---------------------------------------------------------------------------------------------------------
// 2. The loader thread and FluidSynth's log

// FluidSynth's messages: errors and worse reach stderr once, prefixed; warnings, information and debug
// output are dropped (a soundfont's harmless quirks are not the player's business).
void FluidLog(int level, const char* message, void*)
{
    if (level <= FLUID_ERR) std::fprintf(stderr, "tdr95: synthesiser: %s\n", message ? message : "");
}

void RouteFluidLog()
{
    fluid_set_log_function(FLUID_PANIC, FluidLog, nullptr);
    fluid_set_log_function(FLUID_ERR, FluidLog, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

bool AnySoundFontExists(const std::vector<std::string>& candidates)
{
    std::error_code error;
    for (const std::string& path : candidates) {
        if (std::filesystem::is_regular_file(path, error)) return true;
    }
    return false;
}

// The presets a header's program changes select (bank 128 on the drum channel), not warmed yet; they
// are counted as warmed from now on. Called with g_mutex held.
void ColdPresetsLocked(const MidiHeader* header, std::vector<int>* cold)
{
    std::uint32_t recorded = std::min(header->bytesRecorded, header->bufferLength);
    for (std::uint32_t at = 0; at + 12 <= recorded; at += 12) {
        const std::uint8_t* e = header->data + at + 8;
        std::uint32_t word = static_cast<std::uint32_t>(e[0]) | static_cast<std::uint32_t>(e[1]) << 8 |
                             static_cast<std::uint32_t>(e[2]) << 16 | static_cast<std::uint32_t>(e[3]) << 24;
        if (word & kMidiEventLongFlag) {
            at += ((word & 0xFFFFFF) + 3) & ~3u;
            continue;
        }
        if ((word >> 24) != kMidiEventShort || (word & 0xF0) != 0xC0) continue;
        int preset = ((word & 0x0F) == 9 ? 128 : 0) * 128 + static_cast<int>((word >> 8) & 0x7F);
        if (std::find(g_warmed.begin(), g_warmed.end(), preset) != g_warmed.end()) continue;
        g_warmed.push_back(preset);
        cold->push_back(preset);
    }
}

// Selects each preset on a spare channel, which loads its samples and keeps them loaded while it stays
// selected there. Called without g_mutex (loading takes milliseconds).
struct WarmUp {
    int preset;
    int channel;
};

// Spare channels for the presets, in turn. Called with g_mutex held.
std::vector<WarmUp> AssignSparesLocked(const std::vector<int>& presets)
{
    std::vector<WarmUp> warmUps;
    for (int preset : presets) {
        // The preset this channel held is no longer kept loaded by it (its samples go once no channel
        // selects it), so it counts as cold again and is warmed anew before it next plays.
        int previous = g_sparePreset[g_nextSpare];
        if (previous >= 0 && previous != preset) {
            auto at = std::find(g_warmed.begin(), g_warmed.end(), previous);
            if (at != g_warmed.end()) g_warmed.erase(at);
        }
        g_sparePreset[g_nextSpare] = preset;
        warmUps.push_back({preset, kChannels + g_nextSpare});
        g_nextSpare = (g_nextSpare + 1) % kSpareChannels;
    }
    return warmUps;
}

void WarmPresets(fluid_synth_t* synth, int soundFont, const std::vector<WarmUp>& warmUps)
{
    MidiWarmUpProbe probe = g_warmUpProbe.load();
    for (const WarmUp& w : warmUps) {
        fluid_synth_program_select(synth, w.channel, soundFont, w.preset / 128, w.preset % 128);
        if (probe) probe(w.preset, w.channel, g_warmUpProbeUser.load());
    }
}

void LoadSynthesiser(std::vector<std::string> candidates, int rate)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    if (settings) {
        fluid_settings_setnum(settings, "synth.sample-rate", rate);
        fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings, "synth.verbose", 0);
        fluid_settings_setnum(settings, "synth.gain", kSynthGain);
        fluid_settings_setint(settings, "synth.polyphony", 128);
        fluid_settings_setint(settings, "synth.midi-channels", kChannels + kSpareChannels);
        synth = new_fluid_synth(settings);
    }
    bool loaded = false;
    int soundFont = -1;
    if (synth) {
        std::error_code error;
        for (const std::string& path : candidates) {
            if (!std::filesystem::is_regular_file(path, error)) continue;
            soundFont = fluid_synth_sfload(synth, path.c_str(), 1);
            if (soundFont != FLUID_FAILED) {
                loaded = true;
                break;
            }
        }
    }
    std::unique_lock<std::mutex> lock(g_mutex);
    // The presets of the headers queued meanwhile are warmed before the synthesiser is published.
    while (loaded) {
        std::vector<int> cold;
        for (MidiStream* s : g_streams) {
            for (int i = 0; i < s->queue.count; ++i)
                ColdPresetsLocked(s->queue.items[(s->queue.head + i) % kQueueCapacity], &cold);
        }
        if (cold.empty()) break;
        std::vector<WarmUp> warmUps = AssignSparesLocked(cold);
        lock.unlock();
        WarmPresets(synth, soundFont, warmUps);
        lock.lock();
    }
    if (loaded) {
        g_settings = settings;
        g_soundFont = soundFont;
        g_synth = synth;
        g_synthRate = rate;
        g_frames = 0;
        g_load = LoadState::Ready;
        for (MidiStream* s : g_streams) UpdateFramesPerTick(s);
    } else {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        g_load = LoadState::Failed;
    }
    g_loadChanged.notify_all();
}

// Starts the loader once. Called with g_mutex held.
void StartLoaderLocked(int rate)
{
    if (g_load != LoadState::NotStarted) return;
    g_load = LoadState::Loading;
    g_synthRate = rate;
    RouteFluidLog();
    g_loader = std::thread(LoadSynthesiser, g_candidates, rate);
}

// At exit: the loader is joined and the synthesiser deleted, so no thread outlives the program's statics.
struct SynthOwner {
    ~SynthOwner()
    {
        if (g_loader.joinable()) g_loader.join();
        SetMusicRenderer(nullptr, nullptr);
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_synth) delete_fluid_synth(g_synth);
        if (g_settings) delete_fluid_settings(g_settings);
        g_synth = nullptr;
        g_settings = nullptr;
    }
};
SynthOwner g_synthOwner;

// ---------------------------------------------------------------------------------------------------------
// 3. The music renderer

std::uint32_t ReadWord(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void SendShort(std::uint32_t word, std::uint64_t frame)
{
    std::uint8_t status = word & 0xFF;
    std::uint8_t d1 = (word >> 8) & 0x7F;
    std::uint8_t d2 = (word >> 16) & 0x7F;
    if (status < 0x80 || status >= 0xF0) return;  // no running status or system messages in a stream
    if (g_probe) g_probe(frame, status, d1, d2, g_probeUser);
    if (!g_synth) return;
    int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(g_synth, channel, d1); break;
    case 0x90:
        if (d2)
            fluid_synth_noteon(g_synth, channel, d1, d2);
        else
            fluid_synth_noteoff(g_synth, channel, d1);
        break;
    case 0xA0: fluid_synth_key_pressure(g_synth, channel, d1, d2); break;
    case 0xB0: fluid_synth_cc(g_synth, channel, d1, d2); break;
    case 0xC0: fluid_synth_program_change(g_synth, channel, d1); break;
    case 0xD0: fluid_synth_channel_pressure(g_synth, channel, d1); break;
    case 0xE0: fluid_synth_pitch_bend(g_synth, channel, d1 | (d2 << 7)); break;
    default: break;
    }
}

// The header has been played or handed back: the dispatcher delivers it.
void ReturnHeader(MidiStream* s, MidiHeader* header)
{
    header->flags = (header->flags & ~kMidiHeaderInQueue) | kMidiHeaderDone;
    s->done.Push(header);  // cannot overflow: a header is in at most one of the two rings
    s->wake.notify_one();
}

// The front event of a stream: loads its delta when needed. False when nothing is queued. Headers
// without a whole event left are returned.
bool LoadFrontEvent(MidiStream* s)
{
    while (MidiHeader* header = s->queue.Front()) {
        std::uint32_t recorded = std::min(header->bytesRecorded, header->bufferLength);
        if (s->offset + 12 <= recorded) {
            if (!s->haveDelta) {
                s->untilNext += ReadWord(header->data + s->offset) * s->framesPerTick;
                s->haveDelta = true;
            }
            return true;
        }
        s->queue.Pop();
        s->offset = 0;
        ReturnHeader(s, header);
    }
    return false;
}

// Plays the front event (due now) and moves past it.
void PlayFrontEvent(MidiStream* s, std::uint64_t frame)
{
    MidiHeader* header = s->queue.Front();
    std::uint32_t recorded = std::min(header->bytesRecorded, header->bufferLength);
    std::uint32_t word = ReadWord(header->data + s->offset + 8);
    std::uint32_t next = s->offset + 12;
    if (word & kMidiEventLongFlag) {
        next += ((word & 0xFFFFFF) + 3) & ~3u;  // parameters padded to whole words; skipped
    } else if ((word >> 24) == kMidiEventShort) {
        SendShort(word, frame);
    } else if ((word >> 24) == kMidiEventTempo) {
        std::uint32_t tempo = word & 0xFFFFFF;
        if (tempo) {
            s->tempo = tempo;
            UpdateFramesPerTick(s);
        }
    }
    s->offset = next;
    s->haveDelta = false;
    if (s->offset + 12 > recorded) {
        s->queue.Pop();
        s->offset = 0;
        ReturnHeader(s, header);
    }
}

void RenderSynth(float* mix, int frames)
{
    float left = static_cast<float>(g_volume & 0xFFFF) / 65535.0f;
    float right = static_cast<float>(g_volume >> 16) / 65535.0f;
    while (frames > 0) {
        int n = std::min(frames, kScratchFrames);
        fluid_synth_write_float(g_synth, n, g_scratch, 0, 2, g_scratch, 1, 2);
        for (int i = 0; i < n; ++i) {
            mix[2 * i] += g_scratch[2 * i] * left;
            mix[2 * i + 1] += g_scratch[2 * i + 1] * right;
        }
        mix += 2 * n;
        frames -= n;
    }
}

void MusicRenderer(float* mix, int frames, void*)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // While the soundfont loads or presets warm up, streams wait: their clocks stand still, so a song starts
    // at its beginning and no note is lost.
    if (g_load == LoadState::Loading || g_warming) return;
    if (g_silence && g_synth) {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (g_silence == 2) fluid_synth_cc(g_synth, channel, 121, 0);
            fluid_synth_cc(g_synth, channel, 123, 0);
        }
        fluid_synth_all_notes_off(g_synth, -1);
    }
    g_silence = 0;
    bool anyPlaying = false;
    for (MidiStream* s : g_streams) anyPlaying = anyPlaying || s->playing;
    if (!anyPlaying && (!g_synth || fluid_synth_get_active_voice_count(g_synth) == 0)) return;
    int pos = 0;
    while (pos < frames) {
        int step = frames - pos;
        for (MidiStream* s : g_streams) {
            if (!s->playing) continue;
            // Every event due before the next frame plays now, in queue order.
            while (LoadFrontEvent(s) && s->untilNext < 1.0) PlayFrontEvent(s, g_frames + pos);
            if (s->queue.count == 0) {
                // Ran dry: time goes on without events (the next header's delta counts from here).
                if (!s->dry) ++s->underruns;
                s->dry = true;
                s->untilNext = 0;
                continue;
            }
            step = std::min(step, static_cast<int>(std::min(s->untilNext, 1e9)));
        }
        if (g_synth) RenderSynth(mix + 2 * pos, step);
        for (MidiStream* s : g_streams) {
            if (s->playing && s->haveDelta) s->untilNext -= step;
        }
        pos += step;
    }
    g_frames += static_cast<std::uint64_t>(frames);
}

// ---------------------------------------------------------------------------------------------------------
// 4. The dispatcher thread

void Dispatch(MidiStream* s)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    for (;;) {
        s->wake.wait(lock, [s] { return s->quit || (!g_holdDone && s->done.count > 0); });
        if (s->quit) return;
        MidiHeader* header = s->done.Pop();
        s->delivering = true;
        lock.unlock();
        s->callback(s, kMidiMessageDone, s->instance, header);
        lock.lock();
        s->delivering = false;
        s->idle.notify_all();
    }
}

// Every note off; with `controllers`, every controller reset too: done by the renderer before it plays
// anything more (the notes of a stopped stream are never heard after the stop). Called with g_mutex held.
void SilenceLocked(bool controllers) { g_silence = std::max(g_silence, controllers ? 2 : 1); }

// Stops the stream's clock and hands back everything queued. Called with g_mutex held.
void StopLocked(MidiStream* s)
{
    s->playing = false;
    while (MidiHeader* header = s->queue.Pop()) ReturnHeader(s, header);
    s->offset = 0;
    s->haveDelta = false;
    s->untilNext = 0;
    s->dry = false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// 5. The stream functions

MidiResult MidiStreamOpen(MidiStream** stream, MidiCallback callback, std::uintptr_t instance)
{
    if (!stream || !callback) return kMidiInvalidParam;
    *stream = nullptr;
    std::vector<std::string> candidates;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_load == LoadState::Failed) return kMidiBadDeviceId;
        candidates = g_candidates;
    }
    if (!AnySoundFontExists(candidates)) return kMidiBadDeviceId;
    bool offline = false;
    bool allowDummy = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        offline = g_offline;
        allowDummy = g_allowDummy;
    }
    // The synthesiser keeps one reference to the audio device from its first open to CloseMidiDevice: a
    // song's stream is closed by every stop, and the device must not close and reopen between songs.
    if (!offline && !g_deviceHeld) {
        if (!OpenAudioDevice()) return kMidiBadDeviceId;
        // SDL's dummy driver plays to nobody: there is no device to play music on.
        if (AudioDeviceIsDummy() && !allowDummy) {
            CloseAudioDevice();
            return kMidiNoDriver;
        }
        g_deviceHeld = true;
    }
    MidiStream* s = new (std::nothrow) MidiStream;
    if (!s) return kMidiNoMemory;
    s->callback = callback;
    s->instance = instance;
    bool setRenderer = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        StartLoaderLocked(AudioSampleRate());
        UpdateFramesPerTick(s);
        g_streams.push_back(s);
        setRenderer = !g_rendererSet;
        g_rendererSet = true;
    }
    if (setRenderer) SetMusicRenderer(MusicRenderer, nullptr);
    s->dispatcher = std::thread(Dispatch, s);
    *stream = s;
    return kMidiOk;
}

MidiResult MidiStreamClose(MidiStream* stream)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!IsOpen(stream)) return kMidiInvalidHandle;
        // The callback may not close its own stream: the dispatcher would have to join itself.
        if (stream->dispatcher.get_id() == std::this_thread::get_id()) return kMidiError;
        StopLocked(stream);
        SilenceLocked(false);
        stream->done.Clear();
        stream->quit = true;
        g_streams.erase(std::find(g_streams.begin(), g_streams.end(), stream));
        stream->wake.notify_all();
    }
    if (stream->dispatcher.joinable()) stream->dispatcher.join();
    delete stream;
    return kMidiOk;
}

MidiResult MidiStreamSetTimeDivision(MidiStream* stream, std::uint32_t division)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return kMidiInvalidHandle;
    if (division == 0 || division > 0xFFFF) return kMidiInvalidParam;
    if (division & 0x8000u) {
        int fps = -static_cast<int>(static_cast<std::int8_t>((division >> 8) & 0xFF));
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || (division & 0xFF) == 0) return kMidiInvalidParam;
    }
    stream->division = division;
    UpdateFramesPerTick(stream);
    return kMidiOk;
}

MidiResult MidiPrepareHeader(MidiStream* stream, MidiHeader* header)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return kMidiInvalidHandle;
    if (!header || !header->data || header->bufferLength == 0) return kMidiInvalidParam;
    header->flags |= kMidiHeaderPrepared;
    return kMidiOk;
}

MidiResult MidiUnprepareHeader(MidiStream* stream, MidiHeader* header)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return kMidiInvalidHandle;
    if (!header) return kMidiInvalidParam;
    if (header->flags & kMidiHeaderInQueue) return kMidiStillPlaying;
    header->flags &= ~kMidiHeaderPrepared;
    return kMidiOk;
}

MidiResult MidiStreamOut(MidiStream* stream, MidiHeader* header)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return kMidiInvalidHandle;
    if (!header || !header->data) return kMidiInvalidParam;
    if (!(header->flags & kMidiHeaderPrepared)) return kMidiUnprepared;
    if (header->flags & kMidiHeaderInQueue) return kMidiStillPlaying;
    header->flags = (header->flags & ~kMidiHeaderDone) | kMidiHeaderInQueue;
    if (!stream->queue.Push(header)) {
        header->flags &= ~kMidiHeaderInQueue;
        return kMidiNoMemory;
    }
    stream->dry = false;
    if (g_load != LoadState::Ready) return kMidiOk;  // the loader warms what is queued meanwhile
    std::vector<int> cold;
    ColdPresetsLocked(header, &cold);
    if (cold.empty()) return kMidiOk;
    std::vector<WarmUp> warmUps = AssignSparesLocked(cold);
    fluid_synth_t* synth = g_synth;
    int soundFont = g_soundFont;
    ++g_warming;
    lock.unlock();
    WarmPresets(synth, soundFont, warmUps);
    lock.lock();
    --g_warming;
    return kMidiOk;
}

MidiResult MidiStreamRestart(MidiStream* stream)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return kMidiInvalidHandle;
    stream->playing = true;
    return kMidiOk;
}

MidiResult MidiStreamStop(MidiStream* stream)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return kMidiInvalidHandle;
    StopLocked(stream);
    SilenceLocked(false);
    return kMidiOk;
}

MidiResult MidiOutReset(MidiStream* stream)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return kMidiInvalidHandle;
    StopLocked(stream);
    SilenceLocked(true);
    return kMidiOk;
}

MidiResult MidiOutSetVolume(MidiStream* stream, std::uint32_t volume)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (stream && !IsOpen(stream)) return kMidiInvalidHandle;
    g_volume = volume;
    return kMidiOk;
}

MidiResult MidiOutGetVolume(MidiStream* stream, std::uint32_t* volume)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (stream && !IsOpen(stream)) return kMidiInvalidHandle;
    if (!volume) return kMidiInvalidParam;
    *volume = g_volume;
    return kMidiOk;
}

void CloseMidiDevice()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_streams.empty()) return;
    }
    if (g_deviceHeld) CloseAudioDevice();
    g_deviceHeld = false;
}

// The event object.

struct SignalEvent {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

SignalEvent* CreateSignalEvent() { return new (std::nothrow) SignalEvent; }

void CloseSignalEvent(SignalEvent* event) { delete event; }

void SetSignalEvent(SignalEvent* event)
{
    if (!event) return;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = true;
    event->changed.notify_all();
}

void ResetSignalEvent(SignalEvent* event)
{
    if (!event) return;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = false;
}

bool WaitSignalEvent(SignalEvent* event, std::uint32_t milliseconds)
{
    if (!event) return false;
    std::unique_lock<std::mutex> lock(event->mutex);
    return event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [event] { return event->signalled; });
}

// Tests and benchmarks.

void UseOfflineMidi(bool on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_offline = on;
}

void AllowMidiOnDummyDevice(bool on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_allowDummy = on;
}

void SetSoundFontCandidates(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_candidates = paths;
}

bool WaitMidiSynthReady(std::uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    g_loadChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [] { return g_load == LoadState::Ready || g_load == LoadState::Failed; });
    return g_load == LoadState::Ready;
}

void SetMidiWarmUpProbe(MidiWarmUpProbe probe, void* user)
{
    g_warmUpProbeUser = user;
    g_warmUpProbe = probe;
}

void SetMidiEventProbe(MidiEventProbe probe, void* user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_probe = probe;
    g_probeUser = user;
}

void HoldMidiDoneMessages(bool on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_holdDone = on;
    if (!on) {
        for (MidiStream* s : g_streams) s->wake.notify_all();
    }
}

bool WaitMidiDispatcherIdle(MidiStream* stream, std::uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    if (!IsOpen(stream)) return true;
    return stream->idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [stream] {
        return stream->quit || g_holdDone || (stream->done.count == 0 && !stream->delivering);
    });
}

std::uint32_t MidiStreamUnderruns(MidiStream* stream)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return IsOpen(stream) ? stream->underruns : 0;
}

std::uint64_t MidiRenderedFrames()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_frames;
}

}  // namespace platform
