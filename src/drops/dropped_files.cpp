#include "drops/dropped_files.h"

#include <algorithm>
#include <optional>

#include <sys/stat.h>

#include "lists/folder_scan.h"
#include "playlists/file_url.h"
#include "playlists/playlist_format.h"

namespace tunelot {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

DroppedKind KindOf(const std::string& path) {
  if (IsFolder(path)) return DroppedKind::Folder;
  if (!IsFile(path)) return DroppedKind::Other;
  if (PlaylistFormatOf(path)) return DroppedKind::Playlist;
  if (HasExtension(path, ".MP3")) return DroppedKind::Song;
  return DroppedKind::Other;
}

}  // namespace

std::vector<std::string> LocalPathsOfUriList(std::string_view uriList) {
  std::vector<std::string> paths;
  while (!uriList.empty()) {
    const std::size_t end = std::min(uriList.find('\n'), uriList.size());
    std::string_view line = uriList.substr(0, end);
    uriList.remove_prefix(std::min(end + 1, uriList.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    if (std::optional<std::string> path = LocalPathOfFileUrl(line)) paths.push_back(*path);
  }
  return paths;
}

std::vector<DroppedItem> ClassifyDropped(const std::vector<std::string>& paths) {
  std::vector<DroppedItem> items;
  items.reserve(paths.size());
  for (const std::string& path : paths) items.push_back({KindOf(path), path});
  return items;
}

}  // namespace tunelot
