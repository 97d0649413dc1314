#pragma once

#include <QTimer>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/form_part.h"
#include "playlists/playlist_format.h"
#include "playlists/playlist_paths.h"

namespace tunelot {

// Playlists of the desktop's players into the lists, and files, folders and playlists
// dragged in from the file manager.
class PlaylistsAndDropsPart : public FormPart {
 public:
  explicit PlaylistsAndDropsPart(const PartContext& context);

  // Replaces the output list by the songs of a playlist file read as `format`.
  void OpenPlaylist(const std::string& path, PlaylistFormat format);
  // Takes a text/uri-list dropped from the file manager onto `list`.
  void DropFiles(FileListView* list, const std::string& uriList);

 private:
  std::optional<PlaylistSongs> ReadPlaylistOrSay(const std::string& path, PlaylistFormat format);
  void AddToOutputList(std::vector<std::string> found);
  void TakePendingDrops();

  struct PendingDrop {
    FileListView* list;
    std::string uriList;
  };
  std::deque<PendingDrop> pendingDrops_;
  QTimer dropTimer_;
};

}  // namespace tunelot
