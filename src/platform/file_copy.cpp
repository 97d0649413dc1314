#include "platform/file_copy.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelot {
namespace {

constexpr std::size_t kRangeChunk = std::size_t{1} << 24;
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// Closes on every early return; Close() is the checked close of the success path.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }

  // A failed close can mean writes that never reached the device.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// The system reads a path only up to a NUL, and would write to whatever the part before it
// names: an output path "notes.txt\0/music" would overwrite notes.txt.
bool IsWholePath(const std::string& path) { return path.find('\0') == std::string::npos; }

bool IsRegularFile(int fd, struct stat& info) {
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
FileDescriptor OpenSource(const std::string& path, struct stat& info) {
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.valid() && !IsRegularFile(fd.get(), info)) return FileDescriptor(-1);
  return fd;
}

// Opened without O_TRUNC: the old content is written over and cut at the copy's end, so
// it goes only once the target is known not to be the source itself (and FUSE's FAT
// driver, which cannot grow a file it has emptied, still replaces larger files).
// O_NOFOLLOW refuses a link at the target name; a file with further hard links is refused
// too, since writing it would change the file under its other names. Open for reading as
// well, so the copy can be read back. O_NONBLOCK keeps a FIFO target from waiting for a
// reader.
FileDescriptor OpenTarget(const std::string& path, const struct stat& source) {
  FileDescriptor fd(
      open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
  if (!fd.valid()) return fd;
  struct stat info {};
  if (!IsRegularFile(fd.get(), info) || IsSameFile(info, source) || info.st_nlink > 1) {
    return FileDescriptor(-1);
  }
  return fd;
}

bool IsRangeCopyUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// False only on a real failure; an unsupported pair of files leaves the rest to read/write.
bool CopyWithFileRange(int from, int to, std::uint64_t& copied) {
  for (;;) {
    const ssize_t count = copy_file_range(from, nullptr, to, nullptr, kRangeChunk, 0);
    if (count > 0) {
      copied += static_cast<std::uint64_t>(count);
    } else if (count == 0) {
      return true;
    } else if (errno != EINTR) {
      return IsRangeCopyUnsupported(errno);
    }
  }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool CopyWithReadWrite(int from, int to, std::uint64_t& copied, CopyWatch* watch) {
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer) return false;
  for (;;) {
    const ssize_t count = read(from, buffer.get(), kBufferSize);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, buffer.get(), static_cast<std::size_t>(count))) return false;
    if (watch != nullptr) watch->Wrote(buffer.get(), static_cast<std::size_t>(count));
    copied += static_cast<std::uint64_t>(count);
  }
}

// copy_file_range also answers 0 for files whose size reads as 0 but that have content
// (procfs), so a plain read confirms the end. A watched copy passes every byte through
// the watch instead.
bool CopyContent(int from, int to, std::uint64_t& copied, CopyWatch* watch) {
  if (watch != nullptr) return CopyWithReadWrite(from, to, copied, watch);
  return CopyWithFileRange(from, to, copied) && CopyWithReadWrite(from, to, copied, nullptr);
}

bool Sync(int fd) {
  while (fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The source's own times, to the nanosecond the file system keeps. Both are set: FUSE's
// FAT driver ignores a change of the modification time alone.
bool KeepModifiedTime(int fd, const struct stat& sourceInfo) {
  const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  return futimens(fd, times) == 0;
}

// Cuts what is left of an older, longer file; a file no longer than the copy is left as
// it is (FUSE's FAT driver refuses even a cut to the file's own size).
bool CutOldTail(int fd, std::uint64_t copied) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  if (static_cast<std::uint64_t>(info.st_size) <= copied) return true;
  return ftruncate(fd, static_cast<off_t>(copied)) == 0;
}

// False leaves the target partly written.
bool WriteTarget(const FileDescriptor& from, FileDescriptor& to, const struct stat& sourceInfo,
                 CopyWatch* watch) {
  std::uint64_t copied = 0;
  if (!CopyContent(from.get(), to.get(), copied, watch)) return false;
  // A source cut short while it was read is no longer the song that was listed.
  if (copied < static_cast<std::uint64_t>(sourceInfo.st_size)) return false;
  if (!CutOldTail(to.get(), copied)) return false;
  if (!KeepModifiedTime(to.get(), sourceInfo) || !Sync(to.get())) return false;
  if (watch != nullptr && !watch->Confirm(to.get())) return false;
  return to.Close();
}

}  // namespace

bool SystemFileCopier::CopyAndFlush(const std::string& source, const std::string& target) {
  return CopyWatched(source, target, nullptr);
}

bool SystemFileCopier::CopyWatched(const std::string& source, const std::string& target,
                                   CopyWatch* watch) {
  if (!IsWholePath(source) || !IsWholePath(target)) return false;
  struct stat sourceInfo {};
  FileDescriptor from = OpenSource(source, sourceInfo);
  if (!from.valid()) return false;
  FileDescriptor to = OpenTarget(target, sourceInfo);
  if (!to.valid()) return false;
  if (WriteTarget(from, to, sourceInfo, watch)) return true;
  // Part of a song would play as if it were whole, and takes room the next files may need.
  unlink(target.c_str());
  return false;
}

bool SystemFileCopier::FlushFolder(const std::string& folder) {
  if (!IsWholePath(folder)) return false;
  FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && Sync(fd.get()) && fd.Close();
}

// Following links, as the copies' paths do.
std::optional<FileIdentity> SystemFileCopier::FolderIdentity(const std::string& folder) {
  return IdentityOf(folder);
}

// Not following a link: a target the job wrote is a regular file; a link put there since
// must not carry the time elsewhere. The access time goes with it, as above.
bool SystemFileCopier::SetModifiedTime(const std::string& target, std::int64_t seconds) {
  if (!IsWholePath(target)) return false;
  const timespec time{static_cast<time_t>(seconds), 0};
  const timespec times[2] = {time, time};
  return utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace tunelot
