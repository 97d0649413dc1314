#pragma once

#include <string>
#include <vector>

#include "playlists/playlist_format.h"
#include "playlists/playlist_paths.h"

namespace tunelot {

// The <track>s of an XSPF playlist's bytes that have a <location>, in order: each track's
// first location as the entry's text, its further ones, which name the same song
// elsewhere, as alternatives, so that the path rules take the first that is a file there.
// Each location is resolved against the xml:base in force there and then against the
// playlist's own folder `folder` (the file system's bytes), as an encoded URL for the
// core's path rules to decode. The XML is read with Qt's XML stream reader, which also
// rejects what is not well-formed XML. Throws PlaylistError with the reader's message and
// line.
std::vector<PlaylistEntry> XspfTracks(const std::string& bytes, const std::string& folder);

// The songs of the playlist file `path` in `format`: present, missing and skipped. Throws
// PlaylistError when the file cannot be read or its XML is broken.
PlaylistSongs ReadPlaylistSongs(const std::string& path, PlaylistFormat format);

}  // namespace tunelot
