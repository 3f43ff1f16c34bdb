// The song player (see music.h): the stream, its two buffers, the buffer-done callback and the stop
// handshake. The reader that fills the buffers is song_reader.cpp.
#include "game/audio/music.h"

#include <new>

#include "game/audio/song_reader.h"
#include "game/audio/songs.h"
#include "game/frame/pump.h"
#include "game/settings/settings.h"
#include "platform/dialogs/msgbox.h"
#include "platform/video/window.h"

namespace audio {

MusicPlayer Music;
std::string currentSong;
std::string musicFolder;

namespace {

// The music follows the minimised window on every pass the frame pump parks (ApplyMinimiseRule). Set
// here, beside the player, so that every program playing music has it whatever its start-up.
[[maybe_unused]] const struct MusicFollowsMinimise {
    MusicFollowsMinimise()
    {
        frame::Pass.FollowMinimise = [] { ApplyMinimiseRule(&MusicStoppedWhileMinimised); };
    }
} kMusicFollowsMinimise;

// The stream's instance value (the program instance of the design); the callback does not use it.
constexpr std::uintptr_t kStreamInstance = 1;

// Opens the stream and the stop event and resets the output. The open's result.
platform::MidiResult OpenStreamAndEvent()
{
    platform::MidiResult result = platform::MidiStreamOpen(&Music.stream, StreamDoneHandler, kStreamInstance);
    if (result != platform::kMidiOk) {
        Music.stream = nullptr;
        return result;
    }
    if (!Music.stopEvent) Music.stopEvent = platform::CreateSignalEvent();
    platform::MidiOutReset(Music.stream);
    return result;
}

void ResetBookkeeping(StreamBuffer* buffer)
{
    buffer->startOffset = 0;
    buffer->maxLength = kStreamBufferBytes;
    buffer->bytesRecorded = 0;
    buffer->startTick = 0;
    buffer->timeUp = 0;
}

void FreeBuffers()
{
    for (StreamBuffer& buffer : Music.buffers) {
        delete[] buffer.data;
        buffer.data = nullptr;
        buffer.header = platform::MidiHeader{};
    }
}

// Both buffers, zero-filled, with their headers' lengths set. False (none kept) when memory runs out: the
// start then goes on silently, as after any other failure to prepare.
bool AllocateBuffers()
{
    for (StreamBuffer& buffer : Music.buffers) {
        if (!buffer.data) buffer.data = new (std::nothrow) std::uint8_t[kStreamBufferBytes]();
        if (!buffer.data) {
            FreeBuffers();
            return false;
        }
        buffer.header.data = buffer.data;
        buffer.header.bufferLength = kStreamBufferBytes;
    }
    return true;
}

bool PrepareSongStream()
{
    if (!Music.stream && OpenStreamAndEvent() != platform::kMidiOk) return false;
    if (!AllocateBuffers()) return false;
    if (!OpenSongReader(musicFolder + currentSong)) return false;
    if (platform::MidiStreamSetTimeDivision(Music.stream, Reader.division) != platform::kMidiOk) {
        CloseSongReader();
        return false;
    }
    Music.buffersNotQueued = 2;
    for (int i = 0; i < 2; ++i) {
        StreamBuffer& buffer = Music.buffers[i];
        ResetBookkeeping(&buffer);
        if (FillStreamBuffer(i == 0, &buffer) != FillResult::Ok) {
            CloseSongReader();
            return false;
        }
        buffer.header.bytesRecorded = buffer.bytesRecorded;
        if (!Music.headersPrepared && platform::MidiPrepareHeader(Music.stream, &buffer.header) != platform::kMidiOk) {
            CloseSongReader();
            return false;
        }
        if (platform::MidiStreamOut(Music.stream, &buffer.header) != platform::kMidiOk) break;
        --Music.buffersNotQueued;
    }
    Music.headersPrepared = 1;
    Music.refillIndex = 0;
    return true;
}

}  // namespace

std::uint32_t MusicVolumeWord(int volume)
{
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
    std::uint32_t level = static_cast<std::uint32_t>(volume) * 65535u / 100u;
    return level | (level << 16);
}

void OpenMusicStream()
{
    if (Music.stream) return;  // already open: a second stream would be lost
    platform::MidiResult result = OpenStreamAndEvent();
    const char* text = nullptr;
    if (result == platform::kMidiBadDeviceId)
        text = "Bad Device ID";
    else if (result == platform::kMidiInvalidParam)
        text = "Invalid Parameter";
    else if (result == platform::kMidiNoMemory)
        text = "No Memory";
    if (text) {
        platform::ShowMessageBox("Error:", text, platform::MessageBoxIcon::None, platform::MessageBoxButtons::Ok,
                                 false);
    }
}

void SetMusicVolume(int volume)
{
    Music.volumeWord = MusicVolumeWord(volume);
    platform::MidiOutSetVolume(Music.stream, Music.volumeWord);
}

void PlaySong(const char* name)
{
    currentSong = name ? name : "";
    RestartCurrentSong();
}

void RestartCurrentSong()
{
    ShowDeferredMusicWarning();
    if (!settings::Settings.midiAllowed || platform::IsMinimised()) return;
    StopMusic();
    // After the stop has closed the stream, a null stream sends the volume to the first output device.
    platform::MidiOutSetVolume(Music.stream, Music.volumeWord);
    PrepareSongStream();
    // Even after a failed preparation the player is active: the next stop releases it at once.
    Music.active = 1;
    Music.status = kMusicPlaying;
    if (Music.stream) platform::MidiStreamRestart(Music.stream);
}

void StopMusic()
{
    if (!Music.active) return;
    platform::ResetSignalEvent(Music.stopEvent);
    Music.status = kMusicStopping;
    if (Music.stream) {
        platform::MidiStreamStop(Music.stream);
        platform::MidiOutReset(Music.stream);
    }
    if (Music.buffersNotQueued != 2 && !platform::WaitSignalEvent(Music.stopEvent, kStopWaitMilliseconds)) {
        Music.status = kMusicStopped;  // completed all the same
    }
    // Release. The stream is closed before the reader and the buffers go: closing waits for a callback in
    // progress and guarantees no later one, so neither a late buffer-done after a time-out nor a refill
    // that raced the stop can touch freed memory.
    if (Music.headersPrepared && Music.stream) {
        for (StreamBuffer& buffer : Music.buffers) platform::MidiUnprepareHeader(Music.stream, &buffer.header);
    }
    Music.headersPrepared = 0;
    if (Music.stream) platform::MidiStreamClose(Music.stream);
    Music.stream = nullptr;
    Music.status = kMusicPlaying;
    CloseSongReader();
    FreeBuffers();
    Music.buffersNotQueued = 2;  // with the stream closed nothing is out, even after a time-out
    Music.active = 0;
}

void CloseMusic()
{
    StopMusic();
    if (Music.stream && Music.headersPrepared) {
        for (StreamBuffer& buffer : Music.buffers) platform::MidiUnprepareHeader(Music.stream, &buffer.header);
    }
    Music.headersPrepared = 0;
    FreeBuffers();
    if (Music.stream) platform::MidiStreamClose(Music.stream);
    Music.stream = nullptr;
    platform::CloseMidiDevice();
    if (Music.stopEvent) platform::CloseSignalEvent(Music.stopEvent);
    Music.stopEvent = nullptr;
}

void StreamDoneHandler(platform::MidiStream* stream, std::uint32_t message, std::uintptr_t, platform::MidiHeader*)
{
    if (message != platform::kMidiMessageDone) return;
    if (Music.status == kMusicStopped) return;
    int notQueued = ++Music.buffersNotQueued;
    if (Music.status == kMusicStopping) {
        if (notQueued >= 2) {
            Music.status = kMusicStopped;
            platform::SetSignalEvent(Music.stopEvent);
        }
        return;
    }
    if (!Music.active || !Reader.file) return;  // no song, or it has failed: no refill
    StreamBuffer& buffer = Music.buffers[Music.refillIndex];
    ResetBookkeeping(&buffer);
    SetInStreamCallback(true);
    FillResult result = FillStreamBuffer(0, &buffer);
    SetInStreamCallback(false);
    if (result != FillResult::Ok) {
        CloseSongReader();
        return;
    }
    buffer.header.bytesRecorded = buffer.bytesRecorded;
    if (platform::MidiStreamOut(stream, &buffer.header) != platform::kMidiOk) {
        CloseSongReader();
        return;
    }
    Music.refillIndex = (Music.refillIndex + 1) % 2;
    --Music.buffersNotQueued;
    // A stop that began while this buffer was being filled may have handed back the queue before the
    // buffer went in: hand it back now, or the stop would wait for it in vain.
    if (Music.status == kMusicStopping) platform::MidiOutReset(stream);
}

}  // namespace audio
