#pragma once

#include <cstddef>
#include <functional>

namespace tunelot {

// Lists below this many items are worked on the calling thread: starting threads would
// cost more than it saves.
inline constexpr std::size_t kSliceItems = 2048;

// The threads for `parts` pieces of work that may run at once: one for each piece, but no
// more than the machine's cores, and at most eight.
std::size_t WorkThreads(std::size_t parts);

// The threads for work on `count` items that each wait on the system: one for each of the
// machine's cores, at most eight, each with a slice of at least kSliceItems items.
std::size_t SliceThreads(std::size_t count);

// Runs work(slice, begin, end) for each of `slices` contiguous slices of [0, count) at
// the same time, the first on the calling thread, the others on threads of their own with
// their own table of open files, and returns when all have ended.
void RunInSlices(
    std::size_t count, std::size_t slices,
    const std::function<void(std::size_t slice, std::size_t begin, std::size_t end)>& work);

}  // namespace tunelot
