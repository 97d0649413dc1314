#include "mpeg/gain_adjustment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "mpeg/frame_crc.h"
#include "mpeg/frame_header.h"
#include "mpeg/side_info.h"
#include "support/frame_bytes.h"

namespace tunelot {
namespace {

using testing::Bytes;
using testing::HeaderFields;

constexpr int kAudioFrames = 4;

// A song built in code: an ID3v2 tag, a Xing frame, audio frames with random side
// information and data whose gains are `gains` over and over, junk, an ID3v1 tag.
struct BuiltSong {
  Bytes bytes;
  std::vector<std::size_t> audioFrames;  // offsets
  std::size_t xingFrame = 0;
};

BuiltSong BuildSong(const HeaderFields& fields, const std::vector<int>& gains,
                    std::mt19937& random) {
  BuiltSong song;
  const Bytes tag = testing::Id3v2Tag(3, 0, 50);
  Bytes xing = testing::Frames(fields, 1);
  const auto header = *ParseFrameHeader(xing);
  const std::size_t xingAt = header.DataOffset() + header.SideInfoBytes();
  std::copy_n("Xing", 4, xing.begin() + static_cast<std::ptrdiff_t>(xingAt));
  song.bytes = testing::Concat({tag, xing});
  song.xingFrame = tag.size();
  for (int f = 0; f < kAudioFrames; ++f) {
    Bytes frame = testing::Frames(fields, 1);
    for (std::size_t i = 4; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(random());
    std::size_t g = 0;
    for (int gr = 0; gr < GranulesPerFrame(header); ++gr) {
      for (int ch = 0; ch < header.Channels(); ++ch, ++g) {
        WriteGlobalGain(frame, header, gr, ch, gains[g % gains.size()]);
      }
    }
    if (header.crcProtected) StoreFrameCrc(frame, ComputeFrameCrc(frame, header));
    song.audioFrames.push_back(song.bytes.size());
    song.bytes.insert(song.bytes.end(), frame.begin(), frame.end());
  }
  song.bytes = testing::Concat({song.bytes, Bytes(21, 0x33), testing::Id3v1Tag()});
  return song;
}

std::vector<int> GainsOf(const Bytes& bytes, std::size_t offset) {
  const auto frame = std::span(bytes).subspan(offset);
  const auto header = *ParseFrameHeader(frame);
  std::vector<int> gains;
  for (int gr = 0; gr < GranulesPerFrame(header); ++gr) {
    for (int ch = 0; ch < header.Channels(); ++ch)
      gains.push_back(ReadGlobalGain(frame, header, gr, ch));
  }
  return gains;
}

const struct {
  const char* name;
  HeaderFields fields;
} kLayouts[] = {
    {"MPEG-1 joint stereo", {.versionBits = 3, .mode = 1}},
    {"MPEG-1 stereo, CRC", {.versionBits = 3, .crc = true, .mode = 0}},
    {"MPEG-1 mono, CRC", {.versionBits = 3, .crc = true, .mode = 3}},
    {"MPEG-2 joint stereo, CRC", {.versionBits = 2, .crc = true, .mode = 1}},
    {"MPEG-2 mono", {.versionBits = 2, .mode = 3}},
    {"MPEG-2.5 stereo", {.versionBits = 0, .mode = 0}},
};

TEST(GainAdjustmentTest, MovesEveryAudioGranuleAndKeepsEveryOtherBit) {
  std::mt19937 random(3);
  for (const auto& layout : kLayouts) {
    for (int steps : {3, -7}) {
      SCOPED_TRACE(std::string(layout.name) + ", steps " + std::to_string(steps));
      const BuiltSong song = BuildSong(layout.fields, {100, 131, 90, 200}, random);
      Bytes bytes = song.bytes;

      const GainAdjustment adjustment = AdjustGlobalGain(bytes, steps);

      EXPECT_EQ(adjustment.steps, steps);
      EXPECT_EQ(adjustment.frames, std::size_t(kAudioFrames));
      EXPECT_EQ(adjustment.clampedGranules, 0u);
      std::vector<std::size_t> changeable;  // bits that may change, from the song's start
      for (std::size_t offset : song.audioFrames) {
        std::vector<int> expected = GainsOf(song.bytes, offset);
        for (int& gain : expected) gain += steps;
        EXPECT_EQ(GainsOf(bytes, offset), expected);
        const auto header = *ParseFrameHeader(std::span(bytes).subspan(offset));
        const auto frame = std::span(bytes).subspan(offset, header.frameBytes);
        if (header.crcProtected) {
          EXPECT_EQ(StoredFrameCrc(frame), ComputeFrameCrc(frame, header));
          for (std::size_t bit = 32; bit < 48; ++bit) changeable.push_back(offset * 8 + bit);
        }
        for (std::size_t bit : testing::GlobalGainBits(layout.fields.versionBits == 3,
                                                       header.Channels(), header.crcProtected)) {
          changeable.push_back(offset * 8 + bit);
        }
      }
      for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        if (std::find(changeable.begin(), changeable.end(), bit) != changeable.end()) continue;
        const int mask = 0x80 >> (bit % 8);
        ASSERT_EQ(bytes[bit / 8] & mask, song.bytes[bit / 8] & mask) << "bit " << bit;
      }
    }
  }
}

TEST(GainAdjustmentTest, RaisesNoGranulePast255AndHoldsLoweredOnesAt0) {
  std::mt19937 random(4);
  const HeaderFields stereo{.mode = 0};
  const BuiltSong loud = BuildSong(stereo, {250, 240, 100, 20}, random);
  Bytes bytes = loud.bytes;
  const GainAdjustment raised = AdjustGlobalGain(bytes, 10);
  EXPECT_EQ(raised.steps, 5);
  EXPECT_EQ(GainsOf(bytes, loud.audioFrames[0]), (std::vector<int>{255, 245, 105, 25}));

  const BuiltSong quiet = BuildSong(stereo, {3, 100, 5, 4}, random);
  bytes = quiet.bytes;
  const GainAdjustment lowered = AdjustGlobalGain(bytes, -5);
  EXPECT_EQ(lowered.steps, -5);
  EXPECT_EQ(lowered.clampedGranules, std::size_t(2 * kAudioFrames));
  EXPECT_EQ(GainsOf(bytes, quiet.audioFrames[0]), (std::vector<int>{0, 95, 0, 0}));

  const BuiltSong full = BuildSong(stereo, {255, 10}, random);
  bytes = full.bytes;
  EXPECT_EQ(AdjustGlobalGain(bytes, 2).steps, 0);
  EXPECT_EQ(bytes, full.bytes);
}

TEST(GainAdjustmentTest, KeepsAWrongCrcWrong) {
  std::mt19937 random(5);
  const BuiltSong song = BuildSong({.crc = true}, {120}, random);
  Bytes bytes = song.bytes;
  const std::size_t broken = song.audioFrames[1];
  bytes[broken + 4] ^= 0xFF;
  const Bytes brokenCrc(bytes.begin() + broken + 4, bytes.begin() + broken + 6);

  AdjustGlobalGain(bytes, 2);

  EXPECT_EQ(GainsOf(bytes, broken), (std::vector<int>{122, 122, 122, 122}));
  EXPECT_EQ(Bytes(bytes.begin() + broken + 4, bytes.begin() + broken + 6), brokenCrc);
  const auto header = *ParseFrameHeader(std::span(bytes).subspan(song.audioFrames[2]));
  const auto fine = std::span(bytes).subspan(song.audioFrames[2], header.frameBytes);
  EXPECT_EQ(StoredFrameCrc(fine), ComputeFrameCrc(fine, header));
}

TEST(GainAdjustmentTest, LeavesAloneWhatIsNotLayerThreeAudio) {
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"Layer II frames", testing::Frames({.layerBits = 2, .bitRateIndex = 10}, 5)},
      {"Layer I frames", testing::Frames({.layerBits = 3}, 5)},
      {"ADTS AAC", testing::AdtsFrames(5)},
      {"a WAV header before frames",
       testing::Concat({testing::Text("RIFF\x24\0\0\0WAVEfmt "), testing::Frames({}, 5)})},
      {"an ID3v2 tag alone", testing::Id3v2Tag(4, 0x10, 300)},
      {"nothing", Bytes{}},
  };
  for (const auto& c : cases) {
    Bytes bytes = c.bytes;
    const GainAdjustment adjustment = AdjustGlobalGain(bytes, 4);
    EXPECT_EQ(adjustment.frames, 0u) << c.what;
    EXPECT_EQ(bytes, c.bytes) << c.what;
  }
}

TEST(GainAdjustmentTest, ChangesNothingForNoSteps) {
  std::mt19937 random(6);
  const BuiltSong song = BuildSong({}, {120}, random);
  Bytes bytes = song.bytes;
  EXPECT_EQ(AdjustGlobalGain(bytes, 0).frames, 0u);
  EXPECT_EQ(bytes, song.bytes);
}

}  // namespace
}  // namespace tunelot
