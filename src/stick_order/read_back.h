#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_copy.h"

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

// True when the file behind `fd` reads back as exactly `size` bytes hashing to `hash`.
bool ReadsBackAs(int fd, std::uint64_t size, std::uint64_t hash, ReadBackDevice& device);

// The system's copier that also reads every copy back: it hashes what it writes, and after
// the flush drops the file's cached pages and hashes what the device returns. A copy that
// reads back different fails and its target is removed, so a stick that fakes its size or
// loses data shows in the end message instead of in the car.
class ReadBackCopier : public SystemFileCopier {
 public:
  ReadBackCopier();
  explicit ReadBackCopier(ReadBackDevice& device) : device_(&device) {}
  ReadBackCopier(const ReadBackCopier&) = delete;
  ReadBackCopier& operator=(const ReadBackCopier&) = delete;

  bool CopyAndFlush(const std::string& source, const std::string& target) override;

 private:
  SystemReadBackDevice systemDevice_;
  ReadBackDevice* device_;
};

}  // namespace tunelot
