#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tunelot {

// The folder of the last file looked at, held open, so that the next file of the same
// folder, as a sorted list gives them, is reached by its name alone: the system then walks
// one name instead of the whole path. POSIX only.
class LastFolder {
 public:
  LastFolder() = default;
  ~LastFolder();
  LastFolder(const LastFolder&) = delete;
  LastFolder& operator=(const LastFolder&) = delete;

  // Where `path` leads: its folder, held open, and its name there.
  struct Place {
    int folderFd;
    const char* name;
  };
  // Nothing where the path is better left to the system whole: it has no folder part, its
  // last part is no plain name (empty, "." or ".."), or its folder cannot be opened, whose
  // error is then the whole path's own.
  std::optional<Place> PlaceOf(const std::string& path);

 private:
  bool Enter(std::string_view folder);

  std::string folder_;
  int folderFd_ = -1;
};

}  // namespace tunelot
