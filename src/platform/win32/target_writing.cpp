#include "platform/target_writing.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <memory>
#include <new>

#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

constexpr DWORD kBufferSize = DWORD{1} << 20;

struct SourceFile {
  win32::Handle handle;
  BY_HANDLE_FILE_INFORMATION info{};

  std::uint64_t Size() const {
    return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  }
};

WriteOutcome Failed(WriteStep step, int error) {
  WriteOutcome outcome;
  outcome.step = step;
  outcome.error = error;
  return outcome;
}

WriteOutcome FailedNow(WriteStep step) { return Failed(step, win32::ErrnoOf(GetLastError())); }

WriteOutcome Refused(WriteRefusal refusal) {
  WriteOutcome outcome;
  outcome.refusal = refusal;
  return outcome;
}

bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         win32::FileIndex(a) == win32::FileIndex(b);
}

// Shared with every reader and writer, as a player may hold the song open. Opened with
// FILE_FLAG_BACKUP_SEMANTICS so a folder opens too and is refused as no file; a device
// behind a name ("COM1") is no file on a disk.
WriteOutcome OpenSource(const std::string& path, SourceFile& source) {
  const std::optional<std::wstring> wide = win32::ApiPath(path);
  if (!wide) return Failed(WriteStep::Source, ENOENT);
  source.handle = win32::Handle(CreateFileW(
      wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source.handle.valid()) return FailedNow(WriteStep::Source);
  if (GetFileType(source.handle.get()) != FILE_TYPE_DISK) {
    return Refused(WriteRefusal::SourceNotAFile);
  }
  if (!GetFileInformationByHandle(source.handle.get(), &source.info)) {
    return FailedNow(WriteStep::Source);
  }
  if (source.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Refused(WriteRefusal::SourceNotAFile);
  }
  return {};
}

// Opened without truncating: the old content is written over and cut at the copy's end,
// so it goes only once the target is known not to be the source itself. A link (reparse
// point) at the name is opened as itself and refused, never followed; a file with further
// hard links is refused too, since writing it would change the file under its other
// names. Others may read it meanwhile, which the read-back needs; DELETE lets a failed
// copy remove exactly the file it wrote.
WriteOutcome OpenTarget(const HeldFolder& folder, const std::string& name, const SourceFile& source,
                        win32::Handle& to, bool& created) {
  if (!IsPlainName(name)) return Refused(WriteRefusal::BadName);
  const std::optional<std::wstring> wide = win32::Wide(name);
  if (!wide) return Failed(WriteStep::Target, EINVAL);
  const std::wstring path = folder.EntryPath(name);
  // Looked at before the open as well: not every system opens a link as itself.
  const DWORD standing = GetFileAttributesW(path.c_str());
  if (standing != INVALID_FILE_ATTRIBUTES && (standing & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return Failed(WriteStep::Target, ELOOP);
  }
  to = win32::Handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!to.valid()) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool isFolder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return isFolder ? Refused(WriteRefusal::TargetNotAFile)
                    : Failed(WriteStep::Target, win32::ErrnoOf(error));
  }
  created = GetLastError() != ERROR_ALREADY_EXISTS;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(to.get(), &info)) return FailedNow(WriteStep::Target);
  if (!folder.Holds(to.get())) return Failed(WriteStep::Target, ENOENT);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Failed(WriteStep::Target, ELOOP);
  if (GetFileType(to.get()) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Refused(WriteRefusal::TargetNotAFile);
  }
  if (IsSameFile(info, source.info)) return Refused(WriteRefusal::TargetIsSource);
  if (info.nNumberOfLinks > 1) return Refused(WriteRefusal::TargetShared);
  return {};
}

int WriteAll(HANDLE to, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, kBufferSize));
    DWORD written = 0;
    if (!WriteFile(to, data, piece, &written, nullptr)) return win32::ErrnoOf(GetLastError());
    if (written == 0) return EIO;
    data += written;
    size -= written;
  }
  return 0;
}

WriteOutcome CopyByReading(HANDLE from, HANDLE to, std::uint64_t& copied, CopyWatch* watch) {
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer) return Failed(WriteStep::Content, ENOMEM);
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(from, buffer.get(), kBufferSize, &count, nullptr))
      return FailedNow(WriteStep::Source);
    if (count == 0) return {};
    if (const int error = WriteAll(to, buffer.get(), count))
      return Failed(WriteStep::Content, error);
    if (watch != nullptr) watch->Wrote(buffer.get(), count);
    copied += count;
  }
}

WriteOutcome ReadAll(const SourceFile& source, std::vector<unsigned char>& bytes) {
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(source.Size()));
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kBufferSize);
    DWORD count = 0;
    const bool read =
        ReadFile(source.handle.get(), bytes.data() + at, kBufferSize, &count, nullptr);
    bytes.resize(at + count);
    if (!read) return FailedNow(WriteStep::Source);
    if (count == 0) break;
  }
  // A source cut short while it was read is no longer the song that was listed.
  if (bytes.size() < source.Size()) return Refused(WriteRefusal::SourceShortened);
  return {};
}

// Cuts what is left of an older, longer file; a file no longer than the copy is left as it is.
int CutOldTail(HANDLE to, std::uint64_t size) {
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(to, &length)) return win32::ErrnoOf(GetLastError());
  if (static_cast<std::uint64_t>(length.QuadPart) <= size) return 0;
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(to, end, nullptr, FILE_BEGIN) || !SetEndOfFile(to)) {
    return win32::ErrnoOf(GetLastError());
  }
  return 0;
}

// The watch reads through a descriptor of its own over a second handle, so closing it
// leaves the target's handle open.
bool Confirmed(HANDLE to, CopyWatch& watch) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), to, GetCurrentProcess(), &copy, GENERIC_READ, FALSE,
                       0)) {
    return false;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(copy);
    return false;
  }
  const bool confirmed = watch.Confirm(fd);
  _close(fd);
  return confirmed;
}

// The source's own times: its last access and its last change.
WriteOutcome FinishTarget(win32::Handle& to, std::uint64_t size, const SourceFile& source,
                          CopyWatch* watch) {
  if (const int error = CutOldTail(to.get(), size)) return Failed(WriteStep::Content, error);
  if (!SetFileTime(to.get(), nullptr, &source.info.ftLastAccessTime,
                   &source.info.ftLastWriteTime)) {
    return FailedNow(WriteStep::Content);
  }
  if (!FlushFileBuffers(to.get())) return FailedNow(WriteStep::Flush);
  if (watch != nullptr && !Confirmed(to.get(), *watch)) return Refused(WriteRefusal::NotConfirmed);
  WriteOutcome outcome;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(to.get(), &info)) {
    outcome.written = {info.dwVolumeSerialNumber, win32::FileIndex(info)};
  }
  if (!to.Close()) return FailedNow(WriteStep::Flush);
  return outcome;
}

WriteOutcome WriteOpenedTarget(const SourceFile& source, win32::Handle& to,
                               const std::vector<unsigned char>* bytes, CopyWatch* watch) {
  std::uint64_t size = 0;
  if (bytes != nullptr) {
    size = bytes->size();
    const auto* data = reinterpret_cast<const char*>(bytes->data());
    if (const int error = WriteAll(to.get(), data, bytes->size()))
      return Failed(WriteStep::Content, error);
    if (watch != nullptr && !bytes->empty()) watch->Wrote(data, bytes->size());
  } else {
    WriteOutcome copied = CopyByReading(source.handle.get(), to.get(), size, watch);
    if (!copied.ok()) return copied;
    if (size < source.Size()) return Refused(WriteRefusal::SourceShortened);
  }
  return FinishTarget(to, size, source, watch);
}

// A new file refused for its name where nothing stands at that name.
bool WasNameRefused(const HeldFolder& folder, const std::string& name, int error) {
  if (error != EINVAL) return false;
  return GetFileAttributesW(folder.EntryPath(name).c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool HadRoomForTheFile(const HeldFolder& folder, const SourceFile& source) {
  const std::optional<std::uint64_t> free = folder.FreeBytes();
  return free && *free > source.Size();
}

// Part of a song would play as if it were whole: the file goes through the handle it was
// written by. Closing it also tells whether it went.
bool RemoveWritten(win32::Handle& to) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool marked = to.valid() && SetFileInformationByHandle(to.get(), FileDispositionInfo,
                                                               &disposition, sizeof disposition);
  return marked && to.Close();
}

}  // namespace

WriteOutcome WriteTarget(const HeldFolder& folder, const std::string& name,
                         const std::string& source, const ContentStep& step, CopyWatch* watch) {
  SourceFile from;
  if (WriteOutcome opened = OpenSource(source, from); !opened.ok()) return opened;
  std::vector<unsigned char> bytes;
  if (step) {
    if (WriteOutcome read = ReadAll(from, bytes); !read.ok()) return read;
    step(bytes);
  }
  win32::Handle to;
  bool created = false;
  if (WriteOutcome target = OpenTarget(folder, name, from, to, created); !target.ok()) {
    // A refused entry stands as it was, unless the program itself just made it.
    if (to.valid() && created) RemoveWritten(to);
    target.folderFull = target.error == ENOSPC && HadRoomForTheFile(folder, from);
    target.nameRefused =
        target.step == WriteStep::Target && WasNameRefused(folder, name, target.error);
    return target;
  }
  WriteOutcome outcome = WriteOpenedTarget(from, to, step ? &bytes : nullptr, watch);
  if (outcome.ok()) return outcome;
  outcome.targetLeft = to.valid() ? !RemoveWritten(to) : folder.Remove(name) != 0;
  outcome.folderFull = outcome.error == ENOSPC && HadRoomForTheFile(folder, from);
  return outcome;
}

WriteOutcome ReadSource(const std::string& source, std::vector<unsigned char>& bytes) {
  SourceFile from;
  if (WriteOutcome opened = OpenSource(source, from); !opened.ok()) return opened;
  return ReadAll(from, bytes);
}

}  // namespace tunelot
