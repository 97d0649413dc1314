#include "platform/file_size.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using testing::TempDir;
using testing::WriteFile;

std::string ResultOf(const std::function<std::int64_t()>& read) {
  try {
    return std::to_string(read());
  } catch (const FileOpenError& error) {
    return error.what();
  }
}

std::string SizeOrError(const std::string& path) {
  return ResultOf([&] { return FileSizeOf(path); });
}

std::string OpenError(const std::string& shownPath, const std::string& reason) {
  return "Cannot open file \"" + shownPath + "\". " + reason;
}

TEST(WindowsFileSize, ReadsSizesOfFilesOfAnyNameAndLength) {
  TempDir dir;
  WriteFile(dir / "song.mp3", std::string(12345, 'x'));
  WriteFile(dir / "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F \xF0\x9F\x8E\xB5.mp3", "abc");
  WriteFile(dir / "empty.mp3", "");
  std::string deep = dir.path();
  while (deep.size() < 400) {
    deep += "\\" + std::string(40, 'd');
    ASSERT_TRUE(testing::MakeFolder(deep));
  }
  ASSERT_TRUE(testing::MakeFile(deep + "\\deep.mp3", std::string(7, 'x')));
  EXPECT_EQ(FileSizeOf(dir / "song.mp3"), 12345);
  EXPECT_EQ(FileSizeOf(dir / "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F \xF0\x9F\x8E\xB5.mp3"), 3);
  EXPECT_EQ(FileSizeOf(dir / "empty.mp3"), 0);
  EXPECT_EQ(FileSizeOf(dir.path() + "/song.mp3"), 12345);
  EXPECT_EQ(FileSizeOf(deep + "\\deep.mp3"), 7);
}

TEST(WindowsFileSize, CountsFilesOverFourGibibytesFully) {
  TempDir dir;
  const std::string path = dir / "big.mp3";
  {
    const win32::Handle file(CreateFileW(win32::Wide(path)->c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    LARGE_INTEGER end{};
    end.QuadPart = (LONGLONG{5} << 30) + 7;
    ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    if (!SetEndOfFile(file.get())) GTEST_SKIP() << "no room for a file of 5 GiB";
  }
  EXPECT_EQ(FileSizeOf(path), (std::int64_t{5} << 30) + 7);
}

// Another program may be writing the song, as a download does; its size is read all the same.
TEST(WindowsFileSize, ReadsAFileAnotherProgramHoldsOpenForWriting) {
  TempDir dir;
  const std::string path = dir / "growing.mp3";
  const win32::Handle writer(CreateFileW(win32::Wide(path)->c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer.valid());
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(writer.get(), "12345", 5, &written, nullptr));
  EXPECT_EQ(FileSizeOf(path), 5);
}

TEST(WindowsFileSize, NamesTheAbsolutePathAndTheSystemsReason) {
  TempDir dir;
  WriteFile(dir / "locked.mp3", "x");
  const win32::Handle holder(CreateFileW(win32::Wide(dir / "locked.mp3")->c_str(), GENERIC_READ, 0,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.valid());
  ASSERT_TRUE(testing::MakeFolder(dir / "folder.mp3"));
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {dir / "sub\\..\\missing.mp3", OpenError(dir / "missing.mp3", testing::MissingFileReason())},
      {dir.path() + "/sub/x.mp3",
       OpenError(dir / "sub\\x.mp3", win32::ErrorText(ERROR_PATH_NOT_FOUND))},
      {dir / "locked.mp3",
       OpenError(dir / "locked.mp3", win32::ErrorText(ERROR_SHARING_VIOLATION))},
      {dir / "folder.mp3", OpenError(dir / "folder.mp3", "Is a folder")},
      {"NUL", OpenError(AbsolutePath("NUL"), "Not a regular file")},
      {dir / "caf\xE9.mp3",
       OpenError(dir / "caf\xE9.mp3", win32::ErrorText(ERROR_NO_UNICODE_TRANSLATION))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SizeOrError(c.path), c.error);
  }
  EXPECT_THROW(FileSizeOf(std::string(dir / "locked.mp3") + '\0' + "x"), FileOpenError);
}

TEST(WindowsFileSize, ResolvesRelativePathsAgainstTheCurrentFolder) {
  TempDir dir;
  WriteFile(dir / "music\\a.mp3", "abcd");
  wchar_t previous[MAX_PATH] = {};
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(win32::Wide(dir.path())->c_str()));
  const std::vector<std::string> results = {SizeOrError("music\\a.mp3"),
                                            SizeOrError("music\\gone.mp3")};
  ASSERT_TRUE(SetCurrentDirectoryW(previous));
  EXPECT_EQ(results, (std::vector<std::string>{
                         "4", OpenError(dir / "music\\gone.mp3", testing::MissingFileReason())}));
}

TEST(WindowsFileSizeReader, ReadsEveryPathAsFileSizeOfDoes) {
  TempDir dir;
  WriteFile(dir / "a\\song.mp3", "abc");
  WriteFile(dir / "b\\song.mp3", "abcde");
  ASSERT_TRUE(testing::MakeFolder(dir / "a\\folder.mp3"));
  const std::vector<std::string> paths = {
      dir / "a\\song.mp3", dir / "b\\song.mp3",   dir / "a\\missing.mp3", dir / "A\\SONG.MP3",
      dir / "a\\",         dir / "a\\folder.mp3", dir / "a\\song.mp3\\x", "NUL"};
  FileSizeReader reader;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ResultOf([&] { return reader.SizeOf(path); }), SizeOrError(path));
  }
  EXPECT_EQ(reader.SizeOf(dir / "A\\SONG.MP3"), 3);
}

}  // namespace
}  // namespace tunelot
