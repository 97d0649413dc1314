#pragma once

// Where the platform layer meets the Win32 API: paths and texts in wide characters, error
// texts, handles.

#include <windows.h>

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

 private:
  HANDLE handle_;
};

// The file or folder at `path` opened with `access`, sharing it with every other reader and
// writer; `flags` add to FILE_FLAG_BACKUP_SEMANTICS, which lets folders open as well.
Handle OpenExisting(const std::wstring& path, DWORD access, DWORD flags = 0);

}  // namespace tunelot::win32
