#include "platform/file_identity.h"

#include <sys/stat.h>

namespace tunelot {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  // The system would read the path only up to a NUL.
  if (path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace tunelot
