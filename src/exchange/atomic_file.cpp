#include "exchange/atomic_file.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exchange/io_error_text.h"
#include "platform/errors.h"
#include "platform/path_style.h"

namespace tunelot {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// Saving through a symbolic link replaces the file it points to, not the link.
std::string ResolvedTarget(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

mode_t ModeFor(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A new file beside the target that is removed again unless it replaced the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target)
      : name_(FolderPart(target) + ".tunelot-XXXXXX") {
    fd_ = mkostemp(name_.data(), O_CLOEXEC);
    if (fd_ < 0) ThrowIoError(errno);
  }

  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(name_.c_str());
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }

  void SetMode(mode_t mode) {
    if (fchmod(fd_, mode) != 0) ThrowIoError(errno);
  }

  void ReplaceTarget(const std::string& target) {
    if (fsync(fd_) != 0) ThrowIoError(errno);
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) ThrowIoError(errno);
    if (rename(name_.c_str(), target.c_str()) != 0) ThrowIoError(errno);
    committed_ = true;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

void ChunkedWriter::Put(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kChunkSize) Flush();
}

void ChunkedWriter::Flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const std::ptrdiff_t written = write_(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) ThrowIoError(errno);
    if (written == 0) ThrowIoError(EIO);
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  buffer_.clear();
}

std::ptrdiff_t SystemWrite(int fd, const char* bytes, std::size_t count) {
  return ::write(fd, bytes, count);
}

void WriteFileAtomically(const std::string& path,
                         const std::function<void(ChunkedWriter&)>& produce) {
  WriteFileAtomically(path, produce, SystemWrite);
}

void WriteFileAtomically(const std::string& path,
                         const std::function<void(ChunkedWriter&)>& produce,
                         const WriteCall& write) {
  if (path.find('\0') != std::string::npos) throw IoError(EINVAL, "Invalid filename");
  const std::string target = ResolvedTarget(path);
  TemporaryFile file(target);
  file.SetMode(ModeFor(target));
  ChunkedWriter writer(file.fd(), write);
  produce(writer);
  writer.Flush();
  file.ReplaceTarget(target);
}

}  // namespace tunelot
