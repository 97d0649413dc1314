#pragma once

#include "songs/song_reader.h"

namespace tunelot {

// The program's song reader. It reads the common song itself, from its first and last
// bytes (ID3v2 text frames, pictures by their size, the first MPEG frames, ID3v1), which
// costs a fraction of opening it with TagLib, and leaves to TagLib what it does not read:
// compressed or encrypted text frames, APE tags, and the rewriting of ID3v2 tags. This
// file pair is the only one that includes TagLib.
class TagLibSongReader : public SongReader {
 public:
  SongFacts Read(const std::string& path) const override;
  SongFacts ReadBytes(std::span<const unsigned char> song) const override;
  std::vector<unsigned char> Id3v23Tag(std::span<const unsigned char> tag,
                                       std::size_t largestFrame) const override;
};

}  // namespace tunelot
