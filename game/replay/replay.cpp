#include "game/replay/replay.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "game/audio/music.h"
#include "game/display/pointer.h"
#include "game/frame/pump.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/play/game.h"
#include "game/settings/settings.h"
#include "platform/dialogs/dialog.h"
#include "platform/storage/file_names.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "platform/video/window.h"

namespace replay {

namespace {

// What a pass's record holds of the game: the pass's input and the run state its messages leave. The
// replay takes it and gives it back as a value.
struct RunInput {
    frame::PassInput input;
    int quit = 0;
    int gameMode = 0;
    int gameInProgress = 0;
};

RunInput TakeRunInput() { return RunInput{frame::Input, frame::QuitRequested, frame::GameMode, frame::GameInProgress}; }

void GiveRunInput(const RunInput& run)
{
    frame::Input = run.input;
    frame::QuitRequested = run.quit;
    frame::GameMode = run.gameMode;
    frame::GameInProgress = run.gameInProgress;
}

// The recorded fields of a pass, in the file's order; the dispatch flag and the clock that follow are the
// replay's own. The option window's `command` is not among them: the buttons that set it (Play a Game,
// Enter Construction Set) are in no window a running game shows.
using RunField = int& (*)(RunInput&);
constexpr RunField kRunFields[kPassFields - 2] = {
    [](RunInput& r) -> int& { return r.input.keyDown; },
    [](RunInput& r) -> int& { return r.input.keyDownControl; },
    [](RunInput& r) -> int& { return r.input.keyUp; },
    [](RunInput& r) -> int& { return r.input.rawKeys; },
    [](RunInput& r) -> int& { return r.input.pointerX; },
    [](RunInput& r) -> int& { return r.input.pointerY; },
    [](RunInput& r) -> int& { return r.input.clicked; },
    [](RunInput& r) -> int& { return r.input.pointerShown; },
    [](RunInput& r) -> int& { return r.input.joystick.present; },
    [](RunInput& r) -> int& { return r.input.joystick.up; },
    [](RunInput& r) -> int& { return r.input.joystick.down; },
    [](RunInput& r) -> int& { return r.input.joystick.left; },
    [](RunInput& r) -> int& { return r.input.joystick.right; },
    [](RunInput& r) -> int& { return r.input.joystick.button1; },
    [](RunInput& r) -> int& { return r.input.joystick.button2; },
    [](RunInput& r) -> int& { return r.input.pause; },
    [](RunInput& r) -> int& { return r.input.reset; },
    [](RunInput& r) -> int& { return r.input.quickStart; },
    [](RunInput& r) -> int& { return r.input.startGame; },
    [](RunInput& r) -> int& { return r.input.finishRound; },
    [](RunInput& r) -> int& { return r.input.inputMode; },
    [](RunInput& r) -> int& { return r.input.menu; },
    [](RunInput& r) -> int& { return r.quit; },
    [](RunInput& r) -> int& { return r.gameMode; },
    [](RunInput& r) -> int& { return r.gameInProgress; },
    [](RunInput& r) -> int& { return r.input.addPoints; },
    [](RunInput& r) -> int& { return r.input.endGame; },
};
constexpr int kRunStateFields = kPassFields - 4;  // the fields a dialog's outcome notes: all but the game keys

// The settings' places in the file come from the settings table (headerSlot, dialogSlot): a header of
// kPlaySettings play settings, and a dialog's outcome of EditorMode then kDialogSettings settings.
constexpr int kDialogSettings = kDialogFields - kRunStateFields - 2;  // less EditorMode and the draw

// True when every slot 0..count-1 of the table's column is taken exactly once.
constexpr bool SlotsTakenOnce(int settings::SettingRow::*column, int count)
{
    for (int slot = 0; slot < count; ++slot) {
        int rows = 0;
        for (const settings::SettingRow& row : settings::kSettingTable) rows += row.*column == slot ? 1 : 0;
        if (rows != 1) return false;
    }
    int placed = 0;
    for (const settings::SettingRow& row : settings::kSettingTable) placed += row.*column >= 0 ? 1 : 0;
    return placed == count;
}
static_assert(SlotsTakenOnce(&settings::SettingRow::headerSlot, kPlaySettings));
static_assert(SlotsTakenOnce(&settings::SettingRow::dialogSlot, kDialogSettings));

// The field of the setting in `slot` of the table's column, in `values`.
int& SettingInSlot(settings::GameSettings& values, int settings::SettingRow::*column, int slot)
{
    for (const settings::SettingRow& row : settings::kSettingTable) {
        if (row.*column == slot) return values.*row.field;
    }
    return values.*settings::kSettingTable[0].field;  // not reached: every slot is taken (above)
}

int& HeaderSetting(settings::GameSettings& values, int slot)
{
    return SettingInSlot(values, &settings::SettingRow::headerSlot, slot);
}

// What a dialog may change that the game reads after it, taken and given back as a value.
struct DialogState {
    RunInput run;
    int editorMode = 0;
    settings::GameSettings settings;
    std::uint32_t rndState = 0;
};

DialogState TakeDialogState()
{
    return DialogState{TakeRunInput(), frame::EditorMode, settings::Settings, frame::RndState};
}

void GiveDialogState(const DialogState& state)
{
    GiveRunInput(state.run);
    frame::EditorMode = state.editorMode;
    settings::Settings = state.settings;
    frame::RndState = state.rndState;
}

// The field `field` of a dialog's outcome (below kDialogFields): the pass's recorded fields but the game
// keys, the Construction Set's flag, the settings by their dialog slot, the random draw.
int& DialogField(DialogState& state, int field)
{
    if (field < kRunStateFields) return kRunFields[field](state.run);
    if (field == kRunStateFields) return state.editorMode;
    if (field < kDialogFields - 1)
        return SettingInSlot(state.settings, &settings::SettingRow::dialogSlot, field - kRunStateFields - 1);
    return reinterpret_cast<int&>(state.rndState);  // unsigned and signed of one size may alias
}

// FNV-1a in 32 bits. Passing an earlier result as `hash` continues it, so several pieces of data
// can be joined into one checksum, as Checkpoint does.
std::uint32_t Fnv32(const std::uint8_t* data, std::size_t size, std::uint32_t hash = 2166136261u)
{
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// --- The session: one recording or one playback at a time. -----------------------------------------------

enum class Mode { None, Recording, Playing };

struct Session {
    Mode mode = Mode::None;
    std::string path;
    Recording recording;
    std::size_t pass = 0;  // passes taken so far
    Pass previous;
    bool realClockBefore = false;  // the game ran on the real clock: it is put back at the end
    settings::GameSettings savedSettings;
    std::size_t nextDialog = 0;  // playback: the first recorded dialog not yet met
    bool endedAtDialog = false;  // playback: a dialog the recording does not hold ended it
    PlaybackResult result;
};

Session g_session;
int g_recordingFormat = kFormatVersion;  // tests record the older format 3 to check its frame hash

std::uint32_t Checkpoint()
{
    // A file keeps the frame hash of its format: older recordings are checked as they were made.
    std::uint32_t hash =
        g_session.recording.formatVersion >= kFirstFrameHashFormat ? ShownFrameHash() : ShownFrameChecksum();
    std::uint32_t state[3] = {frame::RndState, static_cast<std::uint32_t>(play::TheGame.score),
                              static_cast<std::uint32_t>(play::TheGame.lives)};
    return Fnv32(reinterpret_cast<const std::uint8_t*>(state), sizeof state, hash);
}

void TakePass(bool dispatched)
{
    Session& s = g_session;
    std::size_t interval = static_cast<std::size_t>(s.recording.checkpointInterval);
    if ((s.recording.passes.size() + 1) % interval == 0) s.recording.checkpoints.push_back(Checkpoint());
    Pass pass;
    RunInput run = TakeRunInput();
    for (int i = 0; i < kPassFields - 2; ++i) pass.field[i] = kRunFields[i](run);
    pass.field[kDispatchedField] = dispatched ? 1 : 0;
    pass.field[kClockField] = static_cast<std::int32_t>(platform::Milliseconds());
    if (s.recording.passes.size() < kMaxPasses) s.recording.passes.push_back(pass);
}

// The viewer of a playback may stop it with Esc, F12 or by closing the window; every other message is
// dropped (the recording holds the input).
bool ViewerQuits()
{
    platform::Message message;
    bool quit = false;
    // Empties the whole queue even after a quit is found, so no real key or click is left over to
    // mix with the recorded input.
    while (platform::PeekMessage(&message, platform::PeekFilter::Any, true)) {
        if (message.kind == platform::MessageKind::Destroy) quit = true;
        if (message.kind == platform::MessageKind::KeyDown &&
            (message.key == platform::kKeyEscape || message.key == platform::kKeyF12))
            quit = true;
    }
    return quit;
}

void NoteDesync(const char* what)
{
    // Only the first difference is kept, since later ones usually follow from it. A negative
    // desyncPass means none so far.
    if (g_session.result.desyncPass >= 0) return;
    g_session.result.desyncPass = static_cast<int>(g_session.pass);
    g_session.result.desyncWhat = what;
}

// --- Dialogs. ---------------------------------------------------------------------------------------------

// Recording: the dialog is shown, then noted with what it changed.
int RecordDialog(int number, const std::function<int()>& show)
{
    Session& s = g_session;
    DialogEvent event;
    event.pass = static_cast<std::uint32_t>(s.recording.passes.size());
    event.byPassMessages = frame::DispatchingPassMessages != 0;
    event.number = number;
    DialogState before = TakeDialogState();
    event.result = show();
    DialogState after = TakeDialogState();
    event.clock = platform::Milliseconds();
    for (int i = 0; i < kDialogFields; ++i) {
        const int now = DialogField(after, i);
        if (now != DialogField(before, i)) event.changes.emplace_back(i, now);
    }
    const int result = event.result;
    if (s.recording.dialogs.size() < kMaxPasses) s.recording.dialogs.push_back(std::move(event));
    return result;
}

// Playback: what the dialog changed, as it left it, with what the sound settings do at once as they
// change (the music stopped, its volume), so that a shown replay sounds as the game did. Music turned on
// starts with the next song the game plays: starting it here may warn about the synthesizer, a dialog
// the recording holds inside the one it passes over.
void ApplyDialogOutcome(const DialogEvent& event)
{
    const int musicBefore = settings::Settings.midiAllowed;
    const int volumeBefore = settings::Settings.midiVolume;
    DialogState state = TakeDialogState();
    for (const auto& [field, value] : event.changes) DialogField(state, field) = value;
    GiveDialogState(state);
    settings::GameSettings& now = settings::Settings;
    now.waveVolume = std::clamp(now.waveVolume, 0, 100);
    now.midiVolume = std::clamp(now.midiVolume, 0, 100);
    if (musicBefore && !now.midiAllowed) audio::StopMusic();
    if (volumeBefore != now.midiVolume) audio::SetMusicVolume(now.midiVolume);
    if (event.clock != platform::Milliseconds()) platform::SkipSimulatedClockTo(event.clock);
    ++g_session.result.dialogsPassed;
}

// Recorded dialogs due before the pass `pass` is fed that the game did not open: a desync.
void MissDialogsBefore(std::size_t pass)
{
    Session& s = g_session;
    const std::vector<DialogEvent>& dialogs = s.recording.dialogs;
    // A dialog noted at pass 10 was opened after pass 9 was taken and before pass 10, so it is
    // overdue once pass 10 is about to be fed. The loop stops at a dialog opened by messages,
    // which FeedPass handles, and steps over each overdue one so that later dialogs can still
    // match.
    while (s.nextDialog < dialogs.size() && !dialogs[s.nextDialog].byPassMessages &&
           dialogs[s.nextDialog].pass <= pass) {
        NoteDesync("a recorded dialog that did not open");
        ++s.nextDialog;
    }
}

int PlayDialog(int number, const std::function<int()>& /*show: never, see below*/)
{
    Session& s = g_session;
    // A playback never waits for an answer nobody gives: a file made before dialogs were noted holds none,
    // so any dialog it meets there is as much a desync as one a newer file does not hold.
    if (s.result.stoppedByUser || s.endedAtDialog) return 0;
    const std::vector<DialogEvent>& dialogs = s.recording.dialogs;
    const DialogEvent* event = s.nextDialog < dialogs.size() ? &dialogs[s.nextDialog] : nullptr;
    if (s.recording.formatVersion < kFirstDialogFormat || event == nullptr || event->byPassMessages ||
        event->pass != s.pass || event->number != number) {
        // Not the recorded game any more: it ends as when quitting, where every dialog answers 0, and no
        // more of the recording is fed (its passes would take the quit back).
        NoteDesync("a dialog the recording did not open there");
        s.endedAtDialog = true;
        frame::QuitRequested = 1;
        return 0;
    }
    ++s.nextDialog;
    ApplyDialogOutcome(*event);
    return event->result;
}

bool FeedPass()
{
    Session& s = g_session;
    const Recording& r = s.recording;
    std::size_t interval = static_cast<std::size_t>(r.checkpointInterval);
    if ((s.pass + 1) % interval == 0) {
        std::size_t index = s.pass / interval;
        if (index < r.checkpoints.size() && r.checkpoints[index] != Checkpoint()) NoteDesync("frame checkpoint");
    }
    if (ViewerQuits()) s.result.stoppedByUser = true;
    if (s.pass >= r.passes.size() || s.result.stoppedByUser || s.endedAtDialog) {
        // Past the recording's end the game is over for the player: nothing more is pressed.
        if (s.pass >= r.passes.size() && !s.result.stoppedByUser && !s.endedAtDialog)
            NoteDesync("the game outlasted its recording");
        frame::QuitRequested = 1;
        ++s.pass;
        return false;
    }
    // The dialogs this pass's messages opened (a replay dispatches none): their outcome first, then the
    // pass's input, which holds what they did to it.
    MissDialogsBefore(s.pass);
    while (s.nextDialog < r.dialogs.size() && r.dialogs[s.nextDialog].byPassMessages &&
           r.dialogs[s.nextDialog].pass <= s.pass) {
        if (r.dialogs[s.nextDialog].pass == s.pass) ApplyDialogOutcome(r.dialogs[s.nextDialog]);
        ++s.nextDialog;
        MissDialogsBefore(s.pass);
    }
    const Pass& pass = r.passes[s.pass];
    RunInput run = TakeRunInput();
    for (int i = 0; i < kPassFields - 2; ++i) kRunFields[i](run) = pass.field[i];
    GiveRunInput(run);
    if (static_cast<std::uint32_t>(pass.field[kClockField]) != platform::Milliseconds())
        platform::SetSimulatedClock(static_cast<std::uint32_t>(pass.field[kClockField]));
    ++s.pass;
    return pass.field[kDispatchedField] != 0;
}

void RecordedPassTaken(bool dispatched) { TakePass(dispatched); }

Figures CurrentFigures()
{
    return Figures{play::TheGame.score, play::TheGame.level, play::TheGame.round, play::TheGame.lives};
}

void StartClockAndState(bool realPace)
{
    platform::UseSimulatedClock(true, 0, realPace);
    frame::NextPassTime = 0;
    display::PointerTick = 0;
}

}  // namespace

bool BeginRecording(const std::string& path, const std::string& levelSetPath, int level, int round, bool realPace,
                    std::string* error, StartKind kind)
{
    Session& s = g_session;
    s = Session{};
    Recording& r = s.recording;
    r.formatVersion = g_recordingFormat;
    r.buildVersion = BuildVersion();
    r.levelSetName = platform::FileNameOf(levelSetPath);
    if (!HashFile(levelSetPath, &r.levelSetHash)) {
        *error = "cannot read the level set " + levelSetPath;
        return false;
    }
    for (int i = 0; i < kPlaySettings; ++i) r.settings[i] = HeaderSetting(settings::Settings, i);
    r.randomState = frame::RndState;
    r.startLevel = level;
    r.startRound = round;
    r.startKind = kind;
    s.path = path;
    s.mode = Mode::Recording;
    s.realClockBefore = !platform::ClockIsSimulated();
    StartClockAndState(realPace);
    frame::PassTaken = RecordedPassTaken;
    platform::SetDialogSeam(RecordDialog);
    return true;
}

bool EndRecording(std::string* error)
{
    Session& s = g_session;
    frame::PassTaken = nullptr;
    if (s.mode != Mode::Recording) return false;
    platform::SetDialogSeam(nullptr);
    s.mode = Mode::None;
    s.recording.final = CurrentFigures();
    if (s.realClockBefore) {
        platform::UseSimulatedClock(false);
        frame::NextPassTime = 0;
    }
    return s.path.empty() || SaveRecording(s.path, s.recording, error);
}

// Refers to the session itself, so its content changes with the next Begin; a caller that needs it
// longer must copy it.
const Recording& CurrentRecording() { return g_session.recording; }

void RecordInFormatForTest(int version) { g_recordingFormat = version == 3 ? 3 : kFormatVersion; }

void BeginPlayback(const Recording& recording, bool realPace)
{
    Session& s = g_session;
    s = Session{};
    s.recording = recording;
    s.savedSettings = settings::Settings;  // every one: the dialogs passed over may change any
    for (int i = 0; i < kPlaySettings; ++i) HeaderSetting(settings::Settings, i) = recording.settings[i];
    settings::SavingHeld = 1;
    frame::RndState = recording.randomState;
    s.mode = Mode::Playing;
    StartClockAndState(realPace);
    frame::ReplayedPass = FeedPass;
    platform::SetDialogSeam(PlayDialog);
}

bool RoundGameHasSnow()
{
    // A recording in an older format (the tests make them) is made as that format played.
    return g_session.mode == Mode::None || g_session.recording.formatVersion >= kFirstRoundSnowFormat;
}

PlaybackResult EndPlayback()
{
    Session& s = g_session;
    frame::ReplayedPass = nullptr;
    platform::SetDialogSeam(nullptr);
    PlaybackResult result = s.result;
    // The last pass fed is the recording's end; the pass after it only found the game over.
    result.passes = static_cast<int>(std::min(s.pass, s.recording.passes.size()));
    result.final = CurrentFigures();
    result.finalFrameChecksum = ShownFrameChecksum();
    if (!result.stoppedByUser && result.desyncPass < 0) {
        if (s.pass < s.recording.passes.size()) {
            result.desyncPass = static_cast<int>(s.pass);
            result.desyncWhat = "the game ended before its recording";
        } else if (!(result.final == s.recording.final)) {
            result.desyncPass = static_cast<int>(s.recording.passes.size());
            result.desyncWhat = "the final score, level, round or lives";
        } else if (s.nextDialog < s.recording.dialogs.size()) {
            result.desyncPass = static_cast<int>(s.recording.dialogs[s.nextDialog].pass);
            result.desyncWhat = "a recorded dialog that did not open";
        }
    }
    settings::Settings = s.savedSettings;
    settings::SavingHeld = 0;
    s.mode = Mode::None;
    return result;
}

std::uint32_t ShownFrameChecksum()
{
    // The game's own picture as shown, without the dialogs drawn over it: a recorded dialog stays in the
    // window until the next flip, and its playback shows none. The bytes hashed are the picture's RGB, a
    // pixel's three in turn.
    static std::vector<std::uint8_t> indices;  // kept between checkpoints
    platform::Palette palette;
    // Without a shown picture the checksum is 0, and Checkpoint then rests on the random state,
    // the score and the lives.
    if (!platform::CaptureShownIndices(&indices, palette) || indices.empty()) return 0;
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t index : indices) {
        // The colour is hashed and not the index, so a change of palette alone alters the
        // checksum.
        const platform::PaletteEntry& colour = palette[index];
        hash = (hash ^ colour.red) * 16777619u;
        hash = (hash ^ colour.green) * 16777619u;
        hash = (hash ^ colour.blue) * 16777619u;
    }
    return hash;
}

std::uint32_t ShownFrameHash()
{
    static std::vector<std::uint8_t> indices;  // kept between checkpoints
    platform::Palette palette;
    if (!platform::CaptureShownIndices(&indices, palette) || indices.empty()) return 0;
    std::uint64_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = std::uint64_t{palette[i].red} | (std::uint64_t{palette[i].green} << 8) |
                     (std::uint64_t{palette[i].blue} << 16);
    // Each lane takes every fourth pair of pixels: the four multiply chains run side by side, where the
    // byte-serial hash waits for one multiplication per byte. The rotation brings the product's well-mixed
    // high bits down into the bits the next word is xored into.
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    auto mix = [](std::uint64_t lane, std::uint64_t word) { return (std::rotl(lane, 27) ^ word) * kOdd; };
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    const std::uint8_t* at = indices.data();
    const std::size_t size = indices.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8, at += 8) {
        lanes[0] = mix(lanes[0], colours[at[0]] | (colours[at[1]] << 24));
        lanes[1] = mix(lanes[1], colours[at[2]] | (colours[at[3]] << 24));
        lanes[2] = mix(lanes[2], colours[at[4]] | (colours[at[5]] << 24));
        lanes[3] = mix(lanes[3], colours[at[6]] | (colours[at[7]] << 24));
    }
    for (; i < size; ++i, ++at) lanes[0] = mix(lanes[0], colours[*at]);
    std::uint64_t hash = mix(mix(mix(mix(size, lanes[0]), lanes[1]), lanes[2]), lanes[3]);
    hash = mix(hash, 0);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace replay
