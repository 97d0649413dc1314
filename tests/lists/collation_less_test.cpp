#include "lists/collation_less.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "lists/list_order.h"
#include "lists/moving.h"
#include "support/list_builders.h"
#include "support/system_texts.h"

namespace tunelot {
namespace {

using testing::ListOf;
using testing::PathsOf;

// Entries moved back into a sorted list land where a whole sort would put them.
TEST(CollationLess, PlacesReturningEntriesAsTheSortWould) {
  const Collator collator("en_US.UTF-8");
  std::mt19937 random(5);
  const char* const words[] = {"a", "A", "b", "B", "\xC3\xA9t\xC3\xA9", "e", "o'", "a-c", "ab"};
  const auto path = [&] {
    std::string text = "/m/";
    for (int i = 0; i < 3; ++i) text += words[random() % 9];
    return text + (random() % 2 ? ".mp3" : ".MP3");
  };
  std::vector<std::string> ordered;
  for (int i = 0; i < 40000; ++i) ordered.push_back(path());
  FileList sorted = ListOf(ordered);
  SortByCollation(sorted, collator);
  std::vector<std::string> all = PathsOf(sorted);
  for (int i = 0; i < 5000; ++i) all.push_back(path());

  FileList placed = ListOf(all);
  CollationLess less(collator);
  PlaceAppended(placed, ordered.size(), std::ref(less));
  FileList resorted = ListOf(all);
  SortByCollation(resorted, collator);
  EXPECT_EQ(PathsOf(placed), PathsOf(resorted));
}

// Letters before case, and texts with equal keys by their bytes, as the word sort orders.
TEST(CollationLess, ComparesPathsAsTheWordSort) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kSystemWordSortTies;
#endif
  const Collator collator("C");
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"a", "B"}, {"a", "A"}, {"Rock/zed", "Rockabilly"}, {"it's", "its"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // Prepared texts are kept by the entries' addresses, which the next case's entries may
    // reuse.
    CollationLess less(collator);
    const Entry before(c.before);
    const Entry after(c.after);
    EXPECT_TRUE(less(before, after));
    EXPECT_FALSE(less(after, before));
    EXPECT_FALSE(less(after, after));
  }
}

}  // namespace
}  // namespace tunelot
