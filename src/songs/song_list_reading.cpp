#include "songs/song_list_reading.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <span>

#include "platform/slices.h"

namespace tunelot {

namespace {

SongFacts Unreadable() {
  SongFacts unreadable;
  unreadable.kind = AudioKind::kUnreadable;
  return unreadable;
}

// The facts of `paths` as they are now: from the cache where it holds them for the file's
// present stamp, otherwise read and put into the cache. A path that leads to no regular
// file is unreadable and not cached. Empty when `stop` came first; what was read by then
// is cached all the same.
std::vector<SongFacts> CurrentFacts(std::span<const std::string> paths, const SongReader& reader,
                                    SongCache* cache, FileStampReader& stamps,
                                    const std::stop_token& stop) {
  std::vector<std::optional<FileStamp>> stamped;
  stamped.reserve(paths.size());
  for (const std::string& path : paths) {
    if (stop.stop_requested()) return {};
    stamped.push_back(stamps.StampOf(path));
  }
  std::vector<std::optional<CachedSong>> cached =
      cache != nullptr ? cache->FindEach(paths, stamped)
                       : std::vector<std::optional<CachedSong>>(paths.size());
  // Reserved, so that the facts do not move while the new songs point to them.
  std::vector<SongFacts> facts;
  facts.reserve(paths.size());
  std::vector<SongCache::NewSong> read;
  for (std::size_t i = 0; i < paths.size() && !stop.stop_requested(); ++i) {
    if (!stamped[i]) {
      facts.push_back(Unreadable());
    } else if (cached[i]) {
      facts.push_back(std::move(cached[i]->facts));
    } else {
      facts.push_back(reader.Read(paths[i]));
      // Read after the stamp was taken: a change in between leaves a record that no longer
      // matches the file, so it is read again next time.
      if (facts.back().kind != AudioKind::kUnreadable) {
        read.push_back({&paths[i], *stamped[i], &facts.back()});
      }
    }
  }
  if (cache != nullptr) cache->PutEach(read);
  if (facts.size() != paths.size()) return {};
  return facts;
}

}  // namespace

bool ReadSongList(const std::vector<std::string>& paths, const SongReader& reader, SongCache* cache,
                  const SongBatchSink& sink, std::size_t threads, std::stop_token stop) {
  std::atomic<bool> stopped{false};
  std::mutex sinkMutex;
  // Each thread reads a slice of its own: threads in the same folder slow each other down.
  RunInSlices(paths.size(), threads, [&](std::size_t, std::size_t begin, std::size_t end) {
    FileStampReader stamps;
    for (std::size_t at = begin; at < end; at += kSongBatchPaths) {
      const std::size_t batchEnd = std::min(end, at + kSongBatchPaths);
      SongBatch batch;
      batch.begin = at;
      batch.facts =
          CurrentFacts(std::span(paths).subspan(at, batchEnd - at), reader, cache, stamps, stop);
      if (batch.facts.size() != batchEnd - at) {
        stopped = true;
        return;
      }
      std::lock_guard lock(sinkMutex);
      if (stop.stop_requested()) {
        stopped = true;
        return;
      }
      sink(std::move(batch));
    }
  });
  return !stopped;
}

SongListReading::SongListReading(std::vector<std::string> paths, const SongReader& reader,
                                 SongCache* cache, SongBatchSink sink)
    : paths_(std::move(paths)),
      thread_([this, &reader, cache, sink = std::move(sink)](std::stop_token stop) {
        complete_ = ReadSongList(paths_, reader, cache, sink, SliceThreads(paths_.size()), stop);
      }) {}

SongListReading::~SongListReading() { Stop(); }

void SongListReading::Stop() { thread_.request_stop(); }

void SongListReading::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tunelot
