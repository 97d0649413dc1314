#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace tunelot {

// The sizes of files read in list order up to the first one that cannot be read.
struct SizeReading {
  // The size of each path before `failedAt` (and perhaps of some after it).
  std::vector<std::int64_t> sizes;
  // The index of the first path that failed, or the number of paths when none did.
  std::size_t failedAt = 0;
  // What FileSizeOf threw for the path at `failedAt`.
  std::exception_ptr error;
};

// Lists below this many paths are read on the calling thread: starting threads would cost
// more than it saves.
inline constexpr std::size_t kSlicePaths = 2048;

// The threads a reading of `count` paths uses: one for each of the machine's cores, each
// with a slice of at least kSlicePaths paths.
std::size_t ReadingThreads(std::size_t count);

// Reads FileSizeOf of each path, split into `threads` contiguous slices read at the same
// time. Each file is opened at most once; a slice stops at its first failure, and slices
// after a failure already found stop early. The failure reported is the first in the
// order of `paths`, as a loop from first to last would meet it.
SizeReading ReadSizes(const std::vector<const std::string*>& paths, std::size_t threads);

}  // namespace tunelot
