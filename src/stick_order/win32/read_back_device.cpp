// The read-back device on Windows, which has no call that drops one file's pages from the
// cache: each read goes through a handle of its own opened without the cache
// (FILE_FLAG_NO_BUFFERING), so it reaches the device. Such a handle reads whole sectors
// into aligned memory; a file system that refuses it is read through the cache.
#include <io.h>
#include <malloc.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "stick_order/read_back.h"

namespace tunelot {
namespace {

// A multiple of every sector size a stick has.
constexpr std::uint64_t kSector = 4096;

struct AlignedFree {
  void operator()(char* memory) const { _aligned_free(memory); }
};

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool ReadAtOffset(HANDLE file, char* buffer, DWORD size, std::uint64_t offset, DWORD& count) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  count = 0;
  if (ReadFile(file, buffer, size, &count, &at)) return true;
  return GetLastError() == ERROR_HANDLE_EOF;
}

// -1 when the file cannot be read without the cache.
long ReadUncached(HANDLE file, char* buffer, std::size_t size, std::uint64_t offset) {
  const HANDLE uncached =
      ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                 FILE_FLAG_NO_BUFFERING);
  if (uncached == INVALID_HANDLE_VALUE) return -1;
  const std::uint64_t start = offset / kSector * kSector;
  const std::uint64_t span = (offset + size + kSector - 1) / kSector * kSector - start;
  const std::unique_ptr<char, AlignedFree> sectors(
      static_cast<char*>(_aligned_malloc(static_cast<std::size_t>(span), kSector)));
  DWORD count = 0;
  const bool read =
      sectors && ReadAtOffset(uncached, sectors.get(), static_cast<DWORD>(span), start, count);
  CloseHandle(uncached);
  if (!read) return -1;
  const std::uint64_t skipped = offset - start;
  if (count <= skipped) return 0;
  const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(count - skipped, size));
  std::copy_n(sectors.get() + skipped, length, buffer);
  return static_cast<long>(length);
}

}  // namespace

void SystemReadBackDevice::DropCache(int) {}

long SystemReadBackDevice::ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  const HANDLE file = HandleOf(fd);
  if (file == INVALID_HANDLE_VALUE) return -1;
  if (const long count = ReadUncached(file, buffer, size, offset); count >= 0) return count;
  DWORD count = 0;
  if (!ReadAtOffset(file, buffer, static_cast<DWORD>(size), offset, count)) return -1;
  return static_cast<long>(count);
}

}  // namespace tunelot
