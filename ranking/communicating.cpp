// Dialog 132 and the worker thread of a transaction. The exchange runs on the worker, which touches only
// the request copy and the reply buffer it was given; this thread pumps the window meanwhile, about 60
// times a second, and joins the worker before returning, so the caller still blocks.
#include "ranking/communicating.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "ranking/client.h"
#include "ranking/dialog_kit.h"
#include "ranking/pictures.h"

namespace ranking {

namespace {

constexpr int kCommunicatingText = 1014;
constexpr int kAnimationControl = 1044;

platform::Dialog* window = nullptr;  // the open communicating window, or null

platform::DialogTemplate CommunicatingTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(132, "Toptally", 300, 104);
    dialog.controls = {
        Label("Communicating with the Toptally Server", 10, 10, 280, 20, kCommunicatingText, platform::kControlCentre),
        {kAnimationControl, platform::ControlKind::Animation, "", 102, 36, 96, 60, platform::kControlNoTabStop},
    };
    return dialog;
}

int CommunicatingProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    if (message.kind != platform::DialogMessageKind::Init) return 0;
    CentreRankingDialog(dialog);
    std::uint32_t frameMilliseconds = 0;
    std::vector<platform::DialogImage> frames = RankingAnimation(&frameMilliseconds);
    platform::SetAnimationFrames(dialog, kAnimationControl, frames, frameMilliseconds);
    return 1;
}

}  // namespace

void OpenCommunicatingWindow()
{
    if (window != nullptr || !rankingClient.messages) return;
    std::uint32_t frameMilliseconds = 0;
    if (RankingAnimation(&frameMilliseconds).empty()) return;  // no animation: nothing is shown
    window = platform::CreateModelessDialog(CommunicatingTemplate(), CommunicatingProcedure, nullptr,
                                            platform::DialogOwner::OwnWindow);
}

void CloseCommunicatingWindow()
{
    if (window == nullptr) return;
    platform::DestroyModelessDialog(window);
    window = nullptr;
}

bool CommunicatingWindowOpen() { return window != nullptr; }

void RunWhileCommunicating(const std::function<void()>& work)
{
    if (window == nullptr) {
        work();
        return;
    }
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    platform::PumpModelessDialog(window);
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        platform::PumpModelessDialog(window);
    }
    worker.join();
}

}  // namespace ranking
