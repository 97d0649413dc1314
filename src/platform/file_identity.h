#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tunelot {

// Which file a path leads to: the same device and inode are the same file or folder.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
  auto operator<=>(const FileIdentity&) const = default;
};

// What `path` leads to now, following links; nullopt when it leads nowhere.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace tunelot
