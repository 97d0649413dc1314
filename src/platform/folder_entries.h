#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace tunelot {

// One entry of a folder as the file system keeps it. Links are entries of their own, never
// what they lead to.
struct DiskEntry {
  std::string name;
  bool isFolder = false;
  std::uint64_t size = 0;  // of a regular file; 0 for anything else
  FileIdentity identity;   // of the entry itself, a link's own

  bool operator==(const DiskEntry&) const = default;
};

// The folder's entries in the order the file system returns them, which on FAT is the
// order of their slots on the device: the order a car player plays. Without "." and "..".
// Nullopt when the folder cannot be read; `error` then holds the system's reason.
std::optional<std::vector<DiskEntry>> ReadDiskEntries(const std::string& folder,
                                                      std::string& error);

}  // namespace tunelot
