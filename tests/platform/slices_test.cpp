#include "platform/slices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace tunelot {
namespace {

// Every item is worked exactly once, by the slice whose range holds it, and the slices
// lie in order.
TEST(RunInSlices, WorksEachItemOnceInOrderedSlices) {
  const struct {
    std::size_t count;
    std::size_t slices;
  } cases[] = {{0, 1}, {0, 4}, {1, 4}, {7, 3}, {10, 10}, {10, 0}, {9999, 2}, {5000, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " items in " + std::to_string(c.slices));
    std::vector<std::atomic<int>> visits(c.count);
    std::vector<std::size_t> begins(std::max<std::size_t>(c.slices, 1), c.count + 1);
    RunInSlices(c.count, c.slices, [&](std::size_t slice, std::size_t begin, std::size_t end) {
      begins[slice] = begin;
      for (std::size_t i = begin; i < end; ++i) ++visits[i];
    });
    for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(visits[i].load(), 1) << "item " << i;
    EXPECT_EQ(begins[0], 0u);
    for (std::size_t s = 1; s < begins.size(); ++s) {
      if (begins[s] <= c.count) {
        EXPECT_GE(begins[s], begins[s - 1]);
      }
    }
  }
}

}  // namespace
}  // namespace tunelot
