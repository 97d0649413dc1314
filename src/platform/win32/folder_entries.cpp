#include "platform/folder_entries.h"

#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// A link to a folder is an entry of its own, not the folder.
bool IsFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(attributes);
}

DiskEntry DescribeEntry(const FILE_ID_BOTH_DIR_INFO& item, DWORD volume) {
  DiskEntry entry;
  entry.name = win32::Narrow({item.FileName, item.FileNameLength / sizeof(wchar_t)});
  entry.isFolder = IsFolder(item.FileAttributes);
  const bool isFile =
      !(item.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(item.FileAttributes);
  if (isFile) entry.size = static_cast<std::uint64_t>(item.EndOfFile.QuadPart);
  entry.identity = {volume, static_cast<std::uint64_t>(item.FileId.QuadPart)};
  return entry;
}

bool IsDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

// A name holding a separator, a drive or stream colon or a NUL would reach past the folder.
bool IsPlainName(std::wstring_view name) {
  return !name.empty() && !IsDotEntry(name) &&
         name.find_first_of(std::wstring_view(L"\\/:\0", 4)) == std::wstring_view::npos;
}

// Opened without following a link and deleted through the same handle, so what is deleted
// is what was looked at: a folder put there meanwhile is never touched.
bool RemoveUnlessFolder(const std::wstring& folder, const std::string& name) {
  const std::optional<std::wstring> wide = win32::Wide(name);
  if (!wide || !IsPlainName(*wide)) return false;
  const std::wstring path = folder + (folder.back() == L'\\' ? L"" : L"\\") + *wide;
  win32::Handle file =
      win32::OpenExisting(path, DELETE | FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return false;
  if (IsFolder(info.dwFileAttributes)) return false;
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                  sizeof disposition)) {
    return false;
  }
  return file.Close();
}

}  // namespace

// Read from the open folder in batches, which give each entry's name, kind, size and file
// number at once, in the order of the folder's slots.
std::optional<std::vector<DiskEntry>> ReadDiskEntries(const std::string& folder,
                                                      std::string& error) {
  const std::optional<std::wstring> path = win32::ApiPath(folder);
  win32::Handle handle = path ? win32::OpenExisting(*path, FILE_LIST_DIRECTORY) : win32::Handle();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) {
    error = win32::ErrorText(path ? GetLastError() : ERROR_INVALID_NAME);
    return std::nullopt;
  }
  std::vector<DiskEntry> entries;
  const DWORD failure = win32::ForEachEntry(handle.get(), [&](const FILE_ID_BOTH_DIR_INFO& item) {
    entries.push_back(DescribeEntry(item, info.dwVolumeSerialNumber));
  });
  if (failure != ERROR_SUCCESS) {
    error = win32::ErrorText(failure);
    return std::nullopt;
  }
  return entries;
}

std::vector<std::string> RemoveFolderFiles(const std::string& folder,
                                           const std::vector<std::string>& names) {
  const std::optional<std::wstring> path = win32::ApiPath(folder);
  if (!path) return names;
  const std::wstring absolute = win32::LongPath(*path);
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (!RemoveUnlessFolder(absolute, name)) kept.push_back(name);
  }
  return kept;
}

}  // namespace tunelot
