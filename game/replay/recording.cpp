/*
 * Turns a recorded game into bytes and back, saves and loads it, checks that it fits this build
 * and level set, and finds a name for a new one. Encode and Decode mirror each other, so a field
 * added, dropped or moved in one needs the same change in the other and a new format number.
 * Decode reads through Reader, whose failure flag is never cleared, and fills a local Recording
 * that is handed over only when the whole file has passed. Apart from HashFile, the calls that can
 * fail explain themselves through the error text.
 */
#include "game/replay/recording.h"

#include <algorithm>
#include <iterator>

#include "platform/storage/atomic_file.h"
#include "platform/storage/data_folders.h"
#include "platform/storage/file_names.h"
#include "platform/storage/files.h"
#include "platform/storage/profile.h"
#include "platform/system/wall_clock.h"

#ifndef TDR_BUILD_VERSION
// CheckPlayable compares this text exactly, so two builds that play differently need different
// values.
#define TDR_BUILD_VERSION "unknown"
#endif

namespace replay {

namespace {

constexpr char kMagic[4] = {'T', 'D', 'R', 'R'};
constexpr char kTrailerMagic[4] = {'T', 'E', 'N', 'D'};

// --- The byte stream. ------------------------------------------------------------------------------------

void PutVarint(std::vector<std::uint8_t>* out, std::uint64_t value)
{
    // Seven bits go into each byte, lowest first, and the top bit says that more follow: 300
    // becomes 0xAC 0x02. Zero still takes one byte, and a full 64-bit value takes ten.
    while (value >= 0x80) {
        out->push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out->push_back(static_cast<std::uint8_t>(value));
}
void PutSigned(std::vector<std::uint8_t>* out, std::int64_t value)
{
    // Interleaves the signs so that small negative numbers stay short too: 0, -1, 1, -2 become 0,
    // 1, 2, 3. The right shift gives all ones for a negative value, which flips the doubled bits:
    // -3 becomes 5.
    PutVarint(out, (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}
void PutText(std::vector<std::uint8_t>* out, const std::string& text)
{
    PutVarint(out, text.size());
    out->insert(out->end(), text.begin(), text.end());
}

// Reads from a vector it only refers to, which must outlive it. Once set, failed stays set, so a
// caller can read several fields and test it once. The position never passes the end of the bytes,
// so the size minus it cannot wrap.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool failed = false;

    std::uint64_t Varint()
    {
        std::uint64_t value = 0;
        // Takes at most ten bytes; a number cut off by the end, or still continuing after the
        // tenth, fails and gives 0.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) break;
            std::uint8_t byte = bytes[at++];
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        failed = true;
        return 0;
    }
    std::int64_t Signed()
    {
        std::uint64_t raw = Varint();
        // Undoes PutSigned: 5 gives 2 with the low bit set, and flipping all bits of 2 gives -3.
        return static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
    }
    std::int32_t Int32()
    {
        std::int64_t value = Signed();
        // A value too wide for 32 bits fails instead of being cut down, and after any earlier
        // failure the result is 0.
        if (value < INT32_MIN || value > INT32_MAX) failed = true;
        return failed ? 0 : static_cast<std::int32_t>(value);
    }
    std::string Text()
    {
        std::uint64_t size = Varint();
        // Compared with what is left instead of adding the size to the position, since a huge
        // damaged length could overflow that sum.
        if (failed || size > bytes.size() - at) {
            failed = true;
            return {};
        }
        std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        return text;
    }
    bool Magic(const char (&magic)[4])
    {
        if (bytes.size() - at < 4) return failed = true, false;
        for (char c : magic)
            if (bytes[at++] != static_cast<std::uint8_t>(c)) return failed = true, false;
        return true;
    }
};

}  // namespace

const char* BuildVersion() { return TDR_BUILD_VERSION; }

bool HashFile(const std::string& path, std::uint64_t* hash)
{
    // Only level sets are hashed: a file the level set reader would not read cannot be the set played.
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, static_cast<std::size_t>(platform::kProfileMaxFileBytes), &bytes)) return false;
    std::uint64_t h = 14695981039346656037ull;
    // The byte is mixed in before the multiplication, as FNV-1a requires; an empty file gives the
    // starting value itself.
    for (std::uint8_t byte : bytes) h = (h ^ byte) * 1099511628211ull;
    *hash = h;
    return true;
}

std::vector<std::uint8_t> Encode(const Recording& r)
{
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutVarint(&out, static_cast<std::uint64_t>(r.formatVersion));
    PutText(&out, r.buildVersion);
    PutText(&out, r.levelSetName);
    PutVarint(&out, r.levelSetHash);
    for (std::int32_t value : r.settings) PutSigned(&out, value);
    PutVarint(&out, r.randomState);
    PutVarint(&out, static_cast<std::uint64_t>(r.startLevel));
    PutVarint(&out, static_cast<std::uint64_t>(r.startRound));
    PutVarint(&out, static_cast<std::uint64_t>(r.startKind));
    PutVarint(&out, static_cast<std::uint64_t>(r.checkpointInterval));

    // Passes: a token of (count << 1) is a run of `count` passes equal to the one before (the clock having
    // moved by the same step); (mask << 1) | 1 is a pass whose fields in `mask` changed (the clock as a
    // change of its step), their new values following. 0 ends the passes.
    Pass before;
    // The clock's step from the pass before. It starts at 0 beside an all-zero pass, so the first
    // pass is written as its difference from zero, and Decode must start the same way.
    std::int64_t step = 0;
    std::uint64_t run = 0;
    for (const Pass& pass : r.passes) {
        std::int64_t thisStep = static_cast<std::int64_t>(static_cast<std::uint32_t>(pass.field[kClockField]) -
                                                          static_cast<std::uint32_t>(before.field[kClockField]));
        // The unsigned difference is cut to 32 signed bits, so a clock that wraps from 0xFFFFFFF8
        // to 8 gives a step of 16, and one that goes back by 5 gives -5.
        thisStep = static_cast<std::int32_t>(thisStep);
        std::uint64_t mask = 0;
        for (int i = 0; i < kClockField; ++i)
            if (pass.field[i] != before.field[i]) mask |= 1ull << i;
        if (thisStep != step) mask |= 1ull << kClockField;
        if (mask == 0) {
            ++run;
        } else {
            // The waiting run goes out before the changed pass to keep the passes in order. Three
            // equal passes make the token 6.
            if (run > 0) PutVarint(&out, run << 1);
            run = 0;
            // A change in field 2 alone has the mask 4 and the token 9; the odd low bit tells it
            // from a run.
            PutVarint(&out, (mask << 1) | 1);
            for (int i = 0; i < kClockField; ++i)
                if ((mask >> i) & 1) PutSigned(&out, pass.field[i]);
            if ((mask >> kClockField) & 1) PutSigned(&out, thisStep - step);
        }
        step = thisStep;
        before = pass;
    }
    if (run > 0) PutVarint(&out, run << 1);
    // No token can be mistaken for this end mark: a run is written only when above 0, and a change
    // is odd.
    PutVarint(&out, 0);

    // Dialogs (format 3): their count, then each as the passes since the one before, whether the pass's
    // messages opened it, its number and answer, the clock's step since the one before, and its changes.
    if (r.formatVersion >= kFirstDialogFormat) {
        PutVarint(&out, r.dialogs.size());
        std::uint32_t pass = 0;
        std::uint32_t clock = 0;
        for (const DialogEvent& event : r.dialogs) {
            // Events must be in order of their passes, since a step backwards would wrap to a huge
            // number that Decode refuses. Two dialogs at the same pass give 0.
            PutVarint(&out, event.pass - pass);
            PutVarint(&out, event.byPassMessages ? 1 : 0);
            PutSigned(&out, event.number);
            PutSigned(&out, event.result);
            PutSigned(&out, static_cast<std::int32_t>(event.clock - clock));
            PutVarint(&out, event.changes.size());
            for (const auto& [field, value] : event.changes) {
                PutVarint(&out, static_cast<std::uint64_t>(field));
                PutSigned(&out, value);
            }
            pass = event.pass;
            clock = event.clock;
        }
    }

    out.insert(out.end(), std::begin(kTrailerMagic), std::end(kTrailerMagic));
    PutVarint(&out, r.passes.size());
    PutSigned(&out, r.final.score);
    PutSigned(&out, r.final.level);
    PutSigned(&out, r.final.round);
    PutSigned(&out, r.final.lives);
    PutVarint(&out, r.checkpoints.size());
    for (std::uint32_t checkpoint : r.checkpoints) PutVarint(&out, checkpoint);
    return out;
}

bool Decode(const std::vector<std::uint8_t>& bytes, Recording* recording, std::string* error)
{
    Reader in{bytes};
    Recording r;
    r.dialogs.clear();
    if (!in.Magic(kMagic)) {
        *error = "not a recorded game";
        return false;
    }
    std::uint64_t version = in.Varint();
    // Format 2 is format 3 without the dialogs, format 1 also without the start kind: every such game was
    // started from its round.
    if (in.failed || version < 1 || version > kFormatVersion) {
        *error = "a recorded game of format " + std::to_string(version) + "; this build reads format " +
                 std::to_string(kFormatVersion);
        return false;
    }
    r.buildVersion = in.Text();
    r.levelSetName = in.Text();
    r.levelSetHash = in.Varint();
    for (std::int32_t& value : r.settings) value = in.Int32();
    r.randomState = static_cast<std::uint32_t>(in.Varint());
    r.startLevel = static_cast<int>(in.Varint());
    r.startRound = static_cast<int>(in.Varint());
    std::uint64_t kind = version >= 2 ? in.Varint() : 0;
    r.startKind = kind == 1 ? StartKind::FrontEndGame : StartKind::FromRound;
    r.checkpointInterval = static_cast<int>(in.Varint());
    // The kind is tested as the raw number, because any value but 1 has already been mapped to
    // FromRound. The interval must be at least 1, as the checkpoint count is later found by
    // dividing by it.
    if (in.failed || kind > 1 || r.startLevel < 1 || r.startLevel > 8 || r.startRound < 1 || r.startRound > 4 ||
        r.checkpointInterval < 1 || r.checkpointInterval > 1 << 20) {
        *error = "the recording's header is damaged";
        return false;
    }

    Pass current;
    std::int64_t step = 0;
    for (;;) {
        std::uint64_t token = in.Varint();
        if (in.failed) break;
        if (token == 0) break;
        if ((token & 1) == 0) {
            std::uint64_t run = token >> 1;
            // The passes never exceed kMaxPasses, so this subtraction cannot wrap, and the run is
            // refused before any of it takes memory.
            if (run > kMaxPasses - r.passes.size()) {
                in.failed = true;
                break;
            }
            for (std::uint64_t i = 0; i < run; ++i) {
                // Each pass of a run moves the clock on by the same step: from 100 with a step of
                // 16, three passes read 116, 132 and 148.
                current.field[kClockField] = static_cast<std::int32_t>(
                    static_cast<std::uint32_t>(current.field[kClockField]) + static_cast<std::uint32_t>(step));
                r.passes.push_back(current);
            }
            continue;
        }
        std::uint64_t mask = token >> 1;
        if (mask >> kPassFields != 0 || r.passes.size() >= kMaxPasses) {
            in.failed = true;
            break;
        }
        for (int i = 0; i < kClockField; ++i)
            if ((mask >> i) & 1) current.field[i] = in.Int32();
        // The file holds the change of the step, not the step: 2 after a step of 16 makes it 18.
        if ((mask >> kClockField) & 1) step = static_cast<std::int32_t>(step + in.Int32());
        current.field[kClockField] = static_cast<std::int32_t>(static_cast<std::uint32_t>(current.field[kClockField]) +
                                                               static_cast<std::uint32_t>(step));
        r.passes.push_back(current);
    }
    // Encode writes the start kind whatever the format number, so a format 1 recording must become
    // 2 to be readable when encoded again.
    r.formatVersion = static_cast<int>(std::max<std::uint64_t>(version, 2));  // 1 reads as 2 with its kind
    if (!in.failed && version >= kFirstDialogFormat) {
        std::uint64_t count = in.Varint();
        std::uint32_t pass = 0;
        std::uint32_t clock = 0;
        for (std::uint64_t i = 0; i < count && !in.failed; ++i) {
            DialogEvent event;
            std::uint64_t step = in.Varint();
            std::uint64_t flags = in.Varint();
            event.number = in.Int32();
            event.result = in.Int32();
            clock += static_cast<std::uint32_t>(in.Int32());
            std::uint64_t changes = in.Varint();
            // A dialog may stand at the number of passes, after the last one, but not beyond it.
            // This keeps pass within the size, so the subtraction holds for the next event.
            if (in.failed || step > r.passes.size() - pass || flags > 1 || changes > kDialogFields) {
                in.failed = true;
                break;
            }
            pass += static_cast<std::uint32_t>(step);
            event.pass = pass;
            event.byPassMessages = flags == 1;
            event.clock = clock;
            for (std::uint64_t c = 0; c < changes && !in.failed; ++c) {
                std::uint64_t field = in.Varint();
                std::int32_t value = in.Int32();
                if (field >= kDialogFields) in.failed = true;
                event.changes.emplace_back(static_cast<int>(field), value);
            }
            r.dialogs.push_back(std::move(event));
        }
        if (in.failed) {
            *error = "the recording's dialogs are damaged";
            return false;
        }
    }
    std::uint64_t passes = 0;
    // Damage among the passes skips both the dialogs and this marker, and is reported by the
    // trailer test below.
    if (!in.failed && in.Magic(kTrailerMagic)) passes = in.Varint();
    r.final.score = in.Signed();
    r.final.level = in.Int32();
    r.final.round = in.Int32();
    r.final.lives = in.Int32();
    std::uint64_t count = in.Varint();
    // The number of checkpoints follows from the passes: 50 passes at an interval of 16 need
    // exactly 3. Testing it first also bounds the loop that reads them.
    if (in.failed || passes != r.passes.size() ||
        count != r.passes.size() / static_cast<std::uint64_t>(r.checkpointInterval)) {
        *error = "the recording is cut short or damaged (no whole trailer)";
        return false;
    }
    for (std::uint64_t i = 0; i < count && !in.failed; ++i)
        r.checkpoints.push_back(static_cast<std::uint32_t>(in.Varint()));
    // Bytes left over after the last checkpoint are refused as well.
    if (in.failed || in.at != bytes.size()) {
        *error = "the recording's trailer is damaged";
        return false;
    }
    *recording = std::move(r);
    return true;
}

bool SaveRecording(const std::string& path, const Recording& recording, std::string* error)
{
    std::vector<std::uint8_t> bytes = Encode(recording);
    int failure = platform::ReplaceFileContents(path, std::string(bytes.begin(), bytes.end()), 0644);
    if (failure != 0) {
        // The reason found from the path is preferred; without one, the error number of the failed
        // write is described.
        std::string why = platform::WhyUnwritable(path);
        *error = "cannot write " + path + ": " + (why.empty() ? platform::DescribeError(failure) : why);
        return false;
    }
    return true;
}

bool LoadRecording(const std::string& path, Recording* recording, std::string* error)
{
    // Never blocks and never reads more than a recording can hold: a folder, a FIFO, a device or a huge
    // file is refused with the reason before anything is read.
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, kMaxRecordingBytes, &bytes)) {
        std::string why = platform::WhyUnreadable(path, static_cast<long long>(kMaxRecordingBytes));
        *error = "cannot read " + path + ": " + (why.empty() ? "it cannot be read" : why);
        return false;
    }
    if (!Decode(bytes, recording, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool CheckPlayable(const Recording& recording, const std::string& levelSetPath, std::string* error)
{
    if (recording.buildVersion != BuildVersion()) {
        *error = "recorded by version " + recording.buildVersion + " of the game; this is version " + BuildVersion() +
                 ", which would play it differently";
        return false;
    }
    std::uint64_t hash = 0;
    if (!HashFile(levelSetPath, &hash)) {
        *error = "recorded on the level set " + recording.levelSetName + ", which cannot be read here";
        return false;
    }
    // Both name and content must match, so a renamed copy of the same set is refused just like a
    // changed set under the old name.
    if (platform::FileNameOf(levelSetPath) != recording.levelSetName || hash != recording.levelSetHash) {
        *error = "recorded on another level set (" + recording.levelSetName + " with other rounds)";
        return false;
    }
    return true;
}

std::string RecordingsFolder()
{
    std::string home = platform::PlayerDataFolder();
    return home.empty() ? std::string() : home + "replays/";
}

std::string NewRecordingPath(long long when, std::string* error)
{
    std::string folder = RecordingsFolder();
    if (folder.empty()) {
        *error = "there is no home folder to keep recordings in (neither XDG_DATA_HOME nor HOME is set)";
        return {};
    }
    std::string why;
    if (!platform::MakeFolders(folder, &why)) {
        *error = "the folder " + folder + " cannot be made" + (why.empty() ? "" : ": " + why);
        return {};
    }
    std::string stamp = platform::LocalTimeStamp(when);
    // Without a time stamp the names become game.tdrrec, game-2.tdrrec and so on.
    if (stamp.empty()) stamp = "game";
    for (int n = 1; n < 1000; ++n) {
        std::string path = folder + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".tdrrec";
        // The name is only looked up, not reserved: until the file is written, another call for
        // the same time gives the same path.
        if (!platform::PathExists(path)) return path;
    }
    *error = "the folder " + folder + " holds too many recordings of the same second";
    return {};
}

}  // namespace replay
