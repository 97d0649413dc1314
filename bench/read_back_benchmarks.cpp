// The copy job reading each copy back from the device, against the same job without.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "actions/copy_job.h"
#include "bench_data.h"
#include "bench_names.h"
#include "registration.h"
#include "stick_order/read_back.h"

namespace tunelot::bench {
namespace {

constexpr int kRepetitions = 9;

void EmptyCopyFolder(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove(entry.path());
  }
  sync();
}

}  // namespace

void RegisterReadBackBenchmarks(const BenchData& data) {
  const std::string folder = data.Folder("copy-read-back");
  Register(
      names::kCopyReadBack,
      [&data, folder](benchmark::State& state) {
        ReadBackCopier copier;
        for (auto _ : state) {
          EmptyCopyFolder(folder);
          CopyEndMessage end{};
          state.SetIterationTime(
              SecondsOf([&] { end = RunCopyJob(data.copySources(), folder, copier); }));
          if (end.isError) state.SkipWithError(end.text.c_str());
        }
      },
      kRepetitions);
}

}  // namespace tunelot::bench
