#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/number_format.h"
#include "platform/volume_space.h"

namespace tunelot {

// A block device as the desktop's disk service (UDisks2) describes it.
struct ServiceBlock {
  std::string objectPath;
  std::string drivePath;  // "/" when it belongs to no drive
  std::string label;
  std::string idType;     // "vfat", "exfat", ...
  std::string idVersion;  // "FAT32", ...
  std::uint64_t size = 0;
  bool hintSystem = false;
  bool hintIgnore = false;
  bool hasFileSystem = false;
  std::vector<std::string> mountPoints;
};

struct ServiceDrive {
  std::string objectPath;
  bool removable = false;
  std::string connectionBus;  // "usb", "sdio", ...
  bool canPowerOff = false;
};

// A mounted file system on a removable drive: what the stick list offers.
struct Stick {
  std::string blockPath;
  std::string drivePath;
  std::string label;
  std::string mountPoint;
  std::string fileSystem;  // "FAT32", "exfat", ...
  std::uint64_t size = 0;
};

// The mounted file systems of removable or USB drives, without those the system marks as
// its own or as hidden, in the order of their mount points. Only absolute mount points
// without a NUL byte count.
std::vector<Stick> OfferedSticks(const std::vector<ServiceBlock>& blocks,
                                 const std::vector<ServiceDrive>& drives);

// "MUSIC  /media/anna/MUSIC  (FAT32, 7.45 GB, 3.21 GB free)".
std::string StickMenuText(const Stick& stick, const VolumeSpace& space,
                          const NumberSeparators& separators);

// The stick whose mount point holds `path` (the deepest one when mount points nest).
std::optional<Stick> StickHolding(const std::vector<Stick>& sticks, const std::string& path);

// The block devices of a drive whose file systems are mounted: all of them must be
// unmounted before the drive can be powered off.
std::vector<std::string> MountedBlocksOf(const std::vector<ServiceBlock>& blocks,
                                         const std::string& drivePath);

enum class RemovalStep { Unmount, PowerOff };

// What to tell the user when the service refused a step of the safe removal, from the
// D-Bus error's name and message.
std::string RemovalRefusalText(RemovalStep step, const std::string& errorName,
                               const std::string& errorMessage);

inline constexpr char kRemoveAfterCopyQuestion[] =
    "Remove the stick safely now, so that you can pull it out?";

inline constexpr char kStickRemovedMessage[] =
    "The stick was removed safely. You can pull it out now.";

}  // namespace tunelot
