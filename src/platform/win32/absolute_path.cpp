#include "platform/errors.h"

#include "platform/win32/system_api.h"

namespace tunelot {

// The system's own resolution, against the current folder of the path's drive. A path the
// system cannot take stays as it is.
std::string AbsolutePath(const std::string& path) {
  if (path.find('\0') != std::string::npos) return path;
  const std::optional<std::wstring> wide = win32::Wide(path);
  return wide ? win32::Narrow(win32::FullPath(*wide)) : path;
}

}  // namespace tunelot
