// The copy job on real files through the system's writer.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "actions/copy_job.h"
#include "support/pattern_bytes.h"
#include "support/scratch_volume.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::PatternBytes;
using testing::ReadFile;
using testing::ScratchVolume;
using testing::TempDir;
using testing::WriteFile;

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// Drops a tag-like head and marks the end, as a car-safe step changes what is written.
class TrimmingStep : public SourceTransform {
 public:
  void Apply(const std::string&, std::vector<unsigned char>& bytes) const override {
    bytes.erase(bytes.begin(), bytes.begin() + std::min<std::size_t>(100, bytes.size()));
    bytes.push_back('#');
  }
};

// The system's device, with a step of the test's own before each read-back.
class StagedDevice : public ReadBackDevice {
 public:
  void DropCache(int fd) override {
    if (beforeRead) beforeRead();
    system.DropCache(fd);
  }
  long ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) override {
    return system.ReadAt(fd, buffer, size, offset);
  }

  std::function<void()> beforeRead;
  SystemReadBackDevice system;
};

class SystemStickWriterTest : public ::testing::Test {
 protected:
  std::vector<std::string> Songs(int count, std::size_t size) {
    std::vector<std::string> sources;
    for (int i = 1; i <= count; ++i) {
      sources.push_back(dir / ("in/" + std::to_string(i) + ".mp3"));
      WriteFile(sources.back(), PatternBytes(size, static_cast<unsigned>(i)));
    }
    return sources;
  }

  TempDir dir;
};

TEST_F(SystemStickWriterTest, TheStickGetsWhatTheStepsMakeAndTheSourcesStay) {
  const std::vector<std::string> sources = Songs(3, 300000);
  fs::create_directory(dir / "out");
  auto content = std::make_shared<StickContent>();
  content->Add(std::make_shared<TrimmingStep>());
  CopySettings settings;
  settings.content = content;
  SystemStickWriter writer;
  EXPECT_EQ(RunCopyJob(sources, dir / "out", writer, settings),
            (CopyEndMessage{false, "Copy completed. 3 file(s) copied."}));
  for (int i = 1; i <= 3; ++i) {
    const std::string source = PatternBytes(300000, static_cast<unsigned>(i));
    EXPECT_EQ(ReadFile(dir / ("in/" + std::to_string(i) + ".mp3")), source);
    EXPECT_EQ(ReadFile(dir / ("out/" + std::to_string(i) + ".mp3")), source.substr(100) + "#");
    EXPECT_EQ(content->SizeOf(sources[i - 1]), 300000u - 100 + 1);
  }
  EXPECT_EQ(StickContent().SizeOf(sources[0]), 300000u);
  EXPECT_EQ(content->SizeOf(dir / "in/missing.mp3"), std::nullopt);
}

// What a stick that fakes its size does: a later file lands on an earlier one's blocks.
TEST_F(SystemStickWriterTest, ACopyChangedAfterItsReadBackIsNamedAsDamaged) {
  const std::vector<std::string> sources = Songs(3, 1 << 20);
  fs::create_directory(dir / "out");
  CopyJob job(sources, dir / "out", CopySettings{});
  SystemStickWriter writer;
  for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, writer);
  const int fd = open((dir / "out/2.mp3").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string overwrite(300000, 'w');
  ASSERT_EQ(pwrite(fd, overwrite.data(), overwrite.size(), 100000), 300000);
  close(fd);
  const CopyEndMessage end = job.Finish(writer);
  EXPECT_TRUE(end.isError);
  EXPECT_EQ(end.text, std::string(kLostDataMessage) +
                          "\r\nThese copies no longer hold what was written:\r\n" +
                          dir / "out/2.mp3\r\n");
  EXPECT_THAT(end.text, Not(HasSubstr("completed")));
}

TEST_F(SystemStickWriterTest, ACopyReplacedByAnotherFileAfterTheJobIsNamedAsDamaged) {
  const std::vector<std::string> sources = Songs(2, 1000);
  fs::create_directory(dir / "out");
  CopyJob job(sources, dir / "out", CopySettings{});
  SystemStickWriter writer;
  for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, writer);
  WriteFile(dir / "out/other", PatternBytes(1000, 1));
  fs::rename(dir / "out/other", dir / "out/1.mp3");
  EXPECT_THAT(job.Finish(writer).text, HasSubstr("written:\r\n" + dir / "out/1.mp3\r\n"));
}

// `umount -l` while a file is written: the stick goes on in the background, out of the
// user's sight, and the file written into it is taken away again.
TEST_F(SystemStickWriterTest, AStickUnmountedWhileAFileIsWrittenLosesThatFileAndGetsNoMore) {
  const std::vector<std::string> sources = Songs(3, 100000);
  ScratchVolume stick(dir / "stick", "4m");
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  const int stickFd = open((dir / "stick").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(stickFd, 0);
  StagedDevice device;
  int reads = 0;
  device.beforeRead = [&] {
    if (++reads == 2) stick.Detach();
  };
  SystemStickWriter writer(device);
  const std::string folder = dir / "stick";
  const CopyEndMessage end = RunCopyJob(sources, folder, writer);
  EXPECT_EQ(end.text, "Error File(s): \r\n" + folder + "/2.mp3 (the stick is no longer there)\r\n" +
                          folder + "/3.mp3 (the stick is no longer there)\r\n");
  EXPECT_EQ(faccessat(stickFd, "1.mp3", F_OK, 0), 0);
  EXPECT_NE(faccessat(stickFd, "2.mp3", F_OK, 0), 0);
  EXPECT_NE(faccessat(stickFd, "3.mp3", F_OK, 0), 0);
  EXPECT_FALSE(Exists(folder + "/2.mp3"));
  EXPECT_FALSE(Exists(folder + "/3.mp3"));
  close(stickFd);
}

// Safe removal after the copy unmounts the stick, which a folder still held would refuse.
TEST_F(SystemStickWriterTest, AfterTheJobTheStickCanBeUnmounted) {
  const std::vector<std::string> sources = Songs(2, 1000);
  ScratchVolume stick(dir / "stick", "1m");
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  SystemStickWriter writer;
  EXPECT_FALSE(RunCopyJob(sources, dir / "stick", writer).isError);
  EXPECT_EQ(umount2((dir / "stick").c_str(), 0), 0) << std::strerror(errno);
}

}  // namespace
}  // namespace tunelot
