#include "platform/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using Listing = std::vector<std::pair<std::string, bool>>;

Listing SortedListing(const OpenFolder& folder) {
  Listing listing;
  for (const FolderEntry& entry : folder.ReadEntries()) {
    listing.emplace_back(entry.name, entry.isFolder);
  }
  std::sort(listing.begin(), listing.end());
  return listing;
}

TEST(OpenFolder, OpensOnlyFolders) {
  testing::TempDir dir;
  testing::WriteFile(dir / "sub/a.mp3", "x");
  fs::create_directory_symlink(dir / "sub", dir / "link");
  fs::create_symlink(dir / "missing", dir / "dangling");
  const struct {
    const char* name;
    std::string path;
    bool opens;
  } cases[] = {
      {"folder", dir / "sub", true},
      {"folder with separator", dir / "sub/", true},
      {"link to a folder", dir / "link/", true},
      {"file", dir / "sub/a.mp3", false},
      {"path through a file", dir / "sub/a.mp3/x/", false},
      {"missing", dir / "missing/", false},
      {"dangling link", dir / "dangling/", false},
      {"empty", "", false},
      {"NUL inside", dir / std::string("sub\0/", 5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenFolder::Open(c.path).has_value(), c.opens);
  }
}

TEST(OpenFolder, ListsEveryEntryWithWhatItLeadsTo) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.mp3", "x");
  testing::WriteFile(dir / ".hidden", "x");
  testing::WriteFile(dir / "sub/b.mp3", "x");
  fs::create_directory(dir / ".hidden folder");
  fs::create_directory_symlink(dir / "sub", dir / "to sub");
  fs::create_symlink(dir / "a.mp3", dir / "to a.mp3");
  fs::create_symlink(dir / "missing", dir / "dangling");
  fs::create_symlink("loop", dir / "loop");
  const std::optional<OpenFolder> folder = OpenFolder::Open(dir.path());
  ASSERT_TRUE(folder);
  const Listing expected = {{".hidden", false}, {".hidden folder", true}, {"a.mp3", false},
                            {"sub", true},      {"to a.mp3", false},      {"to sub", true}};
  EXPECT_EQ(SortedListing(*folder), expected);
  EXPECT_EQ(SortedListing(*folder), expected);
}

TEST(OpenFolder, OpensFoldersBelowByName) {
  testing::TempDir dir;
  testing::WriteFile(dir / "sub/deeper/b.mp3", "x");
  fs::create_directory_symlink(dir / "sub", dir / "link");
  const std::optional<OpenFolder> top = OpenFolder::Open(dir.path());
  ASSERT_TRUE(top);
  const std::optional<OpenFolder> sub = top->OpenChild("sub");
  ASSERT_TRUE(sub);
  EXPECT_EQ(SortedListing(*sub), (Listing{{"deeper", true}}));
  EXPECT_FALSE(sub->OpenChild("missing"));
  EXPECT_FALSE(sub->OpenChild("deeper/b.mp3"));
  EXPECT_FALSE(sub->OpenChild(std::string("deeper\0", 7)));

  const std::optional<OpenFolder> viaLink = top->OpenChild("link");
  ASSERT_TRUE(viaLink);
  EXPECT_EQ(viaLink->Id(), sub->Id());
  EXPECT_NE(top->Id(), sub->Id());
}

TEST(OpenFolder, LeavesOutWhatIsNeitherFolderNorRegularFile) {
  testing::TempDir dir;
  testing::WriteFile(dir / "song.mp3", "x");
  ASSERT_EQ(mkfifo((dir / "pipe.mp3").c_str(), 0644), 0);
  testing::MakeSocket(dir / "socket.mp3");
  fs::create_symlink(dir / "pipe.mp3", dir / "to pipe.mp3");
  fs::create_symlink(dir / "song.mp3", dir / "to song.mp3");
  const bool device = testing::MakeEndlessDevice(dir / "zero.mp3");
  SCOPED_TRACE(device ? "with a device" : "without a device: the system refuses to make one");
  const std::optional<OpenFolder> folder = OpenFolder::Open(dir.path());
  ASSERT_TRUE(folder);
  EXPECT_EQ(SortedListing(*folder), (Listing{{"song.mp3", false}, {"to song.mp3", false}}));
}

TEST(OpenFolder, OpensFoldersSeveralLevelsBelowByTheirNames) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a/b/c/song.mp3", "x");
  testing::WriteFile(dir / "a/file", "x");
  fs::create_directory_symlink(dir / "a/b", dir / "link");
  const std::optional<OpenFolder> top = OpenFolder::Open(dir.path());
  const std::optional<OpenFolder> c = OpenFolder::Open(dir / "a/b/c");
  ASSERT_TRUE(top && c);
  using Names = std::vector<std::string>;
  const struct {
    const char* name;
    Names names;
    std::optional<FolderId> reaches;
  } cases[] = {
      {"no names", {}, top->Id()},
      {"three levels", {"a", "b", "c"}, c->Id()},
      {"through a link", {"link", "c"}, c->Id()},
      {"missing", {"a", "x"}, std::nullopt},
      {"a file", {"a", "file"}, std::nullopt},
      {"two levels in one name", {"a/b", "c"}, std::nullopt},
      {"up and back", {"a", "..", "a", "b", "c"}, std::nullopt},
      {"empty name", {"a", "", "b"}, std::nullopt},
      {"NUL inside", {"a", std::string("b\0", 2)}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<OpenFolder> below = top->OpenBelow(c.names);
    ASSERT_EQ(below.has_value(), c.reaches.has_value());
    if (below) {
      EXPECT_EQ(below->Id(), *c.reaches);
    }
  }
  EXPECT_EQ(SortedListing(*top->OpenBelow({"a", "b", "c"})), (Listing{{"song.mp3", false}}));
}

TEST(OpenFolder, MovedFolderKeepsItsDescriptor) {
  testing::TempDir dir;
  testing::WriteFile(dir / "sub/a.mp3", "x");
  std::optional<OpenFolder> first = OpenFolder::Open(dir / "sub");
  std::optional<OpenFolder> other = OpenFolder::Open(dir.path());
  ASSERT_TRUE(first && other);
  const FolderId id = first->Id();
  OpenFolder moved = std::move(*first);
  first.reset();
  EXPECT_EQ(moved.Id(), id);
  EXPECT_EQ(SortedListing(moved), (Listing{{"a.mp3", false}}));

  *other = std::move(moved);
  EXPECT_EQ(other->Id(), id);
  EXPECT_EQ(SortedListing(*other), (Listing{{"a.mp3", false}}));
}

}  // namespace
}  // namespace tunelot
