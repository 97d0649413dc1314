// The scan for songs through Win32: the file system's order, Windows separators, hidden
// files, and trees deeper than MAX_PATH.
#include "lists/folder_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scan_results.h"
#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using Paths = std::vector<std::string>;
using testing::Scan;
using testing::Sorted;
using testing::TempDir;
using testing::WriteFile;

// The length check keeps a bare name such as "mp3" out, and the expected list of the first test
// shows the match ignores case, so "b.MP3" and "c.Mp3" both count.
bool EndsInMp3(const std::string& name) { return name.size() >= 4 && HasExtension(name, ".MP3"); }

// Depth first, in the order FindFirstFileW lists each folder.
void ExpectedScan(const std::string& folderPath, Paths& expected) {
  for (const std::string& name : testing::ListedNames(folderPath)) {
    const std::string path = folderPath + name;
    if (testing::AttributesOf(path) & FILE_ATTRIBUTE_DIRECTORY) {
      // Appending one backslash before recursing keeps each child path joined by a single
      // separator, since folderPath already ends in one, as ScanFolderPath gives it.
      ExpectedScan(path + "\\", expected);
    } else if (EndsInMp3(name)) {
      expected.push_back(path);
    }
  }
}

TEST(WindowsFolderScan, ListsDepthFirstInTheFileSystemsOrderHiddenFilesIncluded) {
  TempDir dir;
  for (const char* path : {"z.mp3", "k\\b.MP3", "k\\q\\c.Mp3", "k\\a\\d.mp3", "b\\e.mp3",
                           "notes.txt", "k\\\xC3\xA9t\xC3\xA9.mp3", "mp3"}) {
    WriteFile(dir / path, "x");
  }
  WriteFile(dir / "Secret\\s.mp3", "x");
  // Marking the folder hidden and system shows the scan still enters it, as its song is in the
  // expected list below.
  ASSERT_TRUE(SetFileAttributesW(win32::Wide(dir / "Secret")->c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  const std::string top = ScanFolderPath(dir.path());
  Paths expected;
  // The expectation is built from the listing itself, so the comparison on the next line holds
  // whatever order the file system gives, while the sorted check after it fixes the content.
  ExpectedScan(top, expected);
  EXPECT_EQ(Scan(top), expected);
  EXPECT_EQ(Sorted(expected),
            Sorted({top + "z.mp3", top + "k\\b.MP3", top + "k\\q\\c.Mp3", top + "k\\a\\d.mp3",
                    top + "b\\e.mp3", top + "k\\\xC3\xA9t\xC3\xA9.mp3", top + "Secret\\s.mp3"}));
}

TEST(WindowsFolderScan, KeepsTheFolderPathAsTypedAndFindsNothingOutsideAFolder) {
  TempDir dir;
  WriteFile(dir / "Music\\a.mp3", "x");
  // The folder exists as "Music" but is typed with a forward slash and in lower case; the scan
  // keeps that spelling and only adds "\a.mp3".
  const std::string typed = dir.path() + "/music";
  EXPECT_EQ(Scan(ScanFolderPath(typed)), Paths{typed + "\\a.mp3"});
  // A folder typed with a trailing backslash gets a second one, since ScanFolderPath always
  // appends one, so the found path holds a doubled separator.
  EXPECT_EQ(Scan(ScanFolderPath(dir / "Music\\")), Paths{dir / "Music\\\\a.mp3"});
  for (const std::string& input :
       {dir / "missing\\", dir / "Music\\a.mp3\\", std::string(), std::string("\x01\\")}) {
    SCOPED_TRACE(input);
    EXPECT_TRUE(Scan(input).empty());
  }
}

TEST(WindowsFolderScan, ListsTreesDeeperThanThePathLimit) {
  TempDir dir;
  std::string deep = dir.path();
  for (int level = 0; level < 40; ++level) {
    deep += "\\level-" + std::to_string(level);
    ASSERT_TRUE(testing::MakeFolder(deep));
  }
  // Each level adds "\level-N" of 8 or 9 characters: 10 × 8 + 30 × 9 = 350 characters, past
  // MAX_PATH (260) whatever the length of the temporary folder.
  ASSERT_GT(deep.size(), static_cast<std::size_t>(MAX_PATH));
  ASSERT_TRUE(testing::MakeFile(deep + "\\deep.mp3", "x"));
  WriteFile(dir / "top.mp3", "x");
  const std::string top = ScanFolderPath(dir.path());
  EXPECT_EQ(Sorted(Scan(top)), Sorted({deep + "\\deep.mp3", top + "top.mp3"}));
}

TEST(WindowsFolderScan, PathsDifferingInCaseAreOneForTheList) {
  TempDir dir;
  WriteFile(dir / "a.mp3", "x");
  FileList input;
  EXPECT_EQ(AppendNewPaths(input, Scan(ScanFolderPath(dir.path()))), 1u);
  std::string upper = dir.path();
  // Only ASCII letters are raised, so the second scan finds the same file under another spelling
  // and AppendNewPaths adds 0.
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  EXPECT_EQ(AppendNewPaths(input, Scan(ScanFolderPath(upper))), 0u);
  EXPECT_EQ(input.Count(), 1u);
}

}  // namespace
}  // namespace tunelot
