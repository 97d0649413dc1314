#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tunelot {

// What one item dragged in from the file manager is to a list.
enum class DroppedKind { Song, Folder, Playlist, Other };

struct DroppedItem {
  DroppedKind kind;
  std::string path;

  bool operator==(const DroppedItem&) const = default;
};

// The local paths of a text/uri-list, in order, as the file system's bytes: one URL a
// line, CR LF or LF, "#" lines are comments; URLs that are not local files are left out.
std::vector<std::string> LocalPathsOfUriList(std::string_view uriList);

// Each path with what it is: a folder (a link to one included), a playlist by its
// extension, an ".MP3" file, or anything else (missing files among them).
std::vector<DroppedItem> ClassifyDropped(const std::vector<std::string>& paths);

}  // namespace tunelot
