// A recorded game as a file: what it holds, its byte format, reading and writing it, and where the
// recordings of the option "Keep a Recording of Every Game" are kept.
//
// What a recording holds: everything the game reads from outside the program while it plays. The header
// holds the format and build version, the level set's file name and a hash of its content, every setting
// that changes play, the random draw's state and the round the game starts at. Then, for every pass of
// the frame pump, the pass's input (frame::Input) as its messages leave it and the run flags, and the
// clock's reading. Every dialog the player met on his own is an event at its pass: its answer, what it
// changed that the game reads afterwards and the clock's reading as it closed. The trailer holds the final
// figures and a checkpoint every `kCheckpointInterval` passes: a hash of the frame shown then, of the
// random state and of the score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace replay {

constexpr int kFormatVersion = 5;        // 4: a game from its round played without the snow; 3: also its
                                         // checkpoints with ShownFrameChecksum; 2: also without the dialogs;
                                         // 1: also without the start kind (every game from its round)
constexpr int kCheckpointInterval = 16;  // passes between two checkpoints
// The largest file read as a recording: an hour of play takes about 100 KiB, so this is far beyond any
// game, and a huge file is refused before it is read.
constexpr std::size_t kMaxRecordingBytes = std::size_t{64} << 20;

// The input state of one pass, field by field (the order is the file's).
constexpr int kPassFields = 29;
struct Pass {
    std::int32_t field[kPassFields] = {};
};

// The figures a game ends with.
struct Figures {
    long long score = 0;
    int level = 0;
    int round = 0;
    int lives = 0;
    bool operator==(const Figures&) const = default;
};

// The settings that change play, in the file's order.
constexpr int kPlaySettings = 16;

// What a dialog may change that the game reads after it: the pass's input fields and requests, the
// Construction Set's flag, every setting but the window mode (the viewer's own), the random draw.
constexpr int kDialogFields = kPassFields - 4 + 1 + 20 + 1;

// One dialog the player met, opened while no other was open (with all it opened inside it).
struct DialogEvent {
    std::uint32_t pass = 0;       // passes recorded when it opened
    bool byPassMessages = false;  // opened by that pass's own messages (F1, Esc, F5): the pass holds its input
    int number = 0;               // the dialog's template number (0 a message box)
    int result = 0;               // what it answered
    std::uint32_t clock = 0;      // the clock's reading as it closed
    std::vector<std::pair<int, std::int32_t>> changes;  // each field it changed (kDialogFields) and its new value
    bool operator==(const DialogEvent&) const = default;
};

// How the recorded game was started, so that it is played back through the same loop.
enum class StartKind : int {
    FromRound = 0,     // straight into its round (`--record`, `--round`): no level scenes, no end screens
    FrontEndGame = 1,  // a game of the front end: its level scenes, until a round is not won (the end screens
                       // after it are not recorded)
};

struct Recording {
    int formatVersion = kFormatVersion;
    std::string buildVersion;
    std::string levelSetName;  // the set's file name, without its folder
    std::uint64_t levelSetHash = 0;
    std::int32_t settings[kPlaySettings] = {};
    std::uint32_t randomState = 1;
    int startLevel = 1;
    int startRound = 1;
    StartKind startKind = StartKind::FromRound;
    int checkpointInterval = kCheckpointInterval;
    std::vector<Pass> passes;
    std::vector<DialogEvent> dialogs;  // in the order they opened (none before format 3)
    Figures final;
    std::vector<std::uint32_t> checkpoints;  // at the start of passes N-1, 2N-1, ... (N the interval)
};

// The build's version, as written into recordings.
const char* BuildVersion();

// FNV-1a over a file's bytes; false when it cannot be read.
bool HashFile(const std::string& path, std::uint64_t* hash);

// The compact file: a run of unchanged passes is a few bytes.
std::vector<std::uint8_t> Encode(const Recording& recording);
// False (with a message) for anything but a whole recording of format 1 to kFormatVersion (formats 1 and
// 2 read with formatVersion 2: no dialogs noted).
bool Decode(const std::vector<std::uint8_t>& bytes, Recording* recording, std::string* error);

bool SaveRecording(const std::string& path, const Recording& recording, std::string* error);
// Reads a regular file of at most kMaxRecordingBytes without blocking (a FIFO or a device is refused, not
// waited on) and decodes it; false with a message that says why (a folder, not a regular file, too large,
// damaged).
bool LoadRecording(const std::string& path, Recording* recording, std::string* error);

// Whether the recording can be played here: the same build and the level set at `levelSetPath` the one it
// was recorded on. False with a message naming what differs.
bool CheckPlayable(const Recording& recording, const std::string& levelSetPath, std::string* error);

// The recorded fields of a pass that are the replay's own, after the input and run fields.
constexpr int kDispatchedField = kPassFields - 2;  // the pass dispatched a message (after the mouse's)
constexpr int kClockField = kPassFields - 1;       // the clock's reading
// Far beyond any game (over 32 hours of play). A run of equal passes takes a few bytes of a file and a
// pass 116 bytes of memory, so this also bounds what a tiny damaged file can make playback allocate
// (about 240 MB; at 1 << 24 a ten-byte file asked for 1.9 GB).
constexpr std::size_t kMaxPasses = 1u << 21;
// The formats that brought what a file holds.
constexpr int kFirstDialogFormat = 3;     // the dialogs
constexpr int kFirstFrameHashFormat = 4;  // checkpoints hash the frame with ShownFrameHash
constexpr int kFirstRoundSnowFormat = 5;  // a game from its round has the snow

// The folder the option "Keep a Recording of Every Game" writes to: $XDG_DATA_HOME/tundrop/replays/, or
// ~/.local/share/tundrop/replays/ without it (ends with '/'); empty when neither names an absolute folder.
std::string RecordingsFolder();
// A new file name in that folder for a game started at `when` (seconds since 1970, local time):
// "YYYY-MM-DD_HH-MM-SS.tdrrec", with "-2", "-3", ... before the extension when that file exists. The
// folder is made when missing. Empty, with a message, when it cannot be.
std::string NewRecordingPath(long long when, std::string* error);

}  // namespace replay
