#pragma once

// Where the platform layer meets the Win32 API: paths and texts in wide characters, error
// texts, handles.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tunelot::win32 {

// The wide form of UTF-8 text; nullopt for bytes that are no UTF-8 (see wide_text.h).
std::optional<std::wstring> Wide(std::string_view text);

// Wide text as UTF-8.
std::string Narrow(std::wstring_view text);

// `path` as the wide API takes it; nullopt when it names no file: a NUL inside, which would
// end the path early, or bytes that are no UTF-8. A path too long for the plain form is
// made absolute with the "\\?\" prefix, which lifts the limit of MAX_PATH characters.
std::optional<std::wstring> ApiPath(const std::string& path);

// A wide path as the API takes it: one too long for the plain form made absolute with the
// "\\?\" prefix.
std::wstring ApiForm(std::wstring path);

// The absolute form of a wide path with the "\\?\" prefix, for paths that grow below it.
std::wstring LongPath(const std::wstring& path);

// The absolute form of a wide path, "." and ".." steps and "/" resolved; the path itself
// when the system does not say.
std::wstring FullPath(const std::wstring& path);

// The system's text for a Win32 error code, without trailing blanks, line breaks and full
// stops.
std::string ErrorText(DWORD code);

// The C library's error number for a Win32 error code, as the program's failure reasons
// tell them apart: a missing file or folder ENOENT, a refused access EACCES, a full volume
// ENOSPC, a bad name EINVAL, a name too long ENAMETOOLONG, a file too large for the file
// system EFBIG, write protection EROFS, a device that is gone or failing EIO or ENODEV, a
// link (reparse point) ELOOP; anything else EIO.
int ErrnoOf(DWORD code);

// A handle closed on the way out; Close() is the checked close of the success path.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept;
  ~Handle();

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  bool Close();
  // Hands the handle over to the caller, who closes it.
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// The file or folder at `path` opened with `access`, sharing it with every other reader and
// writer; `flags` add to FILE_FLAG_BACKUP_SEMANTICS, which lets folders open as well.
Handle OpenExisting(const std::wstring& path, DWORD access, DWORD flags = 0);

// Passes each entry of the open folder `folder` (opened with FILE_LIST_DIRECTORY) to `take`
// in the order of the folder's slots, from the first, without "." and "..": ERROR_SUCCESS,
// or the system's error code.
DWORD ForEachEntry(HANDLE folder, const std::function<void(const FILE_ID_BOTH_DIR_INFO&)>& take);

// The file's index on its volume, which with the volume's serial number names the file.
inline std::uint64_t FileIndex(const BY_HANDLE_FILE_INFORMATION& info) {
  return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

}  // namespace tunelot::win32
