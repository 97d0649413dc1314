#include "platform/slices.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/file_table.h"

namespace tunelot {
namespace {

constexpr std::size_t kMostThreads = 8;

}  // namespace

std::size_t WorkThreads(std::size_t parts) {
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(parts, 1, std::min(cores, kMostThreads));
}

std::size_t SliceThreads(std::size_t count) { return WorkThreads(count / kSliceItems); }

void RunInSlices(
    std::size_t count, std::size_t slices,
    const std::function<void(std::size_t slice, std::size_t begin, std::size_t end)>& work) {
  slices = std::clamp<std::size_t>(slices, 1, std::max<std::size_t>(count, 1));
  const auto runSlice = [&](std::size_t slice) {
    work(slice, count * slice / slices, count * (slice + 1) / slices);
  };
  std::vector<std::jthread> helpers;
  for (std::size_t slice = 1; slice < slices; ++slice) {
    helpers.emplace_back([&runSlice, slice] {
      UseOwnFileTable();
      runSlice(slice);
    });
  }
  runSlice(0);
}

}  // namespace tunelot
