#include "songs/song_list_reading.h"

#include <algorithm>
#include <mutex>

#include "platform/slices.h"

namespace tunelot {

SongFacts CurrentFacts(const std::string& path, const SongReader& reader, SongCache* cache) {
  FileStampReader stamps;
  return CurrentFacts(path, reader, cache, stamps);
}

SongFacts CurrentFacts(const std::string& path, const SongReader& reader, SongCache* cache,
                       FileStampReader& stamps) {
  const auto stamp = stamps.StampOf(path);
  if (!stamp) {
    SongFacts unreadable;
    unreadable.kind = AudioKind::kUnreadable;
    return unreadable;
  }
  if (cache != nullptr) {
    if (auto cached = cache->Find(path, *stamp)) return std::move(cached->facts);
  }
  SongFacts facts = reader.Read(path);
  // Read after the stamp was taken: a change in between leaves a record that no longer
  // matches the file, so it is read again next time.
  if (cache != nullptr && facts.kind != AudioKind::kUnreadable) cache->Put(path, *stamp, facts);
  return facts;
}

bool ReadSongList(const std::vector<std::string>& paths, const SongReader& reader, SongCache* cache,
                  const SongBatchSink& sink, std::size_t threads, std::stop_token stop) {
  std::atomic<bool> stopped{false};
  std::mutex sinkMutex;
  // Each thread reads a slice of its own: threads in the same folder slow each other down.
  RunInSlices(paths.size(), threads, [&](std::size_t, std::size_t begin, std::size_t end) {
    FileStampReader stamps;
    for (std::size_t at = begin; at < end; at += kSongBatchPaths) {
      SongBatch batch;
      batch.begin = at;
      const std::size_t batchEnd = std::min(end, at + kSongBatchPaths);
      batch.facts.reserve(batchEnd - at);
      for (std::size_t i = at; i < batchEnd; ++i) {
        if (stop.stop_requested()) {
          stopped = true;
          return;
        }
        batch.facts.push_back(CurrentFacts(paths[i], reader, cache, stamps));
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
