#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "car_check/car_profile.h"
#include "songs/song_cache.h"
#include "songs/song_reader.h"

namespace tunelot {

struct CarCheckSong {
  std::string source;      // the song's path
  std::string targetName;  // its name in the output folder
};

struct CarCheckRequest {
  std::vector<CarCheckSong> songs;  // in copy order
  CarProfile profile;
  bool carSafeCopies = false;
  // Files that stay in the output folder beside the copies, ahead of them.
  std::size_t filesAlreadyInFolder = 0;
};

struct SkippedSong {
  std::size_t index = 0;  // in the request's songs
  std::string name;       // the song's file name
  std::string reason;

  bool operator==(const SkippedSong&) const = default;
};

struct CarCheckResult {
  std::size_t checked = 0;
  std::vector<SkippedSong> skipped;  // in list order
  bool complete = false;             // false where the check was stopped before its end
};

// Checks each song of the request against its profile: the song's own facts (from the
// cache where it holds them) and its place in the output folder. The songs are read on the
// calling thread and `threads` - 1 more; a stop ends the check between songs.
CarCheckResult CheckSongsForCar(const CarCheckRequest& request, const SongReader& reader,
                                SongCache* cache, std::size_t threads, std::stop_token stop = {});

// The box's text: the volume's problem where there is one, then the songs the car will
// skip with the reason for each, the first ten of them and a count of the rest; where it
// skips none, a line that says so.
std::string CarCheckText(const CarCheckResult& result, const CarProfile& profile,
                         const std::optional<std::string>& volumeProblem);

// The number of skipped songs the box names one by one.
inline constexpr std::size_t kNamedSkippedSongs = 10;

// CheckSongsForCar on threads of its own, started at once, so that the caller's thread goes
// on; `done` is called on one of them with the result, also after a stop. The reader and
// the cache must outlive it; destroying it stops the check and waits.
class CarCheckRun {
 public:
  CarCheckRun(CarCheckRequest request, const SongReader& reader, SongCache* cache,
              std::function<void(CarCheckResult)> done);
  void Stop() { thread_.request_stop(); }
  void Wait();

 private:
  CarCheckRequest request_;
  std::jthread thread_;
};

}  // namespace tunelot
