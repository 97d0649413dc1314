#include "songs/song_columns.h"

#include <algorithm>

#include "platform/path_style.h"
#include "songs/playing_time.h"

namespace tunelot {

SongColumnTexts ColumnTextsOf(const std::string& path, const SongFacts& facts) {
  return {facts.title.empty() ? FileNamePart(path) : facts.title, facts.artist, facts.album,
          SongLengthText(facts.lengthMs)};
}

std::string ExtinfLine(const std::string& path, const SongFacts& facts) {
  const std::string seconds =
      facts.lengthMs > 0 ? std::to_string((facts.lengthMs + 500) / 1000) : std::string("-1");
  std::string title = facts.title;
  if (title.empty()) {
    title = FileNamePart(path);
    const std::string extension = ExtensionPart(path);
    title.resize(title.size() - std::min(title.size(), extension.size()));
  }
  // A line break would end the line early and turn the rest into a path.
  std::string name =
      facts.artist.empty() || facts.title.empty() ? title : facts.artist + " - " + title;
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return "#EXTINF:" + seconds + "," + name;
}

}  // namespace tunelot
