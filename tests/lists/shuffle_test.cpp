#include "lists/shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/list_builders.h"

namespace tunelot {
namespace {

using Paths = std::vector<std::string>;

using testing::CountingObserver;
using testing::ListOf;
using testing::PathsOf;

// Gives the scripted draws in turn and records each bound asked for.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<std::size_t> draws) : draws_(std::move(draws)) {}
  std::size_t Below(std::size_t n) override {
    bounds.push_back(n);
    if (next_ == draws_.size()) {
      ADD_FAILURE() << "more draws than scripted";
      return 0;
    }
    return draws_[next_++];
  }
  bool AllUsed() const { return next_ == draws_.size(); }
  std::vector<std::size_t> bounds;

 private:
  std::vector<std::size_t> draws_;
  std::size_t next_ = 0;
};

// A generator with a fixed seed, so the statistical tests give the same figures each run.
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
  std::size_t Below(std::size_t n) override {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

Paths Numbered(std::size_t count) {
  Paths paths;
  for (std::size_t i = 0; i < count; ++i) paths.push_back(std::to_string(i));
  return paths;
}

// Pearson's chi-square of observed counts against one expected count for every cell.
double ChiSquare(const std::vector<long>& observed, double expected) {
  double sum = 0;
  for (long count : observed) {
    const double difference = static_cast<double>(count) - expected;
    sum += difference * difference / expected;
  }
  return sum;
}

TEST(Shuffle, FewerThanTwoEntriesGiveTheMessage) {
  for (const Paths& paths : {Paths{}, Paths{"A"}}) {
    SCOPED_TRACE(paths.size());
    FileList list = ListOf(paths);
    CountingObserver seen;
    list.AddObserver(&seen);
    ScriptedRandom random({});
    EXPECT_EQ(ShuffleList(list, random), "There are no files to Randomize Order");
    EXPECT_EQ(PathsOf(list), paths);
    EXPECT_EQ(seen.Total(), 0);
  }
}

TEST(Shuffle, DrawsEachPlaceFromTheEntriesNotYetPlaced) {
  FileList list = ListOf({"A", "B", "C", "D", "E"});
  // The last place takes entry 1 (B), the fourth entry 0 (A), the third keeps its own
  // (C), and the first two of the rest (D, E) change places.
  ScriptedRandom random({1, 0, 2, 0});
  EXPECT_EQ(ShuffleList(list, random), std::nullopt);
  EXPECT_TRUE(random.AllUsed());
  EXPECT_EQ(random.bounds, (std::vector<std::size_t>{5, 4, 3, 2}));
  EXPECT_EQ(PathsOf(list), (Paths{"E", "D", "C", "A", "B"}));
}

TEST(Shuffle, TheOrderItStartedFromIsDrawnAgain) {
  FileList list = ListOf({"A", "B", "C"});
  // 2, 1 keeps every entry in its place; 0, 0 then puts A last and B first.
  ScriptedRandom random({2, 1, 0, 0});
  EXPECT_EQ(ShuffleList(list, random), std::nullopt);
  EXPECT_TRUE(random.AllUsed());
  EXPECT_EQ(PathsOf(list), (Paths{"B", "C", "A"}));
}

TEST(Shuffle, TwoEntriesAlwaysExchange) {
  const std::vector<std::size_t> scripts[] = {{0}, {1, 0}, {1, 1, 1, 0}};
  for (const auto& script : scripts) {
    FileList list = ListOf({"A", "B"});
    ScriptedRandom random(script);
    ShuffleList(list, random);
    EXPECT_TRUE(random.AllUsed());
    EXPECT_EQ(PathsOf(list), (Paths{"B", "A"}));
  }
  FileList list = ListOf({"A", "B"});
  ClockSeededRandom clock;
  ShuffleList(list, clock);
  EXPECT_EQ(PathsOf(list), (Paths{"B", "A"}));
}

TEST(Shuffle, FlagsTravelWithTheirEntriesInOneRedraw) {
  const Paths paths = Numbered(50);
  FileList list = ListOf(paths, {7, 30});
  list.SetFocused(30);
  CountingObserver seen;
  list.AddObserver(&seen);
  SeededRandom random(11);
  ShuffleList(list, random);
  EXPECT_EQ(seen.entries, 1);
  EXPECT_EQ(seen.Total(), 1);
  EXPECT_NE(PathsOf(list), paths);
  Paths after = PathsOf(list);
  std::sort(after.begin(), after.end());
  Paths sorted = paths;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(after, sorted);
  Paths selected;
  for (const Entry& entry : list.Entries()) {
    if (entry.selected) selected.push_back(entry.path);
  }
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (Paths{"30", "7"}));
  ASSERT_NE(list.FocusedIndex(), kNone);
  EXPECT_EQ(list.At(static_cast<std::size_t>(list.FocusedIndex())).path, "30");
}

// Every entry lands on every place equally often. The start order is never given back,
// so of the 119 other orders 23 leave an entry in its place and 24 take it to each other
// place. Chi-square over the 5 x 5 cells, (5-1)^2 = 16 degrees of freedom, stays below
// 39.25 with probability 0.999; the old shuffle of a few moves left most entries in place.
TEST(Shuffle, EveryEntryReachesEveryPlaceEquallyOften) {
  constexpr std::size_t kEntries = 5;
  constexpr long kRuns = 60000;
  const Paths paths = Numbered(kEntries);
  std::vector<long> cells(kEntries * kEntries);
  SeededRandom random(20261212);
  for (long run = 0; run < kRuns; ++run) {
    FileList list = ListOf(paths);
    ShuffleList(list, random);
    for (std::size_t place = 0; place < kEntries; ++place) {
      ++cells[std::stoul(list.At(place).path) * kEntries + place];
    }
  }
  double statistic = 0;
  for (std::size_t entry = 0; entry < kEntries; ++entry) {
    for (std::size_t place = 0; place < kEntries; ++place) {
      const double expected = kRuns * (entry == place ? 23.0 : 24.0) / 119;
      statistic += ChiSquare({cells[entry * kEntries + place]}, expected);
    }
  }
  EXPECT_LT(statistic, 39.25);
}

// Every order of four entries but the first comes equally often: 23 orders of 2,000
// expected each. Chi-square with 22 degrees of freedom stays below 48.27 with
// probability 0.999.
TEST(Shuffle, EveryOtherOrderOfFourIsEquallyLikely) {
  constexpr long kRuns = 46000;
  const Paths paths = Numbered(4);
  std::map<Paths, long> orders;
  SeededRandom random(4);
  for (long run = 0; run < kRuns; ++run) {
    FileList list = ListOf(paths);
    ShuffleList(list, random);
    ++orders[PathsOf(list)];
  }
  EXPECT_EQ(orders.size(), 23u);
  EXPECT_EQ(orders.count(paths), 0u);
  std::vector<long> counts;
  for (const auto& [order, count] : orders) counts.push_back(count);
  EXPECT_LT(ChiSquare(counts, kRuns / 23.0), 48.27);
}

}  // namespace
}  // namespace tunelot
