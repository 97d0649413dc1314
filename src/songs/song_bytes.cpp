#include "songs/song_bytes.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelot {
namespace {

// O_NONBLOCK: a FIFO would otherwise wait for a writer for ever.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

}  // namespace

std::span<const unsigned char> MemorySongBytes::At(std::uint64_t offset, std::size_t count) {
  if (offset >= bytes_.size()) return {};
  return bytes_.subspan(offset, std::min<std::uint64_t>(count, bytes_.size() - offset));
}

FileSongBytes::FileSongBytes(const std::string& path) {
  if (path.find('\0') != std::string::npos) return;
  const int fd = open(path.c_str(), kOpenFlags);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSongBytes::~FileSongBytes() {
  if (fd_ >= 0) close(fd_);
}

void FileSongBytes::Fill(Window& window, std::uint64_t offset, std::size_t count) {
  window.offset = offset;
  window.bytes.resize(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        pread(fd_, window.bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed_ = failed_ || got < 0;
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  window.bytes.resize(done);
}

std::span<const unsigned char> FileSongBytes::At(std::uint64_t offset, std::size_t count) {
  if (fd_ < 0 || offset >= size_) return {};
  const std::uint64_t end = offset + std::min<std::uint64_t>(count, size_ - offset);
  Window* window = nullptr;
  for (Window* held : {&head_, &tail_, &other_}) {
    if (!held->bytes.empty() && held->Holds(offset, end)) window = held;
  }
  if (window == nullptr && head_.bytes.empty() && end <= kSongHeadBytes) {
    window = &head_;
    Fill(head_, 0, static_cast<std::size_t>(std::min<std::uint64_t>(size_, kSongHeadBytes)));
  } else if (window == nullptr && tail_.bytes.empty() && offset + kSongTailBytes >= size_) {
    window = &tail_;
    const std::uint64_t from =
        std::min(offset, size_ - std::min<std::uint64_t>(size_, kSongTailBytes));
    Fill(tail_, from, static_cast<std::size_t>(size_ - from));
  } else if (window == nullptr) {
    window = &other_;
    Fill(other_, offset, static_cast<std::size_t>(end - offset));
  }
  if (!window->Holds(offset, offset)) return {};
  const std::size_t skip = static_cast<std::size_t>(offset - window->offset);
  const std::size_t available = window->bytes.size() - skip;
  return std::span<const unsigned char>(window->bytes)
      .subspan(skip, std::min<std::size_t>(available, static_cast<std::size_t>(end - offset)));
}

}  // namespace tunelot
