// The "communicating" window (dialog 132): a modeless window with a text and an endless animation, open
// while a transaction runs. While it is open, the network exchange runs on a worker thread and this thread
// pumps the window so the animation keeps moving; the caller still blocks until the exchange is done.
//
// Caller's thread only.
#pragma once

#include <functional>

namespace ranking {

// Opens the window (only with the messages flag set). If it cannot be made nothing is shown and every
// transaction runs all the same.
void OpenCommunicatingWindow();
void CloseCommunicatingWindow();
bool CommunicatingWindowOpen();

// Runs `work` to its end. While the window is open, on a worker thread with the window pumped meanwhile;
// otherwise directly. `work` must touch nothing the window's code touches.
void RunWhileCommunicating(const std::function<void()>& work);

}  // namespace ranking
