#include "platform/held_folder.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

FolderItem::Kind KindOf(DWORD attributes) {
  if (IsLink(attributes)) return FolderItem::Kind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FolderItem::Kind::Folder;
  return FolderItem::Kind::File;
}

FolderItem DescribeEntry(const FILE_ID_BOTH_DIR_INFO& item, std::uint64_t volume) {
  FolderItem entry;
  entry.name = win32::Narrow({item.FileName, item.FileNameLength / sizeof(wchar_t)});
  entry.kind = KindOf(item.FileAttributes);
  if (entry.kind == FolderItem::Kind::File) {
    entry.size = static_cast<std::uint64_t>(item.EndOfFile.QuadPart);
  }
  entry.identity = {volume, static_cast<std::uint64_t>(item.FileId.QuadPart)};
  return entry;
}

FileIdentity IdentityOfInfo(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, win32::FileIndex(info)};
}

// The entry itself, a link included, never what a link leads to.
win32::Handle OpenEntry(const HeldFolder& folder, const std::string& name, DWORD access,
                        int& error) {
  if (!IsPlainName(name) || !win32::Wide(name)) {
    error = ENOENT;
    return win32::Handle();
  }
  win32::Handle entry(
      CreateFileW(folder.EntryPath(name).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!entry.valid()) {
    error = win32::ErrnoOf(GetLastError());
  } else if (!folder.Holds(entry.get())) {
    error = ENOENT;
    return win32::Handle();
  }
  return entry;
}

// Deleted through the handle that was looked at, so nothing put at the name meanwhile goes.
int DeleteOpened(win32::Handle& entry) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition,
                                  sizeof disposition)) {
    return win32::ErrnoOf(GetLastError());
  }
  return entry.Close() ? 0 : win32::ErrnoOf(GetLastError());
}

}  // namespace

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) _close(fd_);
}

std::optional<FileIdentity> OpenedFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info{};
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    return std::nullopt;
  }
  return IdentityOfInfo(info);
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// Held without FILE_SHARE_DELETE: while the program holds the folder, nobody can move or
// remove it, so its path keeps leading to it.
std::optional<HeldFolder> HeldFolder::Open(const std::string& path, FinalLink finalLink,
                                           int& error) {
  const std::optional<std::wstring> wide = win32::ApiPath(path);
  if (!wide) {
    error = ENOENT;
    return std::nullopt;
  }
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS |
                      (finalLink == FinalLink::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  win32::Handle folder(CreateFileW(wide->c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   flags, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!folder.valid() || !GetFileInformationByHandle(folder.get(), &info)) {
    error = win32::ErrnoOf(GetLastError());
    return std::nullopt;
  }
  if (IsLink(info.dwFileAttributes) && finalLink == FinalLink::Refuse) {
    error = ELOOP;
    return std::nullopt;
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = ENOTDIR;
    return std::nullopt;
  }
  return HeldFolder(folder.Release(), win32::LongPath(*wide), IdentityOfInfo(info));
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      identity_(other.identity_) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    identity_ = other.identity_;
  }
  return *this;
}

HeldFolder::~HeldFolder() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

std::wstring HeldFolder::EntryPath(const std::string& name) const {
  const std::wstring separator = path_.ends_with(L'\\') ? L"" : L"\\";
  return path_ + separator + win32::Wide(name).value_or(L"");
}

bool HeldFolder::Holds(void* handle) const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) || info.dwVolumeSerialNumber != identity_.device) {
    return false;
  }
  const win32::Handle folder = win32::OpenExisting(path_, 0);
  BY_HANDLE_FILE_INFORMATION folderInfo{};
  return folder.valid() && GetFileInformationByHandle(folder.get(), &folderInfo) &&
         IdentityOfInfo(folderInfo) == identity_;
}

bool HeldFolder::IsAt(const std::string& path) const { return IdentityOf(path) == identity_; }

std::optional<std::vector<FolderItem>> HeldFolder::Entries(int& error) const {
  std::vector<FolderItem> entries;
  const DWORD failure = win32::ForEachEntry(handle_, [&](const FILE_ID_BOTH_DIR_INFO& item) {
    entries.push_back(DescribeEntry(item, identity_.device));
  });
  if (failure != ERROR_SUCCESS) {
    error = win32::ErrnoOf(failure);
    return std::nullopt;
  }
  return entries;
}

HeldFolder::Removal HeldFolder::RemoveIfUnchanged(const FolderItem& listed, int& error) const {
  win32::Handle entry = OpenEntry(*this, listed.name, DELETE | FILE_READ_ATTRIBUTES, error);
  if (!entry.valid()) return error == ENOENT ? Removal::Changed : Removal::Failed;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(entry.get(), &info)) {
    error = win32::ErrnoOf(GetLastError());
    return Removal::Failed;
  }
  if (KindOf(info.dwFileAttributes) != listed.kind || listed.kind == FolderItem::Kind::Folder ||
      IdentityOfInfo(info) != listed.identity) {
    return Removal::Changed;
  }
  error = DeleteOpened(entry);
  return error == 0 ? Removal::Removed : Removal::Failed;
}

int HeldFolder::Remove(const std::string& name) const {
  int error = 0;
  win32::Handle entry = OpenEntry(*this, name, DELETE | FILE_READ_ATTRIBUTES, error);
  if (!entry.valid()) return error;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(entry.get(), &info)) return win32::ErrnoOf(GetLastError());
  if (KindOf(info.dwFileAttributes) == FolderItem::Kind::Folder) return EISDIR;
  return DeleteOpened(entry);
}

std::optional<OpenedFile> HeldFolder::OpenFile(const std::string& name, int& error) const {
  win32::Handle entry = OpenEntry(*this, name, GENERIC_READ, error);
  if (!entry.valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(entry.get(), &info)) {
    error = win32::ErrnoOf(GetLastError());
    return std::nullopt;
  }
  if (KindOf(info.dwFileAttributes) != FolderItem::Kind::File) {
    error = IsLink(info.dwFileAttributes) ? ELOOP : EISDIR;
    return std::nullopt;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(entry.get()), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error = EMFILE;
    return std::nullopt;
  }
  entry.Release();
  return OpenedFile(fd);
}

// A folder's entries reach the device with its files' flushes; a file system that cannot
// flush a folder of its own (ERROR_INVALID_FUNCTION) has nothing more to write.
int HeldFolder::Flush() const {
  const win32::Handle folder = win32::OpenExisting(path_, GENERIC_READ | GENERIC_WRITE);
  if (!folder.valid()) return win32::ErrnoOf(GetLastError());
  if (!Holds(folder.get())) return ENOENT;
  if (FlushFileBuffers(folder.get())) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_INVALID_FUNCTION ? 0 : win32::ErrnoOf(error);
}

// The access time too, as on other systems.
int HeldFolder::SetModifiedTime(const std::string& name, std::int64_t seconds) const {
  int error = 0;
  const win32::Handle entry = OpenEntry(*this, name, FILE_WRITE_ATTRIBUTES, error);
  if (!entry.valid()) return error;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const auto ticks = static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * 10000000;
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return SetFileTime(entry.get(), nullptr, &time, &time) ? 0 : win32::ErrnoOf(GetLastError());
}

std::optional<std::uint64_t> HeldFolder::FreeBytes() const {
  std::wstring folder = path_;
  if (!folder.ends_with(L'\\')) folder += L'\\';
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

}  // namespace tunelot
