#include "lists/moving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/list_builders.h"

namespace tunelot {
namespace {

using Paths = std::vector<std::string>;
using Indexes = std::vector<std::size_t>;

using testing::CountingObserver;
using testing::ListOf;
using testing::PathsOf;

Indexes SelectedOf(const FileList& list) {
  Indexes selected;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (list.At(i).selected) selected.push_back(i);
  }
  return selected;
}

struct MoveSelectedCase {
  const char* name;
  Paths giving;
  Indexes selected;
  Paths receiving;
  Paths givingAfter;
  Indexes selectedAfter;
  Paths receivingAfter;
};

TEST(MoveSelected, MovesSelectedEntriesAndSelectsTheEntryAtTheLastIndex) {
  const MoveSelectedCase cases[] = {
      {"two of five, index clamped",
       {"A", "B", "C", "D", "E"},
       {1, 3},
       {},
       {"A", "C", "E"},
       {2},
       {"B", "D"}},
      {"the middle of three", {"A", "B", "C"}, {1}, {}, {"A", "C"}, {1}, {"B"}},
      {"the first two", {"A", "B", "C", "D", "E"}, {0, 1}, {}, {"C", "D", "E"}, {1}, {"A", "B"}},
      {"nothing selected", {"A", "B", "C"}, {}, {"X"}, {"A", "B", "C"}, {0}, {"X"}},
      {"appended after what is there", {"A", "B"}, {0}, {"X", "Y"}, {"B"}, {0}, {"X", "Y", "A"}},
      {"held with blanks around stays selected",
       {"A", "/m/song.mp3", "C"},
       {1},
       {" /m/song.mp3\t"},
       {"A", "/m/song.mp3", "C"},
       {1},
       {" /m/song.mp3\t"}},
#ifdef _WIN32
      {"held in other case only is the same file under Windows rules and stays",
       {"A", "/m/song.mp3", "C"},
       {1},
       {"/M/SONG.MP3"},
       {"A", "/m/song.mp3", "C"},
       {1},
       {"/M/SONG.MP3"}},
#else
      {"held in other case only is another file and moves",
       {"A", "/m/song.mp3", "C"},
       {1},
       {"/M/SONG.MP3"},
       {"A", "C"},
       {1},
       {"/M/SONG.MP3", "/m/song.mp3"}},
#endif
      {"held with blanks stays, others move",
       {"A", "B", "C"},
       {0, 1},
       {" B\t"},
       {"B", "C"},
       {1},
       {" B\t", "A"}},
      {"held in a receiving list longer than the selection",
       {"A", "B", "C"},
       {1},
       {"X", " B\t", "Y"},
       {"A", "B", "C"},
       {1},
       {"X", " B\t", "Y"}},
      {"one held, one moving, receiving list longer",
       {"A", "B", "C"},
       {0, 2},
       {"X", "Y", " C", "Z"},
       {"B", "C"},
       {1},
       {"X", "Y", " C", "Z", "A"}},
      {"equal selected paths both move", {"A", "a", "B"}, {0, 1}, {}, {"B"}, {0}, {"A", "a"}},
      {"everything", {"A", "B"}, {0, 1}, {}, {}, {}, {"A", "B"}},
      {"empty giving list", {}, {}, {"X"}, {}, {}, {"X"}},
  };
  for (const MoveSelectedCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileList giving = ListOf(c.giving, c.selected);
    FileList receiving = ListOf(c.receiving);
    MoveSelected(giving, receiving);
    EXPECT_EQ(PathsOf(giving), c.givingAfter);
    EXPECT_EQ(SelectedOf(giving), c.selectedAfter);
    EXPECT_EQ(PathsOf(receiving), c.receivingAfter);
    EXPECT_EQ(SelectedOf(receiving), Indexes{});
  }
}

TEST(MoveSelected, MovedEntriesCarryOnlyTheirPath) {
  FileList giving;
  Entry loaded("/m/a.mp3", 7);
  loaded.subItems = {Cell{"Artist", 3}};
  loaded.selected = true;
  loaded.focused = true;
  giving.Append(loaded);
  FileList receiving = ListOf({"/m/b.mp3"}, {0});
  MoveSelected(giving, receiving);
  ASSERT_EQ(receiving.Count(), 2u);
  const Entry& moved = receiving.At(1);
  EXPECT_EQ(moved.path, "/m/a.mp3");
  EXPECT_EQ(moved.image, 0);
  EXPECT_TRUE(moved.subItems.empty());
  EXPECT_FALSE(moved.selected);
  EXPECT_FALSE(moved.focused);
  EXPECT_TRUE(receiving.At(0).selected);
}

TEST(MoveSelected, NotifiesEachListOncePerMove) {
  FileList giving = ListOf({"A", "B", "C", "D"}, {0, 2, 3});
  FileList receiving = ListOf({"c"});
  CountingObserver givingSeen;
  CountingObserver receivingSeen;
  giving.AddObserver(&givingSeen);
  receiving.AddObserver(&receivingSeen);
  MoveSelected(giving, receiving);
  EXPECT_EQ(givingSeen.entries, 1);
  EXPECT_EQ(givingSeen.Total(), 1);
  EXPECT_EQ(receivingSeen.entries, 1);
  EXPECT_EQ(receivingSeen.Total(), 1);
}

TEST(MoveSelected, NothingToMoveLeavesTheReceivingListUntold) {
  FileList giving = ListOf({"A", "B"}, {1});
  FileList receiving = ListOf({"B"});
  CountingObserver givingSeen;
  CountingObserver receivingSeen;
  giving.AddObserver(&givingSeen);
  receiving.AddObserver(&receivingSeen);
  MoveSelected(giving, receiving);
  EXPECT_EQ(givingSeen.Total(), 1);
  EXPECT_EQ(receivingSeen.Total(), 0);
}

TEST(MoveSelected, ManyEntriesMoveInTheirOrder) {
  Paths givingPaths;
  Indexes selected;
  Paths receivingPaths;
  for (std::size_t i = 0; i < 20000; ++i) {
    givingPaths.push_back("/in/" + std::to_string(i));
    receivingPaths.push_back("/out/" + std::to_string(i));
    if (i % 10 == 0) selected.push_back(i);
  }
  receivingPaths.push_back(" /in/10\t");
  FileList giving = ListOf(givingPaths, selected);
  FileList receiving = ListOf(receivingPaths);
  MoveSelected(giving, receiving);
  EXPECT_EQ(receiving.Count(), 20001u + selected.size() - 1);
  EXPECT_EQ(receiving.At(20001).path, "/in/0");
  EXPECT_EQ(receiving.At(20002).path, "/in/20");
  EXPECT_EQ(receiving.Entries().back().path, "/in/19990");
  EXPECT_EQ(giving.Count(), 20000u - selected.size() + 1);
  EXPECT_EQ(giving.At(1).path, "/in/2");
  EXPECT_EQ(giving.At(9).path, "/in/10");
  EXPECT_EQ(SelectedOf(giving), Indexes{giving.Count() - 1});
}

struct MoveEntryCase {
  const char* name;
  std::ptrdiff_t from;
  std::ptrdiff_t to;
  Paths after;
};

TEST(MoveEntry, MovesRatherThanExchanges) {
  const MoveEntryCase cases[] = {
      {"forward", 0, 3, {"B", "C", "D", "A", "E"}},
      {"backward", 3, 0, {"D", "A", "B", "C", "E"}},
      {"to the end", 1, 4, {"A", "C", "D", "E", "B"}},
      {"neighbours", 2, 1, {"A", "C", "B", "D", "E"}},
      {"same place", 2, 2, {"A", "B", "C", "D", "E"}},
      {"none", kNone, 2, {"A", "B", "C", "D", "E"}},
  };
  for (const MoveEntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileList list = ListOf({"A", "B", "C", "D", "E"});
    MoveEntry(list, c.from, c.to);
    EXPECT_EQ(PathsOf(list), c.after);
  }
}

TEST(MoveEntry, TakesTheWholeEntryAndGivesItTheFocus) {
  FileList list = ListOf({"A", "B", "C"}, {0});
  Entry loaded("C", 5);
  loaded.subItems = {Cell{"one", 1}, Cell{"two", 2}};
  loaded.selected = true;
  list.Replace(2, loaded);
  list.SetFocused(1);
  MoveEntry(list, 2, 0);
  const Entry& moved = list.At(0);
  EXPECT_EQ(moved.path, "C");
  EXPECT_EQ(moved.image, 5);
  ASSERT_EQ(moved.subItems.size(), 2u);
  EXPECT_EQ(moved.subItems[1].text, "two");
  EXPECT_EQ(moved.subItems[1].image, 2);
  EXPECT_TRUE(moved.selected);
  EXPECT_EQ(list.FocusedIndex(), 0);
  EXPECT_EQ(SelectedOf(list), (Indexes{0, 1}));

  MoveEntry(list, 2, 1);
  EXPECT_FALSE(list.At(1).selected);
  EXPECT_EQ(list.FocusedIndex(), 1);
}

TEST(MoveEntry, RefusesIndexesOutsideTheList) {
  FileList list = ListOf({"A", "B", "C"});
  EXPECT_THROW(MoveEntry(list, 0, 3), std::out_of_range);
  EXPECT_THROW(MoveEntry(list, 3, 0), std::out_of_range);
  EXPECT_THROW(MoveEntry(list, 1, kNone), std::out_of_range);
  EXPECT_EQ(PathsOf(list), (Paths{"A", "B", "C"}));
}

struct UpDownCase {
  const char* name;
  bool up;
  Paths before;
  Indexes selected;
  Paths after;
  Indexes selectedAfter;
};

TEST(MoveCurrent, UpAndDownMoveOnlyTheCurrentEntry) {
  const UpDownCase cases[] = {
      {"up", true, {"A", "B", "C"}, {2}, {"A", "C", "B"}, {1}},
      {"up on the first", true, {"A", "B", "C"}, {0}, {"A", "B", "C"}, {0}},
      {"up with nothing selected", true, {"A", "B", "C"}, {}, {"A", "B", "C"}, {}},
      {"up leaves other selected",
       true,
       {"A", "B", "C", "D"},
       {1, 3},
       {"B", "A", "C", "D"},
       {0, 3}},
      {"down", false, {"A", "B", "C"}, {0}, {"B", "A", "C"}, {1}},
      {"down on the last", false, {"A", "B", "C"}, {2}, {"A", "B", "C"}, {2}},
      {"down with nothing selected", false, {"A", "B", "C"}, {}, {"A", "B", "C"}, {0}},
      {"down on an empty list", false, {}, {}, {}, {}},
      {"down exchanges adjacent selected",
       false,
       {"A", "B", "C", "D"},
       {1, 2},
       {"A", "C", "B", "D"},
       {1, 2}},
  };
  for (const UpDownCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileList list = ListOf(c.before, c.selected);
    if (c.up) {
      MoveCurrentUp(list);
    } else {
      MoveCurrentDown(list);
    }
    EXPECT_EQ(PathsOf(list), c.after);
    EXPECT_EQ(SelectedOf(list), c.selectedAfter);
  }
}

TEST(MoveCurrent, SecondDownExchangesAdjacentSelectedBack) {
  FileList list = ListOf({"A", "B", "C", "D"}, {1, 2});
  MoveCurrentDown(list);
  MoveCurrentDown(list);
  EXPECT_EQ(PathsOf(list), (Paths{"A", "B", "C", "D"}));
  EXPECT_EQ(SelectedOf(list), (Indexes{1, 2}));
  EXPECT_EQ(list.FocusedIndex(), 2);
}

TEST(MoveCurrent, EachMoveNotifiesOnce) {
  FileList list = ListOf({"A", "B", "C"}, {1});
  CountingObserver seen;
  list.AddObserver(&seen);
  MoveCurrentUp(list);
  EXPECT_EQ(seen.entries, 1);
  MoveCurrentDown(list);
  EXPECT_EQ(seen.entries, 2);
  EXPECT_EQ(seen.Total(), 2);
}

// Orders by the first letter only, so that equal entries show whether their order holds.
bool FirstLetterLess(const Entry& a, const Entry& b) { return a.path.front() < b.path.front(); }

Paths StableSortedByFirstLetter(Paths paths) {
  std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return a.front() < b.front();
  });
  return paths;
}

// Placing the appended entries must give exactly what a stable sort of the whole list
// gives: ordered entries before appended equal ones, appended equal ones in their order.
TEST(PlaceAppended, GivesTheOrderOfAStableSortOfTheWholeList) {
  struct Case {
    const char* name;
    Paths ordered;
    Paths appended;
  };
  const std::vector<Case> cases = {
      {"nothing appended", {"a1", "c1", "e1"}, {}},
      {"into an empty list", {}, {"c2", "a2", "c3"}},
      {"before, between and after", {"b1", "d1", "f1"}, {"g2", "a2", "c2", "e2"}},
      {"equal to ordered ones", {"a1", "b1", "b2", "c1"}, {"b3", "a2", "c2"}},
      {"all bound for one gap", {"a1", "z1"}, {"m3", "k2", "m1", "k1"}},
      {"one entry back", {"a1", "b1", "c1", "d1"}, {"c2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paths all = c.ordered;
    all.insert(all.end(), c.appended.begin(), c.appended.end());
    FileList list = ListOf(all);
    PlaceAppended(list, c.ordered.size(), FirstLetterLess);
    EXPECT_EQ(PathsOf(list), StableSortedByFirstLetter(all));
  }
}

TEST(PlaceAppended, RandomListsMatchAStableSort) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    Paths ordered;
    Paths appended;
    for (std::size_t i = random() % 200; i > 0; --i) {
      ordered.push_back(std::string(1, static_cast<char>('a' + random() % 20)) + std::to_string(i));
    }
    ordered = StableSortedByFirstLetter(ordered);
    for (std::size_t i = random() % 60; i > 0; --i) {
      appended.push_back(std::string(1, static_cast<char>('a' + random() % 22)) + "+" +
                         std::to_string(i));
    }
    Paths all = ordered;
    all.insert(all.end(), appended.begin(), appended.end());
    FileList list = ListOf(all);
    PlaceAppended(list, ordered.size(), FirstLetterLess);
    ASSERT_EQ(PathsOf(list), StableSortedByFirstLetter(all)) << "round " << round;
  }
}

// The order is found without touching the list, so it can be searched while the list is
// shown; with nothing appended it is the list as it stands.
TEST(OrderWithAppendedPlaced, OnlyReadsTheList) {
  const FileList list = ListOf({"b", "d", "c", "a"});
  const std::uint64_t revision = list.Revision();
  EXPECT_EQ(OrderWithAppendedPlaced(list, 2, FirstLetterLess), (Indexes{3, 0, 2, 1}));
  EXPECT_EQ(OrderWithAppendedPlaced(list, 4, FirstLetterLess), (Indexes{0, 1, 2, 3}));
  EXPECT_EQ(list.Revision(), revision);
}

// The placed entries keep their flags, and the list redraws once.
TEST(PlaceAppended, MovesWholeEntriesWithOneNotification) {
  FileList list = ListOf({"a", "c", "e", "d", "b"}, {1, 4});
  CountingObserver seen;
  list.AddObserver(&seen);
  PlaceAppended(list, 3, FirstLetterLess);
  EXPECT_EQ(PathsOf(list), (Paths{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(SelectedOf(list), (Indexes{1, 2}));
  EXPECT_EQ(seen.entries, 1);
  PlaceAppended(list, 5, FirstLetterLess);
  EXPECT_EQ(seen.entries, 1);
}

}  // namespace
}  // namespace tunelot
