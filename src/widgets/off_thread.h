#pragma once

#include <functional>

namespace tunelot {

// Runs `work` on a thread of its own while this thread goes on handling its events, so
// that the windows repaint and timers run during long work; returns when the work has
// ended and throws what it threw. The work must not touch widgets, and the caller must
// keep whatever the work reads unchanged until it returns.
void RunOffThread(const std::function<void()>& work);

}  // namespace tunelot
