#include "platform/win32/system_api.h"

#include <cerrno>
#include <vector>

#include "platform/wide_text.h"

namespace tunelot::win32 {
namespace {

// Folders take a name of up to 12 characters below this, so a longer path may be too long
// for a file inside it.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 12;

bool StartsWith(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

std::optional<std::wstring> Wide(std::string_view text) {
  const std::optional<std::u16string> units = Utf16FromUtf8(text);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

std::string Narrow(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

std::optional<std::wstring> ApiPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return std::nullopt;
  return ApiForm(std::move(*wide));
}

std::wstring ApiForm(std::wstring path) {
  return path.size() >= kPlainPathLimit ? LongPath(path) : path;
}

std::wstring LongPath(const std::wstring& path) {
  const std::wstring full = FullPath(path);
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring FullPath(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return path;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length);
  }
}

std::string ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string narrow = length == 0 ? "Error " + std::to_string(code) : Narrow({text, length});
  LocalFree(text);
  while (!narrow.empty() && (narrow.back() == ' ' || narrow.back() == '.' ||
                             narrow.back() == '\n' || narrow.back() == '\r')) {
    narrow.pop_back();
  }
  return narrow;
}

int ErrnoOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_UNICODE_TRANSLATION:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_UNRECOGNIZED_VOLUME:
      return ENODEV;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

DWORD ForEachEntry(HANDLE folder, const std::function<void(const FILE_ID_BOTH_DIR_INFO&)>& take) {
  constexpr std::size_t kBatchBytes = 64 * 1024;
  std::vector<std::uint64_t> buffer(kBatchBytes / sizeof(std::uint64_t));
  for (bool first = true;; first = false) {
    const FILE_INFO_BY_HANDLE_CLASS kind =
        first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
    if (!GetFileInformationByHandleEx(folder, kind, buffer.data(), kBatchBytes)) {
      const DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto& item = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
      const std::wstring_view name(item.FileName, item.FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") take(item);
      if (item.NextEntryOffset == 0) break;
      bytes += item.NextEntryOffset;
    }
  }
}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    if (valid()) CloseHandle(handle_);
    handle_ = other.handle_;
    other.handle_ = INVALID_HANDLE_VALUE;
  }
  return *this;
}

Handle::~Handle() {
  if (valid()) CloseHandle(handle_);
}

bool Handle::Close() {
  const HANDLE handle = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  return CloseHandle(handle) != 0;
}

Handle OpenExisting(const std::wstring& path, DWORD access, DWORD flags) {
  return Handle(CreateFileW(path.c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

}  // namespace tunelot::win32
