// The song reader (see song_reader.h).
//
// Contents: warning boxes; opening and closing; reading bytes and variable-length numbers; events; the
// merge into stream buffers with its rewind; writing one event.
//
// Bad files never read outside the data: every count taken from the file is checked against what the file
// really holds (a track that claims more bytes than the file has ends where the file does), so a length
// past the end of the file, a never-ending variable-length number or a huge SysEx length fails cleanly.
#include "game/audio/song_reader.h"

#include <atomic>
#include <cstring>
#include <new>
#include <sstream>

#include "platform/dialogs/msgbox.h"
#include "platform/storage/file_names.h"
#include "platform/storage/files.h"

namespace audio {

SongReader Reader;

namespace {

// ---------------------------------------------------------------------------------------------------------
// Warning boxes

const char kReadError[] = "Read error on input file or file is corrupt.\n";
const char kSizeError[] = "File system error on input file.\n";
const char kOutOfMemory[] = "Out of memory.\n";
const char kNoTrackMemory[] = "Insufficient memory for track buffer allocation\n";
const char kCannotOpen[] = "Cannot open the song file.\n";

thread_local bool t_inStreamCallback = false;
// A box due on the dispatcher thread: the text is written before the flag is raised.
std::atomic<int> g_deferredPending{0};
char g_deferredText[128];

void ShowReaderWarning(const char* text)
{
    if (t_inStreamCallback) {
        if (g_deferredPending.load(std::memory_order_acquire)) return;  // one is enough
        std::strncpy(g_deferredText, text, sizeof g_deferredText - 1);
        g_deferredText[sizeof g_deferredText - 1] = 0;
        g_deferredPending.store(1, std::memory_order_release);
        return;
    }
    platform::ShowMessageBox("MIDI", text, platform::MessageBoxIcon::Warning, platform::MessageBoxButtons::Ok, true);
}

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint16_t BigEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

void PutWord(std::uint8_t* p, std::uint32_t value)
{
    p[0] = value & 0xFF;
    p[1] = (value >> 8) & 0xFF;
    p[2] = (value >> 16) & 0xFF;
    p[3] = (value >> 24) & 0xFF;
}

// Reads exactly `count` bytes at the current position.
bool ReadExactly(std::istream& file, void* into, std::uint32_t count)
{
    if (count == 0) return true;
    file.read(static_cast<char*>(into), count);
    return static_cast<std::uint32_t>(file.gcount()) == count;
}

// Seeks; an offset past the end of the file goes to its end, as a file seek would (the next read fails).
bool SeekTo(std::istream& file, std::uint64_t offset)
{
    if (offset > Reader.fileSize) offset = Reader.fileSize;
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    return !file.fail();
}

std::uint64_t Position(std::istream& file)
{
    std::streamoff position = file.tellg();
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

void FreeTracks()
{
    if (Reader.tracks) {
        for (std::uint32_t i = 0; i < Reader.trackCount; ++i) delete[] Reader.tracks[i].buffer;
        delete[] Reader.tracks;
    }
    Reader.tracks = nullptr;
    Reader.trackCount = 0;
}

// Loads the first bytes of a track and its first delta time, as when opening or rewinding. The file is at
// the track's data start. False on a short read.
bool StartTrack(TrackReader* track)
{
    std::istream& file = *Reader.file;
    std::uint32_t first = track->length < kTrackBufferBytes ? track->length : kTrackBufferBytes;
    if (!ReadExactly(file, track->buffer, first)) return false;
    std::uint64_t after = track->dataStart + first;
    std::uint64_t inFile = Reader.fileSize > after ? Reader.fileSize - after : 0;
    std::uint32_t claimed = track->length - first;
    track->bytesOnDisk = inFile < claimed ? static_cast<std::uint32_t>(inFile) : claimed;
    track->bytesInBuffer = first;
    track->nextReadOffset = after;
    track->readPos = 0;
    track->ended = 0;
    track->runningStatus = 0;
    track->nextTick = 0;
    if (track->length == 0) {
        track->ended = 1;
        return true;
    }
    return ReadVariableNumber(track, &track->nextTick);
}

bool OpenTracks()
{
    std::istream& file = *Reader.file;
    Reader.tracks = new (std::nothrow) TrackReader[Reader.trackCount]();
    if (!Reader.tracks && Reader.trackCount) {
        ShowReaderWarning(kOutOfMemory);
        return false;
    }
    for (std::uint32_t i = 0; i < Reader.trackCount; ++i) {
        TrackReader* track = &Reader.tracks[i];
        track->buffer = new (std::nothrow) std::uint8_t[kTrackBufferBytes]();
        if (!track->buffer) {
            ShowReaderWarning(kNoTrackMemory);
            return false;
        }
        std::uint8_t chunk[8];
        if (!ReadExactly(file, chunk, 8) || std::memcmp(chunk, "MTrk", 4) != 0) {
            ShowReaderWarning(kReadError);
            return false;
        }
        track->length = BigEndian32(chunk + 4);
        track->dataStart = Position(file);
        if (!StartTrack(track) || !SeekTo(file, track->dataStart + track->length)) {
            ShowReaderWarning(kReadError);
            return false;
        }
    }
    return true;
}

bool OpenStream(std::unique_ptr<std::istream> stream)
{
    CloseSongReader();
    Reader.currentTick = 0;
    Reader.fileSize = 0;
    Reader.format = Reader.trackCount = Reader.division = 0;
    Reader.statusBits = 0;
    Reader.eventsThisPass = 0;
    Reader.file = std::move(stream);
    std::istream& file = *Reader.file;
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    if (file.fail() || size < 0) {
        ShowReaderWarning(kSizeError);
        CloseSongReader();
        return false;
    }
    Reader.fileSize = static_cast<std::uint64_t>(size);
    SeekTo(file, 0);
    std::uint8_t chunk[8];
    std::uint8_t header[6];
    bool ok = ReadExactly(file, chunk, 8) && std::memcmp(chunk, "MThd", 4) == 0 && BigEndian32(chunk + 4) >= 6 &&
              ReadExactly(file, header, 6);
    if (ok) {
        // Header bytes beyond the six we know are read past.
        ok = SeekTo(file, 8 + static_cast<std::uint64_t>(BigEndian32(chunk + 4)));
    }
    if (!ok) {
        ShowReaderWarning(kReadError);
        CloseSongReader();
        return false;
    }
    Reader.format = BigEndian16(header);
    Reader.trackCount = BigEndian16(header + 2);
    Reader.division = BigEndian16(header + 4);
    if (!OpenTracks()) {
        CloseSongReader();
        return false;
    }
    return true;
}

// Reads one byte of the track, refilling its buffer first when it is empty.
bool ReadByte(TrackReader* track, std::uint8_t* byte)
{
    if (track->bytesInBuffer == 0 && !RefillTrackBuffer(track)) return false;
    *byte = track->buffer[track->readPos++];
    --track->bytesInBuffer;
    return true;
}

std::uint64_t BytesLeft(const TrackReader* track)
{
    return static_cast<std::uint64_t>(track->bytesInBuffer) + track->bytesOnDisk;
}

// Long data of `length` bytes into a new block; false (nothing allocated) when the track has fewer bytes.
bool ReadLongData(TrackReader* track, std::uint32_t length, SongEvent* event)
{
    if (BytesLeft(track) < length) {
        track->ended = 1;
        return false;
    }
    event->length = length;
    if (length == 0) return true;
    event->longData = new (std::nothrow) std::uint8_t[length];
    if (!event->longData) return false;
    ++Reader.longBlocks;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (!ReadByte(track, &event->longData[i])) {
            FreeSongEvent(event);
            return false;
        }
    }
    return true;
}

// Rewinds every track to its first event (the song loops). A failed read shows the box and leaves the
// remaining tracks as they are.
void Rewind()
{
    Reader.currentTick = 0;
    Reader.eventsThisPass = 0;
    for (std::uint32_t i = 0; i < Reader.trackCount; ++i) {
        TrackReader* track = &Reader.tracks[i];
        if (!SeekTo(*Reader.file, track->dataStart) || !StartTrack(track) ||
            !SeekTo(*Reader.file, track->dataStart + track->length)) {
            ShowReaderWarning(kReadError);
            return;
        }
    }
}

bool IsEndOfTrack(const SongEvent& event) { return event.bytes[0] == 0xFF && event.bytes[1] == 0x2F; }

}  // namespace

void SetInStreamCallback(bool on) { t_inStreamCallback = on; }

void ShowDeferredMusicWarning()
{
    if (!g_deferredPending.load(std::memory_order_acquire)) return;
    char text[sizeof g_deferredText];
    std::memcpy(text, g_deferredText, sizeof text);
    g_deferredPending.store(0, std::memory_order_release);
    ShowReaderWarning(text);
}

bool OpenSongReader(const std::string& fileName)
{
    std::string path = platform::ResolveFileName(fileName);
    std::unique_ptr<std::istream> file = platform::OpenFileStream(path);
    if (file == nullptr) {
        CloseSongReader();
        ShowReaderWarning(kCannotOpen);
        return false;
    }
    return OpenStream(std::move(file));
}

bool OpenSongReaderFromMemory(const std::uint8_t* data, std::size_t size)
{
    std::string bytes;
    if (data && size) bytes.assign(reinterpret_cast<const char*>(data), size);
    auto stream = std::make_unique<std::istringstream>(std::move(bytes), std::ios::binary);
    return OpenStream(std::move(stream));
}

void CloseSongReader()
{
    Reader.file.reset();
    FreeTracks();
    FreeSongEvent(&Reader.pending);
    Reader.statusBits &= ~kReaderPending;
}

void FreeSongEvent(SongEvent* event)
{
    if (event->longData) {
        delete[] event->longData;
        --Reader.longBlocks;
    }
    event->longData = nullptr;
}

bool RefillTrackBuffer(TrackReader* track)
{
    if (track->bytesOnDisk == 0 || !Reader.file) return false;
    track->readPos = 0;
    std::istream& file = *Reader.file;
    if (!SeekTo(file, track->nextReadOffset)) return false;
    std::uint32_t want = track->bytesOnDisk < kTrackBufferBytes ? track->bytesOnDisk : kTrackBufferBytes;
    file.read(reinterpret_cast<char*>(track->buffer), want);
    std::uint32_t got = static_cast<std::uint32_t>(file.gcount());
    track->bytesOnDisk -= got;
    track->nextReadOffset += got;
    track->bytesInBuffer = got;
    if (got < want) track->bytesOnDisk = 0;  // the file is shorter than it was: nothing more to read
    return got > 0;
}

bool ReadVariableNumber(TrackReader* track, std::uint32_t* value)
{
    std::uint32_t number = 0;
    for (;;) {
        if (track->bytesInBuffer == 0 && track->bytesOnDisk == 0) {
            track->ended = 1;
            return false;
        }
        std::uint8_t byte = 0;
        if (!ReadByte(track, &byte)) {
            track->ended = 1;
            return false;
        }
        number = (number << 7) + (byte & 0x7F);
        if (!(byte & 0x80)) break;
    }
    *value = number;
    return true;
}

bool ReadTrackEvent(TrackReader* track, SongEvent* event)
{
    *event = SongEvent{};
    if (track->ended) return false;
    if (BytesLeft(track) == 0) return false;
    std::uint8_t byte = 0;
    if (!ReadByte(track, &byte)) return false;
    if (byte < 0x80) {
        // Running status: the byte is the first data byte of a message of the last status.
        if (!track->runningStatus) return false;
        std::uint8_t kind = track->runningStatus & 0xF0;
        event->bytes[0] = track->runningStatus;
        event->bytes[1] = byte;
        event->length = 2;
        if (kind != 0xC0 && kind != 0xD0) {
            if (BytesLeft(track) == 0 || !ReadByte(track, &event->bytes[2])) {
                track->ended = 1;
                return false;
            }
            event->length = 3;
        }
    } else if (byte < 0xF0) {
        track->runningStatus = byte;
        std::uint8_t kind = byte & 0xF0;
        std::uint32_t dataLength = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        event->bytes[0] = byte;
        event->length = dataLength + 1;
        if (BytesLeft(track) < dataLength) {
            track->ended = 1;
            return false;
        }
        for (std::uint32_t i = 0; i < dataLength; ++i) {
            if (!ReadByte(track, &event->bytes[1 + i])) return false;
        }
    } else if (byte == 0xF0 || byte == 0xF7) {
        event->bytes[0] = byte;
        std::uint32_t length = 0;
        if (!ReadVariableNumber(track, &length) || !ReadLongData(track, length, event)) return false;
    } else if (byte == 0xFF) {
        event->bytes[0] = byte;
        std::uint32_t length = 0;
        if (!ReadByte(track, &event->bytes[1]) || !ReadVariableNumber(track, &length)) return false;
        if (!ReadLongData(track, length, event)) return false;
        if (event->bytes[1] == 0x2F) track->ended = 1;
    } else {
        return false;  // a system byte outside SysEx and meta
    }
    event->tick = track->nextTick;
    if (!track->ended) {
        std::uint32_t delta = 0;
        if (!ReadVariableNumber(track, &delta)) {
            FreeSongEvent(event);
            return false;
        }
        track->nextTick += delta;
    }
    return true;
}

FillResult FillStreamBuffer(int reset, StreamBuffer* buffer)
{
    buffer->bytesRecorded = 0;
    if (reset) {
        Reader.statusBits = 0;
        FreeSongEvent(&Reader.pending);
        Reader.pending = SongEvent{};
    }
    if (Reader.statusBits & kReaderDone) {
        Rewind();
        Reader.statusBits = 0;
    } else if (Reader.statusBits & kReaderStuck) {
        return FillResult::Stuck;
    } else if (Reader.statusBits & kReaderPending) {
        Reader.statusBits &= ~kReaderPending;
        if (IsEndOfTrack(Reader.pending)) {
            FreeSongEvent(&Reader.pending);
        } else if (AppendStreamEvent(&Reader.pending, buffer) == AppendResult::BufferFull) {
            Reader.statusBits |= kReaderPending;
            return FillResult::Ok;
        }
    }
    for (;;) {
        TrackReader* next = nullptr;
        for (std::uint32_t i = 0; i < Reader.trackCount; ++i) {
            TrackReader* track = &Reader.tracks[i];
            if (!track->ended && (!next || track->nextTick < next->nextTick)) next = track;
        }
        if (!next) {
            // A pass that wrote nothing, or whose events all sit at one instant, would loop without time
            // passing: such a song plays once and then falls silent.
            if (Reader.eventsThisPass == 0 || Reader.currentTick == 0) {
                Reader.statusBits |= kReaderStuck;
                return buffer->bytesRecorded ? FillResult::Ok : FillResult::Corrupt;
            }
            Reader.statusBits |= kReaderDone;
            return FillResult::Ok;
        }
        SongEvent event;
        if (!ReadTrackEvent(next, &event)) {
            Reader.statusBits |= kReaderStuck;
            return FillResult::Corrupt;
        }
        if (IsEndOfTrack(event)) {
            FreeSongEvent(&event);
            continue;
        }
        if (AppendStreamEvent(&event, buffer) == AppendResult::BufferFull) {
            Reader.pending = event;
            Reader.statusBits |= kReaderPending;
            return FillResult::Ok;
        }
    }
}

AppendResult AppendStreamEvent(SongEvent* event, StreamBuffer* buffer)
{
    if (buffer->bytesRecorded == 0) buffer->startTick = Reader.currentTick;
    if (Reader.currentTick - buffer->startTick > Reader.timeGoal) {
        if (buffer->timeUp) {
            buffer->timeUp = 0;
            return AppendResult::BufferFull;
        }
        buffer->timeUp = 1;
    }
    // Only events that are written take their time: the delta of a dropped SysEx or meta event stays with
    // the next written one, so dropping them never moves later notes.
    std::uint32_t delta = event->tick - Reader.currentTick;
    std::uint8_t* at = buffer->data + buffer->startOffset + buffer->bytesRecorded;
    std::uint32_t room = buffer->maxLength - buffer->bytesRecorded;
    std::uint8_t status = event->bytes[0];
    if (status < 0xF0) {
        Reader.currentTick = event->tick;
        if (room < kStreamEventBytes) return AppendResult::BufferFull;
        std::uint32_t word = status | static_cast<std::uint32_t>(event->bytes[1]) << 8;
        if (event->length >= 3) word |= static_cast<std::uint32_t>(event->bytes[2]) << 16;
        PutWord(at, delta);
        PutWord(at + 4, 0);
        PutWord(at + 8, word);
        buffer->bytesRecorded += kStreamEventBytes;
        ++Reader.eventsThisPass;
        return AppendResult::Ok;
    }
    if (status == 0xF0 || status == 0xF7) {
        FreeSongEvent(event);
        return AppendResult::Ok;
    }
    // A tempo needs its three bytes and cannot be 0 (the time goal divides by it, and a tempo of 0 would
    // make all time vanish): such a tempo event is dropped like the other meta events.
    std::uint32_t tempo = 0;
    if (event->bytes[1] == 0x51 && event->length >= 3 && event->longData) {
        tempo = static_cast<std::uint32_t>(event->longData[0]) << 16 |
                static_cast<std::uint32_t>(event->longData[1]) << 8 | event->longData[2];
    }
    if (tempo == 0) {
        FreeSongEvent(event);
        return AppendResult::MetaSkipped;
    }
    Reader.currentTick = event->tick;
    if (room < kStreamEventBytes) return AppendResult::BufferFull;
    PutWord(at, delta);
    PutWord(at + 4, 0);
    PutWord(at + 8, platform::kMidiEventTempo << 24 | tempo);
    Reader.tempo = tempo;
    Reader.timeGoal = static_cast<std::uint32_t>(Reader.division) * 120000u / tempo;
    FreeSongEvent(event);
    buffer->bytesRecorded += kStreamEventBytes;
    ++Reader.eventsThisPass;
    return AppendResult::Ok;
}

}  // namespace audio
