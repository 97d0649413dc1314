#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/loop_device_lock.h"

namespace tunelot::testing {

// A 64 MiB FAT32 file system made with mkfs.vfat in an image file, attached to a loop
// device and mounted through FUSE (fusefat) for the life of the object, standing in for a
// USB stick. Unmounted and detached on the way out, also when a test fails. Needs root,
// loop devices, /dev/fuse and the packages dosfstools, fusefat and mtools; where one is
// missing, `refusal()` says which, for the test's skip.
class FatImage {
 public:
  explicit FatImage(const std::string& folder);
  ~FatImage();
  FatImage(const FatImage&) = delete;
  FatImage& operator=(const FatImage&) = delete;

  bool mounted() const { return daemon_ > 0; }
  const std::string& refusal() const { return refusal_; }
  // The mount point.
  const std::string& root() const { return root_; }

  // Unmounts, waiting for the file system to write everything back, so the image can be
  // read by itself; Mount() mounts it again. False with refusal() set on failure.
  bool Unmount();
  bool Mount();

  // The names in `folder` (relative to the root) in the order of their slots on the
  // image, read by mtools with the image unmounted; folders end in "/".
  std::vector<std::string> DiskOrder(const std::string& folder) const;
  // The bytes of `file` (relative to the root), copied out of the image by mtools with the
  // image unmounted.
  std::string FileBytes(const std::string& file) const;

 private:
  bool Attach();
  void Detach();

  // First, so it is released last, after the device is detached.
  LoopDeviceLock lock_;
  std::string image_;
  std::string root_;
  std::string loopDevice_;
  pid_t daemon_ = -1;
  std::string refusal_;
};

}  // namespace tunelot::testing
