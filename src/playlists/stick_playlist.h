#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tunelot {

// How the playlist left on the stick after a copy is written.
enum class StickPlaylistStyle {
  // "#EXTM3U", then one name a line, UTF-8, LF; the file ends in ".m3u8".
  M3u8,
  // One name a line, CR LF, backslashes, no header, the file ending in ".m3u": what the
  // simplest car units read. A name that is not plain ASCII is written in UTF-8.
  CarM3u,
};

// The playlist's file name: the output folder's own name with the style's extension
// ("Music.m3u"); "Playlist" for a folder without a name, such as "/".
std::string StickPlaylistName(const std::string& targetFolder, StickPlaylistStyle style);

// The playlist text: its lines as they stand, each naming a song relative to the folder.
std::string StickPlaylistText(const std::vector<std::string>& lines, StickPlaylistStyle style);

// How many of the lines are not plain ASCII.
std::size_t NonAsciiNameCount(const std::vector<std::string>& lines);

// Writes the playlist into `targetFolder` as the folder's newest entry, after the songs: an
// older playlist of that name is removed first (a link is removed, never followed), the
// new one is created, written and flushed, and so is the folder. Gives the playlist's
// path; throws IoError. Which directory slot a new file takes is the file system's choice:
// FAT gives it the first free one, so it lands after the songs unless a file deleted
// earlier (the older playlist included) left a hole before them.
std::string WriteStickPlaylist(const std::string& targetFolder,
                               const std::vector<std::string>& lines, StickPlaylistStyle style);

}  // namespace tunelot
