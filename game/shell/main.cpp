// The program entry of tdr95. The game finds its data through the data search path, from whatever folder
// it is started in. The command line may start straight
// into a round of the default set (`--round LEVEL ROUND`), record the game (`--record FILE`), show a
// recorded game (`--play FILE`) or time its playback (`--timedemo FILE`), optionally without a window
// (`--headless`).
#include "game/replay/replay.h"
#include "game/shell/startup.h"
#include "game/ui/message_dialogs.h"
#include "platform/dialogs/msgbox.h"
#include "platform/video/window.h"

#include <cstdio>

namespace {

// Without a window nobody can answer a message box: it is printed and answered with its first button.
int PrintMessageBox(const platform::RecordedMessageBox& box)
{
    std::fprintf(stderr, "tdr95: %s %s\n", box.caption.c_str(), box.text.c_str());
    return box.buttons == platform::MessageBoxButtons::YesNo ? platform::kMessageBoxYes : platform::kMessageBoxOk;
}

// The game's own message and yes/no dialogs likewise: printed, and answered with their first button.
int PrintMessageDialog(const char* text, const char* title, bool yesNo)
{
    std::fprintf(stderr, "tdr95: %s %s\n", title, text);
    return yesNo ? ui::kYes : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    shell::StartOptions options;
    const char* error = nullptr;
    if (!shell::ParseCommandLine(argc, argv, &options, &error)) {
        std::fprintf(stderr, "%s\n", error);
        return 2;
    }
    replay::Recording recording;
    if (options.playPath != nullptr) {
        std::string problem;
        if (!replay::LoadRecording(options.playPath, &recording, &problem) ||
            !replay::CheckPlayable(recording, shell::DefaultSetPath(), &problem)) {
            std::fprintf(stderr, "tdr95: cannot play %s: %s\n", options.playPath, problem.c_str());
            return 1;
        }
        options.recording = &recording;
    }
    if (options.headless) {
        platform::UseHeadlessDrivers();
        platform::SetMessageBoxHook(PrintMessageBox);
        ui::SetMessageDialogHook(PrintMessageDialog);
    }
    shell::RunProgram(options);
    platform::CloseWindowSystem();
    // A job of the command line that another copy refused did nothing: a script must see that (the plain
    // start ends with 0, as the game always has).
    if (shell::StartRefused && (options.recording != nullptr || options.recordPath != nullptr || options.roundLevel != 0))
        return 1;
    if (options.recording == nullptr) return 0;

    const replay::PlaybackResult& result = shell::LastPlayback;
    if (options.timedemo) {
        double seconds = shell::LastPlaybackSeconds;
        std::printf("passes %d\nwall time %.3f s\npasses per second %.0f\n", result.passes, seconds,
                    seconds > 0 ? result.passes / seconds : 0.0);
        std::printf("score %lld\nlevel %d\nround %d\nlives %d\nfinal frame %08x\n", result.final.score,
                    result.final.level, result.final.round, result.final.lives, result.finalFrameChecksum);
    }
    if (result.desyncPass >= 0) {
        std::fprintf(stderr, "tdr95: desync at pass %d of %s: %s\n", result.desyncPass, options.playPath,
                     result.desyncWhat.c_str());
        return 3;
    }
    return 0;
}
