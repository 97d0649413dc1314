#include "sticks/stick_volumes.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tunelot {
namespace {

ServiceBlock Block(const std::string& name, const std::string& drive,
                   std::vector<std::string> mountPoints) {
  ServiceBlock block;
  block.objectPath = "/org/freedesktop/UDisks2/block_devices/" + name;
  block.drivePath = drive;
  block.label = "MUSIC";
  block.idType = "vfat";
  block.idVersion = "FAT32";
  block.size = 8'000'000'000;
  block.hasFileSystem = true;
  block.mountPoints = std::move(mountPoints);
  return block;
}

ServiceDrive Drive(const std::string& path, bool removable, const std::string& bus) {
  return {path, removable, bus, true};
}

std::vector<std::string> MountPointsOf(const std::vector<Stick>& sticks) {
  std::vector<std::string> points;
  for (const Stick& stick : sticks) points.push_back(stick.mountPoint);
  return points;
}

TEST(OfferedSticksTest, OffersMountedFileSystemsOfRemovableOrUsbDrives) {
  const std::vector<ServiceDrive> drives = {Drive("/d/usb", false, "usb"),
                                            Drive("/d/card", true, "sdio"),
                                            Drive("/d/disk", false, "ata")};
  ServiceBlock system = Block("sdb2", "/d/usb", {"/media/sys"});
  system.hintSystem = true;
  ServiceBlock ignored = Block("sdb3", "/d/usb", {"/media/ignored"});
  ignored.hintIgnore = true;
  ServiceBlock noFileSystem = Block("sdb", "/d/usb", {});
  noFileSystem.hasFileSystem = false;
  const std::vector<ServiceBlock> blocks = {Block("sdb1", "/d/usb", {"/media/usb"}),
                                            Block("mmc1", "/d/card", {"/media/card"}),
                                            Block("sda1", "/d/disk", {"/home"}),
                                            Block("sdb4", "/d/usb", {}),
                                            Block("loop0", "/", {"/media/loop"}),
                                            system,
                                            ignored,
                                            noFileSystem};

  const std::vector<Stick> sticks = OfferedSticks(blocks, drives);

  EXPECT_EQ(MountPointsOf(sticks), (std::vector<std::string>{"/media/card", "/media/usb"}));
  EXPECT_EQ(sticks[1].blockPath, "/org/freedesktop/UDisks2/block_devices/sdb1");
  EXPECT_EQ(sticks[1].drivePath, "/d/usb");
  EXPECT_EQ(sticks[1].fileSystem, "FAT32");
}

TEST(OfferedSticksTest, NamesTheFileSystemByItsTypeWhenNoFatVersionIsGiven) {
  ServiceBlock block = Block("sdb1", "/d/usb", {"/media/usb"});
  block.idType = "exfat";
  block.idVersion = "1.0";
  const std::vector<Stick> sticks = OfferedSticks({block}, {Drive("/d/usb", true, "usb")});
  ASSERT_EQ(sticks.size(), 1u);
  EXPECT_EQ(sticks[0].fileSystem, "exfat");
}

// The service's byte strings can say anything; an empty mount point would hold every path.
TEST(OfferedSticksTest, OnlyAbsoluteMountPointsWithoutNulCount) {
  const ServiceBlock block =
      Block("sdb1", "/d/usb", {"", "media/usb", std::string("/media/a\0b", 10), "/media/usb"});
  const std::vector<Stick> sticks = OfferedSticks({block}, {Drive("/d/usb", true, "usb")});
  EXPECT_EQ(MountPointsOf(sticks), std::vector<std::string>{"/media/usb"});
  EXPECT_EQ(StickHolding(sticks, "/home/anna/Music"), std::nullopt);
}

TEST(StickMenuTextTest, ShowsLabelMountPointFileSystemSizeAndFreeSpace) {
  Stick stick{"/b", "/d", "MUSIC", "/media/anna/MUSIC", "FAT32", 8'000'000'000};
  VolumeSpace space;
  space.free = 3'450'000'000;
  EXPECT_EQ(StickMenuText(stick, space, {}),
            "MUSIC  /media/anna/MUSIC  (FAT32, 7.45 GB, 3.21 GB free)");
  stick.label.clear();
  EXPECT_EQ(StickMenuText(stick, VolumeSpace{}, {}), "Stick  /media/anna/MUSIC  (FAT32, 7.45 GB)");
}

TEST(StickHoldingTest, FindsTheDeepestMountPointHoldingThePath) {
#ifdef _WIN32
  GTEST_SKIP() << "mount points and symbolic links to them are the Linux desktop's sticks";
#endif
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "media/usb/inner/music");
  std::filesystem::create_directories(dir / "media/usb2");
  std::filesystem::create_directory_symlink(dir / "media/usb", dir / "link");
  const std::vector<Stick> sticks = {{"/b1", "/d1", "", dir / "media/usb", "", 0},
                                     {"/b2", "/d2", "", dir / "media/usb/inner", "", 0}};
  struct Case {
    std::string path;
    std::optional<std::string> block;
  };
  const Case cases[] = {
      {dir / "media/usb", "/b1"},
      {dir / "media/usb/", "/b1"},
      {dir / "media/usb/new/folder", "/b1"},
      {dir / "media/usb/inner/music", "/b2"},
      {dir / "media/usb2", std::nullopt},
      {dir / "link/inner", "/b2"},
      {dir / "media", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<Stick> stick = StickHolding(sticks, c.path);
    EXPECT_EQ(stick ? std::optional(stick->blockPath) : std::nullopt, c.block);
  }
}

TEST(MountedBlocksOfTest, GivesEveryMountedFileSystemOfTheDrive) {
  const std::vector<ServiceBlock> blocks = {
      Block("sdb1", "/d/usb", {"/media/a"}), Block("sdb2", "/d/usb", {}),
      Block("sdc1", "/d/other", {"/media/c"}), Block("sdb3", "/d/usb", {"/media/b", "/mnt/b"})};
  EXPECT_EQ(MountedBlocksOf(blocks, "/d/usb"),
            (std::vector<std::string>{"/org/freedesktop/UDisks2/block_devices/sdb1",
                                      "/org/freedesktop/UDisks2/block_devices/sdb3"}));
}

TEST(RemovalRefusalTextTest, SaysWhatToDo) {
  EXPECT_EQ(RemovalRefusalText(RemovalStep::Unmount, "org.freedesktop.UDisks2.Error.DeviceBusy",
                               "target is busy"),
            "The stick was not removed: it is still in use. Close the programs and folder "
            "windows that use files on it, then choose Stick, Remove Safely again.");
  for (const char* name : {"org.freedesktop.UDisks2.Error.NotAuthorized",
                           "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"}) {
    EXPECT_EQ(RemovalRefusalText(RemovalStep::Unmount, name, "Not authorized"),
              "The stick was not removed: you may not remove it without a password. Use the "
              "eject button of your file manager, which can ask for one.");
  }
  EXPECT_EQ(RemovalRefusalText(RemovalStep::Unmount, "org.freedesktop.UDisks2.Error.Failed",
                               "Error unmounting /dev/sdb1."),
            "The stick was not removed: Error unmounting /dev/sdb1. Try again in a moment, or "
            "use the eject button of your file manager.");
  EXPECT_EQ(RemovalRefusalText(RemovalStep::PowerOff, "org.freedesktop.UDisks2.Error.Failed",
                               "No usb device."),
            "The stick was unmounted, so you can pull it out safely, but it could not be "
            "switched off: No usb device.");
}

}  // namespace
}  // namespace tunelot
