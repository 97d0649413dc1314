#include "songs/playing_time.h"

#include <cstdio>

namespace tunelot {
namespace {

constexpr std::uint64_t kSecondsPerHour = 3600;

std::uint64_t RoundedSeconds(std::uint64_t milliseconds) { return (milliseconds + 500) / 1000; }

std::string TwoDigits(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02llu", static_cast<unsigned long long>(value));
  return text;
}

bool HasKnownLength(const SongFacts& facts) { return facts.lengthMs > 0; }

}  // namespace

PlayingTime& PlayingTime::operator+=(const PlayingTime& other) {
  milliseconds += other.milliseconds;
  unknown += other.unknown;
  return *this;
}

PlayingTime TotalPlayingTime(const std::vector<const SongFacts*>& songs) {
  PlayingTime total;
  for (const SongFacts* facts : songs) {
    if (facts != nullptr && HasKnownLength(*facts)) {
      total.milliseconds += facts->lengthMs;
    } else {
      ++total.unknown;
    }
  }
  return total;
}

std::string PlayingTimeText(const PlayingTime& time) {
  if (time.milliseconds == 0) return {};
  const std::uint64_t seconds = RoundedSeconds(time.milliseconds);
  std::string text;
  if (seconds < 60) {
    text = std::to_string(seconds) + " s";
  } else if (seconds < kSecondsPerHour) {
    text = std::to_string(seconds / 60) + " min " + TwoDigits(seconds % 60) + " s";
  } else {
    const std::uint64_t minutes = (time.milliseconds + 30'000) / 60'000;
    text = std::to_string(minutes / 60) + " h " + TwoDigits(minutes % 60) + " min";
  }
  return time.unknown > 0 ? "at least " + text : text;
}

std::string SongLengthText(std::uint32_t milliseconds) {
  if (milliseconds == 0) return {};
  const std::uint64_t seconds = RoundedSeconds(milliseconds);
  const std::string minutesAndSeconds =
      TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
  if (seconds >= kSecondsPerHour)
    return std::to_string(seconds / kSecondsPerHour) + ":" + minutesAndSeconds;
  return std::to_string(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

}  // namespace tunelot
