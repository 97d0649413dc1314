#include "songs/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tunelot {
namespace {

std::optional<FileStamp> StampOfInfo(int result, const struct stat& info) {
  if (result != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{
      static_cast<std::int64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat info {};
  const int result = stat(path.c_str(), &info);
  return StampOfInfo(result, info);
}

std::optional<FileStamp> FileStampReader::StampOf(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  const auto place = lastFolder_.PlaceOf(path);
  if (!place) return tunelot::StampOf(path);
  struct stat info {};
  const int result = fstatat(place->folderFd, place->name, &info, 0);
  return StampOfInfo(result, info);
}

}  // namespace tunelot
