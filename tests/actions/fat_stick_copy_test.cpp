// The copy job onto a FAT32 stick made for the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/copy_job.h"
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

}  // namespace
}  // namespace tunelot
