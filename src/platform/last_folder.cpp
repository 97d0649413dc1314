#include "platform/last_folder.h"

#include <fcntl.h>
#include <unistd.h>

namespace tunelot {
namespace {

#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
// A folder that may only be searched, not read, then leaves its files to whole paths.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Names the system would read other than as one entry of the folder before them.
bool IsPlainName(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

LastFolder::~LastFolder() {
  if (folderFd_ >= 0) close(folderFd_);
}

std::optional<LastFolder::Place> LastFolder::PlaceOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string_view name = std::string_view(path).substr(slash + 1);
  const std::string_view folder = slash == 0 ? "/" : std::string_view(path).substr(0, slash);
  if (!IsPlainName(name) || !Enter(folder)) return std::nullopt;
  return Place{folderFd_, path.c_str() + slash + 1};
}

bool LastFolder::Enter(std::string_view folder) {
  if (folderFd_ >= 0 && folder == folder_) return true;
  if (folderFd_ >= 0) close(folderFd_);
  folder_.assign(folder);
  folderFd_ = open(folder_.c_str(), kFolderFlags);
  return folderFd_ >= 0;
}

}  // namespace tunelot
