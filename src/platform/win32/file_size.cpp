#include "platform/file_size.h"

#include "platform/errors.h"
#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

[[noreturn]] void ThrowOpenError(const std::string& path, const std::string& reason) {
  throw FileOpenError("Cannot open file \"" + AbsolutePath(path) + "\". " + reason);
}

DWORD UnusablePathError(const std::string& path) {
  return path.find('\0') != std::string::npos ? ERROR_INVALID_NAME : ERROR_NO_UNICODE_TRANSLATION;
}

}  // namespace

// Opened for reading, as a copy would open it, while other programs may go on reading,
// writing, renaming or deleting it. Folders open too, to be told apart from missing files;
// a device or pipe (a "NUL.mp3" or "COM1.mp3" in older Windows, a "\\.\pipe\" name) is no
// file on a disk and is refused without being read.
std::int64_t FileSizeOf(const std::string& path) {
  const std::optional<std::wstring> wide = win32::ApiPath(path);
  if (!wide) ThrowOpenError(path, win32::ErrorText(UnusablePathError(path)));
  const win32::Handle file = win32::OpenExisting(*wide, GENERIC_READ);
  if (!file.valid()) ThrowOpenError(path, win32::ErrorText(GetLastError()));
  if (GetFileType(file.get()) != FILE_TYPE_DISK) ThrowOpenError(path, "Not a regular file");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) {
    ThrowOpenError(path, win32::ErrorText(GetLastError()));
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ThrowOpenError(path, "Is a folder");
  return static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
}

std::int64_t FileSizeReader::SizeOf(const std::string& path) { return FileSizeOf(path); }

}  // namespace tunelot
