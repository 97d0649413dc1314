#include "platform/held_folder.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

const FolderItem* Named(const std::vector<FolderItem>& entries, const std::string& name) {
  for (const FolderItem& entry : entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

HeldFolder MustOpen(const std::string& path) {
  int error = 0;
  std::optional<HeldFolder> folder = HeldFolder::Open(path, HeldFolder::FinalLink::Refuse, error);
  if (!folder) throw std::runtime_error("cannot open " + path);
  return std::move(*folder);
}

TEST(HeldFolderTest, RefusesALinkAsItsLastStepOnlyWhenAskedTo) {
  TempDir dir;
  fs::create_directory(dir / "out");
  fs::create_directory_symlink(dir / "out", dir / "link");
  int error = 0;
  EXPECT_FALSE(HeldFolder::Open(dir / "link", HeldFolder::FinalLink::Refuse, error));
  EXPECT_TRUE(error == ELOOP || error == ENOTDIR) << error;
  const auto followed = HeldFolder::Open(dir / "link", HeldFolder::FinalLink::Follow, error);
  ASSERT_TRUE(followed);
  EXPECT_TRUE(followed->IsAt(dir / "out"));
  WriteFile(dir / "file", "x");
  EXPECT_FALSE(HeldFolder::Open(dir / "file", HeldFolder::FinalLink::Follow, error));
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_FALSE(HeldFolder::Open(dir / "missing", HeldFolder::FinalLink::Follow, error));
  EXPECT_EQ(error, ENOENT);
}

// Whatever the path leads to meanwhile, the held folder is the one opened.
TEST(HeldFolderTest, KeepsTheFolderFirstFoundWhenItsPathChanges) {
  TempDir dir;
  WriteFile(dir / "out/old.mp3", "old");
  WriteFile(dir / "src/song.mp3", "song");
  const HeldFolder folder = MustOpen(dir / "out");
  fs::rename(dir / "out", dir / "moved");
  fs::create_directory_symlink(dir / "src", dir / "out");
  EXPECT_FALSE(folder.IsAt(dir / "out"));
  EXPECT_TRUE(folder.IsAt(dir / "moved"));
  int error = 0;
  const auto entries = folder.Entries(error);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().name, "old.mp3");
  EXPECT_EQ(folder.Remove("old.mp3"), 0);
  EXPECT_FALSE(Exists(dir / "moved/old.mp3"));
  EXPECT_EQ(ReadFile(dir / "src/song.mp3"), "song");
}

TEST(HeldFolderTest, RemovesOnlyEntriesThatAreStillTheOnesListed) {
  TempDir dir;
  for (const char* name : {"kept.mp3", "swapped.mp3", "linked.mp3", "folder.mp3", "gone.mp3"}) {
    WriteFile(dir / "out/" + name, name);
  }
  WriteFile(dir / "elsewhere.mp3", "elsewhere");
  const HeldFolder folder = MustOpen(dir / "out");
  int error = 0;
  const std::vector<FolderItem> listed = *folder.Entries(error);
  // Between the listing and the removal another program changes the folder.
  WriteFile(dir / "out/swapped.new", "another");
  fs::rename(dir / "out/swapped.new", dir / "out/swapped.mp3");
  fs::remove(dir / "out/linked.mp3");
  fs::create_symlink(dir / "elsewhere.mp3", dir / "out/linked.mp3");
  fs::remove(dir / "out/folder.mp3");
  fs::create_directory(dir / "out/folder.mp3");
  fs::remove(dir / "out/gone.mp3");
  struct Case {
    const char* name;
    HeldFolder::Removal removal;
  };
  const Case cases[] = {
      {"kept.mp3", HeldFolder::Removal::Removed},   {"swapped.mp3", HeldFolder::Removal::Changed},
      {"linked.mp3", HeldFolder::Removal::Changed}, {"folder.mp3", HeldFolder::Removal::Changed},
      {"gone.mp3", HeldFolder::Removal::Changed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FolderItem* entry = Named(listed, c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(folder.RemoveIfUnchanged(*entry, error), c.removal);
  }
  EXPECT_FALSE(Exists(dir / "out/kept.mp3"));
  EXPECT_EQ(ReadFile(dir / "out/swapped.mp3"), "another");
  EXPECT_TRUE(fs::is_symlink(dir / "out/linked.mp3"));
  EXPECT_TRUE(fs::is_directory(dir / "out/folder.mp3"));
  EXPECT_EQ(ReadFile(dir / "elsewhere.mp3"), "elsewhere");
}

TEST(HeldFolderTest, ALinkListedAsALinkGoesAndWhatItLeadsToStays) {
  TempDir dir;
  WriteFile(dir / "song.mp3", "song");
  fs::create_directory(dir / "out");
  fs::create_symlink(dir / "song.mp3", dir / "out/link.mp3");
  const HeldFolder folder = MustOpen(dir / "out");
  int error = 0;
  const std::vector<FolderItem> listed = *folder.Entries(error);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].kind, FolderItem::Kind::Link);
  EXPECT_EQ(folder.RemoveIfUnchanged(listed[0], error), HeldFolder::Removal::Removed);
  EXPECT_FALSE(Exists(dir / "out/link.mp3"));
  EXPECT_EQ(ReadFile(dir / "song.mp3"), "song");
}

TEST(HeldFolderTest, OpensFilesButNoLinksAndDatesEntries) {
  TempDir dir;
  WriteFile(dir / "out/a.mp3", "a");
  WriteFile(dir / "b.mp3", "b");
  fs::create_symlink(dir / "b.mp3", dir / "out/link.mp3");
  const HeldFolder folder = MustOpen(dir / "out");
  int error = 0;
  const auto file = folder.OpenFile("a.mp3", error);
  ASSERT_TRUE(file);
  struct stat info {};
  ASSERT_EQ(stat((dir / "out/a.mp3").c_str(), &info), 0);
  EXPECT_EQ(file->Identity(), (FileIdentity{info.st_dev, info.st_ino}));
  EXPECT_FALSE(folder.OpenFile("link.mp3", error));
  EXPECT_EQ(error, ELOOP);
  EXPECT_FALSE(folder.OpenFile("../b.mp3", error));
  EXPECT_EQ(folder.SetModifiedTime("a.mp3", 1000000000), 0);
  ASSERT_EQ(stat((dir / "out/a.mp3").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(folder.SetModifiedTime("missing.mp3", 1), ENOENT);
  EXPECT_EQ(folder.Flush(), 0);
  EXPECT_TRUE(folder.FreeBytes());
}

TEST(HeldFolderTest, ListsEachEntryWithItsKindSizeAndIdentity) {
  TempDir dir;
  WriteFile(dir / "out/a.mp3", "abc");
  fs::create_directory(dir / "out/Sub");
  fs::create_symlink(dir / "out/a.mp3", dir / "out/link.mp3");
  ASSERT_EQ(mkfifo((dir / "out/fifo").c_str(), 0644), 0);
  int error = 0;
  const auto entries = MustOpen(dir / "out").Entries(error);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 4u);
  struct stat info {};
  ASSERT_EQ(lstat((dir / "out/link.mp3").c_str(), &info), 0);
  EXPECT_EQ(*Named(*entries, "link.mp3"),
            (FolderItem{"link.mp3", FolderItem::Kind::Link, 0, {info.st_dev, info.st_ino}}));
  EXPECT_EQ(Named(*entries, "a.mp3")->kind, FolderItem::Kind::File);
  EXPECT_EQ(Named(*entries, "a.mp3")->size, 3u);
  EXPECT_EQ(Named(*entries, "Sub")->kind, FolderItem::Kind::Folder);
  EXPECT_EQ(Named(*entries, "fifo")->kind, FolderItem::Kind::Other);
}

TEST(HeldFolderTest, PlainNames) {
  for (const char* name : {"a.mp3", " a ", "...", "a\\b"}) EXPECT_TRUE(IsPlainName(name)) << name;
  for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                  std::string("a/b"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(IsPlainName(name)) << name;
  }
}

}  // namespace
}  // namespace tunelot
