#include "stick_order/folder_emptying.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "lists/status_line.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Making a symbolic link on Windows takes a privilege that a test cannot count on.
constexpr char kNoLinksHere[] = "symbolic links need a privilege on Windows";

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

TEST(FolderEmptyingTest, RemovesFilesAndLinksButNoFolderAndNothingOutside) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksHere;
#endif
  TempDir dir;
  WriteFile(dir / "out/a.mp3", "aaa");
  WriteFile(dir / "out/notes.txt", "nn");
  WriteFile(dir / "out/Sub/inner.mp3", "inner");
  WriteFile(dir / "lib/b.mp3", "keep me");
  fs::create_directory(dir / "lib/folder");
  WriteFile(dir / "lib/folder/c.mp3", "keep me too");
  fs::create_symlink(dir / "lib/b.mp3", dir / "out/link.mp3");
  fs::create_symlink("../lib/folder", dir / "out/folder-link");
  fs::create_symlink(dir / "nowhere", dir / "out/dangling.mp3");
  fs::create_symlink(dir / "out", dir / "out/self");

  const FolderFiles files = FilesInFolder(dir / "out");
  EXPECT_EQ(files.names.size(), 6u);
  EXPECT_EQ(files.bytes, 5u);  // links count as entries, not as what they lead to
  EXPECT_EQ(EmptyFolder(dir / "out", files), std::nullopt);

  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFile(dir / "out/Sub/inner.mp3"), "inner");
  EXPECT_EQ(ReadFile(dir / "lib/b.mp3"), "keep me");
  EXPECT_EQ(ReadFile(dir / "lib/folder/c.mp3"), "keep me too");
}

TEST(FolderEmptyingTest, ThroughALinkedOutputPathOnlyTheFolderItHoldsIsEmptied) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksHere;
#endif
  TempDir dir;
  WriteFile(dir / "stick/a.mp3", "a");
  WriteFile(dir / "beside.mp3", "stays");
  fs::create_symlink(dir / "stick", dir / "stick-link");
  EXPECT_EQ(EmptyFolder(dir / "stick-link/", FilesInFolder(dir / "stick-link/")), std::nullopt);
  EXPECT_TRUE(fs::is_empty(dir / "stick"));
  EXPECT_TRUE(fs::is_symlink(dir / "stick-link"));
  EXPECT_EQ(ReadFile(dir / "beside.mp3"), "stays");
}

TEST(FolderEmptyingTest, NamesThatReachOutOrBecameFoldersStay) {
  TempDir dir;
  WriteFile(dir / "out/a.mp3", "a");
  WriteFile(dir / "victim.mp3", "keep");
  WriteFile(dir / "out/now-folder/x.mp3", "x");
  const FolderFiles files{{"a.mp3", "../victim.mp3", "now-folder", "..", ".", "gone.mp3"}, 0};
  const auto error = EmptyFolder(dir / "out", files);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error,
            "These files could not be removed from the output folder:\n../victim.mp3\n"
            "now-folder\n..\n.\ngone.mp3\n");
  EXPECT_FALSE(Exists(dir / "out/a.mp3"));
  EXPECT_EQ(ReadFile(dir / "victim.mp3"), "keep");
  EXPECT_EQ(ReadFile(dir / "out/now-folder/x.mp3"), "x");
}

TEST(FolderEmptyingTest, UnwritableFolderKeepsItsFilesAndSaysSo) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows folder's read-only mark does not keep its files";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root may remove files from a read-only folder";
#endif
  TempDir dir;
  WriteFile(dir / "out/a.mp3", "a");
  fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(EmptyFolder(dir / "out", FilesInFolder(dir / "out")));
  fs::permissions(dir / "out", fs::perms::owner_all);
  EXPECT_TRUE(Exists(dir / "out/a.mp3"));
}

// Copying from a folder into itself: emptying it first must not delete the songs.
TEST(FolderEmptyingTest, TheCopysOwnSourcesAreNeverAmongTheFilesToRemove) {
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
  const FolderFiles files =
      FilesInFolder(dir / "music", {dir / "music-link/a.mp3", dir / "music/b.mp3",
                                    dir / "elsewhere/c.mp3", dir / "missing.mp3"});
  EXPECT_EQ(files.names, std::vector<std::string>{"old.mp3"});
  EXPECT_EQ(EmptyFolder(dir / "music", files), std::nullopt);
  EXPECT_EQ(ReadFile(dir / "music/a.mp3"), "a");
  EXPECT_EQ(ReadFile(dir / "music/b.mp3"), "b");
  EXPECT_EQ(ReadFile(dir / "music/c-too.mp3"), "c");
  EXPECT_FALSE(Exists(dir / "music/old.mp3"));
}

TEST(FolderEmptyingTest, MissingFolderHoldsNothingToAskAbout) {
  TempDir dir;
  EXPECT_TRUE(FilesInFolder(dir / "missing").names.empty());
  WriteFile(dir / "only-folders/Sub/a.mp3", "a");
  EXPECT_TRUE(FilesInFolder(dir / "only-folders").names.empty());
}

TEST(EmptyingQuestionTest, ListsAFewFilesAndCountsMany) {
  const FolderFiles few{{"b.mp3", "a.mp3"}, 2048};
  EXPECT_EQ(EmptyingQuestion(few),
            "The output folder already holds 2 file(s) (" + FormatSize(2048) +
                "):\n    b.mp3\n    a.mp3\n\nPlayers that play in the order of writing will not "
                "follow your list unless the folder is emptied first. Remove them before "
                "copying?");
  FolderFiles many;
  for (int i = 0; i < 11; ++i) many.names.push_back(std::to_string(i) + ".mp3");
  const std::string question = EmptyingQuestion(many);
  EXPECT_EQ(
      question.rfind(
          "The output folder already holds 11 file(s) (" + FormatSize(0) + ").\n\nPlayers", 0),
      0u);
  EXPECT_EQ(question.find("0.mp3"), std::string::npos);
}

}  // namespace
}  // namespace tunelot
