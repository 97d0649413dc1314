// The copy job on Windows: the list's order, Windows paths and names that ignore case.
#include "actions/copy_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_copy.h"
#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The system's copier, which notes the order of its copies.
class NotingCopier : public SystemFileCopier {
 public:
  bool CopyAndFlush(const std::string& source, const std::string& target) override {
    order.push_back(FileNamePart(source) + " -> " + target);
    return SystemFileCopier::CopyAndFlush(source, target);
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
  NotingCopier copier;
  EXPECT_EQ(RunCopyJob(sources, typed, copier),
            (CopyEndMessage{false, "Copy completed. 4 file(s) copied."}));
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    expected.push_back(name + " -> " + typed + "\\" + name);
    EXPECT_EQ(ReadFile(dir / ("out\\" + name)), "song " + name);
  }
  EXPECT_EQ(copier.order, expected);
}

TEST(WindowsCopyJob, NamesThatDifferOnlyInCaseAreOneTarget) {
  TempDir dir;
  WriteFile(dir / "one\\Same.mp3", "first");
  WriteFile(dir / "two\\SAME.MP3", "second");
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemFileCopier copier;
  EXPECT_EQ(RunCopyJob({dir / "one\\Same.mp3", dir / "two\\SAME.MP3"}, dir / "out\\", copier),
            (CopyEndMessage{false, "Copy completed. 2 file(s) copied."}));
  EXPECT_EQ(testing::ListedNames(dir / "out"), std::vector<std::string>{"Same.mp3"});
  EXPECT_EQ(ReadFile(dir / "out\\same.mp3"), "second");
}

TEST(WindowsCopyJob, FailedTargetsAreListedWithBackslashesLineByLine) {
  TempDir dir;
  WriteFile(dir / "in\\a.mp3", "a");
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemFileCopier copier;
  EXPECT_EQ(RunCopyJob({dir / "in\\gone.mp3", dir / "in\\a.mp3", dir / "in\\gone2.mp3"},
                       dir / "out", copier),
            (CopyEndMessage{true, "Error File(s): \r\n" + dir / "out\\gone.mp3\r\n" +
                                      dir / "out\\gone2.mp3\r\n"}));
  EXPECT_EQ(ReadFile(dir / "out\\a.mp3"), "a");
}

TEST(WindowsCopyJob, NumberedCopiesAreDatedInListOrder) {
  TempDir dir;
  std::vector<std::string> sources;
  for (const char* name : {"c.mp3", "a.mp3", "b.mp3"}) {
    sources.push_back(dir / ("in\\" + std::string(name)));
    WriteFile(sources.back(), name);
  }
  ASSERT_TRUE(testing::MakeFolder(dir / "out"));
  SystemFileCopier copier;
  EXPECT_FALSE(RunCopyJob(sources, dir / "out", copier, CopyNaming{true, true}).isError);
  const ULONGLONG first = testing::ModifiedTime(dir / "out\\1 c.mp3");
  EXPECT_EQ(testing::ModifiedTime(dir / "out\\2 a.mp3"), first + 20000000);
  EXPECT_EQ(testing::ModifiedTime(dir / "out\\3 b.mp3"), first + 40000000);
}

}  // namespace
}  // namespace tunelot
