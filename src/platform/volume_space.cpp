#include "platform/volume_space.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace tunelot {
namespace {

bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (!IsControlOrSpace(c)) return false;
  }
  return true;
}

std::optional<std::filesystem::path> StartingPath(const std::string& outputPath) {
  std::error_code error;
  std::filesystem::path path = IsBlank(outputPath) ? std::filesystem::current_path(error)
                                                   : std::filesystem::absolute(outputPath, error);
  if (error) return std::nullopt;
  return path;
}

// Missing steps are what a path still being typed has; any other refusal is a real failure.
bool NamesNoFolderYet(int error) { return error == ENOENT || error == ENOTDIR; }

constexpr long kFatMagic = 0x4d44;
constexpr long kExFatMagic = 0x2011BAB0;
constexpr long kFuseMagic = 0x65735546;

FileSystemKind KindOfFuseMount(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return FileSystemKind::Other;
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    if (const auto type = MountTypeOfLine(line, major(info.st_dev), minor(info.st_dev))) {
      return KindOfFuseMountType(*type);
    }
  }
  return FileSystemKind::Other;
}

FileSystemKind KindOf(const std::string& path, const struct statvfs& info) {
  struct statfs kind {};
  if (statfs(path.c_str(), &kind) != 0) return FileSystemKind::Other;
  if (kind.f_type == kExFatMagic) return FileSystemKind::ExFat;
  // FUSE drivers for FAT and exFAT: the kind is in the mount's type.
  if (kind.f_type == kFuseMagic) return KindOfFuseMount(path);
  // On FAT the block count is the count of data clusters.
  if (kind.f_type == kFatMagic) return FatKindOfClusterCount(info.f_blocks);
  return FileSystemKind::Other;
}

// A mount point is a folder whose parent lies on another device, or "/" itself.
bool IsVolumeRoot(const std::string& folder) {
  struct stat self {};
  struct stat parent {};
  if (stat(folder.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
  if (stat((std::filesystem::path(folder) / "..").c_str(), &parent) != 0) return false;
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool ProbesTheFolderItself(const std::string& outputPath, const std::string& probe) {
  std::error_code error;
  return !IsBlank(outputPath) && std::filesystem::absolute(outputPath, error).string() == probe;
}

}  // namespace

std::optional<std::string> VolumeProbePath(const std::string& outputPath) {
  const std::optional<std::filesystem::path> start = StartingPath(outputPath);
  if (!start) return std::nullopt;
  std::filesystem::path path = *start;
  while (true) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return path.string();
    const int error = errno;
    std::filesystem::path parent = path.parent_path();
    if (!NamesNoFolderYet(error) || parent.empty() || parent == path) return std::nullopt;
    path = std::move(parent);
  }
}

VolumeSpace SystemSpaceQuery::Query(const std::string& outputPath) {
  const std::optional<std::string> probe = VolumeProbePath(outputPath);
  struct statvfs info {};
  if (!probe || statvfs(probe->c_str(), &info) != 0) return {};
  VolumeSpace space;
  space.free = BlocksToBytes(info.f_bavail, info.f_frsize);
  space.total = BlocksToBytes(info.f_blocks, info.f_frsize);
  space.clusterSize = info.f_bsize == 0 ? 1 : info.f_bsize;
  space.fileSystem = KindOf(*probe, info);
  space.isVolumeRoot = ProbesTheFolderItself(outputPath, *probe) && IsVolumeRoot(*probe);
  return space;
}

}  // namespace tunelot
