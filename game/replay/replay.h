// Recording and playing a game: a game played from a round (or from the front end) recorded pass by
// pass, and played back exactly (the file: game/replay/recording.h).
//
// While recording, every pass's input is noted as the frame pump takes it, and every dialog the player
// meets on his own (the option windows and the settings dialogs behind them, the help, the exit question,
// the game's messages) is noted with its outcome; a playback feeds the passes back and opens none of the
// dialogs, applying their outcomes instead. A recorded or replayed game runs on the simulated clock (paced
// to the real one when shown), so the clock moves only by the game's own waits and the state is a
// function of the file.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/replay/recording.h"

namespace replay {

// Recording: from BeginRecording (the clock, random state and settings are taken then, the simulated clock
// switched on, paced when `realPace`) to EndRecording, which adds the trailer, writes the file in one step
// (a crash leaves no half file) and puts the real clock back when the game ran on it. An empty path keeps
// the recording in memory only.
bool BeginRecording(const std::string& path, const std::string& levelSetPath, int level, int round, bool realPace,
                    std::string* error, StartKind kind = StartKind::FromRound);
bool EndRecording(std::string* error);
// Tests: recordings begun from now on are of format 3 (its checkpoints of ShownFrameChecksum), or again
// of kFormatVersion for any other value.
void RecordInFormatForTest(int version);

// The recording made so far (tests).
const Recording& CurrentRecording();

// Playback: BeginPlayback applies the recording's settings and random state, switches to the simulated
// clock (paced when `realPace`) and feeds the frame pump from the recording; the game is then played from
// the recording's round. A dialog the game opens is answered from the recording, and the time the player
// spent in it is skipped, not waited for; one the recording does not hold there (any dialog of a file of
// format 1 or 2, which never noted them) is a desync: it is not shown and the playback ends. Nothing is saved to the settings meanwhile. EndPlayback compares the end with the trailer
// and puts the settings back.
struct PlaybackResult {
    int passes = 0;              // passes played
    int desyncPass = -1;         // first pass where the game and the recording differ, or -1
    std::string desyncWhat;      // what differed there
    bool stoppedByUser = false;  // the viewer quit before the end
    int dialogsPassed = 0;       // recorded dialogs answered from the recording, none shown
    Figures final;
    std::uint32_t finalFrameChecksum = 0;
};
void BeginPlayback(const Recording& recording, bool realPace);
// Whether a game from its round (`--round`, a recording of one) has the snow the front end's games have:
// always, but in a recording of a format from before it had (4 and older), which plays as it was recorded.
bool RoundGameHasSnow();
PlaybackResult EndPlayback();

// A hash of the picture shown last (FNV-1a over its RGB bytes); 0 when nothing can be captured. The frame
// part of the checkpoints of formats 1 to 3.
std::uint32_t ShownFrameChecksum();
// A hash of the same picture, in four times eight bytes at a time (two pixels' RGB in each of four
// independent lanes): a sixth of the time of the byte-serial FNV-1a. The frame part of the checkpoints
// from format 4 on; 0 when nothing can be captured.
std::uint32_t ShownFrameHash();

}  // namespace replay
