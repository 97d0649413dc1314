#pragma once

#include <string>

#include "songs/song_facts.h"

namespace tunelot {

// The texts of a song's display columns beside its path.
struct SongColumnTexts {
  std::string title;
  std::string artist;
  std::string album;
  std::string length;  // as SongLengthText gives it

  bool operator==(const SongColumnTexts&) const = default;
};

// A song without a title in its tags shows its file name as the title; its artist and
// album stay empty where the tags have none. The length comes from the audio, tags or not.
SongColumnTexts ColumnTextsOf(const std::string& path, const SongFacts& facts);

// The M3U8 line before a song's path: "#EXTINF:245,Artist - Title", the length in whole
// seconds (-1 where unknown); the title alone where the artist is not known, and the file
// name without its extension where the title is not, as players show such songs.
std::string ExtinfLine(const std::string& path, const SongFacts& facts);

}  // namespace tunelot
