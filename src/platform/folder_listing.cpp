#include "platform/folder_listing.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunelot {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

enum class EntryKind { Folder, File, Other };

bool IsDotOrDotDot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Asks the file system itself only when the listing does not say, or names a link. A link
// whose target cannot be looked at (missing, a loop, no permission) names no file.
EntryKind KindOf(int folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return EntryKind::Folder;
  if (entry.d_type == DT_REG) return EntryKind::File;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return EntryKind::Other;
  struct stat info {};
  if (fstatat(folder, entry.d_name, &info, 0) != 0) return EntryKind::Other;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

// A name that leads exactly one level down: a separator or NUL inside, or "." and "..",
// would lead somewhere else.
bool IsOneLevel(const std::string& name) {
  return !name.empty() && !IsDotOrDotDot(name.c_str()) &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// The longest run of `names` from `first` on that, joined by "/", the system takes as one
// path: at least one name, so a single name too long fails where it would anyway.
std::size_t NamesThatFit(const std::vector<std::string>& names, std::size_t first,
                         std::string& joined) {
  joined = names[first];
  std::size_t end = first + 1;
  while (end < names.size() && joined.size() + 1 + names[end].size() < PATH_MAX) {
    joined += '/';
    joined += names[end++];
  }
  return end;
}

}  // namespace

std::optional<OpenFolder> OpenFolder::Open(const std::string& path) {
  // The system would stop reading the path at a NUL and open some other folder.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return FromDescriptor(open(path.c_str(), kFolderFlags));
}

std::optional<OpenFolder> OpenFolder::OpenChild(const std::string& name) const {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  return FromDescriptor(openat(descriptor_, name.c_str(), kFolderFlags));
}

std::optional<OpenFolder> OpenFolder::OpenBelow(const std::vector<std::string>& names) const {
  if (!std::all_of(names.begin(), names.end(), IsOneLevel)) return std::nullopt;
  std::optional<OpenFolder> folder = FromDescriptor(fcntl(descriptor_, F_DUPFD_CLOEXEC, 0));
  std::string joined;
  for (std::size_t next = 0; folder && next < names.size();) {
    next = NamesThatFit(names, next, joined);
    folder = FromDescriptor(openat(folder->descriptor_, joined.c_str(), kFolderFlags));
  }
  return folder;
}

std::optional<OpenFolder> OpenFolder::FromDescriptor(int descriptor) {
  if (descriptor < 0) return std::nullopt;
  struct stat info {};
  if (fstat(descriptor, &info) != 0) {
    close(descriptor);
    return std::nullopt;
  }
  return OpenFolder(descriptor, FolderId{static_cast<std::uint64_t>(info.st_dev),
                                         static_cast<std::uint64_t>(info.st_ino)});
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), id_(other.id_) {}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    id_ = other.id_;
  }
  return *this;
}

OpenFolder::~OpenFolder() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::vector<FolderEntry> OpenFolder::ReadEntries() const {
  std::vector<FolderEntry> entries;
  // The stream takes its descriptor over; ours stays open for the folders below.
  const int streamDescriptor = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  if (streamDescriptor < 0) return entries;
  DIR* stream = fdopendir(streamDescriptor);
  if (stream == nullptr) {
    close(streamDescriptor);
    return entries;
  }
  // The copy shares the reading position with ours: start from the first entry.
  rewinddir(stream);
  while (const dirent* entry = readdir(stream)) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    const EntryKind kind = KindOf(descriptor_, *entry);
    if (kind != EntryKind::Other) entries.push_back({entry->d_name, kind == EntryKind::Folder});
  }
  closedir(stream);
  return entries;
}

}  // namespace tunelot
