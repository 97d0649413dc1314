/*
 * Checks how the names read from an output folder are compared with the list's order.
 * FindOrderFault reports the first misplaced entry, and OrderFaultText, OrderKeptText,
 * StickOrderProblem and CheckStickOrder turn that result into the texts shown to the user.
 * StickOrderProblem reads the folder itself and speaks only for file systems whose players follow
 * writing order.
 */
#include "stick_order/order_check.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/folder_entries.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(FindOrderFaultTest, NamesWhatStandsWhereTheListedFileBelongs) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    Names onDisk;
    Names listed;
    std::optional<OrderFault> fault;
  };
  // A fault pairs the entry found on disk with the listed name that belongs there. An empty first
  // field means the list ran past the folder's end. Entries before the first listed name or after
  // the last are allowed. A listed name reached early, as c in "later one first", is a fault. A
  // repeated listed name is checked only at its first place.
  const Case cases[] = {
      {"in order", {"a", "b", "c"}, {"a", "b", "c"}, std::nullopt},
      {"others before and after", {"x", "a", "b", "y"}, {"a", "b"}, std::nullopt},
      {"nothing listed", {"x"}, {}, std::nullopt},
      {"swapped", {"b", "a", "c"}, {"a", "b", "c"}, OrderFault{"b", "a"}},
      {"other entry between", {"a", "notes.txt", "b"}, {"a", "b"}, OrderFault{"notes.txt", "b"}},
      {"folder between", {"a", "Sub", "b"}, {"a", "b"}, OrderFault{"Sub", "b"}},
      {"later one first", {"x", "c", "a", "b"}, {"a", "b", "c"}, OrderFault{"c", "a"}},
      {"missing", {"a", "c"}, {"a", "b", "c"}, OrderFault{"c", "b"}},
      {"missing at the end", {"a", "b"}, {"a", "b", "c"}, OrderFault{"", "c"}},
      {"empty folder", {}, {"a"}, OrderFault{"", "a"}},
      {"name listed twice keeps its first place", {"a", "b"}, {"a", "b", "a"}, std::nullopt},
      {"case counts", {"A", "b"}, {"a", "b"}, OrderFault{"b", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two-argument call compares names exactly, as "case counts" shows with A against a.
    EXPECT_EQ(FindOrderFault(c.onDisk, c.listed), c.fault);
  }
}

TEST(OrderFaultTextTest, SaysWhatIsWrongAndWhatToDo) {
  EXPECT_EQ(OrderFaultText({"b.mp3", "a.mp3"}),
            "The player will not play the files in the order of your list: in the output "
            "folder, \"b.mp3\" stands where \"a.mp3\" belongs.\n\nTo put it right, copy again "
            "and answer Yes when asked whether to remove the files already in the output "
            "folder; move away any subfolder that stands between the files.");
  // An empty found-name switches the text to saying the listed file is missing.
  EXPECT_NE(OrderFaultText({"", "c.mp3"}).find("\"c.mp3\" is not in the output folder."),
            std::string::npos);
}

// The check is held against the order the system reports, here of a plain folder taken
// for a FAT one.
TEST(StickOrderProblemTest, ReadsTheFolderInTheSystemsOrder) {
  TempDir dir;
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
    WriteFile(dir / ("out/" + std::string(name)), name);
  std::string error;
  // ReadDiskEntries reports in the system's own order, so the list built from it is in order by
  // construction.
  const auto entries = ReadDiskEntries(dir / "out", error);
  ASSERT_TRUE(entries);
  std::vector<std::string> names;
  for (const DiskEntry& entry : *entries) names.push_back(entry.name);
  EXPECT_EQ(StickOrderProblem(dir / "out", names, FileSystemKind::Fat32), std::nullopt);
  std::reverse(names.begin(), names.end());
  // Say the disk order is d0, d1, d2. The reversed list expects d2 first, but d0 stands there,
  // which gives the fault {names[2], names[0]} = {d0, d2}. The trailing slash in the path is
  // accepted.
  const auto problem = StickOrderProblem(dir / "out/", names, FileSystemKind::Fat32);
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, OrderFaultText({names[2], names[0]}));
}

TEST(StickOrderProblemTest, UnreadableFolderIsSaid) {
  TempDir dir;
  // A folder that cannot be read gives a text carrying the system's reason, not a silent pass.
  const auto problem = StickOrderProblem(dir / "missing", {"a.mp3"}, FileSystemKind::Fat32);
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "The order on the stick could not be checked: the output folder " +
                          dir / "missing" + " cannot be read (" + testing::MissingFileReason() +
                          ").");
}

TEST(OrderKeptTextTest, GivesTheCount) {
  EXPECT_EQ(OrderKeptText(3),
            "The 3 file(s) of the output list stand in list order in the output folder.");
}

// On FAT a copy written over "SONG.mp3" keeps the old spelling for "Song.mp3".
TEST(FindOrderFaultTest, NamesCompareByTheSticksRules) {
  using Names = std::vector<std::string>;
  // Under Caseless rules SONG.mp3 on disk fills the place of Song.mp3, and b.mp3 that of B.MP3.
  EXPECT_EQ(
      FindOrderFault(Names{"SONG.mp3", "b.mp3"}, Names{"Song.mp3", "B.MP3"}, NameRules::Caseless),
      std::nullopt);
  EXPECT_EQ(
      FindOrderFault(Names{"B.mp3", "song.mp3"}, Names{"Song.mp3", "b.mp3"}, NameRules::Caseless),
      (OrderFault{"B.mp3", "Song.mp3"}));
  // The two listed names share one caseless key, so the second counts as a repeat and is not
  // checked again.
  EXPECT_EQ(FindOrderFault(Names{"a.mp3", "A.MP3"}, Names{"a.mp3", "A.mp3"}, NameRules::Caseless),
            std::nullopt);
  // Under the default exact rules SONG.mp3 is just an entry before the first listed name, so the
  // fault reads as Song.mp3 missing rather than misplaced.
  EXPECT_EQ(FindOrderFault(Names{"SONG.mp3"}, Names{"Song.mp3"}), (OrderFault{"", "Song.mp3"}));
}

TEST(OrderFaultTextTest, ShowsLineBreaksInNamesAsMarks) {
  EXPECT_NE(OrderFaultText({"a\nb.mp3", "c.mp3"}).find("\"a\u240ab.mp3\" stands"),
            std::string::npos);
}

// Only where players play the files in the order they were written does the order say
// anything; on other file systems copying again cannot change what the player does.
TEST(StickOrderProblemTest, SpeaksOnlyOnFatAndExFat) {
  TempDir dir;
  WriteFile(dir / "out/b.mp3", "b");
  const std::vector<std::string> listed = {"a.mp3", "b.mp3"};
  // For Other the misplaced file is not reported, since copying again cannot change what the
  // player does.
  EXPECT_EQ(StickOrderProblem(dir / "out", listed, FileSystemKind::Other), std::nullopt);
  EXPECT_EQ(StickOrderProblem(dir / "out", listed, FileSystemKind::Fat32),
            OrderFaultText({"b.mp3", "a.mp3"}));
  EXPECT_EQ(StickOrderProblem(dir / "out", listed, FileSystemKind::ExFat),
            OrderFaultText({"b.mp3", "a.mp3"}));
  EXPECT_EQ(CheckStickOrder(dir / "out", listed, FileSystemKind::Other),
            (OrderReport{false, kNoWritingOrderText}));
  // On Fat16, B.MP3 matches the b.mp3 on disk caselessly, so the order is kept and the flag is
  // true.
  EXPECT_EQ(CheckStickOrder(dir / "out", {"B.MP3"}, FileSystemKind::Fat16),
            (OrderReport{true, OrderKeptText(1)}));
  // An empty list is reported before the file system kind matters, with its own text and a false
  // flag.
  EXPECT_EQ(CheckStickOrder(dir / "out", {}, FileSystemKind::Other),
            (OrderReport{false, "The output list holds no files to check."}));
}

}  // namespace
}  // namespace tunelot
