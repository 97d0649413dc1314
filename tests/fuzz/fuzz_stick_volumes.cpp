// The disk service's (UDisks2) description of block devices and drives, every field of
// arbitrary value as a reply could carry it (labels, mount points as byte strings), through
// the part that makes the stick list of it: the sticks offered come from mounted file
// systems of removable or USB drives, one per absolute mount point, in mount point order,
// and their menu texts, the stick holding a path and the blocks to unmount follow from them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "sticks/stick_volumes.h"

namespace tunelot::fuzz {
namespace {

// Object paths from a few, so that blocks and drives meet.
std::string ObjectPath(FuzzedDataProvider& input) {
  return input.ConsumeBool() ? "/org/freedesktop/UDisks2/drives/d" +
                                   std::to_string(input.ConsumeIntegralInRange(0, 3))
                             : input.ConsumeRandomLengthString(16);
}

ServiceBlock Block(FuzzedDataProvider& input) {
  ServiceBlock block;
  block.objectPath = input.ConsumeRandomLengthString(16);
  block.drivePath = ObjectPath(input);
  block.label = input.ConsumeRandomLengthString(40);
  block.idType = input.ConsumeBool() ? "vfat" : input.ConsumeRandomLengthString(8);
  block.idVersion = input.ConsumeRandomLengthString(8);
  block.size = input.ConsumeIntegral<std::uint64_t>();
  block.hintSystem = input.ConsumeBool();
  block.hintIgnore = input.ConsumeBool();
  block.hasFileSystem = input.ConsumeBool();
  const int mountPoints = input.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < mountPoints; ++i) {
    block.mountPoints.push_back(input.ConsumeRandomLengthString(40));
  }
  return block;
}

ServiceDrive Drive(FuzzedDataProvider& input) {
  ServiceDrive drive;
  drive.objectPath = ObjectPath(input);
  drive.removable = input.ConsumeBool();
  drive.connectionBus = input.ConsumeBool() ? "usb" : input.ConsumeRandomLengthString(8);
  drive.canPowerOff = input.ConsumeBool();
  return drive;
}

bool IsFolderPath(const std::string& path) {
  return path.starts_with('/') && path.find('\0') == std::string::npos;
}

bool IsStickDrive(const std::vector<ServiceDrive>& drives, const std::string& path) {
  const auto drive = std::find_if(drives.begin(), drives.end(),
                                  [&](const ServiceDrive& d) { return d.objectPath == path; });
  return drive != drives.end() && (drive->removable || drive->connectionBus == "usb");
}

void CheckSticks(const std::vector<ServiceBlock>& blocks, const std::vector<ServiceDrive>& drives,
                 const std::vector<Stick>& sticks) {
  std::size_t expected = 0;
  for (const ServiceBlock& block : blocks) {
    if (block.hasFileSystem && !block.hintSystem && !block.hintIgnore &&
        IsStickDrive(drives, block.drivePath)) {
      expected += static_cast<std::size_t>(
          std::count_if(block.mountPoints.begin(), block.mountPoints.end(), IsFolderPath));
    }
  }
  Require(sticks.size() == expected,
          "one stick for each absolute mount point of a stick's file system");
  for (std::size_t i = 0; i < sticks.size(); ++i) {
    Require(IsFolderPath(sticks[i].mountPoint), "a stick's mount point is an absolute path");
    Require(i == 0 || sticks[i - 1].mountPoint <= sticks[i].mountPoint,
            "the sticks stand in mount point order");
    const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const ServiceBlock& b) {
      return b.objectPath == sticks[i].blockPath &&
             std::find(b.mountPoints.begin(), b.mountPoints.end(), sticks[i].mountPoint) !=
                 b.mountPoints.end();
    });
    Require(block != blocks.end(), "a stick is a mount point of its block");
  }
}

}  // namespace
}  // namespace tunelot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  FuzzedDataProvider input(data, size);
  std::vector<ServiceBlock> blocks;
  std::vector<ServiceDrive> drives;
  const int blockCount = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < blockCount; ++i) blocks.push_back(Block(input));
  const int driveCount = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < driveCount; ++i) drives.push_back(Drive(input));
  const std::vector<Stick> sticks = OfferedSticks(blocks, drives);
  CheckSticks(blocks, drives, sticks);
  VolumeSpace space;
  space.free = input.ConsumeIntegral<std::int64_t>();
  for (const Stick& stick : sticks) {
    const std::string text = StickMenuText(stick, space, NumberSeparators{});
    Require(text.find(stick.mountPoint) != std::string::npos, "a stick's menu text names it");
    const std::vector<std::string> mounted = MountedBlocksOf(blocks, stick.drivePath);
    Require(std::find(mounted.begin(), mounted.end(), stick.blockPath) != mounted.end(),
            "a stick's block is unmounted before its drive is switched off");
  }
  const std::string path = input.ConsumeRandomLengthString(64);
  if (const std::optional<Stick> holding = StickHolding(sticks, path)) {
    Require(std::any_of(sticks.begin(), sticks.end(),
                        [&](const Stick& s) { return s.mountPoint == holding->mountPoint; }),
            "the stick holding a path is one of the sticks");
  }
  return 0;
}
