#pragma once

#include <string>

#include "songs/song_cache.h"

namespace tunelot {

// The song cache's file: songs.cache in the user's cache folder.
std::string SongCacheFile();

// The window's one song cache, loaded as the window is made. The song columns and the
// loudness measuring both read from it and add to it, so that neither's save undoes what
// the other added; a save also keeps what another window saved to the file since.
class WindowSongCache {
 public:
  explicit WindowSongCache(std::string file);

  SongCache& cache() { return cache_; }
  // Writes the file when anything was added since the last save. Safe from any thread.
  // The cache only saves time: where it cannot be written, its songs are read again next
  // time, and nothing of the user's is lost.
  void Save();

 private:
  const std::string file_;
  SongCache cache_;
};

}  // namespace tunelot
