#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tunelot {

// One entry of a folder listing: a folder or a regular file. Links count as what they
// lead to.
struct FolderEntry {
  std::string name;
  bool isFolder = false;
};

// Which folder of which file system an opened folder is, whatever path led to it.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FolderId&) const = default;
};

// An opened folder. Folders below it open relative to it (on Windows by the long form of
// its absolute path), so a tree still lists when its paths grow past the system's path
// length limit.
class OpenFolder {
 public:
  // Empty when `path` names no folder that can be opened for reading.
  static std::optional<OpenFolder> Open(const std::string& path);

  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  ~OpenFolder();

  // Empty when `name` is no folder that can be opened for reading.
  std::optional<OpenFolder> OpenChild(const std::string& name) const;

  // The folder that `names` lead to, one folder level each, from this one; this one for no
  // names. Opens many levels at once, as far as the system's path length limit allows, so
  // a deep folder opens again quickly without a descriptor held for each level above it.
  // Empty when a step is no folder that can be opened.
  std::optional<OpenFolder> OpenBelow(const std::vector<std::string>& names) const;

  FolderId Id() const { return id_; }

  // Every folder and regular file in the file system's own order, hidden ones included,
  // without "." and "..". Links that lead nowhere (missing target, a loop of links) name
  // no file and are left out; so are FIFOs, sockets and devices, and links to them, which
  // hold no file content and may block or never end when read. Empty when the folder
  // cannot be read.
  std::vector<FolderEntry> ReadEntries() const;

 private:
#ifdef _WIN32
  // Win32 opens by whole paths: the folder is kept as its absolute path in the long form.
  OpenFolder(std::wstring path, FolderId id) : path_(std::move(path)), id_(id) {}
  static std::optional<OpenFolder> FromPath(std::wstring path);

  std::wstring path_;
#else
  OpenFolder(int descriptor, FolderId id) : descriptor_(descriptor), id_(id) {}
  static std::optional<OpenFolder> FromDescriptor(int descriptor);

  int descriptor_ = -1;
#endif
  FolderId id_;
};

}  // namespace tunelot
