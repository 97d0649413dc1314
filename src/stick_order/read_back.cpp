#include "stick_order/read_back.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tunelot {

// Reading without read-ahead: a check that reads some blocks reads only those.
void SystemReadBackDevice::DropCache(int fd) {
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
}

long SystemReadBackDevice::ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t count = pread(fd, buffer, size, static_cast<off_t>(offset));
    if (count >= 0 || errno != EINTR) return static_cast<long>(count);
  }
}

}  // namespace tunelot
