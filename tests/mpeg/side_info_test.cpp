#include "mpeg/side_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "mpeg/frame_header.h"
#include "mpeg/vbr_header.h"
#include "support/frame_bytes.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::Bytes;
using testing::HeaderFields;

// Writes big-endian bit fields one after the other.
class BitWriter {
 public:
  explicit BitWriter(Bytes& bytes, std::size_t startByte) : bytes_(bytes), bit_(startByte * 8) {}
  void Write(int value, int bits) {
    for (int i = bits - 1; i >= 0; --i, ++bit_) {
      const auto mask = static_cast<unsigned char>(0x80 >> (bit_ % 8));
      if ((value >> i) & 1) {
        bytes_[bit_ / 8] |= mask;
      } else {
        bytes_[bit_ / 8] &= static_cast<unsigned char>(~mask);
      }
    }
  }

 private:
  Bytes& bytes_;
  std::size_t bit_;
};

// The side information laid out field by field as the standard lists it.
void WriteSideInfo(Bytes& frame, bool mpeg1, bool crc, const SideInfo& info) {
  BitWriter bits(frame, crc ? 6 : 4);
  const bool mono = info.channels == 1;
  bits.Write(info.mainDataBegin, mpeg1 ? 9 : 8);
  bits.Write(info.privateBits, mpeg1 ? (mono ? 5 : 3) : (mono ? 1 : 2));
  if (mpeg1) {
    for (int ch = 0; ch < info.channels; ++ch) bits.Write(info.scfsi[ch], 4);
  }
  for (int gr = 0; gr < info.granules; ++gr) {
    for (int ch = 0; ch < info.channels; ++ch) {
      const GranuleChannel& g = info.granule[gr][ch];
      bits.Write(g.part23Length, 12);
      bits.Write(g.bigValues, 9);
      bits.Write(g.globalGain, 8);
      bits.Write(g.scalefacCompress, mpeg1 ? 4 : 9);
      bits.Write(g.windowSwitching, 1);
      if (g.windowSwitching) {
        bits.Write(g.blockType, 2);
        bits.Write(g.mixedBlock, 1);
        bits.Write(g.tableSelect[0], 5);
        bits.Write(g.tableSelect[1], 5);
        for (int gain : g.subblockGain) bits.Write(gain, 3);
      } else {
        for (int table : g.tableSelect) bits.Write(table, 5);
        bits.Write(g.region0Count, 4);
        bits.Write(g.region1Count, 3);
      }
      if (mpeg1) bits.Write(g.preflag, 1);
      bits.Write(g.scalefacScale, 1);
      bits.Write(g.count1TableSelect, 1);
    }
  }
}

// Every field at a value of its own width drawn by `random`; windows switched in every other
// granule and channel, so both forms are read.
SideInfo RandomSideInfo(bool mpeg1, int channels, std::mt19937& random) {
  const auto draw = [&](int bits) { return static_cast<int>(random() & ((1u << bits) - 1)); };
  SideInfo info;
  info.granules = mpeg1 ? 2 : 1;
  info.channels = channels;
  info.mainDataBegin = draw(mpeg1 ? 9 : 8);
  info.privateBits = draw(mpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));
  if (mpeg1) {
    for (int ch = 0; ch < channels; ++ch) info.scfsi[ch] = draw(4);
  }
  int n = 0;
  for (int gr = 0; gr < info.granules; ++gr) {
    for (int ch = 0; ch < channels; ++ch, ++n) {
      GranuleChannel& g = info.granule[gr][ch];
      g.part23Length = draw(12);
      g.bigValues = draw(9);
      g.globalGain = draw(8);
      g.scalefacCompress = draw(mpeg1 ? 4 : 9);
      g.windowSwitching = n % 2 == 1;
      if (g.windowSwitching) {
        g.blockType = draw(2);
        g.mixedBlock = draw(1);
        g.tableSelect = {draw(5), draw(5), 0};
        g.subblockGain = {draw(3), draw(3), draw(3)};
      } else {
        g.tableSelect = {draw(5), draw(5), draw(5)};
        g.region0Count = draw(4);
        g.region1Count = draw(3);
      }
      g.preflag = mpeg1 && draw(1);
      g.scalefacScale = draw(1);
      g.count1TableSelect = draw(1);
    }
  }
  return info;
}

struct Layout {
  const char* name;
  HeaderFields fields;
};

const Layout kLayouts[] = {
    {"MPEG-1 stereo", {.versionBits = 3, .mode = 0}},
    {"MPEG-1 joint stereo, CRC", {.versionBits = 3, .crc = true, .mode = 1}},
    {"MPEG-1 mono", {.versionBits = 3, .mode = 3}},
    {"MPEG-1 mono, CRC", {.versionBits = 3, .crc = true, .mode = 3}},
    {"MPEG-2 stereo", {.versionBits = 2, .mode = 0}},
    {"MPEG-2 mono, CRC", {.versionBits = 2, .crc = true, .mode = 3}},
    {"MPEG-2.5 joint stereo", {.versionBits = 0, .mode = 1}},
    {"MPEG-2.5 mono", {.versionBits = 0, .mode = 3}},
};

TEST(SideInfoTest, ReadsEveryFieldOfEveryLayout) {
  std::mt19937 random(25);
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const bool mpeg1 = layout.fields.versionBits == 3;
    const int channels = layout.fields.mode == 3 ? 1 : 2;
    for (int round = 0; round < 20; ++round) {
      Bytes frame = testing::Frames(layout.fields, 1);
      const SideInfo written = RandomSideInfo(mpeg1, channels, random);
      WriteSideInfo(frame, mpeg1, layout.fields.crc, written);
      const auto header = ParseFrameHeader(frame);
      ASSERT_TRUE(header);
      EXPECT_EQ(ParseSideInfo(frame, *header), written);
    }
  }
}

TEST(SideInfoTest, WritesGlobalGainAndNoOtherBit) {
  std::mt19937 random(7);
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const bool mpeg1 = layout.fields.versionBits == 3;
    const int channels = layout.fields.mode == 3 ? 1 : 2;
    Bytes frame = testing::Frames(layout.fields, 1);
    for (std::size_t i = 4; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(random());
    const Bytes before = frame;
    const auto header = *ParseFrameHeader(frame);
    const std::vector<std::size_t> gainBits =
        testing::GlobalGainBits(mpeg1, channels, layout.fields.crc);
    ASSERT_EQ(gainBits.size(), std::size_t(8 * GranulesPerFrame(header) * channels));

    for (int gr = 0; gr < GranulesPerFrame(header); ++gr) {
      for (int ch = 0; ch < channels; ++ch) {
        const int gain = 17 + 40 * gr + 90 * ch;
        WriteGlobalGain(frame, header, gr, ch, gain);
        EXPECT_EQ(ReadGlobalGain(frame, header, gr, ch), gain);
        EXPECT_EQ(ParseSideInfo(frame, header).granule[gr][ch].globalGain, gain);
      }
    }
    for (std::size_t bit = 0; bit < frame.size() * 8; ++bit) {
      if (std::find(gainBits.begin(), gainBits.end(), bit) != gainBits.end()) continue;
      const int mask = 0x80 >> (bit % 8);
      ASSERT_EQ(frame[bit / 8] & mask, before[bit / 8] & mask) << "bit " << bit;
    }
  }
}

// In songs made by lame, the Huffman data that part2_3_length counts for each frame fits
// between where main_data_begin puts the frame's data and where the next frame's begins: the
// fields are read from the right bits.
TEST(SideInfoTest, ReadsTheBitReservoirOfSongsMadeByLame) {
  using Mode = testing::SongRecipe::Mode;
  const struct {
    const char* name;
    testing::SongRecipe recipe;
  } songs[] = {
      {"mpeg1-joint", {.signal = testing::SongRecipe::Signal::kNoise, .vbrQuality = 2}},
      {"mpeg1-mono-crc", {.mode = Mode::kMono, .crc = true, .bitRateKbps = 96}},
      {"mpeg2-stereo",
       {.signal = testing::SongRecipe::Signal::kNoise,
        .sampleRate = 22050,
        .mode = Mode::kStereo,
        .bitRateKbps = 64}},
      {"mpeg25-mono", {.sampleRate = 11025, .mode = Mode::kMono, .bitRateKbps = 16}},
  };
  testing::TempDir dir;
  for (const auto& song : songs) {
    SCOPED_TRACE(song.name);
    const std::string path = dir / (std::string(song.name) + ".mp3");
    ASSERT_TRUE(testing::MakeSong(path, song.recipe));
    const Bytes bytes = testing::FileBytes(path);
    std::size_t dataSoFar = 0;  // main data bytes of the frames before
    std::size_t usedUpTo = 0;   // where the previous frame's Huffman data ended
    std::size_t frames = 0;
    for (const FrameLocation& f : WalkFrames(bytes)) {
      const auto frame = std::span(bytes).subspan(f.offset, f.header.frameBytes);
      if (IsVbrInfoFrame(frame, f.header)) continue;
      const SideInfo info = ParseSideInfo(frame, f.header);
      ASSERT_LE(std::size_t(info.mainDataBegin), dataSoFar);
      const std::size_t start = dataSoFar - info.mainDataBegin;
      EXPECT_GE(start, usedUpTo);
      std::size_t bits = 0;
      for (int gr = 0; gr < info.granules; ++gr) {
        for (int ch = 0; ch < info.channels; ++ch) {
          const GranuleChannel& g = info.granule[gr][ch];
          bits += g.part23Length;
          EXPECT_LE(g.bigValues, 288);
          EXPECT_TRUE(g.windowSwitching || g.blockType == 0);
        }
      }
      usedUpTo = start + (bits + 7) / 8;
      dataSoFar += f.header.frameBytes - f.header.DataOffset() - f.header.SideInfoBytes();
      EXPECT_LE(usedUpTo, dataSoFar);
      ++frames;
    }
    EXPECT_GT(frames, 20u);
  }
}

}  // namespace
}  // namespace tunelot
