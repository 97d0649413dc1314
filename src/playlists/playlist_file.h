#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "playlists/playlist_format.h"
#include "playlists/playlist_text.h"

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

// The entries of an M3U, M3U8 or PLS playlist's bytes, in the playlist's order: M3U8 as
// UTF-8, M3U and PLS line by line as UTF-8 or, failing that, in a Windows code page (see
// LineEncoding). XSPF is XML and read on the window's side.
std::vector<PlaylistEntry> TextPlaylistEntries(PlaylistFormat format, const std::string& bytes);

// The folder a playlist's relative entries start from: the folder of its absolute path.
std::string PlaylistFolder(const std::string& playlistPath);

// A playlist of `paths` for the file `playlistPath`, the same text for ".m3u8" and ".m3u":
// "#EXTM3U", then one path a line, each ended by LF, all of it UTF-8 without a byte-order
// mark, which this program's reader and other players read back as written. A path below
// the playlist's folder is written relative to it, any other absolute. A path that would
// read back as something else, or that players might trim or decode differently, is
// written as a file URL with percent escapes: a name that is not UTF-8, a control
// character (a line break) in it, a space at either end, a leading "#", a backslash, a
// drive letter or URL scheme. Empty paths, and paths holding a NUL byte, which no file can
// have, are left out. `extinf` gives the "#EXTINF" line written before a path, where it
// knows one.
using ExtinfOf = std::function<std::optional<std::string>(const std::string& path)>;
std::string M3u8PlaylistText(const std::vector<std::string>& paths, const std::string& playlistPath,
                             const ExtinfOf& extinf = {});

// Writes that playlist atomically, as a list file is saved. Throws IoError.
void WriteM3u8Playlist(const std::vector<std::string>& paths, const std::string& playlistPath,
                       const ExtinfOf& extinf = {});

}  // namespace tunelot
