#include "app/window_song_cache.h"

#include <QStandardPaths>
#include <utility>

#include "platform/errors.h"
#include "widgets/qt_text.h"

namespace tunelot {

std::string SongCacheFile() {
  return FromQt(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)) + "/songs.cache";
}

WindowSongCache::WindowSongCache(std::string file) : file_(std::move(file)) { cache_.Load(file_); }

void WindowSongCache::Save() {
  if (!cache_.HasChanges()) return;
  cache_.MergeFrom(file_);
  try {
    cache_.Save(file_);
  } catch (const IoError&) {
  }
}

}  // namespace tunelot
