// Holds the given number of tagged song entries as the songs' columns need them and prints
// its peak memory in MiB: the entries with their title, artist, album and length cells, the
// facts of each song in the song cache, and the find box's key of each.
#include <cstdlib>
#include <iostream>

#include "lists/file_list.h"
#include "peak_memory.h"
#include "song_names.h"
#include "songs/playing_time.h"
#include "songs/song_cache.h"
#include "songs/song_find.h"

namespace {

tunelot::SongFacts TaggedFacts(std::size_t i) {
  tunelot::SongFacts facts;
  facts.title = "Song " + std::to_string(i) + " Café Été";
  facts.artist = "Artist " + std::to_string(i / 10'000) + " Über";
  facts.album = "Album " + std::to_string(i / 100) + " Blue Sky";
  facts.kind = tunelot::AudioKind::kMpegLayer3;
  facts.lengthMs = 180'000 + static_cast<std::uint32_t>(i % 120'000);
  facts.sampleRate = 44100;
  facts.layer = 3;
  facts.id3v2Version = 3;
  return facts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_song_memory ENTRIES\n";
    return 2;
  }
  const std::size_t count = std::strtoul(argv[1], nullptr, 10);
  tunelot::FileList list;
  tunelot::SongCache cache;
  std::vector<std::string> keys;
  keys.reserve(count);
  {
    tunelot::UpdateBracket bracket(list);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string path = tunelot::bench::SongPath("/home/user/Music", i);
      const tunelot::SongFacts facts = TaggedFacts(i);
      cache.Put(path, {5'000'000, 1'700'000'000'000'000'000}, facts);
      keys.push_back(tunelot::FindKey(path, facts.title, facts.artist, facts.album));
      tunelot::Entry entry(path);
      entry.subItems = {
          {facts.title}, {facts.artist}, {facts.album}, {tunelot::SongLengthText(facts.lengthMs)}};
      list.Append(std::move(entry));
    }
  }
  std::cout << tunelot::bench::PeakMebibytes() << "\n";
  return list.Count() == count && cache.Count() == count ? 0 : 1;
}
