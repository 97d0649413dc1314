#include "platform/folder_entries.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace tunelot {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

DiskEntry DescribeEntry(int folderFd, const char* name) {
  DiskEntry entry{name, false, 0, {}};
  struct stat info {};
  if (fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    entry.isFolder = S_ISDIR(info.st_mode);
    if (S_ISREG(info.st_mode)) entry.size = static_cast<std::uint64_t>(info.st_size);
    entry.identity = {static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
  }
  return entry;
}

// A name holding a separator or a NUL would reach past the folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && !IsDotEntry(name.c_str()) &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool RemoveUnlessFolder(int folderFd, const std::string& name) {
  if (!IsPlainName(name)) return false;
  struct stat info {};
  if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(info.st_mode)) return false;
  // Without AT_REMOVEDIR unlinkat never removes a folder, even one put there meanwhile.
  return unlinkat(folderFd, name.c_str(), 0) == 0;
}

}  // namespace

std::optional<std::vector<DiskEntry>> ReadDiskEntries(const std::string& folder,
                                                      std::string& error) {
  if (folder.find('\0') != std::string::npos) {
    error = SystemErrorText(ENOENT);
    return std::nullopt;
  }
  DirHandle dir(opendir(folder.c_str()));
  if (!dir) {
    error = SystemErrorText(errno);
    return std::nullopt;
  }
  std::vector<DiskEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* item = readdir(dir.get());
    if (item == nullptr) break;
    if (!IsDotEntry(item->d_name)) entries.push_back(DescribeEntry(dirfd(dir.get()), item->d_name));
  }
  if (errno != 0) {
    error = SystemErrorText(errno);
    return std::nullopt;
  }
  return entries;
}

std::vector<std::string> RemoveFolderFiles(const std::string& folder,
                                           const std::vector<std::string>& names) {
  const int folderFd = folder.find('\0') == std::string::npos
                           ? open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : -1;
  if (folderFd < 0) return names;
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (!RemoveUnlessFolder(folderFd, name)) kept.push_back(name);
  }
  close(folderFd);
  return kept;
}

}  // namespace tunelot
