#pragma once

#include <atomic>
#include <map>
#include <string>

#include "songs/song_reader.h"

namespace tunelot::testing {

// A song reader that gives facts set by the test and counts its reads; a path it was not
// given reads as unknown audio.
class FakeSongReader : public SongReader {
 public:
  std::map<std::string, SongFacts> facts;
  mutable std::atomic<int> reads{0};

  SongFacts Read(const std::string& path) const override {
    ++reads;
    const auto found = facts.find(path);
    return found != facts.end() ? found->second : SongFacts{};
  }
  SongFacts ReadBytes(std::span<const unsigned char>) const override { return {}; }
  std::vector<unsigned char> Id3v23Tag(std::span<const unsigned char>, std::size_t) const override {
    return {};
  }
};

}  // namespace tunelot::testing
