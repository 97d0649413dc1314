#include "songs/song_columns.h"

#include "platform/path_style.h"
#include "songs/playing_time.h"

namespace tunelot {

SongColumnTexts ColumnTextsOf(const std::string& path, const SongFacts& facts) {
  return {facts.title.empty() ? FileNamePart(path) : facts.title, facts.artist, facts.album,
          SongLengthText(facts.lengthMs)};
}

}  // namespace tunelot
