#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tunelot::testing {

// Held while a test attaches, mounts and detaches a loop device: `losetup -f` in two test
// processes at once can hand both the same free device, so one mounts the other's image.
class LoopDeviceLock {
 public:
  LoopDeviceLock()
      : fd_(open("/tmp/tunelot-loop-devices.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~LoopDeviceLock() {
    if (fd_ >= 0) close(fd_);
  }
  LoopDeviceLock(const LoopDeviceLock&) = delete;
  LoopDeviceLock& operator=(const LoopDeviceLock&) = delete;

 private:
  int fd_;
};

}  // namespace tunelot::testing
