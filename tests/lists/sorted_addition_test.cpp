#include "lists/sorted_addition.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lists/folder_scan.h"
#include "lists/list_order.h"
#include "support/list_builders.h"

namespace tunelot {
namespace {

using testing::CountingObserver;
using testing::ListOf;
using Paths = std::vector<std::string>;

// The list as the window made it before: every new path appended, then the whole sort.
Paths AppendedThenSorted(const Paths& held, const Paths& found, const Collator& collator) {
  FileList list = ListOf(held);
  AppendNewPaths(list, found);
  SortByCollation(list, collator);
  return PathsOf(list);
}

Paths PlannedAndTaken(const Paths& held, const Paths& found, const Collator& collator,
                      PathStyle style = kNativePathStyle) {
  FileList list = ListOf(held);
  TakeSortedAddition(list, PlanSortedAddition(list, found, collator, style));
  return PathsOf(list);
}

// Held entries in a jumbled order, as after a click on the header, and held entries in
// collation order; found lists with repeats, near-repeats and bytes that are no UTF-8.
TEST(PlanSortedAddition, GivesTheListThatAppendingAndSortingGave) {
  const Collator collator("en_US.UTF-8");
  const struct {
    const char* name;
    Paths held;
    Paths found;
  } cases[] = {
      {"nothing at all", {}, {}},
      {"an empty list", {}, {"/m/c.mp3", "/m/a.mp3", "/m/b.mp3"}},
      {"repeats within the found paths",
       {},
       {"/m/b.mp3", "/m/a.mp3", "/m/b.mp3", " /m/a.mp3", "/m/a.mp3\t", "/M/A.mp3"}},
      {"repeats of held entries",
       {" /m/a.mp3", "/m/c.mp3"},
       {"/m/a.mp3", "/m/b.mp3", "/M/B.mp3", "/m/c.mp3\t", "/m/b.mp3", "/m//c.mp3"}},
      {"nothing new for a sorted list", {"/m/a.mp3", "/m/b.mp3"}, {"/m/b.mp3", "/m/a.mp3"}},
      {"nothing new for a list in header order", {"/m/b.mp3", "/m/a.mp3"}, {"/m/a.mp3"}},
      {"a list in header order",
       {"/m/z.mp3", "/m/d.mp3", "/m/B.mp3", "/m/b.mp3"},
       {"/m/c.mp3", "/m/a.mp3", "/m/zz.mp3", "/m/b.mp3"}},
      {"equal keys and bytes that are no UTF-8",
       {"/m/caf\xC3\xA9.mp3", "/m/coop.mp3"},
       {"/m/caf\xE9.mp3", "/m/\xC3.mp3", "/m/co-op.mp3", "/m/co\x01op.mp3", "/m/\xFF.mp3",
        "/m/cafe\xCC\x81.mp3", "/m/caf\xE9.mp3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlannedAndTaken(c.held, c.found, collator),
              AppendedThenSorted(c.held, c.found, collator));
  }
}

TEST(PlanSortedAddition, RepeatsGoByTheDuplicateTestOfThePathStyle) {
  const Collator collator("C.UTF-8");
  const Paths held = {"/m/a.mp3", "/m/B.mp3 "};
  const Paths found = {"/M/A.mp3", "/m/b.mp3\t", "/m/C.mp3", "/m/c.mp3", "/m/a.mp3"};
#ifndef _WIN32
  // On Windows the system's word sort places the two b's (kSystemWordSortTies).
  EXPECT_EQ(PlannedAndTaken(held, found, collator, PathStyle::Posix),
            (Paths{"/m/a.mp3", "/M/A.mp3", "/m/b.mp3\t", "/m/B.mp3 ", "/m/c.mp3", "/m/C.mp3"}));
#endif
  EXPECT_EQ(PlannedAndTaken(held, found, collator, PathStyle::Windows),
            (Paths{"/m/a.mp3", "/m/B.mp3 ", "/m/C.mp3"}));
}

// Long lists take the merge of a sorted list with its sorted new tail.
TEST(PlanSortedAddition, LongListsGiveTheSameListAsBefore) {
  const Collator collator("en_US.UTF-8");
  std::mt19937 random(11);
  const auto randomPath = [&random] {
    return "/music/" + std::string(1 + random() % 12, static_cast<char>('a' + random() % 26)) +
           (random() % 2 ? "-Live " : " ") + std::to_string(random() % 3000) + ".mp3";
  };
  Paths held;
  for (int i = 0; i < 5000; ++i) held.push_back(randomPath());
  FileList list = ListOf(held);
  SortByCollation(list, collator);
  held = PathsOf(list);
  Paths found;
  for (int i = 0; i < 8000; ++i) found.push_back(randomPath());
  for (int i = 0; i < 8000; i += 7) found.push_back(held[static_cast<std::size_t>(i) % 5000]);
  EXPECT_EQ(PlannedAndTaken(held, found, collator), AppendedThenSorted(held, found, collator));
}

TEST(PlanSortedAddition, LeavesTheListAsItStands) {
  const Collator collator("C.UTF-8");
  FileList list = ListOf({"/m/b.mp3", "/m/a.mp3"}, {1});
  CountingObserver seen;
  list.AddObserver(&seen);
  const auto revision = list.Revision();
  const SortedAddition addition =
      PlanSortedAddition(list, {"/m/c.mp3", "/m/a.mp3", "/m/c.mp3"}, collator);
  EXPECT_EQ(addition.paths, Paths{"/m/c.mp3"});
  EXPECT_EQ(addition.order, (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(PathsOf(list), (Paths{"/m/b.mp3", "/m/a.mp3"}));
  EXPECT_EQ(list.Revision(), revision);
  EXPECT_EQ(seen.Total(), 0);
}

// The new entries hold only their paths; held ones keep their flags and texts; observers
// hear of one change, also when nothing is new (the list is sorted all the same).
TEST(TakeSortedAddition, AppendsAndOrdersWithOneChange) {
  const Collator collator("C.UTF-8");
  FileList list = ListOf({"/m/d.mp3", "/m/b.mp3"}, {0});
  list.SetFocused(1);
  CountingObserver seen;
  list.AddObserver(&seen);
  EXPECT_EQ(TakeSortedAddition(list, PlanSortedAddition(list, {"/m/c.mp3", "/m/a.mp3"}, collator)),
            2u);
  EXPECT_EQ(PathsOf(list), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));
  EXPECT_TRUE(list.At(3).selected);
  EXPECT_EQ(list.FocusedIndex(), 1);
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(list.At(i).image, 0);
    EXPECT_FALSE(list.At(i).selected);
    EXPECT_TRUE(list.At(i).subItems.empty());
  }
  EXPECT_EQ(seen.entries, 1);
  EXPECT_EQ(seen.Total(), 1);

  list.Reorder({3, 2, 1, 0});
  EXPECT_EQ(TakeSortedAddition(list, PlanSortedAddition(list, {"/m/a.mp3"}, collator)), 0u);
  EXPECT_EQ(PathsOf(list), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));
  EXPECT_EQ(seen.entries, 3);
}

TEST(TakeSortedAddition, RefusesAPlanForAListThatChanged) {
  const Collator collator("C.UTF-8");
  FileList list = ListOf({"/m/b.mp3"});
  SortedAddition addition = PlanSortedAddition(list, {"/m/a.mp3"}, collator);
  list.Append(Entry("/m/c.mp3"));
  EXPECT_THROW(TakeSortedAddition(list, std::move(addition)), std::invalid_argument);
  EXPECT_EQ(PathsOf(list), (Paths{"/m/b.mp3", "/m/c.mp3"}));
}

}  // namespace
}  // namespace tunelot
