#include "platform/file_copy.h"

#include <gtest/gtest.h>

#include <io.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A song whose content tells it from every other, over more than one copy buffer.
std::string SongContent(char mark, std::size_t size = 3 * 1024 * 1024 + 17) {
  std::string content(size, mark);
  for (std::size_t i = 0; i < size; i += 4099) content[i] = static_cast<char>(i / 4099);
  return content;
}

bool SetTime(const std::string& path, ULONGLONG time) {
  const win32::Handle file = win32::OpenExisting(*win32::Wide(path), FILE_WRITE_ATTRIBUTES);
  const FILETIME value{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  return file.valid() && SetFileTime(file.get(), nullptr, &value, &value);
}

TEST(WindowsFileCopy, CopiesEveryByteAndKeepsTheSourcesTime) {
  TempDir dir;
  const std::string source = dir / "in\\\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3";
  WriteFile(source, SongContent('a'));
  const ULONGLONG time = 133000000000000000ull;  // in 2022
  ASSERT_TRUE(SetTime(source, time));
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemFileCopier copier;
  ASSERT_TRUE(copier.CopyAndFlush(source, dir / "out\\song.mp3"));
  EXPECT_TRUE(ReadFile(dir / "out\\song.mp3") == ReadFile(source));
  EXPECT_EQ(testing::ModifiedTime(dir / "out\\song.mp3"), time);
}

TEST(WindowsFileCopy, WritesOverAnOlderFileAndCutsItsTail) {
  TempDir dir;
  WriteFile(dir / "new.mp3", "short");
  WriteFile(dir / "out\\new.mp3", std::string(50000, 'o'));
  SystemFileCopier copier;
  ASSERT_TRUE(copier.CopyAndFlush(dir / "new.mp3", dir / "out\\new.mp3"));
  EXPECT_EQ(ReadFile(dir / "out\\new.mp3"), "short");
}

// The file system ignores case, so another spelling of the source is the source itself,
// which must not be written over; nor may a file that other names share.
TEST(WindowsFileCopy, RefusesTheSourceItselfAndSharedContent) {
  TempDir dir;
  WriteFile(dir / "a.mp3", "song a");
  WriteFile(dir / "b.mp3", "song b");
  WriteFile(dir / "shared.mp3", "shared");
  ASSERT_TRUE(CreateHardLinkW(win32::Wide(dir / "other-name.mp3")->c_str(),
                              win32::Wide(dir / "shared.mp3")->c_str(), nullptr));
  SystemFileCopier copier;
  EXPECT_FALSE(copier.CopyAndFlush(dir / "a.mp3", dir / "a.mp3"));
  EXPECT_FALSE(copier.CopyAndFlush(dir / "a.mp3", dir / "A.MP3"));
  EXPECT_FALSE(copier.CopyAndFlush(dir / "b.mp3", dir / "shared.mp3"));
  EXPECT_EQ(ReadFile(dir / "a.mp3"), "song a");
  EXPECT_EQ(ReadFile(dir / "shared.mp3"), "shared");
  EXPECT_EQ(ReadFile(dir / "other-name.mp3"), "shared");
}

TEST(WindowsFileCopy, FailsWithoutLeavingATargetBehind) {
  TempDir dir;
  WriteFile(dir / "song.mp3", "song");
  ASSERT_TRUE(testing::MakeFolder(dir / "folder.mp3"));
  WriteFile(dir / "busy.mp3", "busy");
  const win32::Handle holder(CreateFileW(win32::Wide(dir / "busy.mp3")->c_str(), GENERIC_READ, 0,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.valid());
  SystemFileCopier copier;
  const struct {
    std::string source;
    std::string target;
  } cases[] = {
      {dir / "missing.mp3", dir / "out1.mp3"},
      {dir / "folder.mp3", dir / "out2.mp3"},
      {"NUL", dir / "out3.mp3"},
      {dir / "busy.mp3", dir / "out4.mp3"},
      {dir / "song.mp3", dir / "missing\\out5.mp3"},
      {dir / "song.mp3", dir / "folder.mp3"},
      {dir / "song.mp3", std::string(dir / "out6.mp3") + '\0' + "x"},
      {dir / "song.mp3", dir / "caf\xE9.mp3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.target);
    EXPECT_FALSE(copier.CopyAndFlush(c.source, c.target));
  }
  std::vector<std::string> names = testing::ListedNames(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"busy.mp3", "folder.mp3", "song.mp3"}));
}

// Sees what is written and reads the flushed target back through the descriptor it gets.
class ReadingWatch : public CopyWatch {
 public:
  explicit ReadingWatch(bool confirms) : confirms_(confirms) {}
  void Wrote(const char* data, std::size_t size) override { written.append(data, size); }
  bool Confirm(int targetFd) override {
    if (_lseeki64(targetFd, 0, SEEK_SET) != 0) return false;
    char buffer[4096];
    for (int count; (count = _read(targetFd, buffer, sizeof buffer)) > 0;) {
      readBack.append(buffer, static_cast<std::size_t>(count));
    }
    return confirms_;
  }
  std::string written;
  std::string readBack;

 private:
  bool confirms_;
};

class WatchedCopier : public SystemFileCopier {
 public:
  using SystemFileCopier::CopyWatched;
};

TEST(WindowsFileCopy, AWatchSeesEveryByteAndHasTheLastWord) {
  TempDir dir;
  const std::string content = SongContent('w');
  WriteFile(dir / "song.mp3", content);
  ReadingWatch confirming(true);
  ASSERT_TRUE(WatchedCopier::CopyWatched(dir / "song.mp3", dir / "kept.mp3", &confirming));
  EXPECT_TRUE(confirming.written == content);
  EXPECT_TRUE(confirming.readBack == content);
  EXPECT_TRUE(ReadFile(dir / "kept.mp3") == content);

  WriteFile(dir / "older.mp3", "an older file");
  ReadingWatch refusing(false);
  EXPECT_FALSE(WatchedCopier::CopyWatched(dir / "song.mp3", dir / "older.mp3", &refusing));
  EXPECT_EQ(testing::AttributesOf(dir / "older.mp3"), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsFileCopy, FlushesFoldersAndTellsWhatAPathLeadsTo) {
  TempDir dir;
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemFileCopier copier;
  EXPECT_TRUE(copier.FlushFolder(dir / "out"));
  EXPECT_FALSE(copier.FlushFolder(dir / "missing"));
  const std::optional<FileIdentity> out = copier.FolderIdentity(dir / "out");
  ASSERT_TRUE(out);
  EXPECT_EQ(copier.FolderIdentity(dir.path() + "/OUT/"), out);
  EXPECT_NE(copier.FolderIdentity(dir.path()), out);
  EXPECT_EQ(copier.FolderIdentity(dir / "missing"), std::nullopt);
}

TEST(WindowsFileCopy, SetsTheModifiedTimeInSecondsSince1970) {
  TempDir dir;
  WriteFile(dir / "a.mp3", "a");
  SystemFileCopier copier;
  ASSERT_TRUE(copier.SetModifiedTime(dir / "a.mp3", 1700000000));
  EXPECT_EQ(testing::ModifiedTime(dir / "a.mp3"), 116444736000000000ull + 17000000000000000ull);
  EXPECT_FALSE(copier.SetModifiedTime(dir / "missing.mp3", 1700000000));
  EXPECT_FALSE(copier.SetModifiedTime(dir / "a.mp3", INT64_MAX));
}

}  // namespace
}  // namespace tunelot
