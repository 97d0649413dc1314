#include "loudness/list_measuring.h"

#include <algorithm>

#include "platform/slices.h"

namespace tunelot {
std::size_t MeasuringThreads(std::size_t count) { return WorkThreads(count); }

std::vector<std::optional<LoudnessMeasurement>> MeasureList(
    const std::vector<const std::string*>& paths, std::size_t threads,
    std::atomic<std::size_t>* measured, std::stop_token stop) {
  std::vector<std::optional<LoudnessMeasurement>> results(paths.size());
  std::atomic<std::size_t> next{0};
  threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(paths.size(), 1));
  // One slice per thread; each takes the next song not yet taken.
  RunInSlices(threads, threads, [&](std::size_t, std::size_t, std::size_t) {
    LoudnessMeter meter;
    while (!stop.stop_requested()) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= paths.size()) break;
      results[i] = meter.Measure(*paths[i]);
      if (measured != nullptr) measured->fetch_add(1, std::memory_order_relaxed);
    }
  });
  return results;
}

}  // namespace tunelot
