#include "loudness/list_measuring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stop_token>

#include <string>
#include <thread>
#include <vector>

#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::SongRecipe;

struct Songs {
  std::vector<std::string> paths;
  std::vector<const std::string*> pointers;
};

// Six songs of different lengths and levels, the fourth of them missing.
Songs SixSongs(const testing::TempDir& dir) {
  Songs songs;
  for (int i = 0; i < 6; ++i) {
    songs.paths.push_back(dir / ("song " + std::to_string(i) + ".mp3"));
    if (i == 3) continue;
    const SongRecipe recipe{
        .signal = SongRecipe::Signal::kPinkNoise, .peakDb = -3.0 * i, .seconds = 1.0 + i % 3};
    EXPECT_TRUE(testing::MakeSong(songs.paths.back(), recipe));
  }
  for (const std::string& path : songs.paths) songs.pointers.push_back(&path);
  return songs;
}

TEST(ListMeasuringTest, GivesEachSongItsOwnResultInListOrder) {
  testing::TempDir dir;
  const Songs songs = SixSongs(dir);
  std::atomic<std::size_t> measured{0};

  const auto results = MeasureList(songs.pointers, 2, &measured);

  ASSERT_EQ(results.size(), songs.paths.size());
  EXPECT_EQ(measured.load(), songs.paths.size());
  for (std::size_t i = 0; i < songs.paths.size(); ++i) {
    ASSERT_TRUE(results[i]) << i;
    const LoudnessMeasurement alone = MeasureLoudness(songs.paths[i]);
    EXPECT_EQ(results[i]->measured, alone.measured) << i;
    EXPECT_EQ(results[i]->integratedLufs, alone.integratedLufs) << i;
    EXPECT_EQ(results[i]->failure, alone.failure) << i;
  }
  EXPECT_FALSE(results[3]->measured);
  EXPECT_NE(results[3]->failure.find("No such file"), std::string::npos);
}

TEST(ListMeasuringTest, StopsBeforeTheNextSongWhenAsked) {
  testing::TempDir dir;
  const Songs songs = SixSongs(dir);
  std::stop_source stop;
  stop.request_stop();
  std::atomic<std::size_t> measured{0};

  const auto results = MeasureList(songs.pointers, 2, &measured, stop.get_token());

  ASSERT_EQ(results.size(), songs.paths.size());
  for (const auto& result : results) EXPECT_FALSE(result);
  EXPECT_EQ(measured.load(), 0u);
}

TEST(ListMeasuringTest, UsesTheCoresButNoMoreThreadsThanSongs) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(MeasuringThreads(0), 1u);
  EXPECT_EQ(MeasuringThreads(1), 1u);
  EXPECT_EQ(MeasuringThreads(1000), std::min<std::size_t>(cores, 8));
  EXPECT_TRUE(MeasureList({}, 2).empty());
}

}  // namespace
}  // namespace tunelot
