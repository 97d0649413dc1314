#include "platform/volume_space.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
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

FileSystemKind KindOfFuseMountType(std::string_view type) {
  const std::size_t dot = type.find('.');
  if (dot == std::string_view::npos) return FileSystemKind::Other;
  const std::string_view driver = type.substr(dot + 1);
  if (driver == "exfat" || driver == "exfat-fuse") return FileSystemKind::ExFat;
  if (driver == "fusefat" || driver == "vfat" || driver == "msdos" || driver == "fat") {
    return FileSystemKind::Fat32;
  }
  return FileSystemKind::Other;
}

// mountinfo: "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER".
std::optional<std::string> MountTypeOfLine(std::string_view line, unsigned major, unsigned minor) {
  std::istringstream fields{std::string(line)};
  std::string id, parent, device;
  if (!(fields >> id >> parent >> device)) return std::nullopt;
  if (device != std::to_string(major) + ":" + std::to_string(minor)) return std::nullopt;
  std::string field;
  while (fields >> field) {
    if (field == "-") break;
  }
  std::string type;
  if (field != "-" || !(fields >> type)) return std::nullopt;
  return type;
}

FileSystemKind FatKindOfClusterCount(std::uint64_t clusters) {
  if (clusters < 4085) return FileSystemKind::Fat12;
  if (clusters < 65525) return FileSystemKind::Fat16;
  return FileSystemKind::Fat32;
}

std::int64_t BlocksToBytes(std::uint64_t blocks, std::uint64_t blockSize) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (blockSize != 0 && blocks > static_cast<std::uint64_t>(kMax) / blockSize) return kMax;
  return static_cast<std::int64_t>(blocks * blockSize);
}

std::uint8_t DriveNumber(std::string_view path) {
  for (char c : path) {
    if (IsControlOrSpace(c)) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 64);
  }
  return 0;
}

std::string DriveRoot(std::uint8_t drive) {
  if (drive == 0) return {};
  return std::string(1, static_cast<char>(static_cast<std::uint8_t>(drive + 64))) + ":\\";
}

}  // namespace tunelot
