#include "stick_order/block_read_back.h"

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/pattern_bytes.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::PatternBytes;

using testing::TempDir;
using testing::WriteFile;

TEST(ReadsBlockTest, EachCheckReadsBlocksOfItsOwnAndBothTheEnds) {
  std::string afterWriting;
  std::string afterTheJob;
  for (std::uint64_t block = 0; block < 20; ++block) {
    afterWriting += ReadsBlock(ReadBackPass::AfterWriting, block, 20) ? 'x' : '.';
    afterTheJob += ReadsBlock(ReadBackPass::AfterTheJob, block, 20) ? 'x' : '.';
  }
  EXPECT_EQ(afterWriting, "x...x...x...x...x..x");
  EXPECT_EQ(afterTheJob, "x.x.......x.......xx");
  EXPECT_TRUE(ReadsBlock(ReadBackPass::AfterTheJob, 0, 1));
}

TEST(BlockWatchTest, HashesEachBlockHoweverTheBytesComeIn) {
  const std::string bytes = PatternBytes(3 * kReadBackBlock + 100, 5);
  SystemReadBackDevice device;
  BlockWatch whole(device);
  whole.Wrote(bytes.data(), bytes.size());
  BlockWatch pieces(device);
  for (std::size_t at = 0; at < bytes.size(); at += 1000) {
    pieces.Wrote(bytes.data() + at, std::min<std::size_t>(1000, bytes.size() - at));
  }
  EXPECT_EQ(whole.Written().size, bytes.size());
  ASSERT_EQ(whole.Written().hashes.size(), 4u);
  EXPECT_EQ(pieces.Written().hashes, whole.Written().hashes);
  ContentHash first;
  first.Add(bytes.data(), kReadBackBlock);
  EXPECT_EQ(whole.Written().hashes[0], first.Value());
  BlockWatch empty(device);
  EXPECT_EQ(empty.Written().hashes.size(), 0u);
}

// The system's device, with the test's own change to what it returns.
class LyingDevice : public ReadBackDevice {
 public:
  void DropCache(int fd) override {
    ++drops;
    system.DropCache(fd);
  }
  long ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) override {
    const long count = system.ReadAt(fd, buffer, size, offset);
    if (count > 0 && lie) lie(buffer, static_cast<std::size_t>(count), offset);
    return count;
  }

  std::function<void(char*, std::size_t, std::uint64_t)> lie;
  int drops = 0;
  SystemReadBackDevice system;
};

class ReadsBackAsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = PatternBytes(10 * kReadBackBlock + 7, 5);
    WriteFile(dir / "copy.mp3", bytes);
    BlockWatch watch(device);
    watch.Wrote(bytes.data(), bytes.size());
    written = watch.Written();
    fd = open((dir / "copy.mp3").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
  }
  void TearDown() override { close(fd); }

  // Changes the byte at `offset` of whatever is read.
  void LieAt(std::uint64_t offset) {
    device.lie = [offset](char* buffer, std::size_t size, std::uint64_t at) {
      if (offset >= at && offset < at + size) buffer[offset - at] ^= 1;
    };
  }

  TempDir dir;
  std::string bytes;
  WrittenBlocks written;
  LyingDevice device;
  int fd = -1;
};

TEST_F(ReadsBackAsTest, AFileAsWrittenReadsBackInBothChecks) {
  EXPECT_TRUE(ReadsBackAs(fd, written, ReadBackPass::AfterWriting, device));
  EXPECT_TRUE(ReadsBackAs(fd, written, ReadBackPass::AfterTheJob, device));
  EXPECT_EQ(device.drops, 2);
}

TEST_F(ReadsBackAsTest, EachCheckFindsAChangeInItsOwnBlocks) {
  struct Case {
    const char* name;
    std::uint64_t offset;
    bool afterWriting;
    bool afterTheJob;
  };
  const Case cases[] = {
      {"first block", 10, false, false},
      {"block 2", 2 * kReadBackBlock + 1, true, false},
      {"block 4", 4 * kReadBackBlock + 1, false, true},
      {"block 5, read by neither", 5 * kReadBackBlock, true, true},
      {"last byte", 10 * kReadBackBlock + 6, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LieAt(c.offset);
    EXPECT_EQ(ReadsBackAs(fd, written, ReadBackPass::AfterWriting, device), c.afterWriting);
    EXPECT_EQ(ReadsBackAs(fd, written, ReadBackPass::AfterTheJob, device), c.afterTheJob);
  }
}

TEST_F(ReadsBackAsTest, AFileCutShortOrGrownFailsBothChecks) {
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(bytes.size() - 1)), 0);
  EXPECT_FALSE(ReadsBackAs(fd, written, ReadBackPass::AfterWriting, device));
  EXPECT_FALSE(ReadsBackAs(fd, written, ReadBackPass::AfterTheJob, device));
  ASSERT_EQ(pwrite(fd, "xy", 2, static_cast<off_t>(bytes.size() - 1)), 2);
  EXPECT_FALSE(ReadsBackAs(fd, written, ReadBackPass::AfterWriting, device));
  EXPECT_FALSE(ReadsBackAs(fd, written, ReadBackPass::AfterTheJob, device));
}

TEST_F(ReadsBackAsTest, ADeviceThatFailsToReadFails) {
  struct FailingDevice : ReadBackDevice {
    void DropCache(int) override {}
    long ReadAt(int, char*, std::size_t, std::uint64_t) override { return -1; }
  } failing;
  EXPECT_FALSE(ReadsBackAs(fd, written, ReadBackPass::AfterWriting, failing));
}

}  // namespace
}  // namespace tunelot
