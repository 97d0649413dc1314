// Folders through Win32: listing in the file system's order, entries with their identities,
// and the removal of a folder's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/folder_entries.h"
#include "platform/folder_listing.h"
#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Folders get a trailing backslash, so one vector compares names and kinds at once.
std::vector<std::string> NamesOf(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries)
    names.push_back(entry.name + (entry.isFolder ? "\\" : ""));
  return names;
}

// A folder of mixed entries, hidden and system ones among them.
void MakeMixedFolder(const TempDir& dir) {
  // Each file holds its own name as content, which lets the entry test check a size against the
  // length of the name.
  for (const char* name : {"k.mp3", "B.MP3", "\xC3\xA9t\xC3\xA9.mp3", "\xF0\x9F\x8E\xB5.mp3",
                           "hidden.mp3", "system.mp3", "a b.txt"}) {
    WriteFile(dir / name, name);
  }
  ASSERT_TRUE(testing::MakeFolder(dir / "Sub"));
  // Hidden and system files are made so the listing can be shown to include them.
  ASSERT_TRUE(SetFileAttributesW(win32::Wide(dir / "hidden.mp3")->c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(win32::Wide(dir / "system.mp3")->c_str(),
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));
}

TEST(WindowsOpenFolder, ListsEveryEntryInTheFileSystemsOrder) {
  TempDir dir;
  MakeMixedFolder(dir);
  const std::optional<OpenFolder> folder = OpenFolder::Open(dir.path());
  ASSERT_TRUE(folder);
  std::vector<std::string> expected = testing::ListedNames(dir.path());
  // ListedNames gives bare names, so the folder is marked the way NamesOf marks it.
  std::replace(expected.begin(), expected.end(), std::string("Sub"), std::string("Sub\\"));
  EXPECT_EQ(NamesOf(folder->ReadEntries()), expected);
  // Seven files and the folder "Sub" make 8 entries.
  EXPECT_EQ(expected.size(), 8u);
}

TEST(WindowsOpenFolder, OpensOneLevelDownAndTellsFoldersApart) {
  TempDir dir;
  WriteFile(dir / "a\\b\\song.mp3", "x");
  WriteFile(dir / "a\\file.mp3", "x");
  const std::optional<OpenFolder> top = OpenFolder::Open(dir.path() + "\\");
  ASSERT_TRUE(top);
  const std::optional<OpenFolder> a = top->OpenChild("a");
  ASSERT_TRUE(a);
  // Only a plain name of an existing subfolder opens: an empty name, dot steps, names with either
  // separator, a drive prefix, a file and a missing name are all refused.
  for (const char* name : {"", ".", "..", "a\\b", "a/b", "C:", "file.mp3", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(a->OpenChild(name));
  }
  const std::optional<OpenFolder> b = top->OpenBelow({"a", "b"});
  ASSERT_TRUE(b);
  EXPECT_EQ(NamesOf(b->ReadEntries()), std::vector<std::string>{"song.mp3"});
  // A ".." step is refused inside OpenBelow as well, and the empty list on the next line opens the
  // same folder again.
  EXPECT_FALSE(top->OpenBelow({"a", ".."}));
  EXPECT_EQ(top->OpenBelow({})->Id(), top->Id());
  // Another spelling of a folder is the same folder.
  EXPECT_EQ(OpenFolder::Open(dir.path() + "/A/B")->Id(), b->Id());
  // Different folders have different identities, so the match above is not trivial.
  EXPECT_NE(a->Id(), b->Id());
  EXPECT_FALSE(OpenFolder::Open(dir / "a\\file.mp3"));
  EXPECT_FALSE(OpenFolder::Open(dir / "missing"));
  // An embedded NUL makes Open fail rather than open the path before it.
  EXPECT_FALSE(OpenFolder::Open(std::string(dir.path()) + '\0' + "x"));
}

// Past MAX_PATH the folders open and list all the same, by the long form of their path.
TEST(WindowsOpenFolder, ListsFoldersBelowThePathLimit) {
  TempDir dir;
  std::string deep = dir.path();
  std::vector<std::string> names;
  for (int level = 0; level < 12; ++level) {
    // Twelve names of 60 letters add 12 × 61 = 732 characters, well past MAX_PATH.
    names.push_back(std::string(60, static_cast<char>('a' + level)));
    deep += "\\" + names.back();
    ASSERT_TRUE(testing::MakeFolder(deep));
  }
  ASSERT_TRUE(testing::MakeFile(deep + "\\deep.mp3", "deep"));
  // Opening step by step from the top and opening the full deep path on the last line reach the
  // same listing.
  const std::optional<OpenFolder> below = OpenFolder::Open(dir.path())->OpenBelow(names);
  ASSERT_TRUE(below);
  EXPECT_EQ(NamesOf(below->ReadEntries()), std::vector<std::string>{"deep.mp3"});
  EXPECT_EQ(NamesOf(OpenFolder::Open(deep)->ReadEntries()), std::vector<std::string>{"deep.mp3"});
}

TEST(WindowsDiskEntries, GivesNamesKindsSizesAndIdentitiesInListingOrder) {
  TempDir dir;
  MakeMixedFolder(dir);
  std::string error;
  const auto entries = ReadDiskEntries(dir.path(), error);
  ASSERT_TRUE(entries) << error;
  std::vector<std::string> names;
  for (const DiskEntry& entry : *entries) {
    SCOPED_TRACE(entry.name);
    names.push_back(entry.name);
    EXPECT_EQ(entry.isFolder, entry.name == "Sub");
    // Since MakeMixedFolder wrote each file's name as its content, a file's size is the length of
    // its name, and "Sub" reports 0.
    EXPECT_EQ(entry.size, entry.isFolder ? 0u : entry.name.size());
    EXPECT_EQ(IdentityOf(dir / entry.name), entry.identity);
  }
  EXPECT_EQ(names, testing::ListedNames(dir.path()));

  EXPECT_FALSE(ReadDiskEntries(dir / "missing", error));
  // A missing folder's error is the system's own text for ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(error, win32::ErrorText(ERROR_FILE_NOT_FOUND));
}

TEST(WindowsFileIdentity, FollowsEverySpellingOfAPathToOneFile) {
  TempDir dir;
  WriteFile(dir / "music\\song.mp3", "x");
  WriteFile(dir / "music\\other.mp3", "y");
  // The hard link is a second name for the same file, so it must share the identity of song.mp3.
  ASSERT_TRUE(CreateHardLinkW(win32::Wide(dir / "also.mp3")->c_str(),
                              win32::Wide(dir / "music\\song.mp3")->c_str(), nullptr));
  const std::optional<FileIdentity> song = IdentityOf(dir / "music\\song.mp3");
  ASSERT_TRUE(song);
  // Other case, forward slashes with a "." step, and the hard link all lead to the one identity.
  for (const std::string& path :
       {dir / "MUSIC\\SONG.MP3", dir.path() + "/music/./song.mp3", dir / "also.mp3"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(IdentityOf(path), song);
  }
  EXPECT_NE(IdentityOf(dir / "music\\other.mp3"), song);
  EXPECT_EQ(IdentityOf(dir / "missing.mp3"), std::nullopt);
}

}  // namespace
}  // namespace tunelot
