#include "platform/target_writing.h"

#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelot {
namespace {

constexpr std::size_t kRangeChunk = std::size_t{1} << 24;
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// Closes on every early return; Close() is the checked close of the success path.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }

  // 0, or the error of a close that may mean writes never reached the device.
  int Close() {
    const int fd = std::exchange(fd_, -1);
    return close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

WriteOutcome Failed(WriteStep step, int error) {
  WriteOutcome outcome;
  outcome.step = step;
  outcome.error = error;
  return outcome;
}

WriteOutcome Refused(WriteRefusal refusal) {
  WriteOutcome outcome;
  outcome.refusal = refusal;
  return outcome;
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
WriteOutcome OpenSource(const std::string& path, Descriptor& fd, struct stat& info) {
  if (path.find('\0') != std::string::npos) return Failed(WriteStep::Source, ENOENT);
  fd = Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid() || fstat(fd.get(), &info) != 0) return Failed(WriteStep::Source, errno);
  if (!S_ISREG(info.st_mode)) return Refused(WriteRefusal::SourceNotAFile);
  return {};
}

// Opened without O_TRUNC: the old content is written over and cut at the copy's end, so
// it goes only once the target is known not to be the source itself. O_NOFOLLOW refuses
// a link at the target name; a file with further hard links is refused too, since writing
// it would change the file under its other names. Open for reading as well, so the copy can
// be read back. O_NONBLOCK keeps a FIFO target from waiting for a reader.
WriteOutcome OpenTarget(const HeldFolder& folder, const std::string& name,
                        const struct stat& source, Descriptor& fd) {
  if (!IsPlainName(name)) return Refused(WriteRefusal::BadName);
  fd = Descriptor(openat(folder.Descriptor(), name.c_str(),
                         O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
  if (!fd.valid()) return Failed(WriteStep::Target, errno);
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return Failed(WriteStep::Target, errno);
  if (!S_ISREG(info.st_mode)) return Refused(WriteRefusal::TargetNotAFile);
  if (IsSameFile(info, source)) return Refused(WriteRefusal::TargetIsSource);
  if (info.st_nlink > 1) return Refused(WriteRefusal::TargetShared);
  return {};
}

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return EIO;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

bool IsRangeCopyUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Stops quietly where the pair of files cannot be copied in the kernel, leaving the rest
// to read and write. copy_file_range cannot say which side failed: the content's side.
WriteOutcome CopyInKernel(int from, int to, std::uint64_t& copied) {
  for (;;) {
    const ssize_t count = copy_file_range(from, nullptr, to, nullptr, kRangeChunk, 0);
    if (count > 0) {
      copied += static_cast<std::uint64_t>(count);
    } else if (count == 0) {
      return {};
    } else if (errno != EINTR) {
      return IsRangeCopyUnsupported(errno) ? WriteOutcome{} : Failed(WriteStep::Content, errno);
    }
  }
}

WriteOutcome CopyByReading(int from, int to, std::uint64_t& copied, CopyWatch* watch) {
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer) return Failed(WriteStep::Content, ENOMEM);
  for (;;) {
    const ssize_t count = read(from, buffer.get(), kBufferSize);
    if (count == 0) return {};
    if (count < 0) {
      if (errno == EINTR) continue;
      return Failed(WriteStep::Source, errno);
    }
    if (const int error = WriteAll(to, buffer.get(), static_cast<std::size_t>(count))) {
      return Failed(WriteStep::Content, error);
    }
    if (watch != nullptr) watch->Wrote(buffer.get(), static_cast<std::size_t>(count));
    copied += static_cast<std::uint64_t>(count);
  }
}

// copy_file_range also answers 0 for files whose size reads as 0 but that have content
// (procfs), so a plain read confirms the end. A watched copy passes every byte through
// the watch instead.
WriteOutcome CopyContent(int from, int to, std::uint64_t& copied, CopyWatch* watch) {
  if (watch != nullptr) return CopyByReading(from, to, copied, watch);
  WriteOutcome outcome = CopyInKernel(from, to, copied);
  return outcome.ok() ? CopyByReading(from, to, copied, nullptr) : outcome;
}

WriteOutcome ReadAll(int fd, const struct stat& info, std::vector<unsigned char>& bytes) {
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint64_t copied = 0;
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kBufferSize);
    const ssize_t count = read(fd, bytes.data() + at, kBufferSize);
    if (count < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    bytes.resize(at + static_cast<std::size_t>(count < 0 ? 0 : count));
    if (count < 0) return Failed(WriteStep::Source, errno);
    if (count == 0) break;
    copied += static_cast<std::uint64_t>(count);
  }
  // A source cut short while it was read is no longer the song that was listed.
  if (copied < static_cast<std::uint64_t>(info.st_size)) {
    return Refused(WriteRefusal::SourceShortened);
  }
  return {};
}

WriteOutcome WriteBytes(int to, const std::vector<unsigned char>& bytes, CopyWatch* watch) {
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  if (const int error = WriteAll(to, data, bytes.size())) return Failed(WriteStep::Content, error);
  if (watch != nullptr && !bytes.empty()) watch->Wrote(data, bytes.size());
  return {};
}

int Sync(int fd) {
  while (fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Cuts what is left of an older, longer file; a file no longer than the copy is left as
// it is (FUSE's FAT driver refuses even a cut to the file's own size).
int CutOldTail(int fd, std::uint64_t size) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  if (static_cast<std::uint64_t>(info.st_size) <= size) return 0;
  return ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

// The source's own times, to the nanosecond the file system keeps. Both are set: FUSE's
// FAT driver ignores a change of the modification time alone.
int KeepTimes(int fd, const struct stat& source) {
  const timespec times[2] = {source.st_atim, source.st_mtim};
  return futimens(fd, times) == 0 ? 0 : errno;
}

WriteOutcome FinishTarget(Descriptor& to, std::uint64_t size, const struct stat& source,
                          CopyWatch* watch) {
  if (const int error = CutOldTail(to.get(), size)) return Failed(WriteStep::Content, error);
  if (const int error = KeepTimes(to.get(), source)) return Failed(WriteStep::Content, error);
  if (const int error = Sync(to.get())) return Failed(WriteStep::Flush, error);
  if (watch != nullptr && !watch->Confirm(to.get())) return Refused(WriteRefusal::NotConfirmed);
  WriteOutcome outcome;
  struct stat info {};
  if (fstat(to.get(), &info) == 0) {
    outcome.written = {static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino)};
  }
  if (const int error = to.Close()) return Failed(WriteStep::Flush, error);
  return outcome;
}

// The bytes are made before the target is opened: a source that cannot be read leaves an
// older file of the target's name as it was.
WriteOutcome WriteOpenedTarget(Descriptor& from, const struct stat& sourceInfo, Descriptor& to,
                               const std::vector<unsigned char>* bytes, CopyWatch* watch) {
  std::uint64_t size = 0;
  if (bytes != nullptr) {
    size = bytes->size();
    if (WriteOutcome written = WriteBytes(to.get(), *bytes, watch); !written.ok()) return written;
  } else {
    WriteOutcome copied = CopyContent(from.get(), to.get(), size, watch);
    if (!copied.ok()) return copied;
    if (size < static_cast<std::uint64_t>(sourceInfo.st_size)) {
      return Refused(WriteRefusal::SourceShortened);
    }
  }
  return FinishTarget(to, size, sourceInfo, watch);
}

// A new file refused in a folder that takes new files was refused for its name.
bool WasNameRefused(const HeldFolder& folder, const std::string& name, int error) {
  if (error != EPERM && error != EACCES && error != EINVAL && error != EILSEQ) return false;
  struct stat info {};
  const bool isNew = fstatat(folder.Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 &&
                     errno == ENOENT;
  return isNew && faccessat(folder.Descriptor(), ".", W_OK, AT_EACCESS) == 0;
}

// A full volume that still has the room for the file had no room left for its entry.
bool HadRoomForTheFile(const HeldFolder& folder, const struct stat& source) {
  const std::optional<std::uint64_t> free = folder.FreeBytes();
  return free && *free > static_cast<std::uint64_t>(source.st_size);
}

}  // namespace

WriteOutcome WriteTarget(const HeldFolder& folder, const std::string& name,
                         const std::string& source, const ContentStep& step, CopyWatch* watch) {
  Descriptor from(-1);
  struct stat sourceInfo {};
  if (WriteOutcome opened = OpenSource(source, from, sourceInfo); !opened.ok()) return opened;
  std::vector<unsigned char> bytes;
  if (step) {
    if (WriteOutcome read = ReadAll(from.get(), sourceInfo, bytes); !read.ok()) return read;
    step(bytes);
  }
  Descriptor to(-1);
  if (WriteOutcome target = OpenTarget(folder, name, sourceInfo, to); !target.ok()) {
    // A refused entry stands as it was: it is not the program's.
    target.folderFull = target.error == ENOSPC && HadRoomForTheFile(folder, sourceInfo);
    target.nameRefused =
        target.step == WriteStep::Target && WasNameRefused(folder, name, target.error);
    return target;
  }
  WriteOutcome outcome = WriteOpenedTarget(from, sourceInfo, to, step ? &bytes : nullptr, watch);
  if (outcome.ok()) return outcome;
  // Part of a song would play as if it were whole, and takes room the next files may need.
  to = Descriptor(-1);
  outcome.targetLeft = folder.Remove(name) != 0;
  outcome.folderFull = outcome.error == ENOSPC && HadRoomForTheFile(folder, sourceInfo);
  return outcome;
}

WriteOutcome ReadSource(const std::string& source, std::vector<unsigned char>& bytes) {
  Descriptor from(-1);
  struct stat info {};
  if (WriteOutcome opened = OpenSource(source, from, info); !opened.ok()) return opened;
  return ReadAll(from.get(), info, bytes);
}

}  // namespace tunelot
