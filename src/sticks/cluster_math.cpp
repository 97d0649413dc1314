#include "sticks/cluster_math.h"

#include <limits>
#include <string_view>

namespace tunelot {
namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kEntryBytes = 32;

// Characters as the file system stores them, in UTF-16 units; a byte that is not valid
// UTF-8 counts as one.
std::uint64_t Utf16Length(std::string_view name) {
  std::uint64_t units = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    }
    bool whole = i + length <= name.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
    }
    if (!whole) length = 1;
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return units;
}

bool IsShortNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool IsShortNamePart(std::string_view part, std::size_t longest) {
  if (part.size() > longest) return false;
  for (char c : part) {
    if (!IsShortNameCharacter(c)) return false;
  }
  return true;
}

// A name in capitals that fits 8.3 needs no long name entries.
bool IsShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return !name.empty() && IsShortNamePart(name, 8);
  return dot > 0 && IsShortNamePart(name.substr(0, dot), 8) &&
         IsShortNamePart(name.substr(dot + 1), 3);
}

std::uint64_t Pieces(std::uint64_t units, std::uint64_t perPiece) {
  return (units + perPiece - 1) / perPiece;
}

}  // namespace

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > kLargest - b ? kLargest : a + b;
}

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > kLargest / a) return kLargest;
  return a * b;
}

std::uint64_t ClusterRoundedSize(std::uint64_t size, std::uint64_t clusterSize) {
  if (clusterSize <= 1) return size;
  const std::uint64_t clusters = size / clusterSize + (size % clusterSize != 0 ? 1 : 0);
  return SaturatingMultiply(clusters, clusterSize);
}

bool IsFat(FileSystemKind kind) {
  return kind == FileSystemKind::Fat12 || kind == FileSystemKind::Fat16 ||
         kind == FileSystemKind::Fat32;
}

std::uint64_t DirectorySlots(std::string_view name, FileSystemKind kind) {
  if (IsFat(kind)) return IsShortName(name) ? 1 : 1 + Pieces(Utf16Length(name), 13);
  if (kind == FileSystemKind::ExFat) return 2 + Pieces(Utf16Length(name), 15);
  return 0;
}

std::uint64_t DirectoryBytes(std::uint64_t slots, std::uint64_t clusterSize) {
  return ClusterRoundedSize(SaturatingMultiply(slots, kEntryBytes), clusterSize);
}

}  // namespace tunelot
