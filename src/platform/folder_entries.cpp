#include "platform/folder_entries.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dir_handle.h"
#include "platform/errors.h"

namespace tunelot {
namespace {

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

}  // namespace tunelot
