#include "songs/song_list_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "support/fake_song_reader.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

// Song files whose facts the fake reader gives: the title is the file's number.
struct Library {
  explicit Library(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      paths.push_back(dir / ("song " + std::to_string(i) + ".mp3"));
      testing::WriteFile(paths.back(), "x");
      SongFacts facts;
      facts.kind = AudioKind::kMpegLayer3;
      facts.title = std::to_string(i);
      facts.lengthMs = 1000 + static_cast<std::uint32_t>(i);
      reader.facts[paths.back()] = facts;
    }
  }
  testing::TempDir dir;
  std::vector<std::string> paths;
  testing::FakeSongReader reader;
};

// Every index's facts, as the batches gave them.
struct Collected {
  std::mutex mutex;
  std::vector<SongFacts> facts;
  std::vector<int> times;  // how often each index came
  std::vector<std::size_t> begins;
  std::size_t largestBatch = 0;

  explicit Collected(std::size_t count) : facts(count), times(count) {}
  SongBatchSink Sink() {
    return [this](SongBatch&& batch) {
      std::lock_guard lock(mutex);
      begins.push_back(batch.begin);
      largestBatch = std::max(largestBatch, batch.facts.size());
      for (std::size_t i = 0; i < batch.facts.size(); ++i) {
        facts[batch.begin + i] = std::move(batch.facts[i]);
        ++times[batch.begin + i];
      }
    };
  }
};

TEST(ReadSongList, HandsOverEverySongOnceForAnyNumberOfThreads) {
  Library library(kSongBatchPaths * 5 + 17);
  for (std::size_t threads : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    Collected collected(library.paths.size());
    EXPECT_TRUE(ReadSongList(library.paths, library.reader, nullptr, collected.Sink(), threads));
    for (std::size_t i = 0; i < library.paths.size(); ++i) {
      ASSERT_EQ(collected.times[i], 1) << i;
      EXPECT_EQ(collected.facts[i].title, std::to_string(i));
    }
    // Each thread's slice in batches of at most kSongBatchPaths.
    EXPECT_LE(collected.largestBatch, kSongBatchPaths);
    EXPECT_LE(collected.begins.size(), 6u + threads - 1);
  }
}

TEST(ReadSongList, ReadsEachSongOnceWhileItStaysAsItWas) {
  Library library(40);
  SongCache cache;
  Collected first(40);
  ASSERT_TRUE(ReadSongList(library.paths, library.reader, &cache, first.Sink(), 2));
  EXPECT_EQ(library.reader.reads, 40);
  EXPECT_EQ(cache.Count(), 40u);

  // One file written again: only it is read.
  testing::WriteFile(library.paths[7], "longer now");
  library.reader.facts[library.paths[7]].title = "new";
  Collected second(40);
  ASSERT_TRUE(ReadSongList(library.paths, library.reader, &cache, second.Sink(), 2));
  EXPECT_EQ(library.reader.reads, 41);
  EXPECT_EQ(second.facts[7].title, "new");
  EXPECT_EQ(second.facts[8].title, "8");
}

TEST(ReadSongList, GivesUnreadableForAMissingFileAndDoesNotCacheIt) {
  Library library(3);
  std::filesystem::remove(library.paths[1]);
  SongCache cache;
  Collected collected(3);
  ASSERT_TRUE(ReadSongList(library.paths, library.reader, &cache, collected.Sink(), 1));
  EXPECT_EQ(collected.facts[1].kind, AudioKind::kUnreadable);
  EXPECT_EQ(collected.facts[2].title, "2");
  EXPECT_EQ(cache.Count(), 2u);
}

// The reader's own kUnreadable (a file the system would not let it read) is not cached
// either, so the song is tried again next time.
TEST(ReadSongList, TriesAgainWhatCouldNotBeRead) {
  Library library(2);
  library.reader.facts[library.paths[0]].kind = AudioKind::kUnreadable;
  SongCache cache;
  Collected collected(2);
  ASSERT_TRUE(ReadSongList(library.paths, library.reader, &cache, collected.Sink(), 1));
  EXPECT_FALSE(cache.Find(library.paths[0], {1, 0}));
  EXPECT_EQ(cache.Count(), 1u);
}

TEST(ReadSongList, StopsWhenAsked) {
  Library library(kSongBatchPaths * 4);
  std::stop_source stop;
  Collected collected(library.paths.size());
  const SongBatchSink sink = [&](SongBatch&& batch) {
    collected.Sink()(std::move(batch));
    stop.request_stop();
  };
  EXPECT_FALSE(ReadSongList(library.paths, library.reader, nullptr, sink, 1, stop.get_token()));
  EXPECT_EQ(collected.begins.size(), 1u);
}

TEST(SongListReading, ReadsOnThreadsOfItsOwn) {
  Library library(kSongBatchPaths * 3);
  Collected collected(library.paths.size());
  std::set<std::thread::id> threads;
  const SongBatchSink sink = [&](SongBatch&& batch) {
    threads.insert(std::this_thread::get_id());
    collected.Sink()(std::move(batch));
  };
  SongListReading reading(library.paths, library.reader, nullptr, sink);
  reading.Wait();
  EXPECT_TRUE(reading.Complete());
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  for (int times : collected.times) ASSERT_EQ(times, 1);
}

// A reader that waits until the test lets it go on.
class HeldReader : public testing::FakeSongReader {
 public:
  SongFacts Read(const std::string& path) const override {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return released; });
    return FakeSongReader::Read(path);
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released = true;
    released_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable released_;
  bool released = false;
};

TEST(SongListReading, StopsWithoutHandingOverMore) {
  Library library(kSongBatchPaths * 3);
  HeldReader reader;
  int batches = 0;
  SongListReading reading(library.paths, reader, nullptr, [&](SongBatch&&) { ++batches; });
  reading.Stop();
  reader.Release();
  reading.Wait();
  EXPECT_FALSE(reading.Complete());
  EXPECT_EQ(batches, 0);
}

}  // namespace
}  // namespace tunelot
