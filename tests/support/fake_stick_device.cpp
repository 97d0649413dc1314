// A FUSE file system holding one file, "stick.img", that behaves as a USB stick's device:
// it can claim more room than it has, as a stick that fakes its size does (a write past
// the real size lands on the start, modulo the real size), and it can take its time, as a
// stick's flash does (one device: each read and write waits its turn at the given rates).
//
//   fake_stick_device BACKING MOUNTPOINT SIZE REAL WRITE_RATE READ_RATE DIRECT [FUSE OPTIONS]
//
// Sizes in bytes, rates in bytes a second, 0 for no limit. DIRECT 1 serves the image with
// direct I/O, so every read reaches the device; 0 lets the system cache what was read and
// written, as it caches a real device's blocks, and whoever reads must drop that cache.
#define FUSE_USE_VERSION 26

#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kImage[] = "/stick.img";

struct Device {
  int backing = -1;
  std::uint64_t size = 0;
  std::uint64_t real = 0;
  double writeRate = 0;
  double readRate = 0;
  bool directIo = true;
  std::chrono::steady_clock::time_point freeAt{};
};

Device device;

// The device is busy for `bytes` at `rate` after whatever it was doing.
void TakeTurn(std::size_t bytes, double rate) {
  if (rate <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  device.freeAt = std::max(device.freeAt, now) +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(static_cast<double>(bytes) / rate));
  std::this_thread::sleep_until(device.freeAt);
}

// Reads or writes `size` bytes at the device's `offset`, each piece where the real flash
// holds it.
template <typename Step>
int Transfer(std::uint64_t offset, std::size_t size, Step step) {
  std::size_t done = 0;
  while (done < size) {
    const std::uint64_t physical = (offset + done) % device.real;
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, device.real - physical));
    const ssize_t count = step(done, piece, physical);
    if (count < 0) return -errno;
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return static_cast<int>(done);
}

int GetAttr(const char* path, struct stat* info) {
  std::memset(info, 0, sizeof *info);
  if (std::strcmp(path, "/") == 0) {
    info->st_mode = S_IFDIR | 0755;
    info->st_nlink = 2;
    return 0;
  }
  if (std::strcmp(path, kImage) != 0) return -ENOENT;
  info->st_mode = S_IFREG | 0644;
  info->st_nlink = 1;
  info->st_size = static_cast<off_t>(device.size);
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", nullptr, 0);
  fill(buffer, "..", nullptr, 0);
  fill(buffer, kImage + 1, nullptr, 0);
  return 0;
}

int Open(const char* path, fuse_file_info* file) {
  if (std::strcmp(path, kImage) != 0) return -ENOENT;
  file->direct_io = device.directIo ? 1 : 0;
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  const auto start = static_cast<std::uint64_t>(offset);
  if (start >= device.size) return 0;
  size = static_cast<size_t>(std::min<std::uint64_t>(size, device.size - start));
  TakeTurn(size, device.readRate);
  return Transfer(start, size, [&](std::size_t at, std::size_t piece, std::uint64_t physical) {
    return pread(device.backing, buffer + at, piece, static_cast<off_t>(physical));
  });
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info*) {
  const auto start = static_cast<std::uint64_t>(offset);
  if (start >= device.size) return -ENOSPC;
  size = static_cast<size_t>(std::min<std::uint64_t>(size, device.size - start));
  TakeTurn(size, device.writeRate);
  return Transfer(start, size, [&](std::size_t at, std::size_t piece, std::uint64_t physical) {
    return pwrite(device.backing, buffer + at, piece, static_cast<off_t>(physical));
  });
}

// A device has its size; tools that cut an image to its size find it so.
int Truncate(const char* path, off_t) { return std::strcmp(path, kImage) == 0 ? 0 : -ENOENT; }

int Sync(const char*, int, fuse_file_info*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr,
                 "usage: %s BACKING MOUNTPOINT SIZE REAL WRITE_RATE READ_RATE DIRECT "
                 "[FUSE OPTIONS]\n",
                 argv[0]);
    return 2;
  }
  device.size = std::strtoull(argv[3], nullptr, 10);
  device.real = std::strtoull(argv[4], nullptr, 10);
  device.writeRate = std::strtod(argv[5], nullptr);
  device.readRate = std::strtod(argv[6], nullptr);
  device.directIo = std::strcmp(argv[7], "0") != 0;
  if (device.real == 0 || device.real > device.size) device.real = device.size;
  device.backing = open(argv[1], O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (device.backing < 0 || ftruncate(device.backing, static_cast<off_t>(device.real)) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.read = Read;
  operations.write = Write;
  operations.truncate = Truncate;
  operations.fsync = Sync;
  std::vector<char*> arguments = {argv[0],
                                  argv[2],
                                  const_cast<char*>("-f"),
                                  const_cast<char*>("-s"),
                                  const_cast<char*>("-o"),
                                  const_cast<char*>("big_writes,max_write=131072,max_read=131072")};
  for (int i = 8; i < argc; ++i) arguments.push_back(argv[i]);
  return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
