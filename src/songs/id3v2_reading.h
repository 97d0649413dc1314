#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "songs/song_bytes.h"

namespace tunelot {

// What one ID3v2 tag (versions 2.2, 2.3 and 2.4) tells the song's reader.
struct Id3v2Reading {
  std::uint8_t version = 0;    // 2, 3 or 4
  std::uint64_t tagBytes = 0;  // header, frames, padding and footer
  std::string title;           // UTF-8; several values joined by " / "
  std::string artist;
  std::string album;
  std::uint32_t pictureCount = 0;
  std::uint32_t largestPictureBytes = 0;
  // A title, artist or album frame is compressed or encrypted, which this reader leaves
  // to the tag library.
  bool textsNeedTagLib = false;
};

// The ID3v2 tag at `offset` of `bytes`, or nothing where none starts there. A frame whose
// size runs past the tag's end ends the reading: what came before it is kept. Only the
// frames of the texts are read whole; a picture is known by its frame's header.
std::optional<Id3v2Reading> ReadId3v2(SongBytes& bytes, std::uint64_t offset);

}  // namespace tunelot
