#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playlists/playlist_text.h"

namespace tunelot {

// What a playlist's entries came to: the songs present, in the playlist's order, the
// entries whose file is missing, and how many entries were web addresses.
struct PlaylistSongs {
  std::vector<std::string> present;
  std::vector<std::string> missing;
  std::size_t skippedUrls = 0;
};

// The local path an entry names, as desktop players write them: a file URL is decoded;
// backslashes are folder separators; an absolute path stays; a relative path, a path
// after a drive letter ("E:\Music\x.mp3", "file:///E:/Music/x.mp3") and a path from the
// root of the playlist's own drive ("\Music\x.mp3") are taken from `folder`, the
// playlist's own folder. The result has "." and ".." steps resolved. Nothing for other
// URLs.
std::optional<std::string> EntryPath(std::string_view entry, const std::string& folder);

// Splits the entries into present songs, missing ones and skipped web addresses. A path
// on a Windows drive (after a drive letter or a leading backslash) that is not found in
// `folder` is also looked for in the folders above it, since a playlist written on a stick
// names songs from the stick's root. An entry with alternative spellings takes the first
// whose file is there; when none is, its first local path counts as missing.
PlaylistSongs ResolvePlaylistEntries(const std::vector<PlaylistEntry>& entries,
                                     const std::string& folder);

// The one information box after a load that left entries out: how many and the first
// few of them, and how many web addresses were skipped; nothing when none was.
std::optional<std::string> LeftOutNotice(const PlaylistSongs& songs);

// The information when a playlist brings no song to the list, nothing when it brings some:
// an empty or comment-only playlist "holds no songs"; one whose entries were all left out
// says so and names them as LeftOutNotice does.
std::optional<std::string> NoSongsNotice(const std::string& playlistPath,
                                         const PlaylistSongs& songs);

// Whether a regular file (or a link to one) stands at `path`.
bool IsPresentFile(const std::string& path);

}  // namespace tunelot
