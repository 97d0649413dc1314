#pragma once

#include <dirent.h>

#include <memory>

namespace tunelot {

// An open folder listing of the system's, closed as it goes out of scope. POSIX only.
struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// "." and "..", which every listing holds and no caller wants.
inline bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace tunelot
