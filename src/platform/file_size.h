#pragma once

#include <cstdint>
#include <string>

#ifndef _WIN32
#include "platform/last_folder.h"
#endif

namespace tunelot {

// The size in bytes of the file at `path`, read from the open file without reading its
// content. Throws FileOpenError ("Cannot open file "<absolute path>". <reason>") when it
// cannot be opened, and for anything that is not a regular file: a folder, or a FIFO,
// socket or device that only looks like a song and must not be waited on, and for a path
// holding a NUL, which names no file.
std::int64_t FileSizeOf(const std::string& path);

// Reads the sizes of many files as FileSizeOf does, with the same results and errors, and
// opens each file once. On POSIX it keeps the folder of the last file open, so that the
// next file of the same folder, as a sorted list gives them, is opened by its name alone:
// the system then walks one name instead of the whole path. Win32 opens by whole paths only.
class FileSizeReader {
 public:
  std::int64_t SizeOf(const std::string& path);

#ifndef _WIN32
 private:
  LastFolder lastFolder_;
#endif
};

}  // namespace tunelot
