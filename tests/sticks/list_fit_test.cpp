#include "sticks/list_fit.h"

#include <gtest/gtest.h>

#include "sticks/space_tally.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

VolumeSpace Volume(std::int64_t free, std::uint64_t cluster,
                   FileSystemKind kind = FileSystemKind::Other) {
  VolumeSpace volume;
  volume.free = free;
  volume.total = free * 2;
  volume.clusterSize = cluster;
  volume.fileSystem = kind;
  return volume;
}

TEST(SpaceTallyTest, CountsClustersAndDirectoryEntries) {
  SpaceTally tally(Volume(0, 4096, FileSystemKind::Fat32));
  EXPECT_EQ(tally.Needed(), 0u);
  EXPECT_EQ(tally.NeededWith("song.mp3", 1), 4096u + 4096u);
  tally.Add("song.mp3", 1);
  tally.Add("SONG2.MP3", 4097);
  // Three entries fit one directory cluster.
  EXPECT_EQ(tally.Needed(), 3 * 4096u + 4096u);
}

TEST(SpaceTallyTest, TheFixedTopFolderOfFat16TakesNoClusters) {
  VolumeSpace volume = Volume(0, 2048, FileSystemKind::Fat16);
  volume.isVolumeRoot = true;
  SpaceTally tally(volume);
  tally.Add("song.mp3", 10);
  EXPECT_EQ(tally.Needed(), 2048u);
}

// The case of the report: eleven files of 1,904,641 bytes on a 20 MiB stick with 16 KiB
// clusters; counted in bytes all eleven seemed to fit, the last copy failed.
TEST(FitOnVolumeTest, CountsAsTheStickCountsAndNamesTheFirstFileThatDoesNotFit) {
  std::vector<SizedFile> files;
  for (int i = 0; i < 11; ++i) files.push_back({"/music/s" + std::to_string(i) + ".mp3", 1904641});
  const VolumeSpace volume = Volume(20 * kMiB, 16384);
  ASSERT_LT(11u * 1904641u, 20 * kMiB);

  const ListFit fit = FitOnVolume(files, volume);

  EXPECT_EQ(fit.listBytes, 11u * 1916928u);
  EXPECT_EQ(fit.fittingBytes, 10u * 1916928u);
  EXPECT_EQ(fit.firstMisfit, 10u);
  EXPECT_EQ(ListFitText(fit, {}), "18 of 21 MB of your list fits");
  EXPECT_EQ(MisfitText(fit, files, {}),
            "2 of 21 MB of your list do not fit into the free space of the output folder, from "
            "file 11 of 11 on (\"/music/s10.mp3\").");
}

TEST(FitOnVolumeTest, TheFirstFileThatDoesNotFitShowsItsLineBreakAsAMark) {
  const std::vector<SizedFile> files = {{"/music/two\nlines.mp3", 100000}};
  const ListFit fit = FitOnVolume(files, Volume(1000, 512));
  EXPECT_NE(MisfitText(fit, files, {})->find("(\"/music/two\u240alines.mp3\")"), std::string::npos);
}

// Directory entries are counted for the name on the stick: "0001 abcdefgh.mp3" takes a
// long-name piece more than "abcdefgh.mp3", and eight of them a directory cluster more.
TEST(FitOnVolumeTest, CountsTheNamesOnTheStick) {
#ifdef _WIN32
  GTEST_SKIP() << "written with POSIX paths, which the native Windows rules split otherwise";
#endif
  std::vector<SizedFile> plain;
  std::vector<SizedFile> numbered;
  for (int i = 1; i <= 8; ++i) {
    plain.push_back({"/music/" + std::to_string(i) + "/abcdefgh.mp3", 100});
    numbered.push_back({plain.back().path, 100, "000" + std::to_string(i) + " abcdefgh.mp3"});
  }
  EXPECT_EQ(plain[0].StickName(), "abcdefgh.mp3");
  EXPECT_EQ(numbered[0].StickName(), "0001 abcdefgh.mp3");
  const VolumeSpace fat = Volume(1 << 20, 512, FileSystemKind::Fat32);
  EXPECT_EQ(FitOnVolume(numbered, fat).listBytes, FitOnVolume(plain, fat).listBytes + 512);
}

TEST(FitOnVolumeTest, ALaterSmallerFileStillFits) {
  const std::vector<SizedFile> files = {{"a", 600}, {"b", 600}, {"c", 300}};
  const ListFit fit = FitOnVolume(files, Volume(1000, 100));
  EXPECT_EQ(fit.firstMisfit, 1u);
  EXPECT_EQ(fit.fittingBytes, 900u);
  EXPECT_EQ(fit.listBytes, 1500u);
}

TEST(FitOnVolumeTest, ReplacedFilesGiveTheirSpaceBack) {
  const std::vector<SizedFile> files = {{"a", 600}, {"b", 600}};
  EXPECT_FALSE(FitOnVolume(files, Volume(1000, 100)).Fits());
  EXPECT_TRUE(FitOnVolume(files, Volume(1000, 100), 200).Fits());
}

TEST(FitOnVolumeTest, AnUnqueriedVolumeHasNoRoom) {
  const ListFit fit = FitOnVolume({{"a", 1}}, Volume(-1, 1));
  EXPECT_EQ(fit.firstMisfit, 0u);
  EXPECT_EQ(fit.fittingBytes, 0u);
}

TEST(ListFitTextTest, RoundsSoThatAMisfitNeverReadsAsAFit) {
  const NumberSeparators english;
  const NumberSeparators german{".", ","};
  struct Case {
    ListFit fit;
    const NumberSeparators& separators;
    const char* text;
  };
  const Case cases[] = {
      {{2400 * kMiB, 2400 * kMiB, std::nullopt}, english, "2,400 of 2,400 MB of your list fits"},
      {{2400 * kMiB - 1, 2400 * kMiB - 1, std::nullopt},
       english,
       "2,400 of 2,400 MB of your list fits"},
      {{2400 * kMiB, 2345 * kMiB + kMiB / 2, 3}, english, "2,345 of 2,400 MB of your list fits"},
      {{2400 * kMiB - 1, 2400 * kMiB - 2, 3}, german, "2.399 of 2.400 MB of your list fits"},
      {{100 * 1024 * kMiB, 100 * 1024 * kMiB, std::nullopt},
       english,
       "102,400 of 102,400 MB of your list fits"},
      {{500, 500, std::nullopt}, english, "500 of 500 bytes of your list fits"},
      {{4096, 0, 0}, english, "0 of 4 KB of your list fits"},
      {{0, 0, std::nullopt}, english, "0 of 0 bytes of your list fits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ListFitText(c.fit, c.separators), c.text);
  }
}

TEST(SizedFilesTest, AFileThatCannotBeReadCountsAsEmpty) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.mp3", "12345");
  const std::vector<SizedFile> files = SizedFiles({dir / "a.mp3", dir / "gone.mp3"});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].size, 5u);
  EXPECT_EQ(files[1].size, 0u);
  EXPECT_EQ(files[1].path, dir / "gone.mp3");
}

}  // namespace
}  // namespace tunelot
