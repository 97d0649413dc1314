#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_identity.h"

namespace tunelot {

// A file opened for reading, closed with the object. On Windows the descriptor is a C
// runtime one over the file's handle.
class OpenedFile {
 public:
  explicit OpenedFile(int fd) : fd_(fd) {}
  OpenedFile(OpenedFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenedFile& operator=(OpenedFile&&) = delete;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();

  int Descriptor() const { return fd_; }
  std::optional<FileIdentity> Identity() const;

 private:
  int fd_;
};

// One entry of a held folder as the file system keeps it; a link is an entry of its own.
struct FolderItem {
  enum class Kind { File, Folder, Link, Other };

  std::string name;
  Kind kind = Kind::Other;
  std::uint64_t size = 0;  // of a regular file; 0 for anything else
  FileIdentity identity;   // of the entry itself, a link's own

  bool operator==(const FolderItem&) const = default;
};

// A folder held open by its handle, for a copy job or an emptying: every step acts on the
// folder first found and on names inside it, whatever its path leads to meanwhile (another
// stick mounted at the same place, a link put there, the stick unmounted lazily). Used by
// one thread at a time. On Windows, which has no call that opens a name inside an open
// folder, the folder is held open without sharing its deletion, so it can be neither moved
// nor removed meanwhile, and each entry is opened by the folder's path and checked to lie
// on the held folder's volume while the path still leads to the held folder.
class HeldFolder {
 public:
  enum class FinalLink { Follow, Refuse };

  // Opens `path` as a folder; with FinalLink::Refuse a path whose last step is a link is
  // refused (ELOOP or ENOTDIR). Nullopt with the system's error code in `error`.
  static std::optional<HeldFolder> Open(const std::string& path, FinalLink finalLink, int& error);

  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

  const FileIdentity& Identity() const { return identity_; }
#ifdef _WIN32
  // The full path of the entry `name`, as the wide API takes it.
  std::wstring EntryPath(const std::string& name) const;
  // Whether the open entry `handle` lies in the held folder (see above).
  bool Holds(void* handle) const;
#else
  int Descriptor() const { return fd_; }
#endif

  // Whether `path` leads to this folder now, following links.
  bool IsAt(const std::string& path) const;

  // The entries in the file system's order, which on FAT is the order of their slots: the
  // order a car player plays. Without "." and "..". Nullopt with the system's error code
  // in `error`.
  std::optional<std::vector<FolderItem>> Entries(int& error) const;

  enum class Removal { Removed, Changed, Failed };
  // Removes the entry named as `listed` when it still is that entry: the same kind, device
  // and inode, and not a folder. A link goes, never what it leads to. Changed leaves it alone;
  // Failed gives the system's error code in `error`.
  Removal RemoveIfUnchanged(const FolderItem& listed, int& error) const;

  // Removes the file `name` the program wrote; the system's error code, 0 when it went.
  int Remove(const std::string& name) const;

  // Opens the entry `name` for reading without following a link. Nullopt with the system's
  // error code in `error`.
  std::optional<OpenedFile> OpenFile(const std::string& name, int& error) const;

  // Flushes the folder's entries to the device: 0, or the system's error code.
  int Flush() const;

  // Dates the entry `name` (a link itself, never what it leads to), in whole seconds since
  // 1970: 0, or the system's error code.
  int SetModifiedTime(const std::string& name, std::int64_t seconds) const;

  // The bytes this user may still write on the folder's volume; nullopt when not told.
  std::optional<std::uint64_t> FreeBytes() const;

 private:
#ifdef _WIN32
  HeldFolder(void* handle, std::wstring path, FileIdentity identity)
      : handle_(handle), path_(std::move(path)), identity_(identity) {}

  void* handle_ = nullptr;  // a HANDLE, nullptr once moved from
  std::wstring path_;       // absolute, with the "\\?\" prefix
#else
  HeldFolder(int fd, FileIdentity identity) : fd_(fd), identity_(identity) {}

  int fd_ = -1;
#endif
  FileIdentity identity_;
};

// Whether `name` names an entry inside a folder: not empty, not "." or "..", without a
// separator or a NUL, which would reach past it (on Windows neither "\\" nor a drive or
// stream colon either).
bool IsPlainName(const std::string& name);

}  // namespace tunelot
