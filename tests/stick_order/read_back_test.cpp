/*
 * Checks ContentHash, a hash fed in pieces whose value depends only on the bytes and their count.
 * Also checks ReadBackCopier, which copies a file, flushes it, asks its ReadBackDevice to drop the
 * cache and reads the copy back. StagedDevice wraps the system device, so a test can change the
 * file between the flush and the reads, or alter the bytes a read returns. When a read-back
 * disagrees with the source, the copy fails and its target is gone.
 */
#include "stick_order/read_back.h"

#include <cstring>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stick_order/content_hash.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The bytes are deterministic for a given seed, so a later check can rebuild the expected content
// instead of storing it.
std::string PatternBytes(std::size_t size, unsigned seed = 7) {
  std::string bytes(size, '\0');
  unsigned state = seed;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // Each byte takes the low 8 bits of the state shifted right by 16.
    byte = static_cast<char>(state >> 16);
  }
  return bytes;
}

std::uint64_t HashOf(const std::string& bytes) {
  ContentHash hash;
  hash.Add(bytes.data(), bytes.size());
  return hash.Value();
}

TEST(ContentHashTest, SameBytesInAnyPiecesGiveTheSameValue) {
  const std::string bytes = PatternBytes(1000);
  // The piece sizes include 1, multiples of 32 and their neighbours, and 999, so pieces end on and
  // off those boundaries; each must give the value of a single Add.
  for (const std::size_t piece : {1u, 3u, 31u, 32u, 33u, 64u, 999u}) {
    SCOPED_TRACE(piece);
    ContentHash hash;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      hash.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(hash.Value(), HashOf(bytes));
    EXPECT_EQ(hash.Size(), bytes.size());
  }
}

// Flipping the lowest bit at every position of 100 bytes must change the value each time.
TEST(ContentHashTest, AnyChangedOrMissingByteChangesTheValue) {
  const std::string bytes = PatternBytes(100);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(HashOf(changed), HashOf(bytes)) << at;
  }
  EXPECT_NE(HashOf(bytes.substr(0, 99)), HashOf(bytes));
  EXPECT_NE(HashOf(bytes + '\0'), HashOf(bytes));
  // 32 zeros against 64 zeros: the count of bytes enters the value, not only their content.
  EXPECT_NE(HashOf(std::string(64, '\0')), HashOf(std::string(32, '\0')));
}

// The system's device, with a step of the test's own between the flush and the reads.
class StagedDevice : public ReadBackDevice {
 public:
  // beforeRead runs after the flush, since the copier calls DropCache then, and before the real
  // drop. A change made there lands on the device, not only in the cache.
  void DropCache(int fd) override {
    ++drops;
    if (beforeRead) beforeRead(fd);
    system.DropCache(fd);
  }
  // Only the returned buffer is altered, after a read that got at least one byte. The file on the
  // device stays right, so the test shows that the copier trusts the read-back.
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

class ReadBackCopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A little over 3 MiB with an odd tail of 17 bytes, so the read-back spans many reads and ends
    // on a partial one.
    WriteFile(dir / "song.mp3", PatternBytes(3 * 1024 * 1024 + 17));
    fs::create_directory(dir / "out");
  }
  std::string Target() const { return dir / "out/song.mp3"; }

  TempDir dir;
  StagedDevice device;
};

TEST_F(ReadBackCopierTest, AGoodCopyReadsBackAndKeepsItsContent) {
  ReadBackCopier copier(device);
  EXPECT_TRUE(copier.CopyAndFlush(dir / "song.mp3", Target()));
  // A successful copy drops the cache exactly once.
  EXPECT_EQ(device.drops, 1);
  EXPECT_EQ(ReadFile(Target()), ReadFile(dir / "song.mp3"));
}

TEST_F(ReadBackCopierTest, ADeviceThatReturnsOtherBytesFailsTheCopyAndItsTargetGoes) {
  struct Case {
    const char* name;
    std::function<void(char*, std::size_t, std::uint64_t)> lie;
  };
  const Case cases[] = {
      {"one bit in the last block",
       [](char* buffer, std::size_t size, std::uint64_t) { buffer[size - 1] ^= 4; }},
      {"a block of zeros past 2 MiB",
       [](char* buffer, std::size_t size, std::uint64_t offset) {
         // 2u << 20 is 2 MiB, so every read starting at or past 2097152 comes back as zeros.
         if (offset >= 2u << 20) std::memset(buffer, 0, size);
       }},
  };
  ReadBackCopier copier(device);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.lie = c.lie;
    EXPECT_FALSE(copier.CopyAndFlush(dir / "song.mp3", Target()));
    // The failed copy's target is removed, not left holding the wrong bytes.
    EXPECT_FALSE(fs::exists(Target()));
  }
}

// A stick that faked its size drops what lies past its real end, or returns it shorter.
TEST_F(ReadBackCopierTest, ACopyChangedOnTheDeviceBetweenFlushAndReadBackFails) {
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
  ReadBackCopier copier(device);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Through a second opening of the file by its name, as another writer would.
    device.beforeRead = [&](int) {
      // A second descriptor opened by name, not the copier's own, makes the change come from
      // outside the copier.
      const int other = open(Target().c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(other, 0);
      c.change(other);
      // fsync puts the change on the device before the real cache drop and the reads.
      fsync(other);
      close(other);
    };
    EXPECT_FALSE(copier.CopyAndFlush(dir / "song.mp3", Target()));
    EXPECT_FALSE(fs::exists(Target()));
  }
  // The device is shared by all three cases, and each failing copy still dropped the cache once,
  // so the check fails at the read-back and not earlier.
  EXPECT_EQ(device.drops, 3);
}

TEST_F(ReadBackCopierTest, AnEmptySourceReadsBackEmpty) {
  WriteFile(dir / "empty.mp3", "");
  ReadBackCopier copier;
  // A zero-byte source copies, reads back with nothing to compare, and succeeds.
  EXPECT_TRUE(copier.CopyAndFlush(dir / "empty.mp3", dir / "out/empty.mp3"));
  EXPECT_EQ(ReadFile(dir / "out/empty.mp3"), "");
}

TEST_F(ReadBackCopierTest, RefusalsOfThePlainCopyStillHold) {
  WriteFile(dir / "elsewhere.mp3", "keep");
  fs::create_symlink(dir / "elsewhere.mp3", Target());
  ReadBackCopier copier;
  // A target that is a symlink is refused, and the file it leads to keeps its content.
  EXPECT_FALSE(copier.CopyAndFlush(dir / "song.mp3", Target()));
  EXPECT_EQ(ReadFile(dir / "elsewhere.mp3"), "keep");
  // Copying a file onto itself is refused. The source is compared with freshly rebuilt pattern
  // bytes to show it is intact.
  EXPECT_FALSE(copier.CopyAndFlush(dir / "song.mp3", dir / "song.mp3"));
  EXPECT_EQ(ReadFile(dir / "song.mp3"), PatternBytes(3 * 1024 * 1024 + 17));
}

}  // namespace
}  // namespace tunelot
