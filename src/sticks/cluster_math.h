#pragma once

#include <cstdint>
#include <string_view>

#include "platform/volume_space.h"

namespace tunelot {

// Sums that stop at the largest count instead of wrapping: sizes come from the file system,
// and a sparse file may claim exabytes.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b);
std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b);

// The bytes a file of `size` takes on a volume: whole clusters, none for an empty file.
std::uint64_t ClusterRoundedSize(std::uint64_t size, std::uint64_t clusterSize);

// The 32-byte directory entries a file name takes on FAT (a short name alone, or a long
// name's pieces of 13 characters and its short name) or on exFAT (two entries and pieces of
// 15 characters); other file systems are not counted.
std::uint64_t DirectorySlots(std::string_view name, FileSystemKind kind);

// The directory bytes, in whole clusters, that `slots` new entries can take.
std::uint64_t DirectoryBytes(std::uint64_t slots, std::uint64_t clusterSize);

// FAT keeps a file's size in 32 bits.
inline constexpr std::uint64_t kFatLargestFile = 0xFFFFFFFFull;

// The fixed entry count of a FAT12 or FAT16 volume's top folder, as formatted for sticks.
inline constexpr std::uint64_t kFatRootEntries = 512;

bool IsFat(FileSystemKind kind);

}  // namespace tunelot
