#include "lists/shuffle.h"

#include <numeric>
#include <utility>
#include <vector>

namespace tunelot {
namespace {

constexpr const char* kNothingToShuffle = "There are no files to Randomize Order";

bool IsIdentity(const std::vector<std::size_t>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != i) return false;
  }
  return true;
}

// Each of the n! orders with the same chance: the last place takes any entry, the one
// before any of the rest, and so on.
std::vector<std::size_t> FisherYatesOrder(std::size_t n, RandomSource& random) {
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t last = n - 1; last > 0; --last) {
    std::swap(order[last], order[random.Below(last + 1)]);
  }
  return order;
}

}  // namespace

std::optional<std::string> ShuffleList(FileList& list, RandomSource& random) {
  const std::size_t n = list.Count();
  if (n < 2) return kNothingToShuffle;
  std::vector<std::size_t> order = FisherYatesOrder(n, random);
  while (IsIdentity(order)) order = FisherYatesOrder(n, random);
  UpdateBracket bracket(list);
  list.Reorder(order);
  return std::nullopt;
}

}  // namespace tunelot
