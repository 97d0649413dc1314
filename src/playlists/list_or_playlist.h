#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "playlists/playlist_format.h"

namespace tunelot {

// What File > Open reads a file as: the playlist format its content shows ("#EXTM3U",
// "[playlist]", XML), the list file when its content is one (a size line, then a width
// line), and by its extension otherwise; nothing means the list file. `head` is the start
// of the file, a few KB.
std::optional<PlaylistFormat> OpenedPlaylistFormat(std::string_view path, std::string_view head);

// The same for the file at `path`, reading its start; a file that cannot be read goes by
// its extension, and the reader then says why it cannot be read.
std::optional<PlaylistFormat> OpenedPlaylistFormatOfFile(const std::string& path);

// What Save writes: the program's list file or a playlist.
enum class SavedKind { ListFile, Playlist };

struct SaveTarget {
  std::string path;
  SavedKind kind;
  // The path is not the name the dialog confirmed (an extension was added): an existing
  // file of that name has not been confirmed for replacing yet.
  bool extended = false;

  bool operator==(const SaveTarget&) const = default;
};

// Where the output list goes when the save dialog gave `typed` with the playlist filter
// chosen or not. A playlist extension (".m3u8", ".m3u") makes a playlist under either
// filter; under the playlist filter any other name gets ".m3u8" added, so the file's name
// and content agree and Open reads it back as written; under the list file filter any
// other name is a list file named as typed.
SaveTarget ChooseSaveTarget(const std::string& typed, bool playlistFilter);

}  // namespace tunelot
