#include "lists/sorted_mark.h"

#include <gtest/gtest.h>

#include "support/list_builders.h"

namespace tunelot {
namespace {

using testing::ListOf;

TEST(SortedMark, HoldsUntilTheEntriesChange) {
  FileList list = ListOf({"a", "b", "c"});
  SortedMark mark;
  EXPECT_FALSE(mark.Holds(list));
  mark.Set(list);
  list.SetSelected(1, true);
  list.SetFocused(0);
  EXPECT_TRUE(mark.Holds(list));
  list.RemoveSelected();
  EXPECT_FALSE(mark.Holds(list));
  mark.Set(list);
  list.Reorder({1, 0});
  EXPECT_FALSE(mark.Holds(list));
  FileList other = ListOf({"a", "b"});
  EXPECT_FALSE(SortedMark().Holds(other));
}

}  // namespace
}  // namespace tunelot
