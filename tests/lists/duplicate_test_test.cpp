#include "lists/duplicate_test.h"

#include <gtest/gtest.h>

namespace tunelot {
namespace {

TEST(ListContains, ComparesTrimmedPathsAsciiCaseOnlyUnderWindowsRules) {
  struct Case {
    const char* listed;
    const char* probe;
    bool posixEqual;
    bool windowsEqual;
  } cases[] = {
      {"C:\\MUSIC\\SONG.MP3", " c:\\music\\song.mp3", false, true},
      {"C:\\Music\\Song.mp3", " C:\\Music\\Song.mp3\r\n", true, true},
      {"/music/a.mp3", "/music/a.mp3\t\r\n", true, true},
      {"/music/a.mp3", "\x01\x1f/music/A.MP3 ", false, true},
      {"/music/its.mp3", "/music/Its.mp3", false, true},
      {"/music/\xC3\xA9t\xC3\xA9.mp3", "/music/\xC3\x89T\xC3\x89.mp3", false, false},
      {"C:\\Music\\\\a.mp3", "C:\\Music\\a.mp3", false, false},
      {"/music/a b.mp3", "/music/a  b.mp3", false, false},
      {"/music/a.mp3", "/music/a.mp3 x", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listed) + " vs " + c.probe);
    FileList list;
    list.Append(Entry{"/other.mp3"});
    list.Append(Entry{c.listed});
    EXPECT_EQ(ListContains(c.probe, list, PathStyle::Posix), c.posixEqual);
    EXPECT_EQ(DuplicateSet(list, PathStyle::Posix).Contains(c.probe), c.posixEqual);
    EXPECT_EQ(ListContains(c.probe, list, PathStyle::Windows), c.windowsEqual);
    EXPECT_EQ(DuplicateSet(list, PathStyle::Windows).Contains(c.probe), c.windowsEqual);
    EXPECT_EQ(ListContains(c.probe, list), ListContains(c.probe, list, kNativePathStyle));
  }
}

TEST(ListContains, FindsNothingInAnEmptyList) {
  for (PathStyle style : {PathStyle::Posix, PathStyle::Windows}) {
    EXPECT_FALSE(ListContains("", FileList(), style));
    EXPECT_FALSE(DuplicateSet(FileList(), style).Contains(""));
  }
}

TEST(DuplicateKey, CutsOnlyControlCodesAndSpacesAtBothEnds) {
  EXPECT_EQ(DuplicateKey("\x01 a\x7f b \x1f", PathStyle::Windows), "A\x7f B");
  EXPECT_EQ(DuplicateKey("\x01 a\x7f b \x1f", PathStyle::Posix), "a\x7f b");
  EXPECT_EQ(DuplicateKey("\xA0x\xA0", PathStyle::Windows), "\xA0X\xA0");
  EXPECT_EQ(DuplicateKey("\xA0x\xA0", PathStyle::Posix), "\xA0x\xA0");
}

TEST(DuplicateSet, CountsPathsAddedLater) {
  FileList list;
  DuplicateSet windows(list, PathStyle::Windows);
  windows.Add("/a.mp3");
  EXPECT_TRUE(windows.Contains(" /A.MP3"));
  DuplicateSet posix(list, PathStyle::Posix);
  posix.Add("/a.mp3");
  EXPECT_TRUE(posix.Contains(" /a.mp3"));
  EXPECT_FALSE(posix.Contains("/A.mp3"));
}

}  // namespace
}  // namespace tunelot
