#pragma once

#include "songs/song_bytes.h"
#include "songs/song_facts.h"

namespace tunelot {

struct FactReading {
  SongFacts facts;
  // The texts lie where this reader does not go (a compressed or encrypted frame, an APE
  // tag): the tag library should read them.
  bool textsNeedTagLib = false;
};

// The facts of a song read from its first and last bytes: its ID3v2 tags, the container
// or the first MPEG audio frame after them (with a Xing, Info or VBRI header, which give
// the length of a stream of variable bit rate), and the tags at its end.
FactReading ReadSongFacts(SongBytes& bytes);

}  // namespace tunelot
