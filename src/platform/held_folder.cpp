#include "platform/held_folder.h"

#include <cerrno>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/dir_handle.h"

namespace tunelot {
namespace {

FileIdentity IdentityOfInfo(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

FolderItem::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FolderItem::Kind::File;
  if (S_ISDIR(mode)) return FolderItem::Kind::Folder;
  if (S_ISLNK(mode)) return FolderItem::Kind::Link;
  return FolderItem::Kind::Other;
}

FolderItem DescribeEntry(int folderFd, const char* name) {
  FolderItem item{name, FolderItem::Kind::Other, 0, {}};
  struct stat info {};
  if (fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    item.kind = KindOf(info.st_mode);
    if (S_ISREG(info.st_mode)) item.size = static_cast<std::uint64_t>(info.st_size);
    item.identity = IdentityOfInfo(info);
  }
  return item;
}

}  // namespace

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) close(fd_);
}

std::optional<FileIdentity> OpenedFile::Identity() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return std::nullopt;
  return IdentityOfInfo(info);
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && !IsDotEntry(name.c_str()) &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::optional<HeldFolder> HeldFolder::Open(const std::string& path, FinalLink finalLink,
                                           int& error) {
  if (path.find('\0') != std::string::npos) {
    error = ENOENT;
    return std::nullopt;
  }
  const int flags =
      O_RDONLY | O_DIRECTORY | O_CLOEXEC | (finalLink == FinalLink::Refuse ? O_NOFOLLOW : 0);
  const int fd = open(path.c_str(), flags);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    error = errno;
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  return HeldFolder(fd, IdentityOfInfo(info));
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), identity_(other.identity_) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    identity_ = other.identity_;
  }
  return *this;
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) close(fd_);
}

bool HeldFolder::IsAt(const std::string& path) const {
  struct stat info {};
  return path.find('\0') == std::string::npos && stat(path.c_str(), &info) == 0 &&
         IdentityOfInfo(info) == identity_;
}

std::optional<std::vector<FolderItem>> HeldFolder::Entries(int& error) const {
  // A handle of its own, read from the start: the held one keeps no reading position.
  const int listing = openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) {
    error = errno;
    return std::nullopt;
  }
  DirHandle dir(fdopendir(listing));
  if (!dir) {
    error = errno;
    close(listing);
    return std::nullopt;
  }
  std::vector<FolderItem> entries;
  for (;;) {
    errno = 0;
    const dirent* item = readdir(dir.get());
    if (item == nullptr) break;
    if (!IsDotEntry(item->d_name)) entries.push_back(DescribeEntry(fd_, item->d_name));
  }
  if (errno != 0) {
    error = errno;
    return std::nullopt;
  }
  return entries;
}

HeldFolder::Removal HeldFolder::RemoveIfUnchanged(const FolderItem& listed, int& error) const {
  if (!IsPlainName(listed.name)) return Removal::Changed;
  struct stat info {};
  if (fstatat(fd_, listed.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return errno == ENOENT ? Removal::Changed : Removal::Failed;
  }
  // Another kind of entry is another entry, even if the system gave it the inode that the
  // listed one had.
  if (S_ISDIR(info.st_mode) || KindOf(info.st_mode) != listed.kind ||
      IdentityOfInfo(info) != listed.identity) {
    return Removal::Changed;
  }
  // Without AT_REMOVEDIR unlinkat never removes a folder, even one put there meanwhile.
  if (unlinkat(fd_, listed.name.c_str(), 0) != 0) {
    error = errno;
    return Removal::Failed;
  }
  return Removal::Removed;
}

int HeldFolder::Remove(const std::string& name) const {
  if (!IsPlainName(name)) return ENOENT;
  return unlinkat(fd_, name.c_str(), 0) == 0 ? 0 : errno;
}

std::optional<OpenedFile> HeldFolder::OpenFile(const std::string& name, int& error) const {
  if (!IsPlainName(name)) {
    error = ENOENT;
    return std::nullopt;
  }
  const int fd =
      openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  return OpenedFile(fd);
}

int HeldFolder::Flush() const {
  while (fsync(fd_) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int HeldFolder::SetModifiedTime(const std::string& name, std::int64_t seconds) const {
  if (!IsPlainName(name)) return ENOENT;
  const timespec time{static_cast<time_t>(seconds), 0};
  // The access time too: FUSE's FAT driver ignores a change of the modification time alone.
  const timespec times[2] = {time, time};
  return utimensat(fd_, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

std::optional<std::uint64_t> HeldFolder::FreeBytes() const {
  struct statvfs info {};
  if (fstatvfs(fd_, &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace tunelot
