#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/form_part.h"
#include "exchange/dropped_files.h"
#include "playlists/playlist_paths.h"

namespace tunelot {

// Playlists of the desktop's players into the lists and the output list out as one, and
// files, folders and playlists dragged in from the file manager.
class PlaylistsAndDropsPart : public FormPart {
 public:
  explicit PlaylistsAndDropsPart(const PartContext& context);

  // Replaces the output list by the songs of a playlist file.
  void OpenPlaylist(const std::string& path);
  void SavePlaylist(const std::string& path);
  // Takes a text/uri-list dropped from the file manager onto `list`.
  void DropFiles(FileListView* list, const std::string& uriList);

 private:
  std::optional<PlaylistSongs> ReadPlaylistOrSay(const std::string& path);
  void AddPlaylistSongs(const std::string& path);
  void AddDroppedSongs(FileListView* list, const std::vector<DroppedItem>& run);
  std::exception_ptr ScanDropped(const std::vector<DroppedItem>& run,
                                 std::vector<std::string>& found);
  void AddToOutputList(std::vector<std::string> found);
};

}  // namespace tunelot
