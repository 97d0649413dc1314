#include "mpeg/frame_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/frame_bytes.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::Bytes;
using testing::HeaderFields;
using testing::SongRecipe;

struct HeaderCase {
  HeaderFields fields;
  MpegVersion version;
  int layer;
  int bitRateKbps;
  int sampleRate;
  std::size_t frameBytes;
  int samplesPerFrame;
  std::size_t sideInfoBytes;
};

// Frame lengths as the standards' formulas give them, worked out by hand.
TEST(FrameHeaderTest, ReadsEveryFieldAndTheFrameLength) {
  const HeaderCase cases[] = {
      // versionBits 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5; layerBits 1 = III, 2 = II, 3 = I
      {{.versionBits = 3, .layerBits = 1, .bitRateIndex = 9, .sampleRateIndex = 0, .mode = 1},
       MpegVersion::kMpeg1,
       3,
       128,
       44100,
       417,
       1152,
       32},
      {{.versionBits = 3, .layerBits = 1, .bitRateIndex = 9, .sampleRateIndex = 0, .padded = true},
       MpegVersion::kMpeg1,
       3,
       128,
       44100,
       418,
       1152,
       32},
      {{.versionBits = 3,
        .layerBits = 1,
        .crc = true,
        .bitRateIndex = 14,
        .sampleRateIndex = 2,
        .mode = 3},
       MpegVersion::kMpeg1,
       3,
       320,
       32000,
       1440,
       1152,
       17},
      {{.versionBits = 3, .layerBits = 1, .bitRateIndex = 1, .sampleRateIndex = 1, .mode = 2},
       MpegVersion::kMpeg1,
       3,
       32,
       48000,
       96,
       1152,
       32},
      {{.versionBits = 2, .layerBits = 1, .bitRateIndex = 8, .sampleRateIndex = 0},
       MpegVersion::kMpeg2,
       3,
       64,
       22050,
       208,
       576,
       17},
      {{.versionBits = 2,
        .layerBits = 1,
        .crc = true,
        .bitRateIndex = 14,
        .sampleRateIndex = 1,
        .mode = 3},
       MpegVersion::kMpeg2,
       3,
       160,
       24000,
       480,
       576,
       9},
      {{.versionBits = 0, .layerBits = 1, .bitRateIndex = 1, .sampleRateIndex = 2, .mode = 3},
       MpegVersion::kMpeg25,
       3,
       8,
       8000,
       72,
       576,
       9},
      {{.versionBits = 0, .layerBits = 1, .bitRateIndex = 8, .sampleRateIndex = 0, .mode = 1},
       MpegVersion::kMpeg25,
       3,
       64,
       11025,
       417,
       576,
       17},
      {{.versionBits = 3, .layerBits = 2, .bitRateIndex = 10, .sampleRateIndex = 1},
       MpegVersion::kMpeg1,
       2,
       192,
       48000,
       576,
       1152,
       0},
      {{.versionBits = 2, .layerBits = 2, .bitRateIndex = 8, .sampleRateIndex = 2},
       MpegVersion::kMpeg2,
       2,
       64,
       16000,
       576,
       1152,
       0},
      {{.versionBits = 3, .layerBits = 3, .bitRateIndex = 1, .sampleRateIndex = 0},
       MpegVersion::kMpeg1,
       1,
       32,
       44100,
       32,
       384,
       0},
      {{.versionBits = 3, .layerBits = 3, .bitRateIndex = 14, .sampleRateIndex = 2, .padded = true},
       MpegVersion::kMpeg1,
       1,
       448,
       32000,
       676,
       384,
       0},
      {{.versionBits = 2, .layerBits = 3, .bitRateIndex = 14, .sampleRateIndex = 0},
       MpegVersion::kMpeg2,
       1,
       256,
       22050,
       556,
       384,
       0},
  };
  for (const HeaderCase& c : cases) {
    const Bytes bytes = testing::HeaderBytes(c.fields);
    SCOPED_TRACE(testing::Hex(bytes));
    const auto header = ParseFrameHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->version, c.version);
    EXPECT_EQ(header->layer, c.layer);
    EXPECT_EQ(header->crcProtected, c.fields.crc);
    EXPECT_EQ(header->bitRateKbps, c.bitRateKbps);
    EXPECT_EQ(header->sampleRate, c.sampleRate);
    EXPECT_EQ(header->padded, c.fields.padded);
    EXPECT_EQ(header->channelMode, static_cast<ChannelMode>(c.fields.mode));
    EXPECT_EQ(header->Channels(), c.fields.mode == 3 ? 1 : 2);
    EXPECT_EQ(header->frameBytes, c.frameBytes);
    EXPECT_EQ(header->samplesPerFrame, c.samplesPerFrame);
    EXPECT_EQ(header->SideInfoBytes(), c.sideInfoBytes);
    EXPECT_EQ(header->DataOffset(), c.fields.crc ? 6u : 4u);
  }
}

TEST(FrameHeaderTest, ReadsTheLastByteBitByBit) {
  const Bytes bytes = {0xFF, 0xFB, 0x90, 0b01'10'1'1'01};
  const auto header = ParseFrameHeader(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->channelMode, ChannelMode::kJointStereo);
  EXPECT_EQ(header->modeExtension, 2);
  EXPECT_TRUE(header->copyrighted);
  EXPECT_TRUE(header->original);
  EXPECT_EQ(header->emphasis, 1);
}

TEST(FrameHeaderTest, RefusesWhatIsNoHeaderOrHasNoLength) {
  const HeaderFields good{.versionBits = 3, .layerBits = 1, .bitRateIndex = 9};
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"no sync", {0xFF, 0x1B, 0x90, 0x00}},
      {"sync one bit short", {0xFE, 0xFB, 0x90, 0x00}},
      {"reserved version",
       testing::HeaderBytes({.versionBits = 1, .layerBits = 1, .bitRateIndex = 9})},
      {"reserved layer (as ADTS AAC has)",
       testing::HeaderBytes({.versionBits = 3, .layerBits = 0, .bitRateIndex = 9})},
      {"free format", testing::HeaderBytes({.versionBits = 3, .layerBits = 1, .bitRateIndex = 0})},
      {"reserved bit rate",
       testing::HeaderBytes({.versionBits = 3, .layerBits = 1, .bitRateIndex = 15})},
      {"reserved sample rate",
       testing::HeaderBytes(
           {.versionBits = 3, .layerBits = 1, .bitRateIndex = 9, .sampleRateIndex = 3})},
      {"reserved emphasis",
       testing::HeaderBytes({.versionBits = 3, .layerBits = 1, .bitRateIndex = 9, .emphasis = 2})},
      {"three bytes", Bytes{0xFF, 0xFB, 0x90}},
      {"nothing", Bytes{}},
  };
  ASSERT_TRUE(ParseFrameHeader(testing::HeaderBytes(good)));
  for (const auto& c : cases) EXPECT_FALSE(ParseFrameHeader(c.bytes)) << c.what;
}

TEST(FrameHeaderTest, SameStreamMeansSameVersionLayerAndRate) {
  const auto a = *ParseFrameHeader(testing::HeaderBytes({.bitRateIndex = 9}));
  const auto louder = *ParseFrameHeader(testing::HeaderBytes({.bitRateIndex = 14, .mode = 3}));
  const auto faster =
      *ParseFrameHeader(testing::HeaderBytes({.bitRateIndex = 9, .sampleRateIndex = 1}));
  const auto layer2 = *ParseFrameHeader(testing::HeaderBytes({.layerBits = 2, .bitRateIndex = 9}));
  EXPECT_TRUE(SameStream(a, louder));
  EXPECT_FALSE(SameStream(a, faster));
  EXPECT_FALSE(SameStream(a, layer2));
}

TEST(LeadingTagBytesTest, CountsTheId3v2TagsAtTheStart) {
  const Bytes frames = testing::Frames({.bitRateIndex = 9}, 3);
  const struct {
    const char* what;
    Bytes bytes;
    std::size_t expected;
  } cases[] = {
      {"no tag", frames, 0},
      {"ID3v2.3", testing::Concat({testing::Id3v2Tag(3, 0, 300), frames}), 310},
      {"ID3v2.4 with a footer", testing::Concat({testing::Id3v2Tag(4, 0x10, 300), frames}), 320},
      {"ID3v2.3 ignores the footer bit", testing::Concat({testing::Id3v2Tag(3, 0x10, 300), frames}),
       310},
      {"two tags in a row",
       testing::Concat({testing::Id3v2Tag(3, 0, 20), testing::Id3v2Tag(4, 0, 40), frames}), 80},
      {"size larger than what was read", testing::Id3v2Tag(3, 0, 5000, 100), 5010},
      {"size byte with its top bit set",
       testing::Concat({Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0x81, 0}, frames}), 0},
      {"cut inside the tag's header", Bytes{'I', 'D', '3', 3, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingTagBytes(c.bytes), c.expected) << c.what;
}

TEST(TrailingTagsOffsetTest, FindsWhereTheTagsAtTheEndBegin) {
  const Bytes frames = testing::Frames({.bitRateIndex = 9}, 3);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"no tags", frames},
      {"ID3v1", testing::Concat({frames, testing::Id3v1Tag()})},
      {"APEv2 with a header", testing::Concat({frames, testing::ApeTag(true)})},
      {"APEv2 without a header, then ID3v1",
       testing::Concat({frames, testing::ApeTag(false), testing::Id3v1Tag()})},
      {"Lyrics3 v2, then ID3v1",
       testing::Concat({frames, testing::Lyrics3Tag(), testing::Id3v1Tag()})},
      {"APEv2, Lyrics3 v2, ID3v1", testing::Concat({frames, testing::ApeTag(true),
                                                    testing::Lyrics3Tag(), testing::Id3v1Tag()})},
  };
  for (const auto& c : cases) EXPECT_EQ(TrailingTagsOffset(c.bytes), frames.size()) << c.what;
}

TEST(TrailingTagsOffsetTest, LeavesBrokenTagsToTheAudio) {
  const Bytes frames = testing::Frames({.bitRateIndex = 9}, 3);
  Bytes apeTooLarge = testing::Concat({frames, testing::ApeTag(false)});
  apeTooLarge[apeTooLarge.size() - 32 + 14] = 0x7F;  // a size beyond the file
  EXPECT_EQ(TrailingTagsOffset(apeTooLarge), apeTooLarge.size());
  Bytes lyricsNotNumeric = testing::Concat({frames, testing::Lyrics3Tag()});
  lyricsNotNumeric[lyricsNotNumeric.size() - 12] = 'x';
  EXPECT_EQ(TrailingTagsOffset(lyricsNotNumeric), lyricsNotNumeric.size());
}

TEST(FindFirstFrameTest, FindsTheFirstFrameThatTheNextOneConfirms) {
  const HeaderFields mp3{.bitRateIndex = 9};
  const Bytes frames = testing::Frames(mp3, 3);
  const Bytes tagWithFrames = testing::Concat({testing::Id3v2Header(3, 0, frames.size()), frames});
  Bytes straySync(40, 0);
  straySync[7] = 0xFF;
  straySync[8] = 0xFB;
  straySync[9] = 0x90;
  const Bytes otherRate = testing::Frames({.bitRateIndex = 9, .sampleRateIndex = 1}, 1);
  const struct {
    const char* what;
    Bytes bytes;
    std::optional<std::size_t> offset;
  } cases[] = {
      {"frames alone", frames, 0},
      {"after an ID3v2 tag", testing::Concat({testing::Id3v2Tag(3, 0, 300), frames}), 310},
      {"after ID3v2.4 with a footer", testing::Concat({testing::Id3v2Tag(4, 0x10, 300), frames}),
       320},
      {"frames inside the tag are the tag's", testing::Concat({tagWithFrames, frames}),
       tagWithFrames.size()},
      {"after junk with a stray sync", testing::Concat({straySync, frames}), straySync.size()},
      {"a frame of another rate before", testing::Concat({otherRate, frames}), otherRate.size()},
      {"one frame alone", testing::Frames(mp3, 1), std::nullopt},
      {"frames in a WAV file", testing::Concat({testing::Text("RIFF\x24\0\0\0WAVEfmt "), frames}),
       std::nullopt},
      {"frames in an MP4 file",
       testing::Concat({testing::Text("\0\0\0\x20"
                                      "ftypM4A "),
                        frames}),
       std::nullopt},
      {"frames in an Ogg file", testing::Concat({testing::Text("OggS"), frames}), std::nullopt},
      {"ADTS AAC frames", testing::AdtsFrames(4), std::nullopt},
      {"a tag only", testing::Id3v2Tag(3, 0, 300), std::nullopt},
      {"a tag larger than what was read", testing::Id3v2Tag(3, 0, 5000, 100), std::nullopt},
      {"nothing", Bytes{}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto first = FindFirstFrame(c.bytes);
    ASSERT_EQ(first.has_value(), c.offset.has_value()) << c.what;
    if (first) {
      EXPECT_EQ(first->offset, *c.offset) << c.what;
    }
  }
}

TEST(WalkFramesTest, WalksOverJunkAndStopsAtTheTrailingTags) {
  const HeaderFields stereo{.bitRateIndex = 9};
  const HeaderFields mono{.bitRateIndex = 5, .padded = true, .mode = 3};
  const Bytes tag = testing::Id3v2Tag(3, 0, 100);
  const Bytes run1 = testing::Concat({testing::Frames(stereo, 2), testing::Frames(mono, 2)});
  const Bytes junk(33, 0x55);
  const Bytes run2 = testing::Frames(stereo, 3);
  Bytes cut = testing::Frames(stereo, 1);
  cut.resize(200);
  const Bytes bytes =
      testing::Concat({tag, run1, junk, run2, cut, testing::ApeTag(true), testing::Id3v1Tag()});

  const auto frames = WalkFrames(bytes);

  std::vector<std::size_t> expected;
  std::size_t at = tag.size();
  for (std::size_t size : {417, 417, 209, 209}) expected.push_back(std::exchange(at, at + size));
  at += junk.size();
  for (int i = 0; i < 3; ++i) expected.push_back(std::exchange(at, at + 417));
  std::vector<std::size_t> offsets;
  for (const FrameLocation& frame : frames) offsets.push_back(frame.offset);
  EXPECT_EQ(offsets, expected);
  EXPECT_EQ(frames[2].header.channelMode, ChannelMode::kMono);
}

TEST(WalkFramesTest, FindsNothingWithoutAConfirmedFirstFrame) {
  EXPECT_TRUE(WalkFrames(testing::Frames({.bitRateIndex = 9}, 1)).empty());
  EXPECT_TRUE(WalkFrames(Bytes(1000, 0xFF)).empty());
}

struct RealSong {
  const char* name;
  SongRecipe recipe;
  MpegVersion version;
  ChannelMode mode;
};

// Songs made by lame: the frames run without a gap from the end of the leading tag to the
// start of the trailing ones, and are as many as the song is long.
TEST(WalkFramesTest, WalksSongsMadeByLame) {
  using Mode = SongRecipe::Mode;
  const RealSong songs[] = {
      {"cbr-44k-joint",
       {.mode = Mode::kJointStereo},
       MpegVersion::kMpeg1,
       ChannelMode::kJointStereo},
      {"cbr-48k-stereo-crc",
       {.sampleRate = 48000, .mode = Mode::kStereo, .crc = true},
       MpegVersion::kMpeg1,
       ChannelMode::kStereo},
      {"cbr-32k-mono-tags",
       {.sampleRate = 32000, .mode = Mode::kMono, .bitRateKbps = 64, .id3v2 = true, .id3v1 = true},
       MpegVersion::kMpeg1,
       ChannelMode::kMono},
      {"vbr-22k-joint-id3v2",
       {.sampleRate = 22050, .vbrQuality = 4, .id3v2 = true},
       MpegVersion::kMpeg2,
       ChannelMode::kJointStereo},
      {"cbr-24k-mono-crc",
       {.sampleRate = 24000, .mode = Mode::kMono, .crc = true, .bitRateKbps = 32},
       MpegVersion::kMpeg2,
       ChannelMode::kMono},
      {"vbr-11k-stereo-id3v1",
       {.sampleRate = 11025, .mode = Mode::kStereo, .vbrQuality = 6, .id3v1 = true},
       MpegVersion::kMpeg25,
       ChannelMode::kStereo},
      {"cbr-no-info-frame",
       {.signal = SongRecipe::Signal::kNoise, .infoFrame = false},
       MpegVersion::kMpeg1,
       ChannelMode::kJointStereo},
  };
  testing::TempDir dir;
  for (const RealSong& song : songs) {
    SCOPED_TRACE(song.name);
    const std::string path = dir / (std::string(song.name) + ".mp3");
    ASSERT_TRUE(testing::MakeSong(path, song.recipe));
    const Bytes bytes = testing::FileBytes(path);

    const auto frames = WalkFrames(bytes);

    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(LeadingTagBytes(bytes) > 0, song.recipe.id3v2);
    EXPECT_EQ(TrailingTagsOffset(bytes) < bytes.size(), song.recipe.id3v1);
    std::size_t at = LeadingTagBytes(bytes);
    for (const FrameLocation& frame : frames) {
      ASSERT_EQ(frame.offset, at);
      EXPECT_EQ(frame.header.version, song.version);
      EXPECT_EQ(frame.header.layer, 3);
      EXPECT_EQ(frame.header.sampleRate, song.recipe.sampleRate);
      EXPECT_EQ(frame.header.channelMode, song.mode);
      EXPECT_EQ(frame.header.crcProtected, song.recipe.crc);
      at += frame.header.frameBytes;
    }
    EXPECT_EQ(at, TrailingTagsOffset(bytes));
    const double seconds =
        double(frames.size()) * frames[0].header.samplesPerFrame / song.recipe.sampleRate;
    EXPECT_GE(seconds, song.recipe.seconds);
    EXPECT_LT(seconds, song.recipe.seconds + 0.3);
  }
}

TEST(FindFirstFrameTest, TakesNoFrameInAWavFileNamedMp3) {
  testing::TempDir dir;
  const std::string path = dir / "noise.mp3";
  ASSERT_TRUE(testing::CommandOutput("sox -D -R -r 44100 -c 2 -n -b 16 -t wav " +
                                     testing::ShellQuoted(path) +
                                     " synth 5 whitenoise gain -n -3"));
  EXPECT_FALSE(FindFirstFrame(testing::FileBytes(path)));
}

}  // namespace
}  // namespace tunelot
