#include "songs/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelot {
namespace {

#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

std::optional<FileStamp> StampOfInfo(int result, const struct stat& info) {
  if (result != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{
      static_cast<std::int64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool IsPlainName(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat info {};
  const int result = stat(path.c_str(), &info);
  return StampOfInfo(result, info);
}

FileStampReader::~FileStampReader() {
  if (folderFd_ >= 0) close(folderFd_);
}

std::optional<FileStamp> FileStampReader::StampOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || path.find('\0') != std::string::npos) {
    return tunelot::StampOf(path);
  }
  const std::string_view name = std::string_view(path).substr(slash + 1);
  const std::string_view folder = slash == 0 ? "/" : std::string_view(path).substr(0, slash);
  if (!IsPlainName(name) || !EnterFolder(folder)) return tunelot::StampOf(path);
  struct stat info {};
  const int result = fstatat(folderFd_, path.c_str() + slash + 1, &info, 0);
  return StampOfInfo(result, info);
}

bool FileStampReader::EnterFolder(std::string_view folder) {
  if (folderFd_ >= 0 && folder == folder_) return true;
  if (folderFd_ >= 0) close(folderFd_);
  folder_.assign(folder);
  folderFd_ = open(folder_.c_str(), kFolderFlags);
  return folderFd_ >= 0;
}

}  // namespace tunelot
