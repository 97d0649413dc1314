#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tunelot::bench {

class BenchData;

inline constexpr std::size_t kLibrarySongs = 100'000;

// Real songs for the song benchmarks: the names of the tree's songs, each file an ID3v2
// tag (ID3v2.3 in UTF-16 and ID3v2.4 in UTF-8 in turn, with title, artist, album, track and
// genre, a 20 kB cover in every fourth, padding as taggers leave it) before one second of
// MPEG audio that sox and lame made (eight kinds: 32 to 48 kHz, mono and stereo, constant
// and variable bit rates), and an ID3v1 tag after every fifth.
class SongLibrary {
 public:
  explicit SongLibrary(const std::string& folder);
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

// The library in the bench data's folder "songs", made at its first use, since it takes a
// while and only the song benchmarks need it.
const SongLibrary& Library(const BenchData& data);

}  // namespace tunelot::bench
