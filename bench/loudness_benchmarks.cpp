// Loudness: measuring real songs beside decoding alone and a lossless normalizer's
// analysis, and the adjusted copy beside the plain one.
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench_data.h"
#include "bench_names.h"
#include "loudness/list_measuring.h"
#include "loudness/loudness_measurement.h"
#include "loudness/loudness_transform.h"
#include "process_run.h"
#include "registration.h"

namespace tunelot::bench {
namespace {

constexpr int kMeasureRepetitions = 5;
constexpr int kCopyRepetitions = 9;
constexpr int kDistinctSongs = 4;
constexpr int kCopiesOfEach = 2;
constexpr int kAdjustSteps = -3;

// kDistinctSongs songs of 4 minutes at 192 kbit/s, pink noise swelling and fading at
// different levels, made by sox and lame two at a time, each present kCopiesOfEach times
// under names of its own. Made on first use, so that a run filtered to other rows does not
// wait for them.
class BenchSongs {
 public:
  explicit BenchSongs(const BenchData& data) : data_(data) {}

  const std::vector<std::string>& paths() {
    std::call_once(made_, [this] { Make(); });
    return paths_;
  }

 private:
  void Make() {
    const std::string folder = data_.Folder("loudness-songs");
    std::string script = "set -eo pipefail; ";
    for (int i = 0; i < kDistinctSongs; ++i) {
      const std::string path = folder + "/song " + std::to_string(i) + ".mp3";
      script += "sox -D -R -r 44100 -c 2 -n -b 16 -t wav - synth 240 pinknoise tremolo " +
                std::to_string(1 + i) + " 60 gain -n -" + std::to_string(3 + 6 * i) +
                " 2>/dev/null | lame --quiet -b 192 - '" + path + "' & p" + std::to_string(i) +
                "=$!; ";
      if (i % 2 == 1) {
        script += "wait $p" + std::to_string(i - 1) + "; wait $p" + std::to_string(i) + "; ";
      }
      for (int copy = 0; copy < kCopiesOfEach; ++copy) {
        paths_.push_back(folder + "/song " + std::to_string(i) + " copy " + std::to_string(copy) +
                         ".mp3");
      }
    }
    RunProcess({"bash", "-c", script});
    for (int i = 0; i < kDistinctSongs; ++i) {
      for (int copy = 0; copy < kCopiesOfEach; ++copy) {
        std::filesystem::copy_file(folder + "/song " + std::to_string(i) + ".mp3",
                                   paths_[i * kCopiesOfEach + copy]);
      }
    }
    sync();
  }

  const BenchData& data_;
  std::once_flag made_;
  std::vector<std::string> paths_;
};

std::vector<const std::string*> Pointers(const std::vector<std::string>& paths) {
  std::vector<const std::string*> pointers;
  for (const std::string& path : paths) pointers.push_back(&path);
  return pointers;
}

std::vector<unsigned char> ReadWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::vector<unsigned char> bytes(std::filesystem::file_size(path));
  std::size_t done = 0;
  for (ssize_t n;
       done < bytes.size() && (n = read(fd, bytes.data() + done, bytes.size() - done)) > 0;) {
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  if (done != bytes.size()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

void WriteAndFlush(const std::string& path, const std::vector<unsigned char>& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  std::size_t done = 0;
  for (ssize_t n;
       done < bytes.size() && (n = write(fd, bytes.data() + done, bytes.size() - done)) > 0;) {
    done += static_cast<std::size_t>(n);
  }
  const bool flushed = fsync(fd) == 0;
  close(fd);
  if (done != bytes.size() || !flushed) throw std::runtime_error("cannot write " + path);
}

// Each song read into memory, changed by `transform` where there is one, written to
// `folder` and flushed; the folder flushed at the end.
void CopySongs(const std::vector<std::string>& sources, const std::string& folder,
               const SourceTransform* transform) {
  for (const std::string& source : sources) {
    std::vector<unsigned char> bytes = ReadWhole(source);
    if (transform != nullptr) transform->Apply(source, bytes);
    WriteAndFlush(folder + "/" + std::filesystem::path(source).filename().string(), bytes);
  }
  const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fsync(directory);
  close(directory);
}

void EmptyFolder(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove(entry.path());
  }
  sync();
}

void RegisterMeasuring(BenchSongs& songs) {
  Register(
      names::kLoudnessOneThread,
      [&songs](benchmark::State& state) {
        const std::vector<std::string>& paths = songs.paths();
        for (auto _ : state) {
          LoudnessMeter meter;
          bool measured = true;
          state.SetIterationTime(SecondsOf([&] {
            for (const std::string& path : paths)
              measured = meter.Measure(path).measured && measured;
          }));
          if (!measured) state.SkipWithError("a song was not measured");
        }
      },
      kMeasureRepetitions);
  Register(
      names::kLoudnessList,
      [&songs](benchmark::State& state) {
        const std::vector<const std::string*> paths = Pointers(songs.paths());
        for (auto _ : state) {
          state.SetIterationTime(
              SecondsOf([&] { MeasureList(paths, MeasuringThreads(paths.size())); }));
        }
      },
      kMeasureRepetitions);
  const auto command = [&songs](std::vector<std::string> argv) {
    return [&songs, argv](benchmark::State& state) {
      std::vector<std::string> run = argv;
      run.insert(run.end(), songs.paths().begin(), songs.paths().end());
      for (auto _ : state) {
        try {
          state.SetIterationTime(RunProcess(run));
        } catch (const std::exception& error) {
          state.SkipWithError(error.what());
        }
      }
    };
  };
  Register(names::kLoudnessDecode, command({"mpg123", "-q", "-t"}), kMeasureRepetitions);
  // Analysis only: no gain applied, no tag read or written.
  Register(names::kLoudnessNormalizer, command({"mp3gain", "-q", "-s", "s"}), kMeasureRepetitions);
}

void RegisterCopies(const BenchData& data, BenchSongs& songs) {
  const std::string adjusted = data.Folder("loudness-copy-adjusted");
  const std::string plain = data.Folder("loudness-copy-plain");
  const auto copy = [&songs](std::string folder, bool adjust) {
    return [&songs, folder, adjust](benchmark::State& state) {
      std::unordered_map<std::string, int> steps;
      for (const std::string& path : songs.paths()) steps[path] = kAdjustSteps;
      const LoudnessTransform transform(std::move(steps));
      for (auto _ : state) {
        EmptyFolder(folder);
        state.SetIterationTime(
            SecondsOf([&] { CopySongs(songs.paths(), folder, adjust ? &transform : nullptr); }));
      }
    };
  };
  Register(names::kLoudnessCopy, copy(adjusted, true), kCopyRepetitions);
  Register(names::kLoudnessCopyPlain, copy(plain, false), kCopyRepetitions);
}

}  // namespace

void RegisterLoudnessBenchmarks(const BenchData& data) {
  static BenchSongs songs(data);
  RegisterMeasuring(songs);
  RegisterCopies(data, songs);
}

}  // namespace tunelot::bench
