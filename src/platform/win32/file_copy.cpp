#include "platform/file_copy.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include <fcntl.h>
#include <io.h>

#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

constexpr DWORD kBufferSize = DWORD{1} << 20;

// 100-nanosecond steps between 1601, where FILETIME counts from, and 1970.
constexpr std::int64_t kFileTimeOf1970 = 116444736000000000;

bool IsRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

// Shared with every other reader and writer, as the size reading opens it. A folder, a
// device or a pipe is refused.
win32::Handle OpenSource(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  win32::Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.valid() && !IsRegularFile(file.get(), info)) return win32::Handle();
  return file;
}

// Opened, not emptied: the old content is written over and cut at the copy's end, so it
// goes only once the target is known not to be the source itself. A link at the target name
// is opened as itself and refused, and so is a file with further hard links, whose content
// other names share. Open for reading as well, so the copy can be read back, and for
// deleting, so a failed copy removes exactly the file it wrote.
win32::Handle OpenTarget(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION& source) {
  win32::Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || !IsRegularFile(file.get(), info) || IsSameFile(info, source) ||
      info.nNumberOfLinks > 1) {
    return win32::Handle();
  }
  return file;
}

bool WriteAll(HANDLE file, const char* data, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool CopyContent(HANDLE from, HANDLE to, std::uint64_t& copied, CopyWatch* watch) {
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer) return false;
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(from, buffer.get(), kBufferSize, &count, nullptr)) return false;
    if (count == 0) return true;
    if (!WriteAll(to, buffer.get(), count)) return false;
    if (watch != nullptr) watch->Wrote(buffer.get(), count);
    copied += count;
  }
}

// Cuts what is left of an older, longer file.
bool CutOldTail(HANDLE file, std::uint64_t copied) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  return static_cast<std::uint64_t>(size.QuadPart) <= copied || SetEndOfFile(file);
}

// The watch reads through a C runtime descriptor of its own, on a second handle.
bool ConfirmedBy(CopyWatch& watch, HANDLE target) {
  HANDLE second = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), target, GetCurrentProcess(), &second, GENERIC_READ,
                       FALSE, 0)) {
    return false;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(second), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(second);
    return false;
  }
  const bool confirmed = watch.Confirm(fd);
  _close(fd);
  return confirmed;
}

// False leaves the target partly written.
bool WriteTarget(HANDLE from, HANDLE to, const BY_HANDLE_FILE_INFORMATION& source,
                 CopyWatch* watch) {
  std::uint64_t copied = 0;
  if (!CopyContent(from, to, copied, watch)) return false;
  // A source cut short while it was read is no longer the song that was listed.
  if (copied < SizeOf(source)) return false;
  if (!CutOldTail(to, copied)) return false;
  if (!SetFileTime(to, nullptr, &source.ftLastAccessTime, &source.ftLastWriteTime)) return false;
  if (!FlushFileBuffers(to)) return false;
  return watch == nullptr || ConfirmedBy(*watch, to);
}

// Part of a song would play as if it were whole, and takes room the next files may need.
void DeleteThrough(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

bool SystemFileCopier::CopyAndFlush(const std::string& source, const std::string& target) {
  return CopyWatched(source, target, nullptr);
}

bool SystemFileCopier::CopyWatched(const std::string& source, const std::string& target,
                                   CopyWatch* watch) {
  const std::optional<std::wstring> sourcePath = win32::ApiPath(source);
  const std::optional<std::wstring> targetPath = win32::ApiPath(target);
  if (!sourcePath || !targetPath) return false;
  BY_HANDLE_FILE_INFORMATION sourceInfo{};
  const win32::Handle from = OpenSource(*sourcePath, sourceInfo);
  if (!from.valid()) return false;
  win32::Handle to = OpenTarget(*targetPath, sourceInfo);
  if (!to.valid()) return false;
  if (WriteTarget(from.get(), to.get(), sourceInfo, watch)) return to.Close();
  DeleteThrough(to.get());
  return false;
}

// Each file's flush has written its own directory entry as well; a file system that cannot
// flush a folder (the answer is "invalid function") has nothing more to write.
bool SystemFileCopier::FlushFolder(const std::string& folder) {
  const std::optional<std::wstring> path = win32::ApiPath(folder);
  if (!path) return false;
  win32::Handle handle = win32::OpenExisting(*path, GENERIC_READ | GENERIC_WRITE);
  if (!handle.valid()) return false;
  if (!FlushFileBuffers(handle.get()) && GetLastError() != ERROR_INVALID_FUNCTION) return false;
  return handle.Close();
}

std::optional<FileIdentity> SystemFileCopier::FolderIdentity(const std::string& folder) {
  return IdentityOf(folder);
}

// Not following a link: a target the job wrote is a regular file; a link put there since
// must not carry the time elsewhere. The access time goes with it.
bool SystemFileCopier::SetModifiedTime(const std::string& target, std::int64_t seconds) {
  const std::optional<std::wstring> path = win32::ApiPath(target);
  constexpr std::int64_t kStepsPerSecond = 10000000;
  if (!path || seconds < -kFileTimeOf1970 / kStepsPerSecond ||
      seconds > (INT64_MAX - kFileTimeOf1970) / kStepsPerSecond) {
    return false;
  }
  const auto steps = static_cast<std::uint64_t>(seconds * kStepsPerSecond + kFileTimeOf1970);
  const FILETIME time{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
  const win32::Handle file =
      win32::OpenExisting(*path, FILE_WRITE_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
  return file.valid() && SetFileTime(file.get(), nullptr, &time, &time);
}

}  // namespace tunelot
