#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/loop_device_lock.h"

namespace tunelot::testing {

// A real FAT32 file system in an image file, mounted read-write through a loop device and
// FUSE (fusefat) on a folder, standing in for a car stick whose directory order matters.
// Needs root, loop devices, FUSE and the tools of dosfstools, fusefat and mtools; where
// one is missing, `refusal()` says which, for the test's skip. Unmounts and detaches the
// loop device on every outcome.
class FatStick {
 public:
  explicit FatStick(const std::string& workFolder);
  ~FatStick();
  FatStick(const FatStick&) = delete;
  FatStick& operator=(const FatStick&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& refusal() const { return refusal_; }
  const std::string& root() const { return mountPoint_; }

  // Unmounts and detaches, so the image can be read without the kernel in between.
  void Unmount();

  // The names in `folder` (a path inside the image, "/Music") in their on-disk order, as
  // mdir lists them; call after Unmount.
  std::vector<std::string> NamesOnDisk(const std::string& folder) const;
  // The bytes of a file inside the image, copied out by mcopy; call after Unmount.
  std::string BytesOnDisk(const std::string& file) const;

 private:
  bool StartFusefat();

  // First, so it is released last, after the device is detached.
  LoopDeviceLock lock_;
  std::string image_;
  std::string mountPoint_;
  std::string loopDevice_;
  pid_t fusefat_ = -1;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace tunelot::testing
