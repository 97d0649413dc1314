#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "songs/file_stamp.h"
#include "songs/song_cache.h"
#include "songs/song_reader.h"

namespace tunelot {

// The facts of the paths [begin, begin + facts.size()) of a list.
struct SongBatch {
  std::size_t begin = 0;
  std::vector<SongFacts> facts;
};

// Told of each batch as soon as it is read, on the reading's threads, one call at a time.
using SongBatchSink = std::function<void(SongBatch&& batch)>;

// Paths read between two reports: small enough that the first rows fill at once, large
// enough that the receiver is not flooded.
inline constexpr std::size_t kSongBatchPaths = 256;

// Reads the facts of every path on the calling thread and `threads` - 1 more, each thread
// a contiguous slice of the list with its own table of open files (threads in the same
// folder would slow each other down), and hands the facts to `sink` in batches of at most
// kSongBatchPaths as each is read. A song comes from `cache` (may be null) where it holds
// the facts for the file's present stamp; otherwise it is read and put into the cache. A
// path that leads to no regular file gives AudioKind::kUnreadable and is not cached. Stops between
// songs once `stop` is requested; returns whether every batch was handed over.
bool ReadSongList(const std::vector<std::string>& paths, const SongReader& reader, SongCache* cache,
                  const SongBatchSink& sink, std::size_t threads, std::stop_token stop = {});

// ReadSongList of a copy of `paths` on threads of its own, started at once, so that the
// caller's thread goes on (the window keeps painting and takes the batches as they come).
// The reader and the cache must outlive it; destroying it stops the reading and waits.
class SongListReading {
 public:
  SongListReading(std::vector<std::string> paths, const SongReader& reader, SongCache* cache,
                  SongBatchSink sink);
  ~SongListReading();
  SongListReading(const SongListReading&) = delete;
  SongListReading& operator=(const SongListReading&) = delete;

  // Asks the reading to stop soon; no batch is handed over once Wait returns.
  void Stop();
  // Waits until the reading has stopped or ended.
  void Wait();
  // Whether every batch was handed over.
  bool Complete() const { return complete_.load(); }

 private:
  std::vector<std::string> paths_;
  std::atomic<bool> complete_{false};
  std::jthread thread_;
};

}  // namespace tunelot
