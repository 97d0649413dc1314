/*
 * Checks FilesInFolder and EmptyingQuestion. FilesInFolder gathers a folder's own entries that are
 * not folders, leaving out the copy's own sources, and adds up their size. EmptyingQuestion turns
 * that gathering into the question asked before copying.
 */
#include "stick_order/folder_emptying.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "lists/status_line.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// Making a symbolic link on Windows takes a privilege that a test cannot count on.
constexpr char kNoLinksHere[] = "symbolic links need a privilege on Windows";

// Four of the five entries in out count: a.mp3, notes.txt and both links. The bytes come to 3 + 2
// = 5, so a link adds nothing, not the 7 bytes it leads to, and a dangling link still counts as an
// entry.
TEST(FolderEmptyingTest, LinksCountAsEntriesNotAsWhatTheyLeadTo) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksHere;
#endif
  TempDir dir;
  WriteFile(dir / "out/a.mp3", "aaa");
  WriteFile(dir / "out/notes.txt", "nn");
  WriteFile(dir / "out/Sub/inner.mp3", "inner");
  WriteFile(dir / "lib/b.mp3", "keep me");
  fs::create_symlink(dir / "lib/b.mp3", dir / "out/link.mp3");
  fs::create_symlink(dir / "nowhere", dir / "out/dangling.mp3");
  const FolderFiles files = FilesInFolder(dir / "out");
  EXPECT_EQ(files.names.size(), 4u);
  EXPECT_EQ(files.bytes, 5u);
}

// Copying from a folder into itself: the songs are not counted as files in the way.
TEST(FolderEmptyingTest, TheCopysOwnSourcesAreNeverAmongTheFilesInTheWay) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksHere;
#endif
  TempDir dir;
  WriteFile(dir / "music/a.mp3", "a");
  WriteFile(dir / "music/b.mp3", "b");
  WriteFile(dir / "music/old.mp3", "old");
  WriteFile(dir / "elsewhere/c.mp3", "c");
  fs::create_hard_link(dir / "elsewhere/c.mp3", dir / "music/c-too.mp3");
  fs::create_symlink(dir / "music", dir / "music-link");
  // Sources are matched by the file they reach, not by how the path is spelled. a.mp3, reached
  // through the folder link, and c-too.mp3, a hard link to a source, drop out just like b.mp3. A
  // missing source changes nothing.
  const FolderFiles files =
      FilesInFolder(dir / "music", {dir / "music-link/a.mp3", dir / "music/b.mp3",
                                    dir / "elsewhere/c.mp3", dir / "missing.mp3"});
  EXPECT_EQ(files.names, std::vector<std::string>{"old.mp3"});
}

TEST(FolderEmptyingTest, MissingFolderHoldsNothingToAskAbout) {
  TempDir dir;
  // A missing folder gives an empty result, not an error, and a folder holding only a subfolder
  // has no file in the way.
  EXPECT_TRUE(FilesInFolder(dir / "missing").names.empty());
  WriteFile(dir / "only-folders/Sub/a.mp3", "a");
  EXPECT_TRUE(FilesInFolder(dir / "only-folders").names.empty());
}

TEST(EmptyingQuestionTest, ListsAFewFilesAndCountsMany) {
  const FolderFiles few{{"b.mp3", "a.mp3"}, 2048};
  // The names appear in the order they are given, b before a, not sorted.
  EXPECT_EQ(EmptyingQuestion(few),
            "The output folder already holds 2 file(s) (" + FormatSize(2048) +
                "):\n    b.mp3\n    a.mp3\n\nPlayers that play in the order of writing will not "
                "follow your list unless the folder is emptied first. Remove them before "
                "copying?");
  FolderFiles many;
  for (int i = 0; i < 11; ++i) many.names.push_back(std::to_string(i) + ".mp3");
  const std::string question = EmptyingQuestion(many);
  // Eleven files are counted but not listed, so the text runs straight from the size to the
  // advice; rfind from position 0 checks only that prefix.
  EXPECT_EQ(
      question.rfind(
          "The output folder already holds 11 file(s) (" + FormatSize(0) + ").\n\nPlayers", 0),
      0u);
  EXPECT_EQ(question.find("0.mp3"), std::string::npos);
}

}  // namespace
}  // namespace tunelot
