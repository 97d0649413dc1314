#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "playlists/stick_playlist.h"

namespace tunelot {

// A copied song the playlist on the stick cannot name, and why.
struct LeftOutSong {
  std::string name;
  std::string reason;

  bool operator==(const LeftOutSong&) const = default;
};

// The playlist's lines for the copied songs' names, in list order, so that every reader
// takes each line as the song's name: a name starting with "#", which readers take for a
// comment, is written as "./#..." (".\#..." in the car style). Names no line can carry are
// left out: one holding a line break, which would read as two lines; one holding a
// backslash, which players read as a folder separator; and in the car style one that is
// not UTF-8, the text the style writes, since a reader would then take the whole file for
// another encoding and misread every other name.
struct StickPlaylistLines {
  std::vector<std::string> lines;
  std::vector<LeftOutSong> leftOut;
};

// In the M3U8 style each name follows its "#EXTINF" line from `extinf`, where it has one
// (the same index as the name, empty for none); the car style, for the simplest players,
// has names only.
StickPlaylistLines LinesForStickPlaylist(const std::vector<std::string>& names,
                                         StickPlaylistStyle style,
                                         const std::vector<std::string>& extinf = {});

// The end message's line naming the songs the playlist leaves out and why; nullopt when
// it names every song.
std::optional<std::string> LeftOutNote(const std::vector<LeftOutSong>& leftOut);

// The end message's line after a stopped job: the playlist lists only what was copied.
std::string StoppedPlaylistNote(const std::string& playlistName, std::size_t listed);

}  // namespace tunelot
