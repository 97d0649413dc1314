// Songs spread over 12 dB of loudness, measured, planned and changed together as a copy of a
// list would change them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "loudness/gain_plan.h"
#include "loudness/list_measuring.h"
#include "loudness/loudness_transform.h"
#include "support/frame_bytes.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::SongRecipe;

double Spread(const std::vector<std::optional<LoudnessMeasurement>>& measurements) {
  double lowest = 1000;
  double highest = -1000;
  for (const auto& m : measurements) {
    EXPECT_TRUE(m && m->measured);
    lowest = std::min(lowest, m->integratedLufs);
    highest = std::max(highest, m->integratedLufs);
  }
  return highest - lowest;
}

TEST(EvenLoudnessTest, BringsSongsSpreadOver12DbWithinAStepOfTheTarget) {
  using Mode = SongRecipe::Mode;
  using Signal = SongRecipe::Signal;
  const SongRecipe recipes[] = {
      {.signal = Signal::kPinkNoise, .peakDb = -3, .seconds = 3},
      {.signal = Signal::kPinkNoise, .peakDb = -9, .seconds = 3, .mode = Mode::kMono},
      {.signal = Signal::kPinkNoise, .peakDb = -15, .seconds = 3, .sampleRate = 22050},
      {.signal = Signal::kNoise, .peakDb = -10, .seconds = 3, .crc = true, .vbrQuality = 3},
      {.signal = Signal::kTone, .peakDb = -20, .seconds = 3, .id3v2 = true, .id3v1 = true},
  };
  testing::TempDir dir;
  std::vector<std::string> sources, copies;
  std::vector<testing::Bytes> originals;
  for (std::size_t i = 0; i < std::size(recipes); ++i) {
    sources.push_back(dir / ("source " + std::to_string(i) + ".mp3"));
    copies.push_back(dir / ("copy " + std::to_string(i) + ".mp3"));
    ASSERT_TRUE(testing::MakeSong(sources.back(), recipes[i]));
    originals.push_back(testing::FileBytes(sources.back()));
  }
  std::vector<const std::string*> sourcePointers, copyPointers;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    sourcePointers.push_back(&sources[i]);
    copyPointers.push_back(&copies[i]);
  }

  const auto before = MeasureList(sourcePointers, 2);
  ASSERT_GE(Spread(before), 12.0);
  std::unordered_map<std::string, int> steps;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const GainPlan plan = PlanGain(*before[i], kReferenceLufs);
    ASSERT_FALSE(plan.heldByPeak) << sources[i];
    steps[sources[i]] = plan.steps;
  }
  const LoudnessTransform transform(steps);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    testing::Bytes bytes = originals[i];
    transform.Apply(sources[i], bytes);
    testing::WriteFile(copies[i], std::string(bytes.begin(), bytes.end()));
  }
  const auto after = MeasureList(copyPointers, 2);

  EXPECT_LE(Spread(after), 1.5);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    EXPECT_NEAR(after[i]->integratedLufs, kReferenceLufs, 0.76) << sources[i];
    EXPECT_LE(after[i]->peak, 1.0) << sources[i];
    EXPECT_EQ(testing::FileBytes(sources[i]), originals[i]) << sources[i];
  }
}

}  // namespace
}  // namespace tunelot
