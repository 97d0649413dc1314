#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "songs/song_facts.h"

namespace tunelot {

// How long a list plays: the sum of the lengths known, and how many songs have none (not
// read yet, or no audio whose length could be told).
struct PlayingTime {
  std::uint64_t milliseconds = 0;
  std::size_t unknown = 0;

  PlayingTime& operator+=(const PlayingTime& other);
  bool operator==(const PlayingTime&) const = default;
};

// The playing time of the songs whose facts are given; null stands for a song not read yet.
PlayingTime TotalPlayingTime(const std::vector<const SongFacts*>& songs);

// A list's playing time as the window shows it, rounded to the nearest second below an
// hour and to the nearest minute from an hour on: "45 s", "4 min 05 s", "3 h 12 min",
// "1 h 00 min". Hours are not made into days: the question before a trip is how many hours.
// Where some songs' lengths are unknown the text says it is at least this long
// ("at least 3 h 12 min"); where no length is known (or the list is empty) it is empty.
std::string PlayingTimeText(const PlayingTime& time);

// One song's length for its column, to the nearest second: "4:05", "1:02:03"; empty where
// unknown.
std::string SongLengthText(std::uint32_t milliseconds);

}  // namespace tunelot
