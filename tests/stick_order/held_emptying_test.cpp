// Emptying bound to the output folder found when asking.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "lists/status_line.h"
#include "stick_order/folder_emptying.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// symlink_status makes a dangling link count as existing, and the error_code turns a missing path
// into false instead of a throw.
bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// Keeps the order in which Files() hands the items out, so ElementsAre below also checks that
// order.
std::vector<std::string> Names(const FolderEmptying& emptying) {
  std::vector<std::string> names;
  for (const FolderItem& item : emptying.Files()) names.push_back(item.name);
  return names;
}

// The list t1/src/song1..3 and an output folder holding an old file and an older copy.
class HeldEmptyingTest : public ::testing::Test {
 protected:
  // Each source is src/songN.mp3, and its target is the bare name. out starts with old.mp3 (3
  // bytes) and song1.mp3 (10 bytes), which gives the 13 bytes the question reports.
  void SetUp() override {
    for (const char* name : {"song1.mp3", "song2.mp3", "song3.mp3"}) {
      WriteFile(dir / ("src/" + std::string(name)), std::string("source ") + name);
      sources.push_back(dir / ("src/" + std::string(name)));
      targets.push_back(name);
    }
    WriteFile(dir / "out/old.mp3", "old");
    WriteFile(dir / "out/song1.mp3", "older copy");
  }
  // Exact names, so the case of a letter counts when a folder entry is compared with a target.
  FolderEmptying Prepare(const std::string& folder) {
    return FolderEmptying::Prepare(folder, sources, targets, NameRules::Exact);
  }

  TempDir dir;
  std::vector<std::string> sources;
  std::vector<std::string> targets;
};

TEST_F(HeldEmptyingTest, AsksAboutEveryFileAndRemovesThemOnYes) {
  // The trailing slash is accepted.
  FolderEmptying emptying = Prepare(dir / "out/");
  ASSERT_TRUE(emptying.Question());
  // song1.mp3 is the only one of the two whose name matches a target, hence "1 of them".
  EXPECT_EQ(*emptying.Question(),
            "The output folder already holds 2 file(s) (" + FormatSize(13) +
                "):\n    old.mp3\n    song1.mp3\n\n1 of them have the names of songs of your "
                "list: the copy would write over them in their old places.\n\nPlayers that play "
                "in the order of writing will not follow your list unless the folder is emptied "
                "first. Remove them before copying?");
  std::vector<std::size_t> progress;
  // The callback runs once per removed file and receives the running count, so two files give 1
  // then 2.
  const FolderEmptying::Result result =
      emptying.Empty([&](std::size_t done) { progress.push_back(done); });
  EXPECT_FALSE(result.folderReplaced);
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_THAT(progress, ElementsAre(1, 2));
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// Only the folder's own files and links go: its subfolders, and whatever a link leads to,
// stay.
TEST_F(HeldEmptyingTest, RemovesFilesAndLinksButNoFolderAndNothingOutside) {
  WriteFile(dir / "out/Sub/inner.mp3", "inner");
  WriteFile(dir / "lib/b.mp3", "keep me");
  WriteFile(dir / "lib/folder/c.mp3", "keep me too");
  fs::create_symlink(dir / "lib/b.mp3", dir / "out/link.mp3");
  fs::create_symlink("../lib/folder", dir / "out/folder-link");
  fs::create_symlink(dir / "nowhere", dir / "out/dangling.mp3");
  fs::create_symlink(dir / "out", dir / "out/self");
  // With no sources and no targets nothing is held back. Of the 7 entries, 6 are offered: the
  // files and all four links, including the one to out itself. Only Sub is left out.
  FolderEmptying emptying = FolderEmptying::Prepare(dir / "out", {}, {}, NameRules::Exact);
  EXPECT_EQ(emptying.Files().size(), 6u);
  EXPECT_EQ(emptying.Empty().error, std::nullopt);
  // Only Sub is left. The link to lib/folder and the self link were removed as links, and nothing
  // behind any link was followed into.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFile(dir / "out/Sub/inner.mp3"), "inner");
  EXPECT_EQ(ReadFile(dir / "lib/b.mp3"), "keep me");
  EXPECT_EQ(ReadFile(dir / "lib/folder/c.mp3"), "keep me too");
}

TEST_F(HeldEmptyingTest, AnUnwritableFolderKeepsItsFilesAndSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root may remove files from a read-only folder";
  FolderEmptying emptying = Prepare(dir / "out");
  // Read and exec without write lets the folder be listed but not changed.
  fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::owner_exec);
  const FolderEmptying::Result result = emptying.Empty();
  // Permissions are restored straight after Empty, so the checks below and TempDir's own removal
  // can reach the folder.
  fs::permissions(dir / "out", fs::perms::owner_all);
  EXPECT_TRUE(result.error);
  EXPECT_TRUE(Exists(dir / "out/old.mp3"));
}

// Another program, or another stick mounted at the same place, while the box is open.
TEST_F(HeldEmptyingTest, AFolderReplacedBeforeYesIsNotTouchedNorWhatNowStandsThere) {
  struct Case {
    const char* name;
    bool byLink;
  };
  for (const Case c : {Case{"by a link to the sources", true}, Case{"by another folder", false}}) {
    SCOPED_TRACE(c.name);
    FolderEmptying emptying = Prepare(dir / "out");
    ASSERT_TRUE(emptying.Question());
    // The folder that was asked about moves away after the question, and something new stands at
    // its path before Empty runs.
    fs::rename(dir / "out", dir / "asked");
    if (c.byLink) {
      fs::create_directory_symlink(dir / "src", dir / "out");
    } else {
      WriteFile(dir / "out/old.mp3", "another stick's");
      WriteFile(dir / "out/song1.mp3", "another stick's");
    }
    // Empty has to notice that out is no longer the folder it held when asking, and leave both
    // that folder and the newcomer untouched.
    const FolderEmptying::Result result = emptying.Empty();
    EXPECT_TRUE(result.folderReplaced);
    ASSERT_TRUE(result.error);
    EXPECT_THAT(*result.error, HasSubstr("Nothing was removed and nothing was copied."));
    EXPECT_EQ(ReadFile(dir / "src/song1.mp3"), "source song1.mp3");
    EXPECT_EQ(ReadFile(dir / "asked/old.mp3"), "old");
    // The newcomer is unchanged: either the source reached through the link, or the other folder's
    // own file of the same name.
    EXPECT_EQ(ReadFile(dir / "out/song1.mp3"), c.byLink ? "source song1.mp3" : "another stick's");
    // Undo the swap so the next case prepares again from the original out.
    fs::remove_all(dir / "out");
    fs::rename(dir / "asked", dir / "out");
  }
}

TEST_F(HeldEmptyingTest, AListedFileChangedBeforeYesIsLeftAloneAndNamed) {
  WriteFile(dir / "elsewhere.mp3", "elsewhere");
  FolderEmptying emptying = Prepare(dir / "out");
  // Replacing old.mp3 with a link after Prepare makes that entry differ from the one listed when
  // asking.
  fs::remove(dir / "out/old.mp3");
  fs::create_symlink(dir / "elsewhere.mp3", dir / "out/old.mp3");
  const FolderEmptying::Result result = emptying.Empty();
  EXPECT_FALSE(result.folderReplaced);
  // Only the changed entry is named, with its reason, and the error ends in a line break.
  EXPECT_EQ(result.error,
            "These files could not be removed from the output folder:\nold.mp3 "
            "(changed since the question, so left alone)\n");
  EXPECT_TRUE(fs::is_symlink(dir / "out/old.mp3"));
  EXPECT_EQ(ReadFile(dir / "elsewhere.mp3"), "elsewhere");
  // The other listed file is still removed, so one changed entry does not stop the rest.
  EXPECT_FALSE(Exists(dir / "out/song1.mp3"));
}

TEST_F(HeldEmptyingTest, TheListsOwnSongsInTheFolderAreNeverOffered) {
  fs::create_symlink(dir / "src/song2.mp3", dir / "out/linked.mp3");
  WriteFile(dir / "out/in-place.mp3", "in place");
  fs::create_hard_link(dir / "src/song3.mp3", dir / "out/hard.mp3");
  // linked.mp3 and in-place.mp3 are sources by their own paths. hard.mp3 shares its file with the
  // source src/song3.mp3 through a hard link.
  sources = {dir / "out/linked.mp3", dir / "out/in-place.mp3", dir / "src/song3.mp3"};
  targets = {"linked.mp3", "in-place.mp3", "song3.mp3"};
  FolderEmptying emptying = Prepare(dir / "out");
  // None of the three is offered; only the two files from SetUp are.
  EXPECT_THAT(Names(emptying), ElementsAre("old.mp3", "song1.mp3"));
  EXPECT_EQ(emptying.Empty().error, std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir / "out/linked.mp3"));
  EXPECT_EQ(ReadFile(dir / "out/in-place.mp3"), "in place");
  // hard.mp3 survives emptying because it is held back as the same file as a source.
  EXPECT_EQ(ReadFile(dir / "out/hard.mp3"), "source song3.mp3");
  EXPECT_EQ(ReadFile(dir / "src/song2.mp3"), "source song2.mp3");
}

// Files the copy writes over keep their places: alone and in the list's order they are no
// reason to ask. The order is the one the file system lists.
TEST_F(HeldEmptyingTest, FilesTheCopyWritesOverAreInTheWayOnlyBesideOthersOrOutOfOrder) {
  fs::remove(dir / "out/old.mp3");
  // song1.mp3 alone, and it is a target, so there is no reason to ask.
  EXPECT_FALSE(Prepare(dir / "out").Question());
  WriteFile(dir / "out/song2.mp3", "older copy");
  WriteFile(dir / "out/song3.mp3", "older copy");
  int error = 0;
  // Reads out in the order the file system lists it, which is the order the next checks rely on.
  const auto folder = HeldFolder::Open(dir / "out", HeldFolder::FinalLink::Follow, error);
  ASSERT_TRUE(folder);
  const std::vector<FolderItem> entries = folder->Entries(error).value();
  std::vector<std::string> listed;
  for (const FolderItem& item : entries) listed.push_back(item.name);
  ASSERT_EQ(listed.size(), 3u);
  const std::vector<std::string> inOrder = {listed[0], listed[1], listed[2], "new.mp3"};
  // Targets in that order, followed by a name not yet in the folder, still raise no question.
  EXPECT_FALSE(FolderEmptying::Prepare(dir / "out", sources, inOrder, NameRules::Exact).Question());
  // Swapping the first two puts them out of order, so all three are offered.
  const std::vector<std::string> outOfOrder = {listed[1], listed[0], listed[2]};
  const FolderEmptying emptying =
      FolderEmptying::Prepare(dir / "out", sources, outOfOrder, NameRules::Exact);
  ASSERT_TRUE(emptying.Question());
  EXPECT_THAT(*emptying.Question(), HasSubstr("3 of them have the names of songs of your list"));
  // A file that is not a target now stands beside them, so even the in-order list offers all four.
  WriteFile(dir / "out/notes.txt", "n");
  EXPECT_EQ(Names(FolderEmptying::Prepare(dir / "out", sources, inOrder, NameRules::Exact)).size(),
            4u);
}

TEST_F(HeldEmptyingTest, NamesCompareByTheSticksRules) {
  fs::remove(dir / "out/old.mp3");
  fs::remove(dir / "out/song1.mp3");
  WriteFile(dir / "out/SONG1.MP3", "older copy");
  EXPECT_FALSE(
      FolderEmptying::Prepare(dir / "out", sources, targets, NameRules::Caseless).Question());
  EXPECT_TRUE(FolderEmptying::Prepare(dir / "out", sources, targets, NameRules::Exact).Question());
}

TEST_F(HeldEmptyingTest, ALinkedOutputPathIsNotEmptiedAndSaysWhy) {
  fs::create_directory_symlink(dir / "out", dir / "link");
  for (const std::string& path : {dir / "link", dir / "link/"}) {
    SCOPED_TRACE(path);
    const FolderEmptying emptying = Prepare(path);
    EXPECT_FALSE(emptying.Question());
    // With or without the trailing slash, the notice names the link path as dir/link, and no
    // question is asked.
    EXPECT_EQ(emptying.Notice(), LinkedOutputNotice(dir / "link"));
  }
  EXPECT_EQ(ReadFile(dir / "out/old.mp3"), "old");
  // A missing folder gives neither a question nor a notice.
  const FolderEmptying missing = Prepare(dir / "missing");
  EXPECT_FALSE(missing.Question());
  EXPECT_FALSE(missing.Notice());
}

TEST_F(HeldEmptyingTest, NamesWithLineBreaksShowAsOneName) {
  WriteFile(dir / "out/two\nlines.mp3", "x");
  const FolderEmptying emptying = Prepare(dir / "out");
  ASSERT_TRUE(emptying.Question());
  // The line break inside the name is shown as the U+240A mark, so each name keeps one line of the
  // list.
  EXPECT_THAT(*emptying.Question(), HasSubstr("    two\u240alines.mp3\n"));
}

}  // namespace
}  // namespace tunelot
