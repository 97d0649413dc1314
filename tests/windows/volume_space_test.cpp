/*
 * Checks how the volume of an output path is found and queried. VolumeProbePath climbs from the
 * given path to the nearest existing entry, and SystemSpaceQuery reports free and total space,
 * cluster size, file system kind and whether the path is a volume root, with -1 for a drive that
 * is not there.
 */
#include "platform/volume_space.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using testing::TempDir;

std::string CurrentFolder() {
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  return win32::Narrow(current);
}

TEST(WindowsVolumeProbePath, IsTheNearestExistingFolderOfThePath) {
  TempDir dir;
  testing::WriteFile(dir / "file.txt", "x");
  // A path not yet made climbs to the nearest existing entry, which may be a file; empty or blank
  // input gives the current folder, a drive root is itself, and an unconvertible byte or an
  // embedded NUL gives no probe.
  const struct {
    std::string outputPath;
    std::optional<std::string> probe;
  } cases[] = {
      {dir.path(), dir.path()},
      {dir / "new\\folder\\", dir.path()},
      {dir.path() + "/new/../new2", dir.path()},
      {dir / "file.txt\\below", dir / "file.txt"},
      {"", CurrentFolder()},
      {" \t", CurrentFolder()},
      {dir.path().substr(0, 2) + "\\", dir.path().substr(0, 2) + "\\"},
      {dir / "caf\xE9", std::nullopt},
      {std::string(dir.path()) + '\0' + "x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputPath);
    EXPECT_EQ(VolumeProbePath(c.outputPath), c.probe);
  }
}

TEST(WindowsSpaceQuery, AsksTheVolumeOfTheOutputFolder) {
  TempDir dir;
  const VolumeSpace space = SystemSpaceQuery().Query(dir / "not\\yet");
  EXPECT_GT(space.free, 0);
  EXPECT_GE(space.total, space.free);
  EXPECT_GE(space.clusterSize, 512u);
  // A power of two has one bit set, so x & (x − 1) is zero: 4096 & 4095 = 0.
  EXPECT_EQ(space.clusterSize & (space.clusterSize - 1), 0u);
  // A folder below the root, even one not yet made, is not a volume root.
  EXPECT_FALSE(space.isVolumeRoot);

  const std::string root = dir.path().substr(0, 3);
  wchar_t name[MAX_PATH + 1] = {};
  ASSERT_TRUE(GetVolumeInformationW(win32::Wide(root)->c_str(), nullptr, 0, nullptr, nullptr,
                                    nullptr, name, MAX_PATH + 1));
  // FAT-family names begin with "FAT"; with exFAT they are the kinds not counted as Other.
  const bool isFat = std::wstring_view(name).substr(0, 3) == L"FAT";
  EXPECT_EQ(space.fileSystem == FileSystemKind::Other,
            !isFat && std::wstring_view(name) != L"exFAT");
  EXPECT_TRUE(SystemSpaceQuery().Query(root).isVolumeRoot);
  // A drive with a forward slash still counts as its root.
  EXPECT_TRUE(SystemSpaceQuery().Query(root.substr(0, 2) + "/").isVolumeRoot);
}

TEST(WindowsSpaceQuery, ADriveThatIsNotThereGivesNoSpace) {
  char letter = 'Z';
  // Searches down from Z for a letter with no root, stopping above D.
  while (letter > 'D' &&
         GetDriveTypeW(win32::Wide(std::string(1, letter) + ":\\")->c_str()) != DRIVE_NO_ROOT_DIR) {
    --letter;
  }
  ASSERT_GT(letter, 'D') << "every drive letter is taken";
  const VolumeSpace space = SystemSpaceQuery().Query(std::string(1, letter) + ":\\Music");
  // -1 in both fields marks a volume that gave no answer.
  EXPECT_EQ(space.free, -1);
  EXPECT_EQ(space.total, -1);
}

}  // namespace
}  // namespace tunelot
