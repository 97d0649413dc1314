#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "songs/taglib_song_reader.h"
#include "support/id3_tags.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::FileBytes;
using testing::SongRecipe;
using testing::WriteBytes;

// Songs that lame makes once for all the tests here.
class SongReading : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shelf_ = new testing::TempDir; }
  static void TearDownTestSuite() {
    delete shelf_;
    shelf_ = nullptr;
  }

  static std::string Song(const std::string& name, const SongRecipe& recipe) {
    const std::string path = *shelf_ / name;
    if (!std::filesystem::exists(path)) {
      EXPECT_TRUE(testing::MakeSong(path, recipe));
    }
    return path;
  }
  // Two seconds at 44.1 kHz, joint stereo, 128 kbit/s, with an Info frame and no tags.
  static Bytes PlainAudio() { return testing::AudioOf(Song("plain.mp3", SongRecipe{})); }

  std::string Written(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ / name;
    WriteBytes(path, bytes);
    return path;
  }
  // Read from the file and from memory alike.
  SongFacts ReadBoth(const std::string& path) {
    const SongFacts facts = reader_.Read(path);
    const Bytes bytes = FileBytes(path);
    EXPECT_EQ(reader_.ReadBytes(bytes), facts) << path;
    return facts;
  }

  static testing::TempDir* shelf_;
  testing::TempDir dir_;
  TagLibSongReader reader_;
};

testing::TempDir* SongReading::shelf_ = nullptr;

SongRecipe Recipe(int sampleRate, SongRecipe::Mode mode, int kbps) {
  SongRecipe recipe;
  recipe.sampleRate = sampleRate;
  recipe.mode = mode;
  recipe.bitRateKbps = kbps;
  return recipe;
}

TEST_F(SongReading, TellsTheAudioOfSongsLameMakes) {
  using Mode = SongRecipe::Mode;
  struct Case {
    std::string name;
    SongRecipe recipe;
    MpegVersion version;
    ChannelMode channels;
    BitRateMode bitRateMode;
    int kbps;  // 0: varies
  };
  SongRecipe vbr = Recipe(44100, Mode::kJointStereo, 0);
  vbr.signal = SongRecipe::Signal::kNoise;
  vbr.vbrQuality = 2;
  SongRecipe noInfoFrame = Recipe(44100, Mode::kStereo, 160);
  noInfoFrame.infoFrame = false;
  SongRecipe crc = Recipe(48000, Mode::kMono, 96);
  crc.crc = true;
  const std::vector<Case> cases = {
      {"44k.mp3", Recipe(44100, Mode::kJointStereo, 128), MpegVersion::kMpeg1,
       ChannelMode::kJointStereo, BitRateMode::kConstant, 128},
      {"48k.mp3", Recipe(48000, Mode::kStereo, 192), MpegVersion::kMpeg1, ChannelMode::kStereo,
       BitRateMode::kConstant, 192},
      {"32k.mp3", Recipe(32000, Mode::kMono, 64), MpegVersion::kMpeg1, ChannelMode::kMono,
       BitRateMode::kConstant, 64},
      {"22k.mp3", Recipe(22050, Mode::kMono, 48), MpegVersion::kMpeg2, ChannelMode::kMono,
       BitRateMode::kConstant, 48},
      {"11k.mp3", Recipe(11025, Mode::kMono, 32), MpegVersion::kMpeg25, ChannelMode::kMono,
       BitRateMode::kConstant, 32},
      {"vbr.mp3", vbr, MpegVersion::kMpeg1, ChannelMode::kJointStereo, BitRateMode::kVariable, 0},
      {"no-info.mp3", noInfoFrame, MpegVersion::kMpeg1, ChannelMode::kStereo,
       BitRateMode::kConstant, 160},
      {"crc.mp3", crc, MpegVersion::kMpeg1, ChannelMode::kMono, BitRateMode::kConstant, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SongFacts facts = ReadBoth(Song(c.name, c.recipe));
    EXPECT_EQ(facts.kind, AudioKind::kMpegLayer3);
    EXPECT_EQ(facts.layer, 3);
    EXPECT_EQ(facts.mpegVersion, c.version);
    EXPECT_EQ(facts.sampleRate, std::uint32_t(c.recipe.sampleRate));
    EXPECT_EQ(facts.channelMode, c.channels);
    EXPECT_EQ(facts.bitRateMode, c.bitRateMode);
    if (c.kbps != 0) {
      EXPECT_EQ(facts.bitRateKbps, c.kbps);
    } else {
      EXPECT_GT(facts.bitRateKbps, 100);
    }
    // Two seconds, and the encoder's delay and padding: at most three frames more.
    const double frameMs =
        (c.version == MpegVersion::kMpeg1 ? 1152.0 : 576.0) * 1000 / c.recipe.sampleRate;
    EXPECT_GE(facts.lengthMs, 2000u);
    EXPECT_LE(facts.lengthMs, 2000 + 3 * frameMs);
    EXPECT_EQ(facts.firstFrameOffset, 0u);
    EXPECT_EQ(facts.id3v2Version, 0);
    EXPECT_FALSE(facts.hasId3v1);
    EXPECT_EQ(facts.title, "");
  }
}

TEST_F(SongReading, ReadsTheTagsAndPictureLameWrites) {
  const std::string cover = dir_ / "cover.jpg";
  WriteBytes(cover, Concat({{0xFF, 0xD8, 0xFF, 0xE0}, Bytes(30000, 0x55)}));
  SongRecipe recipe;
  recipe.id3v2 = true;
  recipe.id3v1 = true;
  recipe.title = "A Title";
  recipe.artist = "An Artist";
  recipe.album = "An Album";
  recipe.picturePath = cover;
  const SongFacts facts = ReadBoth(Song("lame-tags.mp3", recipe));
  EXPECT_EQ(facts.kind, AudioKind::kMpegLayer3);
  EXPECT_EQ(facts.id3v2Version, 3);
  EXPECT_TRUE(facts.hasId3v1);
  EXPECT_EQ(facts.title, "A Title");
  EXPECT_EQ(facts.artist, "An Artist");
  EXPECT_EQ(facts.album, "An Album");
  EXPECT_EQ(facts.pictureCount, 1);
  // The picture's frame: its bytes, the MIME type, the picture type and the description.
  EXPECT_GE(facts.largestPictureBytes, 30004u);
  EXPECT_LE(facts.largestPictureBytes, 30004u + 20);
  EXPECT_GT(facts.id3v2Bytes, 30004u);
  EXPECT_EQ(facts.firstFrameOffset, facts.id3v2Bytes);
  EXPECT_GE(facts.lengthMs, 2000u);
  EXPECT_LE(facts.lengthMs, 2060u);
}

TEST_F(SongReading, ReadsTextsInEveryVersionAndEncoding) {
  using Enc = testing::TextEncoding;
  struct Case {
    std::string name;
    int major;
    Enc encoding;
    std::vector<std::string> title;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"2.3 UTF-16", 3, Enc::kUtf16, {"Ünïcödé 歌 𝄞"}, "Ünïcödé 歌 𝄞"},
      {"2.3 Latin-1", 3, Enc::kLatin1, {"Café Olé"}, "Café Olé"},
      {"2.4 UTF-8", 4, Enc::kUtf8, {"Straße 歌"}, "Straße 歌"},
      {"2.4 UTF-16", 4, Enc::kUtf16, {"Ünïcödé"}, "Ünïcödé"},
      {"2.4 UTF-16BE", 4, Enc::kUtf16BigEndian, {"Große Freiheit"}, "Große Freiheit"},
      {"2.4 two values", 4, Enc::kUtf8, {"One", "Two"}, "One / Two"},
      {"2.3 two values", 3, Enc::kUtf16, {"One", "Two"}, "One / Two"},
      {"2.2 Latin-1", 2, Enc::kLatin1, {"Déjà vu"}, "Déjà vu"},
  };
  const Bytes audio = PlainAudio();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool v22 = c.major == 2;
    const Bytes tag =
        testing::Id3v2TagOf({testing::TextFrame(v22 ? "TT2" : "TIT2", c.title, c.encoding),
                             testing::TextFrame(v22 ? "TP1" : "TPE1", {"Motörhead"}, c.encoding),
                             testing::TextFrame(v22 ? "TAL" : "TALB", {"Ace"}, c.encoding)},
                            {.major = c.major, .padding = 100});
    const SongFacts facts = ReadBoth(Written("song.mp3", Concat({tag, audio})));
    EXPECT_EQ(facts.title, c.expected);
    EXPECT_EQ(facts.artist, "Motörhead");
    EXPECT_EQ(facts.album, "Ace");
    EXPECT_EQ(facts.id3v2Version, c.major);
    EXPECT_EQ(facts.id3v2Bytes, tag.size());
    EXPECT_EQ(facts.firstFrameOffset, tag.size());
    EXPECT_EQ(facts.kind, AudioKind::kMpegLayer3);
  }
}

// Unsynchronisation, extended headers and the plain frame sizes some writers put in
// ID3v2.4 tags: the texts after a picture are still found, and so is the audio.
TEST_F(SongReading, ReadsTagsOfUnusualMake) {
  using Enc = testing::TextEncoding;
  const std::vector<testing::Id3Frame> frames = {
      testing::PictureFrame(5000, 3),
      testing::TextFrame("TIT2", {"After the picture"}, Enc::kUtf16),
      testing::TextFrame("TPE1", {"Somebody"}, Enc::kLatin1)};
  Bytes plainSizes24 = testing::Id3v2TagOf(frames, {.major = 3});
  plainSizes24[3] = 4;
  const std::vector<std::pair<std::string, Bytes>> tags = {
      {"unsynchronised 2.3", testing::Id3v2TagOf(frames, {.major = 3, .unsynchronised = true})},
      {"extended header 2.3", testing::Id3v2TagOf(frames, {.major = 3, .extendedHeader = true})},
      {"extended header 2.4", testing::Id3v2TagOf(frames, {.major = 4, .extendedHeader = true})},
      {"plain sizes in 2.4", plainSizes24},
  };
  const Bytes audio = PlainAudio();
  for (const auto& [name, tag] : tags) {
    SCOPED_TRACE(name);
    const SongFacts facts = ReadBoth(Written("song.mp3", Concat({tag, audio})));
    EXPECT_EQ(facts.title, "After the picture");
    EXPECT_EQ(facts.artist, "Somebody");
    EXPECT_EQ(facts.pictureCount, 1);
    EXPECT_GE(facts.largestPictureBytes, 5000u);
    EXPECT_EQ(facts.firstFrameOffset, tag.size());
    EXPECT_EQ(facts.kind, AudioKind::kMpegLayer3);
  }
}

TEST_F(SongReading, TakesId3v1WhereId3v2HasNoText) {
  using Enc = testing::TextEncoding;
  const Bytes audio = PlainAudio();
  const Bytes v1 = testing::Id3v1TagOf("Café", "Artíst", "Albüm");
  {
    SCOPED_TRACE("ID3v1 only, Latin-1");
    const SongFacts facts = ReadBoth(Written("v1.mp3", Concat({audio, v1})));
    EXPECT_TRUE(facts.hasId3v1);
    EXPECT_EQ(facts.id3v2Version, 0);
    EXPECT_EQ(facts.title, "Café");
    EXPECT_EQ(facts.artist, "Artíst");
    EXPECT_EQ(facts.album, "Albüm");
    EXPECT_GE(facts.lengthMs, 2000u);
    EXPECT_LE(facts.lengthMs, 2060u);
  }
  {
    SCOPED_TRACE("both: ID3v2 first, ID3v1 for what it lacks");
    const Bytes v2 = testing::Id3v2TagOf({testing::TextFrame("TIT2", {"Longer Title"}, Enc::kUtf8)},
                                         {.major = 4});
    const SongFacts facts = ReadBoth(Written("both.mp3", Concat({v2, audio, v1})));
    EXPECT_EQ(facts.title, "Longer Title");
    EXPECT_EQ(facts.artist, "Artíst");
    EXPECT_EQ(facts.album, "Albüm");
  }
}

TEST_F(SongReading, LeavesApeTagsToTagLib) {
  const SongFacts facts =
      ReadBoth(Written("ape.mp3", Concat({PlainAudio(), testing::ApeTag(true)})));
  EXPECT_EQ(facts.title, "Song!");
  EXPECT_EQ(facts.kind, AudioKind::kMpegLayer3);
  EXPECT_FALSE(facts.hasId3v1);
}

TEST_F(SongReading, KeepsWhatADamagedTagHeldBeforeTheDamage) {
  using Enc = testing::TextEncoding;
  const Bytes audio = PlainAudio();
  // A frame claims more bytes than the tag has left.
  Bytes runsOver = testing::Id3v2TagOf({testing::TextFrame("TIT2", {"Kept"}, Enc::kLatin1),
                                        testing::TextFrame("TPE1", {"Lost"}, Enc::kLatin1)},
                                       {.major = 3, .padding = 50});
  runsOver[10 + 10 + 5 + 4 + 3] = 0x7F;
  // Bytes that are no frame ID stand where the second frame should.
  Bytes garbage = testing::Id3v2TagOf({testing::TextFrame("TIT2", {"Kept"}, Enc::kLatin1),
                                       testing::TextFrame("TPE1", {"Lost"}, Enc::kLatin1)},
                                      {.major = 3});
  garbage[10 + 10 + 5] = 0x01;
  for (const Bytes& tag : {runsOver, garbage}) {
    const SongFacts facts = ReadBoth(Written("damaged.mp3", Concat({tag, audio})));
    EXPECT_EQ(facts.title, "Kept");
    EXPECT_EQ(facts.artist, "");
    EXPECT_EQ(facts.id3v2Version, 3);
    EXPECT_EQ(facts.firstFrameOffset, tag.size());
    EXPECT_EQ(facts.kind, AudioKind::kMpegLayer3);
  }
}

Bytes Mp4Start() {
  Bytes box = {0, 0, 0,   0x1C, 'f', 't', 'y', 'p', 'M', '4', 'A', ' ', 0,   0,
               0, 0, 'M', '4',  'A', ' ', 'm', 'p', '4', '2', 'i', 's', 'o', 'm'};
  const Bytes mdat = {0, 0, 0x10, 0x08, 'm', 'd', 'a', 't'};
  return Concat({box, mdat, Bytes(0x1000, 0xFF)});
}

Bytes AsfStart() {
  return Concat({{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00,
                  0x62, 0xCE, 0x6C},
                 Bytes(3000, 0xFF)});
}

TEST_F(SongReading, NamesOtherAudioAndBrokenFiles) {
  const Bytes audio = PlainAudio();
  const std::string wav = dir_ / "sox.mp3";
  ASSERT_TRUE(testing::CommandOutput("sox -n -r 44100 -c 2 -b 16 -t wav " +
                                     testing::ShellQuoted(wav) + " synth 1 sine 440"));
  const Bytes tag =
      testing::Id3v2TagOf({testing::TextFrame("TIT2", {"Tagged"}, testing::TextEncoding::kLatin1)});
  struct Case {
    std::string name;
    Bytes bytes;
    AudioKind kind;
  };
  const std::vector<Case> cases = {
      {"aac in mp4", Mp4Start(), AudioKind::kMp4},
      {"adts", testing::AdtsFrames(8), AudioKind::kAdts},
      {"adts after a tag", Concat({tag, testing::AdtsFrames(8)}), AudioKind::kAdts},
      {"wav", FileBytes(wav), AudioKind::kWav},
      {"asf", AsfStart(), AudioKind::kAsf},
      {"ogg", Concat({{'O', 'g', 'g', 'S'}, Bytes(2000, 0)}), AudioKind::kOgg},
      {"flac", Concat({{'f', 'L', 'a', 'C'}, Bytes(2000, 0)}), AudioKind::kFlac},
      {"text", Bytes(5000, 'x'), AudioKind::kUnknown},
      {"layer II", testing::Frames({.layerBits = 2}, 20), AudioKind::kMpegOtherLayer},
      {"empty", {}, AudioKind::kEmpty},
      {"ends inside its tag", testing::Id3v2Tag(3, 0, 1000, 100), AudioKind::kCutShort},
      {"a tag and nothing else", tag, AudioKind::kCutShort},
      {"ends in the first frame", Concat({tag, Bytes(audio.begin(), audio.begin() + 300)}),
       AudioKind::kCutShort},
      {"junk before the audio", Concat({tag, Bytes(3000, 0), audio}), AudioKind::kMpegLayer3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBoth(Written("song.mp3", c.bytes)).kind, c.kind);
  }
  const SongFacts junk = reader_.Read(Written("junk.mp3", Concat({tag, Bytes(3000, 0), audio})));
  EXPECT_EQ(junk.firstFrameOffset, tag.size() + 3000);
  EXPECT_EQ(junk.title, "Tagged");
  EXPECT_EQ(reader_.Read(Written("adts.mp3", Concat({tag, testing::AdtsFrames(8)}))).title,
            "Tagged");
}

TEST_F(SongReading, GivesUnreadableForWhatIsNoReadableFile) {
  const std::string fifo = dir_ / "fifo.mp3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "folder.mp3");
  for (const std::string& path :
       {dir_ / "missing.mp3", fifo, dir_ / "folder.mp3", std::string("nul\0byte.mp3", 12)}) {
    SCOPED_TRACE(path);
    const SongFacts facts = reader_.Read(path);
    EXPECT_EQ(facts.kind, AudioKind::kUnreadable);
    EXPECT_EQ(facts.lengthMs, 0u);
  }
}

}  // namespace
}  // namespace tunelot
