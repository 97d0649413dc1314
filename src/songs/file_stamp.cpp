#include "songs/file_stamp.h"

#include <sys/stat.h>

namespace tunelot {

std::optional<FileStamp> StampOf(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{
      static_cast<std::int64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace tunelot
