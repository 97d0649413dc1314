// The Windows path rules, met through the native style on a real Windows file system.
#include <gtest/gtest.h>

#include <string>

#include "actions/copy_job.h"
#include "lists/duplicate_test.h"
#include "lists/folder_scan.h"
#include "platform/errors.h"
#include "platform/path_style.h"
#include "platform/volume_space.h"
#include "support/list_builders.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::ListOf;
using testing::TempDir;

TEST(WindowsPathRules, AreTheNativeOnes) {
  EXPECT_EQ(kNativePathStyle, PathStyle::Windows);
  EXPECT_EQ(PathSeparator(), '\\');
  TempDir dir;
  const std::string song = dir / "Music/Song.Mp3";
  EXPECT_EQ(FileNamePart(song), "Song.Mp3");
  // FolderPart keeps the trailing separator, given in the Windows form.
  EXPECT_EQ(FolderPart(song), dir / "Music\\");
  EXPECT_EQ(ExtensionPart(song), ".Mp3");
  // In a drive-relative path the colon ends the folder part.
  EXPECT_EQ(FileNamePart("E:Song.mp3"), "Song.mp3");
}

TEST(WindowsPathRules, DuplicatesIgnoreTheCaseOfAsciiLettersOnly) {
  const FileList list = ListOf({"C:\\Music\\Song.mp3", "C:\\Music\\\xC3\xA9t\xC3\xA9.mp3"});
  // Leading blanks, a trailing CR LF and the case of ASCII letters are all ignored.
  EXPECT_TRUE(ListContains(" c:\\MUSIC\\song.MP3\r\n", list));
  EXPECT_TRUE(DuplicateSet(list).Contains("C:\\MUSIC\\SONG.MP3"));
  // Windows would find the same file; the list, as the original did, tells them apart.
  EXPECT_FALSE(ListContains("C:\\Music\\\xC3\x89T\xC3\x89.mp3", list));
  // A doubled separator is not folded, so this spelling is another entry.
  EXPECT_FALSE(ListContains("C:\\Music\\\\Song.mp3", list));
}

TEST(WindowsPathRules, TargetsAndScanFoldersJoinWithABackslash) {
  // A bare drive gets a backslash, making its root.
  EXPECT_EQ(CopyTargetFolder("E:"), "E:\\");
  EXPECT_EQ(CopyTargetPath("E:\\Music\\", "C:\\Songs\\a.mp3"), "E:\\Music\\a.mp3");
  EXPECT_EQ(ScanFolderPath("C:\\Music"), "C:\\Music\\");
  // ScanFolderPath appends a backslash even when the path already ends in one.
  EXPECT_EQ(ScanFolderPath("C:\\Music\\"), "C:\\Music\\\\");
}

TEST(WindowsPathRules, DriveLettersNameTheVolumeOfAPath) {
  TempDir dir;
  const std::string root = DriveRoot(DriveNumber(dir.path()));
  ASSERT_EQ(root.size(), 3u);
  EXPECT_EQ(root.substr(1), ":\\");
  // A lower-case drive letter names the same volume root.
  const std::string lower = std::string(1, static_cast<char>(root[0] - 'A' + 'a')) + ":\\x";
  EXPECT_EQ(DriveRoot(DriveNumber(lower)), root);
  // A total above zero shows the root names a real volume.
  EXPECT_GT(SystemSpaceQuery().Query(root).total, 0);
}

TEST(WindowsPathRules, AbsolutePathsResolveStepsAndSlashes) {
  TempDir dir;
  EXPECT_EQ(AbsolutePath(dir.path() + "/sub/../a.mp3"), dir / "a.mp3");
  EXPECT_EQ(AbsolutePath(dir / "sub\\.\\a.mp3"), dir / "sub\\a.mp3");
  const std::string drive = dir.path().substr(0, 2);
  // A path from the drive's root resolves its ".." step as well.
  EXPECT_EQ(AbsolutePath(drive + "\\x\\..\\y.mp3"), drive + "\\y.mp3");
}

}  // namespace
}  // namespace tunelot
