#include "lists/size_reading.h"

#include <algorithm>
#include <atomic>

#include "platform/file_size.h"
#include "platform/slices.h"

namespace tunelot {
namespace {

struct SliceFailure {
  std::size_t index;
  std::exception_ptr error;
};

// Reads paths [begin, end) until the first failure, which it gives, or until a failure
// found by another slice lies before the next path.
SliceFailure ReadSlice(const std::vector<const std::string*>& paths, std::size_t begin,
                       std::size_t end, std::vector<std::int64_t>& sizes,
                       std::atomic<std::size_t>& earliestFailure) {
  FileSizeReader reader;
  for (std::size_t i = begin; i < end; ++i) {
    if (i > earliestFailure.load(std::memory_order_relaxed)) break;
    try {
      sizes[i] = reader.SizeOf(*paths[i]);
    } catch (...) {
      std::size_t known = earliestFailure.load(std::memory_order_relaxed);
      while (i < known && !earliestFailure.compare_exchange_weak(known, i)) {
      }
      return {i, std::current_exception()};
    }
  }
  return {paths.size(), nullptr};
}

}  // namespace

SizeReading ReadSizes(const std::vector<const std::string*>& paths, std::size_t threads) {
  const std::size_t count = paths.size();
  threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
  SizeReading reading;
  reading.sizes.assign(count, 0);
  std::atomic<std::size_t> earliestFailure{count};
  std::vector<SliceFailure> failures(threads, SliceFailure{count, nullptr});
  RunInSlices(count, threads, [&](std::size_t slice, std::size_t begin, std::size_t end) {
    failures[slice] = ReadSlice(paths, begin, end, reading.sizes, earliestFailure);
  });
  // Slices lie in order, so the first one that failed holds the first failure.
  const auto first = std::find_if(failures.begin(), failures.end(),
                                  [](const SliceFailure& f) { return f.error != nullptr; });
  reading.failedAt = first == failures.end() ? count : first->index;
  if (first != failures.end()) reading.error = first->error;
  return reading;
}

}  // namespace tunelot
