#include "mpeg/frame_crc.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "mpeg/frame_header.h"
#include "support/frame_bytes.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::SongRecipe;

// lame -p writes the CRC of every frame: ours agrees with it, in every layout.
TEST(FrameCrcTest, AgreesWithTheCrcsLameWrites) {
  using Mode = SongRecipe::Mode;
  const struct {
    const char* name;
    SongRecipe recipe;
  } songs[] = {
      {"mpeg1-joint", {.signal = SongRecipe::Signal::kNoise, .crc = true, .vbrQuality = 3}},
      {"mpeg1-mono", {.mode = Mode::kMono, .crc = true}},
      {"mpeg2-stereo",
       {.sampleRate = 24000, .mode = Mode::kStereo, .crc = true, .bitRateKbps = 64}},
      {"mpeg2-mono", {.sampleRate = 16000, .mode = Mode::kMono, .crc = true, .bitRateKbps = 32}},
      {"mpeg25-joint", {.sampleRate = 12000, .crc = true, .bitRateKbps = 32}},
  };
  testing::TempDir dir;
  for (const auto& song : songs) {
    SCOPED_TRACE(song.name);
    const std::string path = dir / (std::string(song.name) + ".mp3");
    ASSERT_TRUE(testing::MakeSong(path, song.recipe));
    const testing::Bytes bytes = testing::FileBytes(path);
    const auto frames = WalkFrames(bytes);
    ASSERT_GT(frames.size(), 20u);
    for (const FrameLocation& f : frames) {
      ASSERT_TRUE(f.header.crcProtected);
      const auto frame = std::span(bytes).subspan(f.offset, f.header.frameBytes);
      ASSERT_EQ(ComputeFrameCrc(frame, f.header), StoredFrameCrc(frame)) << "at " << f.offset;
    }
  }
}

TEST(FrameCrcTest, CoversTheHeaderEndAndTheSideInfoOnly) {
  testing::Bytes frame = testing::Frames({.crc = true, .mode = 3}, 1);
  const auto header = *ParseFrameHeader(frame);
  const std::uint16_t crc = ComputeFrameCrc(frame, header);
  const auto changed = [&](std::size_t at) {
    testing::Bytes copy = frame;
    copy[at] ^= 0x10;
    return ComputeFrameCrc(copy, header) != crc;
  };
  EXPECT_FALSE(changed(0));
  EXPECT_FALSE(changed(1));
  EXPECT_TRUE(changed(2));
  EXPECT_TRUE(changed(3));
  EXPECT_FALSE(changed(4));  // the CRC itself
  EXPECT_TRUE(changed(6));
  EXPECT_TRUE(changed(6 + 16));  // the last byte of mono MPEG-1 side information
  EXPECT_FALSE(changed(6 + 17));
}

TEST(FrameCrcTest, StoresBigEndianAfterTheHeader) {
  testing::Bytes frame = testing::Frames({.crc = true}, 1);
  StoreFrameCrc(frame, 0xBEEF);
  EXPECT_EQ(frame[4], 0xBE);
  EXPECT_EQ(frame[5], 0xEF);
  EXPECT_EQ(StoredFrameCrc(frame), 0xBEEF);
}

}  // namespace
}  // namespace tunelot
