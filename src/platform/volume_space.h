#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tunelot {

// The file systems whose own way of counting space the program knows.
enum class FileSystemKind { Other, Fat12, Fat16, Fat32, ExFat };

// Bytes of a volume; -1 when the volume could not be queried.
struct VolumeSpace {
  std::int64_t free = -1;
  std::int64_t total = -1;
  // Every file takes whole units of this size: a cluster on FAT and exFAT.
  std::uint64_t clusterSize = 1;
  FileSystemKind fileSystem = FileSystemKind::Other;
  // The output folder is the volume's top folder, which on FAT12 and FAT16 has a fixed size.
  bool isVolumeRoot = false;
};

// Where the free and total space of the output path's volume come from; a seam so tests can
// give chosen values.
class SpaceQuery {
 public:
  virtual ~SpaceQuery() = default;
  virtual VolumeSpace Query(const std::string& outputPath) = 0;
};

// Asks the system about the volume holding the output path, or its nearest existing parent
// folder while the path is still being typed; a blank path asks about the current folder.
// Free counts only the bytes this user may still write.
class SystemSpaceQuery : public SpaceQuery {
 public:
  VolumeSpace Query(const std::string& outputPath) override;
};

// The path whose volume stands for the output path's: the path made absolute, or its nearest
// existing parent when steps of it do not exist yet; the current folder for a blank path.
// Empty when the system refuses to look, for a name too long for instance.
std::optional<std::string> VolumeProbePath(const std::string& outputPath);

// FAT12, FAT16 or FAT32 by the number of data clusters, the rule that defines the three.
FileSystemKind FatKindOfClusterCount(std::uint64_t clusters);

// The kind of a FUSE mount by its type in /proc/self/mountinfo ("fuse.fusefat",
// "fuseblk.exfat"): FAT drivers give FAT32, since a FUSE driver tells no cluster count to
// tell FAT12 and FAT16 apart and today's sticks are FAT32; exFAT drivers give exFAT.
FileSystemKind KindOfFuseMountType(std::string_view type);

// The type of the mount of device `major`:`minor` as one line of /proc/self/mountinfo
// gives it; nullopt when the line is not that mount's.
std::optional<std::string> MountTypeOfLine(std::string_view line, unsigned major, unsigned minor);

// The bytes of `blocks` blocks of `blockSize` bytes, capped at the largest int64.
std::int64_t BlocksToBytes(std::uint64_t blocks, std::uint64_t blockSize);

// Windows side: drives are named by number, 1 for A, 2 for B, ...; 0 is the current drive.

// The code of the first character that is not 0 to 32, as a capital for a to z, minus 64
// in 8-bit arithmetic; 0 for a blank path.
std::uint8_t DriveNumber(std::string_view path);

// "C:\" for 3; empty, the current drive, for 0.
std::string DriveRoot(std::uint8_t drive);

}  // namespace tunelot
