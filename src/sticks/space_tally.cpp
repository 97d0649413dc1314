#include "sticks/space_tally.h"

#include "sticks/cluster_math.h"

namespace tunelot {

SpaceTally::SpaceTally(const VolumeSpace& volume)
    : clusterSize_(volume.clusterSize),
      fileSystem_(volume.fileSystem),
      fixedDirectory_(volume.isVolumeRoot && (volume.fileSystem == FileSystemKind::Fat12 ||
                                              volume.fileSystem == FileSystemKind::Fat16)) {}

void SpaceTally::Add(std::string_view name, std::uint64_t size) {
  fileBytes_ = SaturatingAdd(fileBytes_, ClusterRoundedSize(size, clusterSize_));
  slots_ = SaturatingAdd(slots_, DirectorySlots(name, fileSystem_));
}

std::uint64_t SpaceTally::Needed() const { return NeededFor(fileBytes_, slots_); }

std::uint64_t SpaceTally::NeededWith(std::string_view name, std::uint64_t size) const {
  return NeededFor(SaturatingAdd(fileBytes_, ClusterRoundedSize(size, clusterSize_)),
                   SaturatingAdd(slots_, DirectorySlots(name, fileSystem_)));
}

std::uint64_t SpaceTally::NeededFor(std::uint64_t fileBytes, std::uint64_t slots) const {
  if (fixedDirectory_) return fileBytes;
  return SaturatingAdd(fileBytes, DirectoryBytes(slots, clusterSize_));
}

std::uint64_t AvailableBytes(const VolumeSpace& volume) {
  return volume.free < 0 ? 0 : static_cast<std::uint64_t>(volume.free);
}

bool IsSizeKnown(const VolumeSpace& volume) {
  return volume.free >= 0 && (volume.free > 0 || volume.total > 0);
}

}  // namespace tunelot
