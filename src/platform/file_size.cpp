#include "platform/file_size.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace tunelot {
namespace {

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
// A folder that may only be searched, not read, then leaves its files to whole paths.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

[[noreturn]] void ThrowOpenError(const std::string& path, const std::string& reason) {
  throw FileOpenError("Cannot open file \"" + AbsolutePath(path) + "\". " + reason);
}

void RequireRegularFile(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) ThrowOpenError(path, SystemErrorText(EISDIR));
  if (!S_ISREG(info.st_mode)) ThrowOpenError(path, "Not a regular file");
}

// The system would read the path only up to the NUL and size some other file.
void RequireNoNul(const std::string& path) {
  if (path.find('\0') != std::string::npos) ThrowOpenError(path, SystemErrorText(EINVAL));
}

// The size of the file that `fd`, the result of opening `path`, holds open; closes it.
std::int64_t SizeOfOpened(const std::string& path, int fd) {
  if (fd < 0) ThrowOpenError(path, SystemErrorText(errno));
  struct stat info {};
  const int statResult = fstat(fd, &info);
  const int statError = errno;
  close(fd);
  if (statResult != 0) ThrowOpenError(path, SystemErrorText(statError));
  RequireRegularFile(path, info);
  return static_cast<std::int64_t>(info.st_size);
}

// Names the system would read other than as one entry of the folder before them.
bool IsPlainName(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

std::int64_t FileSizeOf(const std::string& path) {
  RequireNoNul(path);
  return SizeOfOpened(path, open(path.c_str(), kOpenFlags));
}

FileSizeReader::~FileSizeReader() {
  if (folderFd_ >= 0) close(folderFd_);
}

std::int64_t FileSizeReader::SizeOf(const std::string& path) {
  RequireNoNul(path);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return FileSizeOf(path);
  const std::string_view name = std::string_view(path).substr(slash + 1);
  const std::string_view folder = slash == 0 ? "/" : std::string_view(path).substr(0, slash);
  // A folder that cannot be opened leaves the error to the whole path, whose own it is.
  if (!IsPlainName(name) || !EnterFolder(folder)) return FileSizeOf(path);
  return SizeOfOpened(path, openat(folderFd_, path.c_str() + slash + 1, kOpenFlags));
}

bool FileSizeReader::EnterFolder(std::string_view folder) {
  if (folderFd_ >= 0 && folder == folder_) return true;
  if (folderFd_ >= 0) close(folderFd_);
  folder_.assign(folder);
  folderFd_ = open(folder_.c_str(), kFolderFlags);
  return folderFd_ >= 0;
}

}  // namespace tunelot
