#include "platform/folder_listing.h"

#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

enum class EntryKind { Folder, File, Other };

bool IsDotOrDotDot(std::wstring_view name) { return name == L"." || name == L".."; }

// A name that leads exactly one level down: a separator, a drive or stream colon, a NUL,
// or "." and "..", would lead somewhere else.
bool IsOneLevel(std::wstring_view name) {
  return !name.empty() && !IsDotOrDotDot(name) &&
         name.find_first_of(std::wstring_view(L"\\/:\0", 4)) == std::wstring_view::npos;
}

std::wstring Below(const std::wstring& folder, std::wstring_view name) {
  std::wstring path = folder;
  if (path.back() != L'\\') path += L'\\';
  path += name;
  return path;
}

// What a link or other reparse point leads to, opened as a program would open it. One
// that leads nowhere (a missing target, a loop) names no file.
EntryKind KindOfTarget(const std::wstring& path) {
  const win32::Handle target = win32::OpenExisting(path, 0);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!target.valid() || !GetFileInformationByHandle(target.get(), &info)) {
    return EntryKind::Other;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  return GetFileType(target.get()) == FILE_TYPE_DISK ? EntryKind::File : EntryKind::Other;
}

EntryKind KindOf(const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return KindOfTarget(Below(folder, entry.cFileName));
  }
  return entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::Folder : EntryKind::File;
}

}  // namespace

std::optional<OpenFolder> OpenFolder::Open(const std::string& path) {
  const std::optional<std::wstring> wide = win32::ApiPath(path);
  if (!wide) return std::nullopt;
  return FromPath(win32::LongPath(*wide));
}

std::optional<OpenFolder> OpenFolder::OpenChild(const std::string& name) const {
  const std::optional<std::wstring> wide = win32::Wide(name);
  if (!wide || !IsOneLevel(*wide)) return std::nullopt;
  return FromPath(Below(path_, *wide));
}

std::optional<OpenFolder> OpenFolder::OpenBelow(const std::vector<std::string>& names) const {
  std::wstring path = path_;
  for (const std::string& name : names) {
    const std::optional<std::wstring> wide = win32::Wide(name);
    if (!wide || !IsOneLevel(*wide)) return std::nullopt;
    path = Below(path, *wide);
  }
  return FromPath(std::move(path));
}

// The folder's identity is taken when it opens, as an open descriptor would keep it.
std::optional<OpenFolder> OpenFolder::FromPath(std::wstring path) {
  const win32::Handle folder = win32::OpenExisting(path, FILE_LIST_DIRECTORY);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!folder.valid() || !GetFileInformationByHandle(folder.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  const FolderId id{info.dwVolumeSerialNumber,
                    (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return OpenFolder(std::move(path), id);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept = default;
OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept = default;
OpenFolder::~OpenFolder() = default;

std::vector<FolderEntry> OpenFolder::ReadEntries() const {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(Below(path_, L"*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    if (IsDotOrDotDot(entry.cFileName)) continue;
    const EntryKind kind = KindOf(path_, entry);
    if (kind != EntryKind::Other) {
      entries.push_back({win32::Narrow(entry.cFileName), kind == EntryKind::Folder});
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return entries;
}

}  // namespace tunelot
