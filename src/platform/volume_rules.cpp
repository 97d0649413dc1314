#include "platform/volume_space.h"

#include <limits>
#include <sstream>
#include <string>

// The rules of volume_space.h that hold on every system.

namespace tunelot {
namespace {

bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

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

}  // namespace tunelot
