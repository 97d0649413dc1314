// Reading songs' tags and lengths, the car check and the find box, beside a plain loop of
// TagLib over the same files and the size refresh over them.
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "bench_data.h"
#include "bench_names.h"
#include "car_check/car_check.h"
#include "lists/size_reading.h"
#include "platform/path_style.h"
#include "platform/slices.h"
#include "registration.h"
#include "song_library.h"
#include "songs/song_find.h"
#include "songs/song_list_reading.h"
#include "songs/taglib_song_reader.h"

namespace tunelot::bench {
namespace {

constexpr std::size_t kCarCheckSongs = 10'000;

// What the columns take from TagLib: the texts and the length of each song.
std::size_t TagLibLoop(const std::vector<std::string>& paths) {
  std::size_t read = 0;
  for (const std::string& path : paths) {
    TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Fast);
    const TagLib::Tag* tag = file.tag();
    const TagLib::AudioProperties* audio = file.audioProperties();
    if (tag == nullptr || audio == nullptr) continue;
    read += !tag->title().isEmpty() + !tag->artist().isEmpty() + !tag->album().isEmpty() +
            (audio->lengthInMilliseconds() > 0);
  }
  return read;
}

std::size_t ReadAll(const std::vector<std::string>& paths, SongCache* cache) {
  std::atomic<std::size_t> read{0};
  const TagLibSongReader reader;
  ReadSongList(
      paths, reader, cache, [&read](SongBatch&& batch) { read += batch.facts.size(); },
      SliceThreads(paths.size()));
  return read;
}

std::vector<std::string> FirstPaths(const std::vector<std::string>& paths, std::size_t count) {
  return {paths.begin(),
          paths.begin() + static_cast<std::ptrdiff_t>(std::min(count, paths.size()))};
}

void RegisterReading(const BenchData& data) {
  Register(names::kSongsRead, [&data](benchmark::State& state) {
    const std::vector<std::string>& paths = Library(data).paths();
    for (auto _ : state) {
      std::size_t read = 0;
      state.SetIterationTime(SecondsOf([&] { read = ReadAll(paths, nullptr); }));
      if (read != paths.size()) state.SkipWithError("songs went unread");
    }
  });
  Register(names::kSongsReadTagLib, [&data](benchmark::State& state) {
    const std::vector<std::string>& paths = Library(data).paths();
    for (auto _ : state) {
      std::size_t read = 0;
      state.SetIterationTime(SecondsOf([&] { read = TagLibLoop(paths); }));
      if (read == 0) state.SkipWithError("TagLib read nothing");
    }
  });
  Register(names::kSongsCached, [&data](benchmark::State& state) {
    const std::vector<std::string>& paths = Library(data).paths();
    const std::string file = data.Folder("song-cache") + "/songs.cache";
    {
      SongCache cache;
      ReadAll(paths, &cache);
      cache.Save(file);
    }
    for (auto _ : state) {
      std::size_t read = 0;
      state.SetIterationTime(SecondsOf([&] {
        SongCache cache;
        cache.Load(file);
        read = ReadAll(paths, &cache);
      }));
      if (read != paths.size()) state.SkipWithError("songs went unread");
    }
  });
  Register(names::kSongsSizes, [&data](benchmark::State& state) {
    const std::vector<std::string>& paths = Library(data).paths();
    std::vector<const std::string*> pointers;
    for (const std::string& path : paths) pointers.push_back(&path);
    for (auto _ : state) {
      SizeReading reading;
      state.SetIterationTime(
          SecondsOf([&] { reading = ReadSizes(pointers, SliceThreads(pointers.size())); }));
      if (reading.error) state.SkipWithError("a size went unread");
    }
  });
}

void RegisterCarCheck(const BenchData& data) {
  Register(names::kCarCheck, [&data](benchmark::State& state) {
    CarCheckRequest request;
    request.profile = *CarProfileOf("typical");
    for (const std::string& path : FirstPaths(Library(data).paths(), kCarCheckSongs)) {
      request.songs.push_back({path, FileNamePart(path)});
    }
    const TagLibSongReader reader;
    for (auto _ : state) {
      CarCheckResult result;
      state.SetIterationTime(SecondsOf([&] {
        result = CheckSongsForCar(request, reader, nullptr, SliceThreads(request.songs.size()));
      }));
      if (result.checked != request.songs.size()) state.SkipWithError("songs went unchecked");
    }
  });
  Register(names::kCarCheckTagLib, [&data](benchmark::State& state) {
    const std::vector<std::string> paths = FirstPaths(Library(data).paths(), kCarCheckSongs);
    for (auto _ : state) {
      std::size_t read = 0;
      state.SetIterationTime(SecondsOf([&] { read = TagLibLoop(paths); }));
      if (read == 0) state.SkipWithError("TagLib read nothing");
    }
  });
}

// The find box over the tree's 100,000 paths and their tags: "night" typed a letter at a
// time; the slowest keystroke counts.
void RegisterFind(const BenchData& data) {
  Register(names::kFindKeystroke, [&data](benchmark::State& state) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < data.sorted().size(); ++i) {
      keys.push_back(FindKey(data.sorted()[i], "Song " + std::to_string(i) + " Café Été",
                             "Artist " + std::to_string(i / 10'000) + " Über",
                             "Album " + std::to_string(i / 100) + " Blue Sky"));
    }
    for (auto _ : state) {
      double slowest = 0;
      std::size_t shown = 0;
      for (const char* typed : {"n", "ni", "nig", "nigh", "night", "night 1", "night 12"}) {
        slowest = std::max(slowest,
                           SecondsOf([&] { shown = ShownEntries(keys, FindQuery(typed)).size(); }));
      }
      state.SetIterationTime(slowest);
      if (shown == 0 || shown == keys.size()) state.SkipWithError("the find shows none or all");
    }
  });
}

}  // namespace

void RegisterSongBenchmarks(const BenchData& data) {
  RegisterReading(data);
  RegisterCarCheck(data);
  RegisterFind(data);
}

}  // namespace tunelot::bench
