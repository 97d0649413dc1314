#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tunelot {

// POSIX write(), or a stand-in that fails on purpose: the count of bytes moved, or -1
// with errno set.
using WriteCall = std::function<std::ptrdiff_t(int fd, const char* bytes, std::size_t count)>;

// Hands the bytes given to `Put` to a file descriptor in large chunks. Throws IoError.
class ChunkedWriter {
 public:
  ChunkedWriter(int fd, WriteCall write) : fd_(fd), write_(std::move(write)) {}

  void Put(std::string_view bytes);
  void Flush();

 private:
  int fd_;
  WriteCall write_;
  std::string buffer_;
};

// Writes a file whole or not at all: `produce` fills a temporary file beside the target,
// which replaces the target only when complete and flushed, so a failure leaves an
// existing file as it was. A symbolic link keeps pointing at the file it named, and a
// replaced file keeps its permissions. Throws IoError; a path holding a NUL byte fails
// with "Invalid filename" instead of writing to the shorter name before it.
void WriteFileAtomically(const std::string& path,
                         const std::function<void(ChunkedWriter&)>& produce,
                         const WriteCall& write);
void WriteFileAtomically(const std::string& path,
                         const std::function<void(ChunkedWriter&)>& produce);

// The system's write().
std::ptrdiff_t SystemWrite(int fd, const char* bytes, std::size_t count);

}  // namespace tunelot
