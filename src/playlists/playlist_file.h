#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "playlists/playlist_format.h"

namespace tunelot {

// A playlist that could not be read; the message is the one shown below
// "File could not be loaded.".
class PlaylistError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of the playlist file at `path`. Throws PlaylistError for a file that cannot be
// opened or read, is not a regular file, or whose path holds a NUL byte.
std::string ReadPlaylistBytes(const std::string& path);

// The entries of an M3U, M3U8 or PLS playlist's bytes, in the playlist's order, as UTF-8.
// XSPF is XML and read on the window's side.
std::vector<std::string> TextPlaylistEntries(PlaylistFormat format, const std::string& bytes);

// The folder a playlist's relative entries start from: the folder of its absolute path.
std::string PlaylistFolder(const std::string& playlistPath);

// An M3U8 playlist of `paths` for the file `playlistPath`: "#EXTM3U", then one path a
// line, each ended by LF. A path below the playlist's folder is written relative to it,
// any other absolute; a path that would read back as something else (a line end in it, a
// leading "#", a backslash, a drive letter or URL scheme) is written as a file URL.
// Empty paths, and paths holding a NUL byte, which no file can have, are left out.
std::string M3u8PlaylistText(const std::vector<std::string>& paths,
                             const std::string& playlistPath);

// Writes that playlist atomically, as a list file is saved. Throws IoError.
void WriteM3u8Playlist(const std::vector<std::string>& paths, const std::string& playlistPath);

}  // namespace tunelot
