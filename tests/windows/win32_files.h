#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/system_api.h"

namespace tunelot::testing {

// The names of a folder in the order FindFirstFileW gives them, without "." and "..".
inline std::vector<std::string> ListedNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  std::wstring pattern = win32::LongPath(*win32::Wide(folder));
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::Narrow(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

// Makes a folder by a path of any length; false when the system refuses.
inline bool MakeFolder(const std::string& path) {
  return CreateDirectoryW(win32::LongPath(*win32::Wide(path)).c_str(), nullptr) != 0;
}

// Writes a file by a path of any length; false when the system refuses.
inline bool MakeFile(const std::string& path, const std::string& content) {
  const win32::Handle file(CreateFileW(win32::LongPath(*win32::Wide(path)).c_str(), GENERIC_WRITE,
                                       0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file.valid() &&
         ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                     nullptr) &&
         written == content.size();
}

inline DWORD AttributesOf(const std::string& path) {
  return GetFileAttributesW(win32::LongPath(*win32::Wide(path)).c_str());
}

// The file's modification time as the system keeps it.
inline ULONGLONG ModifiedTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win32::LongPath(*win32::Wide(path)).c_str(), GetFileExInfoStandard,
                            &data)) {
    return 0;
  }
  return (ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

}  // namespace tunelot::testing
