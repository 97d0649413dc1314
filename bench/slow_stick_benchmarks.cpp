// The copy job with its read-backs on a slow stick, beside `cp` and `sync` on the same
// stick: a loop device over a FUSE device of our own that writes 10 MB/s and reads
// 30 MB/s, one request at a time, as common sticks do. The device serves its image with
// direct I/O, so every read-back reaches it and pays for it. The file system is ext4 in
// the kernel: this machine's kernel has no FAT driver, and FUSE's (fusefat) writes below
// 1 MB/s itself, which would hide the device's costs.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "actions/copy_job.h"
#include "bench_data.h"
#include "bench_names.h"
#include "process_run.h"
#include "registration.h"
#include "support/fake_stick.h"

namespace tunelot::bench {
namespace {

constexpr int kRepetitions = 5;
constexpr std::size_t kSlowStickFiles = 6;
constexpr double kWriteRate = 10e6;
constexpr double kReadRate = 30e6;

std::vector<std::string> SlowStickSources(const BenchData& data) {
  return {data.copySources().begin(), data.copySources().begin() + kSlowStickFiles};
}

std::shared_ptr<testing::FakeStick> MakeSlowStick(const BenchData& data) {
  testing::FakeStickShape shape;
  shape.format = testing::FakeStickShape::Format::Ext4OnLoop;
  shape.size = std::uint64_t{256} << 20;
  shape.writeRate = kWriteRate;
  shape.readRate = kReadRate;
  return std::make_shared<testing::FakeStick>(data.Folder("slow-stick"), shape);
}

// Each copy starts into an empty folder with nothing waiting to be written.
void EmptyFolder(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove(entry.path());
  }
  sync();
}

}  // namespace

void RegisterSlowStickBenchmarks(const BenchData& data) {
  const auto stick = MakeSlowStick(data);
  const std::vector<std::string> sources = SlowStickSources(data);
  Register(
      names::kCopySlowStick,
      [stick, sources](benchmark::State& state) {
        if (!stick->mounted()) {
          state.SkipWithError(("no slow stick here: " + stick->refusal()).c_str());
          return;
        }
        const std::string folder = stick->root() + "/ours";
        std::filesystem::create_directories(folder);
        SystemStickWriter writer;
        const CopySettings settings;
        for (auto _ : state) {
          EmptyFolder(folder);
          CopyEndMessage end{};
          state.SetIterationTime(
              SecondsOf([&] { end = RunCopyJob(sources, folder, writer, settings); }));
          if (end.isError) state.SkipWithError(end.text.c_str());
        }
        EmptyFolder(folder);
      },
      kRepetitions);
  Register(
      names::kCopySlowStickCommand,
      [stick, sources](benchmark::State& state) {
        if (!stick->mounted()) {
          state.SkipWithError(("no slow stick here: " + stick->refusal()).c_str());
          return;
        }
        const std::string folder = stick->root() + "/theirs";
        std::filesystem::create_directories(folder);
        std::vector<std::string> cp = {"cp"};
        cp.insert(cp.end(), sources.begin(), sources.end());
        cp.push_back(folder + "/");
        for (auto _ : state) {
          EmptyFolder(folder);
          state.SetIterationTime(RunProcess(cp) + RunProcess({"sync"}));
        }
        EmptyFolder(folder);
      },
      kRepetitions);
}

}  // namespace tunelot::bench
