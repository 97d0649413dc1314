#include "sticks/cluster_math.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace tunelot {
namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

TEST(ClusterRoundedSizeTest, TakesWholeClustersForEveryClusterSize) {
  for (std::uint64_t cluster = 512; cluster <= 128 * 1024; cluster *= 2) {
    struct Case {
      std::uint64_t size;
      std::uint64_t taken;
    };
    const Case cases[] = {
        {0, 0},
        {1, cluster},
        {cluster - 1, cluster},
        {cluster, cluster},
        {cluster + 1, 2 * cluster},
        {1904641, (1904641 + cluster - 1) / cluster * cluster},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE("cluster " + std::to_string(cluster) + ", size " + std::to_string(c.size));
      EXPECT_EQ(ClusterRoundedSize(c.size, cluster), c.taken);
    }
  }
}

TEST(ClusterRoundedSizeTest, CountsBytesWithoutClustersAndStopsAtTheLargestCount) {
  EXPECT_EQ(ClusterRoundedSize(12345, 1), 12345u);
  EXPECT_EQ(ClusterRoundedSize(12345, 0), 12345u);
  EXPECT_EQ(ClusterRoundedSize(kLargest, 4096), kLargest);
  EXPECT_EQ(ClusterRoundedSize(kLargest - 1, 4), kLargest);
  EXPECT_EQ(ClusterRoundedSize(kLargest - 1, 2), kLargest - 1);
}

TEST(SaturatingArithmeticTest, StopsAtTheLargestCount) {
  EXPECT_EQ(SaturatingAdd(1, 2), 3u);
  EXPECT_EQ(SaturatingAdd(kLargest, 1), kLargest);
  EXPECT_EQ(SaturatingAdd(kLargest - 1, 1), kLargest);
  EXPECT_EQ(SaturatingMultiply(0, kLargest), 0u);
  EXPECT_EQ(SaturatingMultiply(3, 5), 15u);
  EXPECT_EQ(SaturatingMultiply(kLargest / 2 + 1, 2), kLargest);
}

TEST(DirectorySlotsTest, CountsTheEntriesANameTakes) {
  struct Case {
    const char* name;
    FileSystemKind kind;
    std::uint64_t slots;
  };
  const Case cases[] = {
      {"SONG.MP3", FileSystemKind::Fat32, 1},
      {"README", FileSystemKind::Fat16, 1},
      {"song.mp3", FileSystemKind::Fat32, 2},
      {"SONG.MPEG", FileSystemKind::Fat32, 2},
      {"TOOLONGNAME.MP3", FileSystemKind::Fat12, 3},
      {"abcdefghi.mp3", FileSystemKind::Fat32, 2},   // 13 characters, one piece
      {"abcdefghij.mp3", FileSystemKind::Fat32, 3},  // 14 characters
      {"caf\xC3\xA9.mp3", FileSystemKind::Fat32, 2},
      {"abcdefghijk.mp3", FileSystemKind::ExFat, 3},   // 15 characters
      {"abcdefghijkl.mp3", FileSystemKind::ExFat, 4},  // 16 characters
      {"\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5"
       "abcde.mp3",
       FileSystemKind::ExFat, 4},  // four surrogate pairs count twice: 17 units
      {"song.mp3", FileSystemKind::Other, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DirectorySlots(c.name, c.kind), c.slots);
  }
}

TEST(DirectoryBytesTest, TakesWholeClustersOf32ByteEntries) {
  EXPECT_EQ(DirectoryBytes(0, 4096), 0u);
  EXPECT_EQ(DirectoryBytes(1, 4096), 4096u);
  EXPECT_EQ(DirectoryBytes(128, 4096), 4096u);
  EXPECT_EQ(DirectoryBytes(129, 4096), 8192u);
  EXPECT_EQ(DirectoryBytes(3, 1), 96u);
}

TEST(FatKindTest, FollowsTheClusterCount) {
  EXPECT_EQ(FatKindOfClusterCount(4084), FileSystemKind::Fat12);
  EXPECT_EQ(FatKindOfClusterCount(4085), FileSystemKind::Fat16);
  EXPECT_EQ(FatKindOfClusterCount(65524), FileSystemKind::Fat16);
  EXPECT_EQ(FatKindOfClusterCount(65525), FileSystemKind::Fat32);
}

}  // namespace
}  // namespace tunelot
