#include "lists/file_list.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/list_builders.h"

namespace tunelot {
namespace {

using testing::CountingObserver;
using testing::ListOf;

TEST(FileList, StartsWithOneAutoSizedColumn) {
  FileList list;
  ASSERT_EQ(list.ColumnCount(), 1u);
  EXPECT_EQ(list.ColumnAt(0).caption, "Files");
  EXPECT_TRUE(list.ColumnAt(0).autoSize);
  EXPECT_EQ(list.ColumnAt(0).minWidth, 10);
  EXPECT_EQ(list.ColumnAt(0).maxWidth, 500);
  EXPECT_FALSE(list.SubImages());
}

TEST(FileList, CurrentEntryIsTheFirstSelected) {
  FileList list = ListOf({"a", "b", "c"});
  EXPECT_EQ(list.CurrentIndex(), kNone);
  EXPECT_EQ(list.SelectedCount(), 0u);
  list.SetSelected(2, true);
  list.SetSelected(1, true);
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(list.SelectedCount(), 2u);
}

TEST(FileList, FlagsTravelWithTheirEntries) {
  FileList list = ListOf({"a", "b", "c"});
  list.SetSelected(0, true);
  list.SetFocused(0);
  list.Reorder({2, 0, 1});
  EXPECT_EQ(list.At(1).path, "a");
  EXPECT_TRUE(list.At(1).selected);
  EXPECT_EQ(list.FocusedIndex(), 1);
  list.RemoveSelected();
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).path, "c");
  EXPECT_EQ(list.At(1).path, "b");
  EXPECT_EQ(list.FocusedIndex(), kNone);
}

TEST(FileList, UpdateBracketNotifiesOnceAtTheOutermostEnd) {
  FileList list;
  CountingObserver observer;
  list.AddObserver(&observer);
  {
    UpdateBracket outer(list);
    {
      UpdateBracket inner(list);
      for (int i = 0; i < 1000; ++i) list.Append(Entry{"x"});
    }
    list.SelectAll();
    EXPECT_EQ(observer.entries, 0);
  }
  EXPECT_EQ(observer.entries, 1);
  EXPECT_EQ(observer.selection, 0);  // an entries change tells the selection too
  list.SetSelected(3, false);
  EXPECT_EQ(observer.selection, 1);
  list.SetSelected(3, false);
  EXPECT_EQ(observer.selection, 1);
  list.AddColumn();
  EXPECT_EQ(observer.columns, 1);
  list.RemoveObserver(&observer);
  list.Clear();
  EXPECT_EQ(observer.entries, 1);
}

TEST(FileList, AppendPathsAppendsPlainEntriesWithOneChange) {
  FileList list = ListOf({"a"}, {0});
  CountingObserver observer;
  list.AddObserver(&observer);
  list.AppendPaths({});
  EXPECT_EQ(observer.Total(), 0);
  list.AppendPaths({"b", "c"});
  ASSERT_EQ(PathsOf(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(list.At(0).selected);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(list.At(i).image, 0);
    EXPECT_FALSE(list.At(i).selected);
    EXPECT_FALSE(list.At(i).focused);
    EXPECT_TRUE(list.At(i).subItems.empty());
  }
  EXPECT_EQ(observer.entries, 1);
  EXPECT_EQ(observer.Total(), 1);
}

// A reorder alone is told as one; with any other change of the entries in the same
// bracket it is an entries change, and an observer that does not follow reorders hears
// it as one.
TEST(FileList, AReorderAloneIsToldAsAReorder) {
  struct ReorderObserver : CountingObserver {
    void EntriesReordered() override { ++reordered; }
    int reordered = 0;
  };
  FileList list = ListOf({"a", "b", "c"});
  ReorderObserver following;
  CountingObserver plain;
  list.AddObserver(&following);
  list.AddObserver(&plain);
  {
    UpdateBracket bracket(list);
    list.Reorder({2, 1, 0});
    list.SetSelected(0, true);
  }
  EXPECT_EQ(following.reordered, 1);
  EXPECT_EQ(following.Total(), 0);
  EXPECT_EQ(plain.entries, 1);
  EXPECT_EQ(plain.selection, 0);
  {
    UpdateBracket bracket(list);
    list.Reorder({2, 1, 0});
    list.Append(Entry("d"));
  }
  EXPECT_EQ(following.reordered, 1);
  EXPECT_EQ(following.entries, 1);
  EXPECT_EQ(plain.entries, 2);
}

TEST(FileList, RefusesIndexesOutsideTheList) {
  FileList list = ListOf({"a"});
  EXPECT_THROW(list.At(1), std::out_of_range);
  EXPECT_THROW(list.Insert(2, Entry{}), std::out_of_range);
  EXPECT_THROW(list.SetFocused(5), std::out_of_range);
  EXPECT_THROW(list.Reorder({0, 0}), std::invalid_argument);
}

// The revision tells callers whether the entries changed; selection, focus and columns
// leave it alone, and so does an operation that changes nothing.
TEST(FileList, RevisionCountsChangesOfTheEntriesOnly) {
  FileList list = ListOf({"a", "b", "c"});
  std::uint64_t seen = list.Revision();
  const auto changed = [&] {
    const bool moved = list.Revision() != seen;
    seen = list.Revision();
    return moved;
  };
  list.SetSelected(1, true);
  list.SetFocused(2);
  list.SelectAll();
  list.ClearSelection();
  list.AddColumn("Size");
  EXPECT_FALSE(changed());
  list.RemoveSelected();
  EXPECT_FALSE(changed());
  {
    UpdateBracket bracket(list);
    list.Reorder({2, 1, 0});
    EXPECT_TRUE(changed());  // at once, not only when the bracket closes
  }
  list.Append(Entry("d"));
  EXPECT_TRUE(changed());
  list.Replace(0, Entry("e"));
  EXPECT_TRUE(changed());
  list.Take(0);
  EXPECT_TRUE(changed());
  list.Clear();
  EXPECT_TRUE(changed());
  list.Clear();
  EXPECT_FALSE(changed());
}

}  // namespace
}  // namespace tunelot
