#include "sticks/copy_check.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/path_style.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::TempDir;
using testing::WriteFile;

VolumeSpace Volume(std::int64_t free, std::uint64_t cluster, FileSystemKind kind) {
  VolumeSpace volume;
  volume.free = free;
  volume.total = 1 << 30;
  volume.clusterSize = cluster;
  volume.fileSystem = kind;
  return volume;
}

// The files a plain copy of `sources` writes, under their own names.
std::vector<SizedFile> Planned(const std::vector<std::string>& sources) {
  std::vector<std::string> names;
  for (const std::string& source : sources) names.push_back(FileNamePart(source));
  return PlannedFiles(sources, names, StickContent());
}

struct Folders {
  TempDir dir;
  std::string source = dir / "music";
  std::string output = dir / "stick";
  Folders() { std::filesystem::create_directories(output); }
  std::string Song(const std::string& name, std::size_t size) const {
    WriteFile(source + PathSeparator() + name, std::string(size, 'x'));
    return source + PathSeparator() + name;
  }
};

TEST(CopyQuestionTest, NothingToAskWhenTheListFits) {
  Folders f;
  const std::vector<std::string> sources = {f.Song("a.mp3", 100), f.Song("b.mp3", 100)};
  EXPECT_EQ(
      CopyQuestion(Planned(sources), f.output, Volume(4 * 512, 512, FileSystemKind::Fat32), {}),
      std::nullopt);
}

TEST(CopyQuestionTest, SaysHowMuchDoesNotFitAndFromWhichFileOn) {
  Folders f;
  const std::vector<std::string> sources = {f.Song("a.mp3", 100), f.Song("b.mp3", 100)};
  // Two files of one cluster each and one directory cluster need three clusters.
  EXPECT_EQ(
      CopyQuestion(Planned(sources), f.output, Volume(2 * 512, 512, FileSystemKind::Fat32), {}),
      "1 of 2 KB of your list do not fit into the free space of the output "
      "folder, from file 2 of 2 on (\"" +
          sources[1] + "\").\n\nCopy anyway?");
}

TEST(CopyQuestionTest, FilesThatTheCopyReplacesGiveTheirSpaceBack) {
  Folders f;
  const std::vector<std::string> sources = {f.Song("a.mp3", 100), f.Song("b.mp3", 100)};
  WriteFile(f.output + "/b.mp3", std::string(10, 'o'));
  const VolumeSpace volume = Volume(2 * 512, 512, FileSystemKind::Fat32);
  EXPECT_EQ(ReplacedBytes(Planned(sources), f.output, volume), 512u);
  EXPECT_EQ(CopyQuestion(Planned(sources), f.output, volume, {}), std::nullopt);
}

TEST(CopyQuestionTest, AnUnqueriedVolumeAsksNothing) {
  Folders f;
  EXPECT_EQ(CopyQuestion(Planned({f.Song("a.mp3", 100)}), f.output,
                         Volume(-1, 1, FileSystemKind::Other), {}),
            std::nullopt);
}

TEST(CopyQuestionTest, WarnsOfFilesTooLargeForFat) {
  Folders f;
  const std::string big = f.Song("big.mp3", 0);
  std::filesystem::resize_file(big, 4ull << 30);
  const std::string almost = f.Song("almost.mp3", 0);
  std::filesystem::resize_file(almost, (4ull << 30) - 1);
  const std::vector<std::string> sources = {almost, big};
  const std::int64_t plenty = std::int64_t{1} << 40;

  EXPECT_EQ(
      CopyQuestion(Planned(sources), f.output, Volume(plenty, 32768, FileSystemKind::Fat32), {}),
      "A file on FAT32 must be smaller than 4 GB, so these files will not be copied: \"" + big +
          "\".\n\nCopy anyway?");
  EXPECT_EQ(
      CopyQuestion(Planned(sources), f.output, Volume(plenty, 32768, FileSystemKind::ExFat), {}),
      std::nullopt);
}

TEST(CopyQuestionTest, WarnsWhenTheTopFolderOfFat16RunsOutOfEntries) {
  Folders f;
  // Each long name of up to 13 characters takes two entries.
  for (int i = 0; i < 250; ++i) WriteFile(f.output + "/old" + std::to_string(i) + ".mp3", "");
  std::vector<std::string> sources;
  for (int i = 0; i < 7; ++i) sources.push_back(f.Song("new" + std::to_string(i) + ".mp3", 1));
  VolumeSpace volume = Volume(1 << 30, 2048, FileSystemKind::Fat16);
  volume.isVolumeRoot = true;

  EXPECT_EQ(CopyQuestion(Planned(sources), f.output, volume, {}),
            "The output folder is the top folder of a FAT16 volume, which holds 512 entries at "
            "most (a long file name takes several): 500 are taken and the list needs 14 more, so "
            "the last files will not be copied. A subfolder has no such limit.\n\nCopy anyway?");

  sources.resize(6);
  EXPECT_EQ(CopyQuestion(Planned(sources), f.output, volume, {}), std::nullopt);
  volume.isVolumeRoot = false;
  sources.resize(7);
  EXPECT_EQ(CopyQuestion(Planned(sources), f.output, volume, {}), std::nullopt);
}

TEST(CopyQuestionTest, PutsEveryProblemIntoOneQuestion) {
  Folders f;
  const std::string big = f.Song("big.mp3", 0);
  std::filesystem::resize_file(big, 5ull << 30);
  const std::optional<std::string> question =
      CopyQuestion(Planned({big}), f.output, Volume(1 << 20, 4096, FileSystemKind::Fat32), {});
  ASSERT_TRUE(question);
  EXPECT_NE(question->find("do not fit"), std::string::npos);
  EXPECT_NE(question->find("smaller than 4 GB"), std::string::npos);
  EXPECT_TRUE(question->ends_with("\n\nCopy anyway?"));
}

// Numbered copies do not write over a same-named file: "2 Big song 02.mp3" is another name.
TEST(CopyQuestionTest, OnlyFilesOfTheNamesTheCopyReallyWritesGiveTheirSpaceBack) {
  struct Case {
    const char* name;
    std::vector<std::string> targets;
    FileSystemKind kind;
    std::uint64_t replaced;
    bool asks;
  };
  const Case cases[] = {
      {"plain names", {"a.mp3", "Big song 02.mp3"}, FileSystemKind::Fat32, 4 * 512, false},
      {"numbered names", {"1 a.mp3", "2 Big song 02.mp3"}, FileSystemKind::Fat32, 0, true},
      {"other letter case on FAT",
       {"a.mp3", "BIG SONG 02.MP3"},
       FileSystemKind::Fat32,
       4 * 512,
       false},
#ifdef _WIN32
      // Windows takes names caselessly on every file system, NTFS too.
      {"other letter case on NTFS",
       {"a.mp3", "BIG SONG 02.MP3"},
       FileSystemKind::Other,
       4 * 512,
       false},
#else
      {"other letter case on Linux", {"a.mp3", "BIG SONG 02.MP3"}, FileSystemKind::Other, 0, true},
#endif
      {"named twice",
       {"Big song 02.mp3", "Big song 02.mp3"},
       FileSystemKind::Other,
       4 * 512,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    WriteFile(f.output + "/Big song 02.mp3", std::string(4 * 512, 'o'));
    const std::vector<std::string> sources = {f.Song("a.mp3", 100),
                                              f.Song("Big song 02.mp3", 2000)};
    const std::vector<SizedFile> files = PlannedFiles(sources, c.targets, StickContent());
    EXPECT_EQ(files[1].size, 2000u);
    EXPECT_EQ(files[1].StickName(), c.targets[1]);
    // The names fit in one directory cluster; the old file's four clusters are all that is free.
    VolumeSpace volume = Volume(4 * 512, 512, c.kind);
    EXPECT_EQ(ReplacedBytes(files, f.output, volume), c.replaced);
    const auto question = CopyQuestion(files, f.output, volume, {});
    EXPECT_EQ(question.has_value(), c.asks) << question.value_or("");
  }
}

// Some FUSE drivers and network file systems report no blocks at all.
TEST(CopyQuestionTest, AVolumeWithoutASizeIsNotAskedAboutWhatFits) {
  Folders f;
  const std::vector<std::string> sources = {f.Song("a.mp3", 100000)};
  VolumeSpace unknown = Volume(0, 1, FileSystemKind::Other);
  unknown.total = 0;
  EXPECT_EQ(CopyQuestion(Planned(sources), f.output, unknown, {}), std::nullopt);
  VolumeSpace full = unknown;
  full.total = 1 << 20;
  EXPECT_TRUE(CopyQuestion(Planned(sources), f.output, full, {}));
}

}  // namespace
}  // namespace tunelot
