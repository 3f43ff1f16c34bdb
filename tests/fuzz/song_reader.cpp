// Fuzz target of the song reader: any bytes as a Standard MIDI File, opened and played through many
// fills (the loop and its rewind included). The reader must never crash, read outside its data, leak
// its SysEx and meta blocks, or loop without end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/audio/song_reader.h"
#include "platform/dialogs/msgbox.h"

namespace {

int AnswerBox(const platform::RecordedMessageBox&) { return platform::kMessageBoxOk; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::SetMessageBoxHook(AnswerBox);
    audio::Reader.tempo = 0;
    audio::Reader.timeGoal = 0;
    if (audio::OpenSongReaderFromMemory(data, size)) {
        std::vector<std::uint8_t> bytes(audio::kStreamBufferBytes);
        audio::StreamBuffer buffer;
        buffer.data = bytes.data();
        for (int fill = 0; fill < 200; ++fill) {
            buffer.startOffset = 0;
            buffer.maxLength = audio::kStreamBufferBytes;
            buffer.bytesRecorded = 0;
            buffer.startTick = 0;
            buffer.timeUp = 0;
            if (audio::FillStreamBuffer(fill == 0, &buffer) != audio::FillResult::Ok) break;
            if (buffer.bytesRecorded > audio::kStreamBufferBytes ||
                buffer.bytesRecorded % audio::kStreamEventBytes != 0)
                __builtin_trap();
        }
    }
    audio::CloseSongReader();
    if (audio::Reader.longBlocks != 0) __builtin_trap();
    return 0;
}
