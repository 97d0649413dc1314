#include "lists/collation_less.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <functional>
#include <random>

#include "lists/list_order.h"
#include "lists/moving.h"
#include "support/list_builders.h"

namespace tunelot {
namespace {

using testing::ListOf;
using testing::PathsOf;

bool HasLocale(const char* name) {
  locale_t handle = newlocale(LC_COLLATE_MASK, name, static_cast<locale_t>(0));
  if (handle == static_cast<locale_t>(0)) return false;
  freelocale(handle);
  return true;
}

// Entries moved back into a sorted list land where a whole sort would put them, also when
// more entries are searched than the comparison keeps keys for.
TEST(CollationLess, PlacesReturningEntriesAsTheSortWould) {
  if (!HasLocale("en_US.UTF-8")) GTEST_SKIP() << "the en_US.UTF-8 locale is not installed";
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
  for (std::size_t i = 0; i < CollationLess::kKeptKeys / 4; ++i) all.push_back(path());

  FileList placed = ListOf(all);
  CollationLess less(collator);
  PlaceAppended(placed, ordered.size(), std::ref(less));
  FileList resorted = ListOf(all);
  SortByCollation(resorted, collator);
  EXPECT_EQ(PathsOf(placed), PathsOf(resorted));
}

TEST(CollationLess, ComparesPathsByTheCollation) {
  const Collator collator("C");
  CollationLess less(collator);
  const Entry big("B");
  const Entry small("a");
  EXPECT_TRUE(less(big, small));
  EXPECT_FALSE(less(small, big));
  EXPECT_FALSE(less(big, big));
}

}  // namespace
}  // namespace tunelot
