#include "stick_order/read_back.h"

#include <cerrno>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "stick_order/content_hash.h"

namespace tunelot {
namespace {

constexpr std::size_t kReadBackBuffer = std::size_t{1} << 20;

// Hashes what one copy writes and reads the flushed target back against it.
class ReadBackWatch : public CopyWatch {
 public:
  explicit ReadBackWatch(ReadBackDevice& device) : device_(device) {}

  void Wrote(const char* data, std::size_t size) override { written_.Add(data, size); }
  bool Confirm(int targetFd) override {
    return ReadsBackAs(targetFd, written_.Size(), written_.Value(), device_);
  }

 private:
  ReadBackDevice& device_;
  ContentHash written_;
};

}  // namespace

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

bool ReadsBackAs(int fd, std::uint64_t size, std::uint64_t hash, ReadBackDevice& device) {
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReadBackBuffer]);
  if (!buffer) return false;
  device.DropCache(fd);
  ContentHash read;
  for (;;) {
    const long count = device.ReadAt(fd, buffer.get(), kReadBackBuffer, read.Size());
    if (count < 0) return false;
    if (count == 0) break;
    read.Add(buffer.get(), static_cast<std::size_t>(count));
    // A device that keeps returning bytes past the copy's end is no better than a wrong one.
    if (read.Size() > size) return false;
  }
  return read.Size() == size && read.Value() == hash;
}

ReadBackCopier::ReadBackCopier() : device_(&systemDevice_) {}

bool ReadBackCopier::CopyAndFlush(const std::string& source, const std::string& target) {
  ReadBackWatch watch(*device_);
  return CopyWatched(source, target, &watch);
}

}  // namespace tunelot
