#pragma once

#include <cstddef>
#include <cstdint>

namespace tunelot {

// Where a flushed copy is read back from. A seam, so tests can stand in a device that
// returns other bytes than it was given.
class ReadBackDevice {
 public:
  virtual ~ReadBackDevice() = default;
  // Drops the file's pages from the cache, so the reads that follow reach the device, and
  // reads only what is asked for.
  virtual void DropCache(int fd) = 0;
  // As pread: the count read, 0 at the end, -1 on an error.
  virtual long ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) = 0;
};

class SystemReadBackDevice : public ReadBackDevice {
 public:
  void DropCache(int fd) override;
  long ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) override;
};

}  // namespace tunelot
