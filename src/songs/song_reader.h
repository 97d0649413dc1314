#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "songs/song_facts.h"

namespace tunelot {

// Reads what a player meets in a song: the one reader behind the songs' columns, the car
// check and loudness. The rules that use it never see the tag library behind it, so tests
// can give them a reader of their own. All methods may be called from several threads at
// once; none writes a file or throws.
class SongReader {
 public:
  virtual ~SongReader() = default;

  // The facts of the file at `path`, opened for reading only. A file that cannot be read
  // gives AudioKind::kUnreadable and no other facts.
  virtual SongFacts Read(const std::string& path) const = 0;

  // The facts of a whole song held in memory, as Read gives them for its file.
  virtual SongFacts ReadBytes(std::span<const unsigned char> song) const = 0;

  // The ID3v2 tag `tag` (its bytes from "ID3" to its end) rewritten as ID3v2.3 without
  // pictures and without frames whose content exceeds `largestFrame` bytes, and without
  // padding; empty where no frame is left or the tag cannot be read.
  virtual std::vector<unsigned char> Id3v23Tag(std::span<const unsigned char> tag,
                                               std::size_t largestFrame) const = 0;
};

}  // namespace tunelot
