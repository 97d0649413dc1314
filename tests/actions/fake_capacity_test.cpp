// A stick that claims 64 MB and holds 32: what is written past its real end lands on its
// start, over the songs written first, which had read back well right after they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/copy_job.h"
#include "support/fake_stick.h"
#include "support/pattern_bytes.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::FakeStick;
using testing::FakeStickShape;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::PatternBytes;
using ::testing::StartsWith;
using testing::TempDir;
using testing::WriteFile;

TEST(FakeCapacityTest, TheEndMessageNamesTheSongsTheStickLostAndNeverSaysCompleted) {
  TempDir dir;
  FakeStickShape shape;
  shape.size = std::uint64_t{64} << 20;
  shape.real = std::uint64_t{32} << 20;
  FakeStick stick(dir.path(), shape);
  if (!stick.mounted()) GTEST_SKIP() << "no fake stick to test on: " << stick.refusal();
  std::vector<std::string> sources;
  for (int i = 1; i <= 10; ++i) {
    sources.push_back(dir / ("in/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".mp3"));
    WriteFile(sources.back(), PatternBytes(4'700'000, static_cast<unsigned>(i)));
  }
  CopySettings settings;
  settings.fileSystem = FileSystemKind::Fat32;
  SystemStickWriter writer;
  const CopyEndMessage end = RunCopyJob(sources, stick.root(), writer, settings);
  EXPECT_TRUE(end.isError);
  EXPECT_THAT(end.text, StartsWith(std::string(kLostDataMessage) +
                                   "\r\nThese copies no longer hold what was written:\r\n" +
                                   stick.root() + "/01.mp3\r\n"));
  EXPECT_THAT(end.text, Not(HasSubstr("completed")));
}

}  // namespace
}  // namespace tunelot
