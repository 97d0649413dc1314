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

}  // namespace tunelot
