#include "lists/size_reading.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/file_size.h"
#include "platform/file_table.h"

namespace tunelot {
namespace {

constexpr std::size_t kMostThreads = 8;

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

std::size_t ReadingThreads(std::size_t count) {
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(count / kSlicePaths, 1, std::min(cores, kMostThreads));
}

SizeReading ReadSizes(const std::vector<const std::string*>& paths, std::size_t threads) {
  const std::size_t count = paths.size();
  threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
  SizeReading reading;
  reading.sizes.assign(count, 0);
  std::atomic<std::size_t> earliestFailure{count};
  std::vector<SliceFailure> failures(threads, SliceFailure{count, nullptr});
  const auto readSlice = [&](std::size_t slice) {
    const std::size_t begin = count * slice / threads;
    const std::size_t end = count * (slice + 1) / threads;
    failures[slice] = ReadSlice(paths, begin, end, reading.sizes, earliestFailure);
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t slice = 1; slice < threads; ++slice) {
      helpers.emplace_back([&readSlice, slice] {
        UseOwnFileTable();
        readSlice(slice);
      });
    }
    readSlice(0);
  }
  // Slices lie in order, so the first one that failed holds the first failure.
  const auto first = std::find_if(failures.begin(), failures.end(),
                                  [](const SliceFailure& f) { return f.error != nullptr; });
  reading.failedAt = first == failures.end() ? count : first->index;
  if (first != failures.end()) reading.error = first->error;
  return reading;
}

}  // namespace tunelot
