#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "support/loop_device_lock.h"

namespace tunelot::testing {

// How the stick behind a FakeStick behaves.
struct FakeStickShape {
  enum class Format {
    // FAT32 made by mkfs.vfat and mounted through FUSE (fusefat) straight from the
    // device's image. Not through a loop device: fusefat would then read through the block
    // device's cache, which a read-back cannot drop, and never see the device.
    Fat32,
    // ext4 in the kernel on a loop device over the image: where the kernel has no FAT
    // driver, the file system whose costs come nearest a stick's in the kernel's, since
    // fusefat itself writes below 1 MB/s, far slower than any stick.
    Ext4OnLoop,
  };

  Format format = Format::Fat32;
  // What the stick claims to hold, in bytes.
  std::uint64_t size = std::uint64_t{64} << 20;
  // What it really holds; writes past it land on the start again, as on a stick that fakes
  // its size. 0: all it claims.
  std::uint64_t real = 0;
  // Bytes a second, one device for both; 0: as fast as the disk below.
  double writeRate = 0;
  double readRate = 0;
};

// A stick made for a test: a device of the given shape, served by fake_stick_device (FUSE,
// direct I/O, so every read reaches the device), formatted and mounted for the life of the
// object. Needs /dev/fuse, the right to mount and the packages dosfstools and fusefat, and
// a loop device for ext4; where one is missing, `refusal()` says which, for the test's
// skip.
class FakeStick {
 public:
  FakeStick(const std::string& folder, const FakeStickShape& shape);
  ~FakeStick();
  FakeStick(const FakeStick&) = delete;
  FakeStick& operator=(const FakeStick&) = delete;

  bool mounted() const { return fat_ > 0 || kernelMounted_; }
  const std::string& refusal() const { return refusal_; }
  // The mount point of the FAT file system.
  const std::string& root() const { return root_; }

 private:
  bool StartDevice(const FakeStickShape& shape);
  bool Format();
  bool MountFat();
  bool MountExt4OnLoop();
  void Stop(pid_t& daemon, const std::string& mountPoint);

  std::string folder_;
  std::string deviceFolder_;
  std::string image_;
  std::string root_;
  pid_t device_ = -1;
  pid_t fat_ = -1;
  std::string loopDevice_;
  bool kernelMounted_ = false;
  std::string refusal_;
};

}  // namespace tunelot::testing
