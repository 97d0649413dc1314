#include "loudness/loudness_measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/frame_bytes.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::SongRecipe;

double Db(double amplitude) { return 20 * std::log10(amplitude); }

// A 997 Hz sine in both channels (one in mono), at lame's best variable bit rate, which
// keeps the tone's level; middling constant bit rates lower a pure tone by 0.25 to 0.45 dB.
SongRecipe Sine(double peakDb, int sampleRate, SongRecipe::Mode mode) {
  return {.toneHz = 997,
          .rightToneRatio = 1,
          .peakDb = peakDb,
          .seconds = 4,
          .sampleRate = sampleRate,
          .mode = mode,
          .vbrQuality = 0};
}

// ITU-R BS.1770 reads a 997 Hz sine at full scale in one channel as -3.01 LUFS; in both
// channels, or in a mono song played on both speakers, 3.01 dB more.
TEST(LoudnessMeasurementTest, ReadsASineAsTheStandardSays) {
  using Mode = SongRecipe::Mode;
  const struct {
    const char* name;
    SongRecipe recipe;
    double lufs;
  } cases[] = {
      {"stereo -20 dBFS", Sine(-20, 44100, Mode::kStereo), -20.0},
      {"mono -20 dBFS", Sine(-20, 44100, Mode::kMono), -20.0},
      {"joint stereo -8 dBFS", Sine(-8, 48000, Mode::kJointStereo), -8.0},
      {"MPEG-2 stereo -30 dBFS", Sine(-30, 24000, Mode::kStereo), -30.0},
  };
  testing::TempDir dir;
  LoudnessMeter meter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "sine.mp3";
    ASSERT_TRUE(testing::MakeSong(path, c.recipe));
    const LoudnessMeasurement m = meter.Measure(path);
    ASSERT_TRUE(m.measured) << m.failure;
    EXPECT_NEAR(m.integratedLufs, c.lufs, 0.1);
    EXPECT_NEAR(Db(m.peak), c.recipe.peakDb, 0.2);
  }
}

TEST(LoudnessMeasurementTest, TellsLouderFromQuieterNoise) {
  testing::TempDir dir;
  LoudnessMeter meter;
  std::vector<double> lufs;
  for (double peakDb : {-31.0, -21.0, -11.0, -1.0}) {
    const std::string path = dir / "noise.mp3";
    ASSERT_TRUE(testing::MakeSong(
        path, {.signal = SongRecipe::Signal::kPinkNoise, .peakDb = peakDb, .seconds = 3}));
    const LoudnessMeasurement m = meter.Measure(path);
    ASSERT_TRUE(m.measured) << m.failure;
    if (!lufs.empty()) {
      EXPECT_NEAR(m.integratedLufs - lufs.back(), 10.0, 0.3) << peakDb;
    }
    lufs.push_back(m.integratedLufs);
  }
}

// One meter measures song after song; a song of the same format as the one before announces
// no new format to the decoder, and is measured all the same.
TEST(LoudnessMeasurementTest, AMeterReusedMeasuresAsAFreshOne) {
  testing::TempDir dir;
  const std::string stereo = dir / "stereo.mp3";
  const std::string mono = dir / "mono.mp3";
  ASSERT_TRUE(testing::MakeSong(stereo, {.signal = SongRecipe::Signal::kNoise, .peakDb = -12}));
  ASSERT_TRUE(testing::MakeSong(
      mono,
      {.peakDb = -3, .sampleRate = 22050, .mode = SongRecipe::Mode::kMono, .bitRateKbps = 48}));
  LoudnessMeter reused;
  for (const std::string& path : {stereo, stereo, mono, mono, stereo}) {
    const LoudnessMeasurement again = reused.Measure(path);
    const LoudnessMeasurement fresh = MeasureLoudness(path);
    ASSERT_TRUE(again.measured) << again.failure;
    EXPECT_EQ(again.integratedLufs, fresh.integratedLufs) << path;
    EXPECT_EQ(again.peak, fresh.peak) << path;
  }
  const LoudnessMeasurement fromBytes = reused.MeasureBytes(testing::FileBytes(mono));
  EXPECT_EQ(fromBytes.integratedLufs, MeasureLoudness(mono).integratedLufs);
}

TEST(LoudnessMeasurementTest, SaysWhyASongCannotBeMeasured) {
  testing::TempDir dir;
  ASSERT_TRUE(testing::MakeSong(dir / "silence.mp3", {.signal = SongRecipe::Signal::kSilence}));
  ASSERT_TRUE(testing::MakeSong(dir / "short.mp3", {.seconds = 0.2}));
  ASSERT_TRUE(testing::CommandOutput("sox -D -R -r 44100 -c 2 -n -b 16 -t wav " +
                                     testing::ShellQuoted(dir / "wave.mp3") +
                                     " synth 2 sine 440 gain -n -6 2>/dev/null"));
  testing::WriteFile(dir / "empty.mp3", "");
  const testing::Bytes layer2 = testing::Frames({.layerBits = 2, .bitRateIndex = 10}, 50);
  testing::WriteFile(dir / "layer2.mp3", std::string(layer2.begin(), layer2.end()));
  ASSERT_EQ(mkfifo((dir / "fifo.mp3").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.mp3");

  const struct {
    std::string path;
    std::string failure;
  } cases[] = {
      {dir / "missing.mp3",
       "Cannot open file \"" + dir / "missing.mp3" + "\". No such file or directory"},
      {dir / "folder.mp3", "Cannot read file \"" + dir / "folder.mp3" + "\". Is a directory"},
      {dir / "fifo.mp3", "Cannot read file \"" + dir / "fifo.mp3" + "\". Invalid argument"},
      {dir / "empty.mp3", "This is not MPEG audio."},
      {dir / "wave.mp3", "This is not MPEG audio."},
      {dir / "layer2.mp3", "This is MPEG Layer II audio, not MP3."},
      {dir / "silence.mp3", "The song is silent or too short to measure."},
      {dir / "short.mp3", "The song is silent or too short to measure."},
  };
  LoudnessMeter meter;
  for (const auto& c : cases) {
    const LoudnessMeasurement m = meter.Measure(c.path);
    EXPECT_FALSE(m.measured) << c.path;
    EXPECT_EQ(m.failure, c.failure);
  }
}

// The first frame is looked for after the tags, however large; junk before it is skipped.
TEST(LoudnessMeasurementTest, MeasuresASongBehindALargeTagOrJunk) {
  testing::TempDir dir;
  const std::string path = dir / "song.mp3";
  ASSERT_TRUE(testing::MakeSong(path, {.signal = SongRecipe::Signal::kNoise, .peakDb = -9}));
  const testing::Bytes song = testing::FileBytes(path);
  const LoudnessMeasurement plain = MeasureLoudness(path);
  ASSERT_TRUE(plain.measured) << plain.failure;
  const testing::Bytes variants[] = {
      testing::Concat({testing::Id3v2Tag(3, 0, 300'000), song}),
      testing::Concat({testing::Id3v2Tag(3, 0, 70'000), testing::Id3v2Tag(4, 0x10, 70'000), song}),
      testing::Concat({testing::Id3v2Tag(3, 0, 1000), testing::Bytes(500, 0), song}),
  };
  for (const testing::Bytes& bytes : variants) {
    testing::WriteFile(dir / "variant.mp3", std::string(bytes.begin(), bytes.end()));
    const LoudnessMeasurement m = MeasureLoudness(dir / "variant.mp3");
    ASSERT_TRUE(m.measured) << m.failure;
    EXPECT_EQ(m.integratedLufs, plain.integratedLufs);
    EXPECT_EQ(MeasureLoudness(dir / "variant.mp3").peak, plain.peak);
  }
}

// A song cut off mid-frame, as a broken download leaves it, is measured from what is there.
TEST(LoudnessMeasurementTest, MeasuresASongCutShort) {
  testing::TempDir dir;
  const std::string path = dir / "whole.mp3";
  ASSERT_TRUE(testing::MakeSong(
      path, {.signal = SongRecipe::Signal::kPinkNoise, .peakDb = -10, .seconds = 4}));
  const std::string whole = testing::ReadFile(path);
  testing::WriteFile(dir / "cut.mp3", whole.substr(0, whole.size() / 2 + 77));
  const LoudnessMeasurement cut = MeasureLoudness(dir / "cut.mp3");
  ASSERT_TRUE(cut.measured) << cut.failure;
  EXPECT_NEAR(cut.integratedLufs, MeasureLoudness(path).integratedLufs, 1.0);
}

TEST(LoudnessMeasurementTest, MeasuresDamagedSongsOrSaysWhyNot) {
  testing::TempDir dir;
  const std::string path = dir / "song.mp3";
  ASSERT_TRUE(testing::MakeSong(
      path, {.signal = SongRecipe::Signal::kNoise, .seconds = 2, .crc = true, .id3v2 = true}));
  const testing::Bytes song = testing::FileBytes(path);
  std::mt19937 random(11);
  LoudnessMeter meter;
  for (int round = 0; round < 40; ++round) {
    testing::Bytes damaged = song;
    for (int i = 0; i < 1 + round * 5; ++i) {
      damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
    }
    const LoudnessMeasurement m = meter.MeasureBytes(damaged);
    EXPECT_TRUE(m.measured ? std::isfinite(m.integratedLufs) : !m.failure.empty());
  }
  EXPECT_TRUE(meter.MeasureBytes(song).measured);
}

}  // namespace
}  // namespace tunelot
