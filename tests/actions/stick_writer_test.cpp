// The system's stick writer reads every copy back from the device right after its flush.
#include "actions/stick_writer.h"

#include <cstring>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/pattern_bytes.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::PatternBytes;

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The system's device, with a step of the test's own between the flush and the reads.
class StagedDevice : public ReadBackDevice {
 public:
  void DropCache(int fd) override {
    ++drops;
    if (beforeRead) beforeRead(fd);
    system.DropCache(fd);
  }
  long ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) override {
    const long count = system.ReadAt(fd, buffer, size, offset);
    if (count > 0 && lie) lie(buffer, static_cast<std::size_t>(count), offset);
    return count;
  }

  std::function<void(int)> beforeRead;
  std::function<void(char*, std::size_t, std::uint64_t)> lie;
  int drops = 0;
  SystemReadBackDevice system;
};

class StickWriterReadBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir / "song.mp3", PatternBytes(3 * 1024 * 1024 + 17, 7));
    fs::create_directory(dir / "out");
    int error = 0;
    ASSERT_TRUE(writer.Open(dir / "out", error));
  }
  std::string Target() const { return dir / "out/song.mp3"; }
  bool WriteSong() { return writer.Write(dir / "song.mp3", "song.mp3", StickContent()).ok(); }

  TempDir dir;
  StagedDevice device;
  SystemStickWriter writer{device};
};

TEST_F(StickWriterReadBackTest, AGoodCopyReadsBackAndKeepsItsContent) {
  EXPECT_TRUE(WriteSong());
  EXPECT_EQ(device.drops, 1);
  EXPECT_TRUE(writer.StillAsWritten("song.mp3"));
  EXPECT_EQ(ReadFile(Target()), ReadFile(dir / "song.mp3"));
}

TEST_F(StickWriterReadBackTest, ADeviceThatReturnsOtherBytesFailsTheCopyAndItsTargetGoes) {
  struct Case {
    const char* name;
    std::function<void(char*, std::size_t, std::uint64_t)> lie;
  };
  const Case cases[] = {
      {"one bit in the last block",
       [](char* buffer, std::size_t size, std::uint64_t) { buffer[size - 1] ^= 4; }},
      {"a block of zeros past 2 MiB",
       [](char* buffer, std::size_t size, std::uint64_t offset) {
         if (offset >= 2u << 20) std::memset(buffer, 0, size);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.lie = c.lie;
    EXPECT_FALSE(WriteSong());
    EXPECT_FALSE(fs::exists(Target()));
  }
}

// A stick that faked its size drops what lies past its real end, or returns it shorter.
TEST_F(StickWriterReadBackTest, ACopyChangedOnTheDeviceBetweenFlushAndReadBackFails) {
  struct Case {
    const char* name;
    std::function<void(int)> change;
  };
  const Case cases[] = {
      {"a byte overwritten", [](int fd) { ASSERT_EQ(pwrite(fd, "X", 1, 1000), 1); }},
      {"cut short", [](int fd) { ASSERT_EQ(ftruncate(fd, 4096), 0); }},
      {"grown",
       [](int fd) {
         struct stat info {};
         fstat(fd, &info);
         ASSERT_EQ(pwrite(fd, "tail", 4, info.st_size), 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Through a second opening of the file by its name, as another writer would.
    device.beforeRead = [&](int) {
      const int other = open(Target().c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(other, 0);
      c.change(other);
      fsync(other);
      close(other);
    };
    EXPECT_FALSE(WriteSong());
    EXPECT_FALSE(fs::exists(Target()));
  }
  EXPECT_EQ(device.drops, 3);
}

TEST_F(StickWriterReadBackTest, AnEmptySourceReadsBackEmpty) {
  WriteFile(dir / "empty.mp3", "");
  EXPECT_TRUE(writer.Write(dir / "empty.mp3", "empty.mp3", StickContent()).ok());
  EXPECT_EQ(ReadFile(dir / "out/empty.mp3"), "");
  EXPECT_TRUE(writer.StillAsWritten("empty.mp3"));
}

TEST_F(StickWriterReadBackTest, ItNeverWritesThroughALinkNorOntoTheSource) {
  WriteFile(dir / "elsewhere.mp3", "keep");
  fs::create_symlink(dir / "elsewhere.mp3", Target());
  EXPECT_FALSE(WriteSong());
  EXPECT_EQ(ReadFile(dir / "elsewhere.mp3"), "keep");
  int error = 0;
  ASSERT_TRUE(writer.Open(dir.path(), error));
  EXPECT_FALSE(WriteSong());
  EXPECT_EQ(ReadFile(dir / "song.mp3"), PatternBytes(3 * 1024 * 1024 + 17, 7));
}

}  // namespace
}  // namespace tunelot
