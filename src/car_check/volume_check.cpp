#include "car_check/volume_check.h"

#include <algorithm>
#include <cctype>

namespace tunelot {
namespace {

// The way people write the names of the common file systems.
std::string DisplayName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "ntfs" || lower == "ntfs3") return "NTFS";
  if (lower == "exfat") return "exFAT";
  if (lower == "hfsplus") return "HFS+";
  return name;
}

}  // namespace

std::optional<std::string> VolumeProblem(FileSystemKind kind, const std::string& otherName,
                                         const CarProfile& profile) {
  if (!profile.fatOnly) return std::nullopt;
  const std::string tail = ": many car players read only FAT32.";
  switch (kind) {
    case FileSystemKind::Fat12:
    case FileSystemKind::Fat16:
    case FileSystemKind::Fat32:
      return std::nullopt;
    case FileSystemKind::ExFat:
      return "The stick is formatted exFAT" + tail;
    case FileSystemKind::Other:
      break;
  }
  if (otherName.empty()) return "The stick is not formatted FAT32" + tail;
  return "The stick is formatted " + DisplayName(otherName) + tail;
}

}  // namespace tunelot
