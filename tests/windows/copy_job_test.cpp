// The copy job on Windows through the system's stick writer: the list's order, Windows
// paths, names that ignore case, the reasons of failed files and the dates in list order.
#include "actions/copy_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/stick_writer.h"
#include "support/scan_results.h"
#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::Sorted;
using testing::TempDir;
using testing::WriteFile;

// The system's writer, which notes the order of its writes.
class NotingWriter : public SystemStickWriter {
 public:
  WriteOutcome Write(const std::string& source, const std::string& name,
                     const StickContent& content) override {
    order.push_back(FileNamePart(source) + " -> " + name);
    return SystemStickWriter::Write(source, name, content);
  }
  std::vector<std::string> order;
};

TEST(WindowsCopyJob, CopiesInListOrderIntoTheOutputFolder) {
  TempDir dir;
  const std::vector<std::string> names = {"3.mp3", "1.mp3", "\xC3\xA9t\xC3\xA9.mp3", "2.mp3"};
  std::vector<std::string> sources;
  for (const std::string& name : names) {
    sources.push_back(dir / ("in\\" + name));
    WriteFile(sources.back(), "song " + name);
  }
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  const std::string typed = dir.path() + "/out";
  NotingWriter writer;
  EXPECT_EQ(RunCopyJob(sources, typed, writer),
            (CopyEndMessage{false, "Copy completed. 4 file(s) copied."}));
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    expected.push_back(name + " -> " + name);
    EXPECT_EQ(ReadFile(dir / ("out\\" + name)), "song " + name);
  }
  EXPECT_EQ(writer.order, expected);
}

// Windows takes "Same.mp3" and "SAME.MP3" as one name on every file system: the second
// song gets a name of its own instead of replacing the first.
TEST(WindowsCopyJob, NamesThatDifferOnlyInCaseKeepBothSongs) {
  TempDir dir;
  WriteFile(dir / "one\\Same.mp3", "first");
  WriteFile(dir / "two\\SAME.MP3", "second");
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemStickWriter writer;
  const CopyEndMessage end =
      RunCopyJob({dir / "one\\Same.mp3", dir / "two\\SAME.MP3"}, dir / "out\\", writer);
  EXPECT_FALSE(end.isError);
  EXPECT_NE(end.text.find("\"SAME.MP3\" as \"SAME (2).MP3\""), std::string::npos) << end.text;
  EXPECT_EQ(Sorted(testing::ListedNames(dir / "out")),
            (std::vector<std::string>{"SAME (2).MP3", "Same.mp3"}));
  EXPECT_EQ(ReadFile(dir / "out\\Same.mp3"), "first");
  EXPECT_EQ(ReadFile(dir / "out\\SAME (2).MP3"), "second");
}

TEST(WindowsCopyJob, FailedTargetsAreListedWithBackslashesAndTheirReasons) {
  TempDir dir;
  WriteFile(dir / "in\\a.mp3", "a");
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemStickWriter writer;
  EXPECT_EQ(
      RunCopyJob({dir / "in\\gone.mp3", dir / "in\\a.mp3", dir / "in\\gone2.mp3"}, dir / "out",
                 writer),
      (CopyEndMessage{true, "Error File(s): \r\n" + dir / "out\\gone.mp3" +
                                " (the song is no longer there)\r\n" + dir / "out\\gone2.mp3" +
                                " (the song is no longer there)\r\n"}));
  EXPECT_EQ(ReadFile(dir / "out\\a.mp3"), "a");
}

TEST(WindowsCopyJob, AMissingOutputFolderFailsEveryFileAndIsNotMade) {
  TempDir dir;
  WriteFile(dir / "in\\a.mp3", "a");
  SystemStickWriter writer;
  const CopyEndMessage end = RunCopyJob({dir / "in\\a.mp3"}, dir / "missing", writer);
  EXPECT_TRUE(end.isError);
  EXPECT_NE(end.text.find(dir / "missing\\a.mp3"), std::string::npos) << end.text;
  EXPECT_EQ(testing::AttributesOf(dir / "missing"), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsCopyJob, NumberedCopiesAreDatedInListOrder) {
  TempDir dir;
  std::vector<std::string> sources;
  for (const char* name : {"c.mp3", "a.mp3", "b.mp3"}) {
    sources.push_back(dir / ("in\\" + std::string(name)));
    WriteFile(sources.back(), name);
  }
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemStickWriter writer;
  CopySettings settings;
  settings.naming = CopyNaming{true, true};
  EXPECT_FALSE(RunCopyJob(sources, dir / "out", writer, settings).isError);
  EXPECT_EQ(Sorted(testing::ListedNames(dir / "out")),
            (std::vector<std::string>{"1 c.mp3", "2 a.mp3", "3 b.mp3"}));
  const ULONGLONG first = testing::ModifiedTime(dir / "out\\1 c.mp3");
  EXPECT_EQ(testing::ModifiedTime(dir / "out\\2 a.mp3"), first + 20000000);
  EXPECT_EQ(testing::ModifiedTime(dir / "out\\3 b.mp3"), first + 40000000);
}

}  // namespace
}  // namespace tunelot
