// The copy job onto a FAT32 stick made for the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/copy_job.h"
#include "actions/copy_start.h"
#include "sticks/random_fill.h"
#include "sticks/space_tally.h"
#include "support/fake_stick.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::FakeStick;
using testing::FakeStickShape;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// FUSE's FAT driver takes no accents and FAT no ":"; the folder takes the other names.
TEST(FatStickCopyTest, ANameTheSticksFileSystemRefusesSaysSo) {
  TempDir dir;
  FakeStick stick(dir.path(), FakeStickShape{});
  if (!stick.mounted()) GTEST_SKIP() << "no FAT32 stick to test on: " << stick.refusal();
  std::vector<std::string> sources;
  for (const char* name : {"plain.mp3", "Café.mp3", "a:b.mp3", "end.mp3"}) {
    sources.push_back(dir / ("in/" + std::string(name)));
    WriteFile(sources.back(), std::string(3000, 's'));
  }
  CopySettings settings;
  settings.fileSystem = FileSystemKind::Fat32;
  SystemStickWriter writer;
  const CopyEndMessage end = RunCopyJob(sources, stick.root(), writer, settings);
  std::string expected = "Error File(s): \r\n";
  for (const char* name : {"Café.mp3", "a:b.mp3"}) {
    expected +=
        stick.root() + "/" + name + " (this name is not allowed on the stick's file system)\r\n";
  }
  EXPECT_EQ(end.text, expected);
  EXPECT_EQ(ReadFile(stick.root() + "/plain.mp3"), ReadFile(sources[0]));
  EXPECT_EQ(ReadFile(stick.root() + "/end.mp3"), ReadFile(sources[3]));
}

// FUSE's FAT driver reports no blocks at all, as some network file systems do.
TEST(FatStickCopyTest, AVolumeThatReportsNoSizeIsNotTakenForAFullOne) {
  TempDir dir;
  FakeStick stick(dir.path(), FakeStickShape{});
  if (!stick.mounted()) GTEST_SKIP() << "no FAT32 stick to test on: " << stick.refusal();
  SystemSpaceQuery space;
  const VolumeSpace volume = space.Query(stick.root());
  EXPECT_FALSE(IsSizeKnown(volume));
  EXPECT_EQ(FreeSpaceLabelText(volume), kUnknownSizeLabel);
  EXPECT_EQ(RandomFillRefusal(volume), std::string(kUnknownFreeSpaceMessage));
  WriteFile(dir / "in/a.mp3", std::string(700000, 's'));
  struct NoQuestions : CopyQuestions {
    bool Confirm(const std::string& question) override {
      ADD_FAILURE() << question;
      return false;
    }
    void Inform(const std::string& text) override { ADD_FAILURE() << text; }
    void Warn(const std::string& error) override { ADD_FAILURE() << error; }
    void RunLong(const std::string&, const std::function<void()>& work) override { work(); }
  } questions;
  EXPECT_TRUE(PrepareCopy({dir / "in/a.mp3"}, stick.root(), {}, space, {}, questions));
}

}  // namespace
}  // namespace tunelot
