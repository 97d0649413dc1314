// The order on a real FAT32 file system, read back independently of the program by mtools.
#include <filesystem>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "actions/copy_job.h"
#include "actions/stick_writer.h"
#include "stick_order/folder_emptying.h"
#include "stick_order/order_check.h"
#include "support/fat_image.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using testing::FatImage;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

using Names = std::vector<std::string>;

class FatOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fat.mounted()) GTEST_SKIP() << "no FAT32 image to test on: " << fat.refusal();
    fs::create_directory(Music());
  }

  std::string Music() const { return fat.root() + "/MUSIC"; }

  // Songs in the source folder, in the given order.
  std::vector<std::string> Songs(const Names& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      paths.push_back(dir / ("in/" + name));
      WriteFile(paths.back(), "song " + name + std::string(5000, 's'));
    }
    return paths;
  }

  // Files written straight onto the stick, then the named ones deleted, leaving holes.
  void Prepare(const Names& written, const Names& deleted) {
    // Longer than the songs: FUSE's FAT driver cannot grow a file it holds already.
    for (const std::string& name : written) {
      WriteFile(Music() + "/" + name, "old " + name + std::string(20000, 'o'));
    }
    for (const std::string& name : deleted) fs::remove(Music() + "/" + name);
  }

  CopyJob Copy(const std::vector<std::string>& sources, CopyNaming naming = {}) {
    CopySettings onFat;
    onFat.naming = naming;
    onFat.fileSystem = FileSystemKind::Fat32;
    CopyJob job(sources, Music(), onFat);
    for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, writer);
    const CopyEndMessage end = job.Finish(writer);
    EXPECT_FALSE(end.isError) << end.text;
    return job;
  }

  // The slot order on the image, with the file system unmounted and mounted again.
  Names DiskOrder() {
    EXPECT_TRUE(fat.Unmount());
    Names names = fat.DiskOrder("MUSIC");
    EXPECT_TRUE(fat.Mount()) << fat.refusal();
    return names;
  }

  TempDir dir;
  FatImage fat{dir.path()};
  SystemStickWriter writer;
};

// Empties the folder as Yes to the emptying question does, asking about the files it
// names.
void EmptyFolder(const std::string& folder, const Names& expected) {
  FolderEmptying emptying = FolderEmptying::Prepare(folder, {}, {}, NameRules::Caseless);
  Names names;
  for (const FolderItem& item : emptying.Files()) names.push_back(item.name);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(emptying.Empty().error, std::nullopt);
}

TEST_F(FatOrderTest, AFreshFolderTakesTheListInOrder) {
  const Names names = {"c.mp3", "A long name of a song that needs five slots.mp3", "b.mp3"};
  const CopyJob job = Copy(Songs(names));
  EXPECT_EQ(DiskOrder(), names);
  EXPECT_EQ(StickOrderProblem(Music(), job.CopiedNames(), FileSystemKind::Fat32), std::nullopt);
  EXPECT_EQ(ReadFile(Music() + "/" + names[1]), ReadFile(dir / ("in/" + names[1])));
}

// Replaced names keep their old slots and new names fill the holes of deleted ones.
TEST_F(FatOrderTest, AFolderWithSameNamesAndHolesScattersTheListAndTheCheckSaysSo) {
  Prepare({"x1.mp3", "b.mp3", "x2.mp3", "x3.mp3"}, {"x1.mp3", "x3.mp3"});
  const CopyJob job = Copy(Songs({"a.mp3", "b.mp3", "c.mp3"}));
  const Names onDisk = DiskOrder();
  EXPECT_EQ(onDisk, (Names{"a.mp3", "b.mp3", "x2.mp3", "c.mp3"}));
  EXPECT_EQ(StickOrderProblem(Music(), job.CopiedNames(), FileSystemKind::Fat32),
            OrderFaultText({"x2.mp3", "c.mp3"}));
}

TEST_F(FatOrderTest, TheSameFolderEmptiedFirstTakesTheListInOrder) {
  Prepare({"x1.mp3", "b.mp3", "x2.mp3", "x3.mp3"}, {"x1.mp3", "x3.mp3"});
  fs::create_directory(Music() + "/Sub");
  WriteFile(Music() + "/Sub/keep.mp3", "kept");
  EmptyFolder(Music(), {"b.mp3", "x2.mp3"});
  // The subfolder took the first hole and stays ahead of the copies, which do not mind it.
  const Names names = {"c.mp3", "a.mp3", "b.mp3"};
  const CopyJob job = Copy(Songs(names));
  EXPECT_EQ(DiskOrder(), (Names{"Sub/", "c.mp3", "a.mp3", "b.mp3"}));
  EXPECT_EQ(StickOrderProblem(Music(), job.CopiedNames(), FileSystemKind::Fat32), std::nullopt);
  EXPECT_EQ(ReadFile(Music() + "/Sub/keep.mp3"), "kept");
}

// "x1.mp3" leaves a hole of two slots; a long name needs more and goes to the end, while
// the short one after it in the list fills the hole.
TEST_F(FatOrderTest, ANameLongerThanAHoleGoesPastItAndTheCheckSaysSo) {
  Prepare({"x1.mp3", "y.mp3"}, {"x1.mp3"});
  const std::string longName = "A song title far longer than the hole it meets.mp3";
  const CopyJob job = Copy(Songs({longName, "s.mp3"}));
  EXPECT_EQ(DiskOrder(), (Names{"s.mp3", "y.mp3", longName}));
  EXPECT_EQ(StickOrderProblem(Music(), job.CopiedNames(), FileSystemKind::Fat32),
            OrderFaultText({"s.mp3", longName}));

  EmptyFolder(Music(), {"s.mp3", "y.mp3", longName});
  const CopyJob again = Copy(Songs({longName, "s.mp3"}));
  EXPECT_EQ(DiskOrder(), (Names{longName, "s.mp3"}));
  EXPECT_EQ(StickOrderProblem(Music(), again.CopiedNames(), FileSystemKind::Fat32), std::nullopt);
}

TEST_F(FatOrderTest, NumberedNamesAndTimesInTwoSecondSteps) {
  std::vector<std::string> sources = Songs({"z.mp3", "y.mp3", "x.mp3"});
  const CopyJob job = Copy(sources, CopyNaming{true, true});
  EXPECT_EQ(DiskOrder(), (Names{"1 z.mp3", "2 y.mp3", "3 x.mp3"}));
  std::vector<long> times;
  for (const std::string& name : job.CopiedNames()) {
    struct stat info {};
    ASSERT_EQ(stat((Music() + "/" + name).c_str(), &info), 0);
    times.push_back(info.st_mtim.tv_sec);
  }
  ASSERT_EQ(times.size(), 3u);
  EXPECT_EQ(times[1] - times[0], 2);
  EXPECT_EQ(times[2] - times[1], 2);
  EXPECT_EQ(times[0] % 2, 0);
}

TEST_F(FatOrderTest, CopiesKeepTheirSourcesTimesToTheTwoSecondStep) {
  const std::vector<std::string> sources = Songs({"a.mp3"});
  const timespec times[2] = {{0, UTIME_OMIT}, {1'500'000'003, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, sources[0].c_str(), times, 0), 0);
  Copy(sources);
  struct stat info {};
  ASSERT_EQ(stat((Music() + "/a.mp3").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1'500'000'002);
}

// FAT takes "Song.mp3" for "SONG.mp3" and writes over it, keeping the old spelling: that
// file is the one replaced, not one in the way, and the order holds.
TEST_F(FatOrderTest, ANameDifferingOnlyInCaseIsTheFileReplacedAndKeepsTheOrder) {
  Prepare({"SONG.mp3"}, {});
  const std::vector<std::string> sources = Songs({"Song.mp3"});
  EXPECT_FALSE(
      FolderEmptying::Prepare(Music(), sources, {"Song.mp3"}, NameRules::Caseless).Question());
  CopySettings onFat;
  onFat.fileSystem = FileSystemKind::Fat32;
  CopyJob copy(sources, Music(), onFat);
  copy.CopyOne(0, writer);
  EXPECT_EQ(copy.Finish(writer).text, "Copy completed. 1 file(s) copied.");
  EXPECT_EQ(StickOrderProblem(Music(), copy.CopiedNames(), FileSystemKind::Fat32), std::nullopt);
  EXPECT_EQ(DiskOrder(), (Names{"SONG.mp3"}));
  EXPECT_EQ(fat.FileBytes("MUSIC/SONG.mp3"), ReadFile(sources[0]));
}

}  // namespace
}  // namespace tunelot
