#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/last_folder.h"

namespace tunelot {

// What tells a song file apart from itself as it was: its size and the time of its last
// change. A file written again gets a new time (and mostly a new size).
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // since the epoch

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file `path` leads to, links followed; nothing for anything else
// or where the system refuses to look.
std::optional<FileStamp> StampOf(const std::string& path);

// Reads the stamps of many files as StampOf does. It keeps the folder of the last file
// open, so that the next file of the same folder, as a sorted list gives them, is looked
// up by its name alone: the system then walks one name instead of the whole path.
class FileStampReader {
 public:
  std::optional<FileStamp> StampOf(const std::string& path);

 private:
  LastFolder lastFolder_;
};

}  // namespace tunelot
