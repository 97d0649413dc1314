#include "car_check/car_check.h"

#include <algorithm>
#include <mutex>

#include "car_check/song_verdict.h"
#include "platform/path_style.h"
#include "platform/slices.h"
#include "songs/song_list_reading.h"

namespace tunelot {
namespace {

std::vector<std::string> SourcesOf(const CarCheckRequest& request) {
  std::vector<std::string> sources;
  sources.reserve(request.songs.size());
  for (const CarCheckSong& song : request.songs) sources.push_back(song.source);
  return sources;
}

std::optional<std::string> SkipReason(const CarCheckRequest& request, std::size_t index,
                                      const SongFacts& facts) {
  if (auto reason = SongSkipReason(facts, request.profile, request.carSafeCopies)) return reason;
  return PlaceSkipReason(request.filesAlreadyInFolder + index + 1, request.songs[index].targetName,
                         request.profile);
}

std::string SongsText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " song" : " songs");
}

std::string SkipLine(const CarCheckResult& result, const CarProfile& profile) {
  const std::string who = " (" + std::string(profile.name) + "):";
  const std::size_t skipped = result.skipped.size();
  if (skipped == result.checked && skipped == 1) return "The car will skip the song" + who;
  if (skipped == result.checked) return "The car will skip all " + SongsText(skipped) + who;
  return "The car will skip " + std::to_string(skipped) + " of the " + SongsText(result.checked) +
         who;
}

}  // namespace

CarCheckResult CheckSongsForCar(const CarCheckRequest& request, const SongReader& reader,
                                SongCache* cache, std::size_t threads, std::stop_token stop) {
  CarCheckResult result;
  std::mutex mutex;
  const SongBatchSink sink = [&](SongBatch&& batch) {
    std::vector<SkippedSong> found;
    for (std::size_t i = 0; i < batch.facts.size(); ++i) {
      const std::size_t index = batch.begin + i;
      if (auto reason = SkipReason(request, index, batch.facts[i])) {
        found.push_back({index, FileNamePart(request.songs[index].source), std::move(*reason)});
      }
    }
    std::lock_guard lock(mutex);
    result.checked += batch.facts.size();
    result.skipped.insert(result.skipped.end(), found.begin(), found.end());
  };
  result.complete = ReadSongList(SourcesOf(request), reader, cache, sink, threads, stop);
  std::sort(result.skipped.begin(), result.skipped.end(),
            [](const SkippedSong& a, const SkippedSong& b) { return a.index < b.index; });
  return result;
}

std::string CarCheckText(const CarCheckResult& result, const CarProfile& profile,
                         const std::optional<std::string>& volumeProblem) {
  std::string text;
  if (volumeProblem) text = *volumeProblem + "\n\n";
  if (result.skipped.empty()) {
    return text + "None of the " + SongsText(result.checked) + " will be skipped (" +
           std::string(profile.name) + ").";
  }
  text += SkipLine(result, profile);
  const std::size_t named = std::min(result.skipped.size(), kNamedSkippedSongs);
  for (std::size_t i = 0; i < named; ++i) {
    text += "\n" + result.skipped[i].name + ": " + result.skipped[i].reason;
  }
  if (result.skipped.size() > named) {
    text += "\nand " + std::to_string(result.skipped.size() - named) + " more.";
  }
  return text;
}

CarCheckRun::CarCheckRun(CarCheckRequest request, const SongReader& reader, SongCache* cache,
                         std::function<void(CarCheckResult)> done)
    : request_(std::move(request)),
      thread_([this, &reader, cache, done = std::move(done)](std::stop_token stop) {
        done(CheckSongsForCar(request_, reader, cache, SliceThreads(request_.songs.size()), stop));
      }) {}

void CarCheckRun::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tunelot
