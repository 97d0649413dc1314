#pragma once

#include <cstdint>
#include <string_view>

#include "platform/volume_space.h"

namespace tunelot {

// What new files take on a volume as the volume counts it: each file whole clusters, and
// each name its directory entries, which take clusters of their own unless they go into the
// fixed top folder of FAT12 or FAT16. The directory is counted as if it had no room left,
// so a tally never promises more than the volume gives.
class SpaceTally {
 public:
  explicit SpaceTally(const VolumeSpace& volume);

  void Add(std::string_view name, std::uint64_t size);
  std::uint64_t Needed() const;
  // What Needed() would be after Add(name, size).
  std::uint64_t NeededWith(std::string_view name, std::uint64_t size) const;

 private:
  std::uint64_t NeededFor(std::uint64_t fileBytes, std::uint64_t slots) const;

  std::uint64_t clusterSize_;
  FileSystemKind fileSystem_;
  bool fixedDirectory_;
  std::uint64_t fileBytes_ = 0;
  std::uint64_t slots_ = 0;
};

// The free bytes of a volume as a count; none for a volume that could not be queried.
std::uint64_t AvailableBytes(const VolumeSpace& volume);

// Whether the volume told its size. Some FUSE drivers and network file systems report no
// blocks at all, neither free nor in all, which says nothing about their free space.
bool IsSizeKnown(const VolumeSpace& volume);

}  // namespace tunelot
