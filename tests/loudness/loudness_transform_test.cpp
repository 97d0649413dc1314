#include "loudness/loudness_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "loudness/loudness_measurement.h"
#include "mpeg/frame_crc.h"
#include "mpeg/frame_header.h"
#include "mpeg/gain_adjustment.h"
#include "mpeg/vbr_header.h"
#include "support/frame_bytes.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::Bytes;
using testing::SongRecipe;

// The bits the adjustment may change: the global_gain fields and the CRC of each audio
// frame.
std::vector<bool> ChangeableBits(const Bytes& bytes) {
  std::vector<bool> changeable(bytes.size() * 8, false);
  for (const FrameLocation& f : WalkFrames(bytes)) {
    if (IsVbrInfoFrame(std::span(bytes).subspan(f.offset), f.header)) continue;
    const bool mpeg1 = f.header.version == MpegVersion::kMpeg1;
    for (std::size_t bit :
         testing::GlobalGainBits(mpeg1, f.header.Channels(), f.header.crcProtected)) {
      changeable[f.offset * 8 + bit] = true;
    }
    if (f.header.crcProtected) {
      for (std::size_t bit = 32; bit < 48; ++bit) changeable[f.offset * 8 + bit] = true;
    }
  }
  return changeable;
}

void ExpectOnlyChangeableBitsDiffer(const Bytes& source, const Bytes& copy) {
  ASSERT_EQ(copy.size(), source.size());
  const std::vector<bool> changeable = ChangeableBits(source);
  for (std::size_t bit = 0; bit < changeable.size(); ++bit) {
    if (changeable[bit]) continue;
    const int mask = 0x80 >> (bit % 8);
    ASSERT_EQ(copy[bit / 8] & mask, source[bit / 8] & mask) << "bit " << bit;
  }
}

void ExpectSameFramesWithRightCrcs(const Bytes& source, const Bytes& copy) {
  const auto before = WalkFrames(source);
  const auto after = WalkFrames(copy);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_EQ(after[i].offset, before[i].offset);
    if (!after[i].header.crcProtected) continue;
    const auto frame = std::span(copy).subspan(after[i].offset, after[i].header.frameBytes);
    EXPECT_EQ(StoredFrameCrc(frame), ComputeFrameCrc(frame, after[i].header)) << "frame " << i;
  }
}

struct Case {
  const char* name;
  SongRecipe recipe;
  int steps;
};

TEST(LoudnessTransformTest, ChangesTheCopysLoudnessByWholeStepsAndNothingElse) {
  using Mode = SongRecipe::Mode;
  using Signal = SongRecipe::Signal;
  const Case cases[] = {
      {"tone, MPEG-1 joint stereo", {.peakDb = -6, .seconds = 3}, -4},
      {"noise, MPEG-1 stereo, CRC",
       {.signal = Signal::kNoise, .peakDb = -20, .seconds = 3, .mode = Mode::kStereo, .crc = true},
       5},
      {"pink noise, 48 kHz mono, ID3v2 and ID3v1",
       {.signal = Signal::kPinkNoise,
        .peakDb = -12,
        .seconds = 3,
        .sampleRate = 48000,
        .mode = Mode::kMono,
        .id3v2 = true,
        .id3v1 = true},
       -2},
      {"tone, MPEG-2 22.05 kHz joint stereo, VBR with Xing, CRC, ID3v2",
       {.peakDb = -10,
        .seconds = 3,
        .sampleRate = 22050,
        .crc = true,
        .vbrQuality = 4,
        .id3v2 = true},
       3},
      {"noise, MPEG-2 24 kHz mono, CRC",
       {.signal = Signal::kNoise,
        .peakDb = -15,
        .seconds = 3,
        .sampleRate = 24000,
        .mode = Mode::kMono,
        .crc = true,
        .bitRateKbps = 48},
       -6},
      {"tone, MPEG-2.5 11.025 kHz stereo, ID3v1",
       {.peakDb = -9,
        .seconds = 3,
        .sampleRate = 11025,
        .mode = Mode::kStereo,
        .bitRateKbps = 32,
        .id3v1 = true},
       2},
      {"pink noise, 32 kHz joint stereo, VBR without Xing",
       {.signal = Signal::kPinkNoise,
        .peakDb = -8,
        .seconds = 3,
        .sampleRate = 32000,
        .vbrQuality = 2,
        .infoFrame = false},
       1},
      {"tone, stereo, 0 steps", {.peakDb = -3, .seconds = 3, .mode = Mode::kStereo}, 0},
  };
  testing::TempDir dir;
  LoudnessMeter meter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir / "source.mp3";
    const std::string copy = dir / "copy.mp3";
    ASSERT_TRUE(testing::MakeSong(source, c.recipe));
    const Bytes original = testing::FileBytes(source);
    const LoudnessTransform transform({{source, c.steps}});

    Bytes bytes = original;
    transform.Apply(source, bytes);
    testing::WriteFile(copy, std::string(bytes.begin(), bytes.end()));

    EXPECT_EQ(testing::FileBytes(source), original);
    EXPECT_EQ(testing::DecodeErrors(copy), "");
    ExpectSameFramesWithRightCrcs(original, bytes);
    ExpectOnlyChangeableBitsDiffer(original, bytes);
    if (c.steps == 0) {
      EXPECT_EQ(bytes, original);
    }
    const LoudnessMeasurement before = meter.Measure(source);
    const LoudnessMeasurement after = meter.Measure(copy);
    ASSERT_TRUE(before.measured && after.measured) << before.failure << after.failure;
    EXPECT_NEAR(after.integratedLufs - before.integratedLufs, c.steps * 1.5, 0.2);
    EXPECT_NEAR(20 * std::log10(after.peak / before.peak), c.steps * 1.5, 0.2);
  }
}

TEST(LoudnessTransformTest, LeavesSongsWithoutAPlanAndWhatIsNotMp3) {
  testing::TempDir dir;
  const std::string song = dir / "song.mp3";
  ASSERT_TRUE(testing::MakeSong(song, {}));
  const Bytes mp3 = testing::FileBytes(song);
  const Bytes wave = testing::Concat({testing::Text("RIFF\x24\0\0\0WAVEfmt "), Bytes(5000, 0x7F)});
  const LoudnessTransform transform({{dir / "other.mp3", 4}, {dir / "wave.mp3", 4}});

  Bytes bytes = mp3;
  transform.Apply(song, bytes);
  EXPECT_EQ(bytes, mp3);
  bytes = wave;
  transform.Apply(dir / "wave.mp3", bytes);
  EXPECT_EQ(bytes, wave);
}

}  // namespace
}  // namespace tunelot
