#include "car_check/car_safe_copy.h"

#include <gtest/gtest.h>

#include "songs/id3v1.h"
#include "songs/taglib_song_reader.h"
#include "support/id3_tags.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::Bytes;
using testing::Concat;
using Enc = testing::TextEncoding;

std::string DecodedSamples(const std::string& path) {
  const auto samples = testing::CommandOutput("mpg123 -q -s " + testing::ShellQuoted(path));
  EXPECT_TRUE(samples && !samples->empty()) << path;
  return samples.value_or("");
}

// Sources with the tags car players stumble on, around real audio.
class CarSafeCopy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shelf_ = new testing::TempDir;
    testing::SongRecipe recipe;
    recipe.signal = testing::SongRecipe::Signal::kNoise;
    recipe.vbrQuality = 3;
    ASSERT_TRUE(testing::MakeSong(*shelf_ / "made.mp3", recipe));
  }
  static void TearDownTestSuite() {
    delete shelf_;
    shelf_ = nullptr;
  }

  struct Source {
    std::string name;
    Bytes bytes;
  };
  static std::vector<Source> Sources() {
    const Bytes audio = testing::AudioOf(*shelf_ / "made.mp3");
    const std::vector<testing::Id3Frame> texts = {
        testing::TextFrame("TIT2", {"Große Freiheit"}, Enc::kUtf16),
        testing::TextFrame("TPE1", {"Motörhead"}, Enc::kUtf16),
        testing::TextFrame("TALB", {"Ünïcode 歌"}, Enc::kUtf16),
        testing::TextFrame("TYER", {"1999"}, Enc::kLatin1)};
    std::vector<testing::Id3Frame> v23 = texts;
    v23.push_back(testing::PictureFrame(2'200'000, 3));
    v23.push_back({"PRIV", Bytes(40'000, 'p')});
    v23.push_back({"COMM", {0, 'e', 'n', 'g', 0, 'H', 'e', 'l', 'l', 'o'}});
    std::vector<testing::Id3Frame> v24 = {testing::TextFrame("TIT2", {"Straße"}, Enc::kUtf8),
                                          testing::TextFrame("TPE1", {"A", "B"}, Enc::kUtf8),
                                          testing::TextFrame("TDRC", {"2001-05-06"}, Enc::kUtf8),
                                          testing::PictureFrame(90'000, 4)};
    return {
        {"v2.3 with a cover and a large frame",
         Concat({testing::Id3v2TagOf(v23, {.major = 3, .padding = 2048}), audio})},
        {"v2.4 in UTF-8 with a picture", Concat({testing::Id3v2TagOf(v24, {.major = 4}), audio})},
        {"v2.3 and ID3v1", Concat({testing::Id3v2TagOf(texts), audio,
                                   testing::Id3v1TagOf("Old", "Old Artist", "Old Album")})},
        {"ID3v1 only", Concat({audio, testing::Id3v1TagOf("Café", "Artíst", "")})},
        {"no tag", audio},
    };
  }

  std::string Written(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ / name;
    testing::WriteBytes(path, bytes);
    return path;
  }

  static testing::TempDir* shelf_;
  testing::TempDir dir_;
  TagLibSongReader reader_;
};

testing::TempDir* CarSafeCopy::shelf_ = nullptr;

// Whatever the tags and the profile: the copy decodes cleanly to the source's samples, its
// audio frames are the source's bytes, it has no picture, the size said before matches,
// and the source is not touched.
TEST_F(CarSafeCopy, KeepsTheAudioAndLeavesOutWhatPlayersStumbleOn) {
  for (const std::string_view key : {"any", "typical", "strict"}) {
    const CarProfile profile = *CarProfileOf(key);
    const CarSafeTransform transform(profile, reader_);
    for (const Source& source : Sources()) {
      SCOPED_TRACE(std::string(key) + ": " + source.name);
      const std::string sourcePath = Written("source.mp3", source.bytes);
      const SongFacts sourceFacts = reader_.Read(sourcePath);
      Bytes bytes = testing::FileBytes(sourcePath);
      transform.Apply(sourcePath, bytes);
      EXPECT_EQ(testing::FileBytes(sourcePath), source.bytes);
      EXPECT_EQ(transform.SizeAfter(sourcePath, source.bytes.size()), bytes.size());

      const std::string copyPath = Written("copy.mp3", bytes);
      EXPECT_EQ(testing::DecodeErrors(copyPath), "");
      EXPECT_EQ(DecodedSamples(copyPath), DecodedSamples(sourcePath));
      EXPECT_EQ(testing::AudioOf(copyPath), testing::AudioOf(sourcePath));

      const SongFacts copy = reader_.Read(copyPath);
      EXPECT_EQ(copy.pictureCount, 0);
      EXPECT_EQ(copy.lengthMs, sourceFacts.lengthMs);
      if (profile.carSafeTags == CarSafeTags::kId3v1) {
        EXPECT_EQ(copy.id3v2Version, 0);
        EXPECT_EQ(copy.hasId3v1, sourceFacts.hasId3v1 || !sourceFacts.title.empty());
      } else {
        EXPECT_EQ(copy.id3v2Version, sourceFacts.id3v2Version == 0 ? 0 : 3);
        EXPECT_EQ(copy.title, sourceFacts.title);
        EXPECT_EQ(copy.artist, sourceFacts.artist);
        EXPECT_EQ(copy.album, sourceFacts.album);
        // Texts only: the picture, the 40 kB frame and the padding are gone.
        EXPECT_LT(copy.id3v2Bytes, 400u);
      }
    }
  }
}

TEST_F(CarSafeCopy, PutsTheTextsIntoAnId3v1TagForTheStrictPlayer) {
  const CarProfile strict = *CarProfileOf("strict");
  const Source source = Sources()[2];  // ID3v2.3 texts and an older ID3v1 tag
  Bytes bytes = source.bytes;
  CarSafeTransform(strict, reader_).Apply("source.mp3", bytes);
  ASSERT_GE(bytes.size(), kId3v1Bytes);
  const auto texts = ReadId3v1(std::span(bytes).last(kId3v1Bytes));
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->title, "Große Freiheit");
  EXPECT_EQ(texts->artist, "Motörhead");
  EXPECT_EQ(texts->album, "Ünïcode ?");  // what Latin-1 lacks
  EXPECT_EQ(bytes[0], testing::AudioOf(*shelf_ / "made.mp3")[0]);
}

TEST_F(CarSafeCopy, LeavesWhatIsNotMp3AsItIs) {
  const CarProfile typical = *CarProfileOf("typical");
  const CarSafeTransform transform(typical, reader_);
  const Bytes aac =
      Concat({testing::Id3v2TagOf({testing::PictureFrame(5000, 3)}), testing::AdtsFrames(20)});
  const Bytes cut = testing::Id3v2Tag(3, 0, 5000, 100);
  for (const Bytes& source : {aac, cut, Bytes{}}) {
    Bytes bytes = source;
    transform.Apply("song.mp3", bytes);
    EXPECT_EQ(bytes, source);
    const std::string path = Written("song.mp3", source);
    EXPECT_EQ(transform.SizeAfter(path, source.size()), source.size());
  }
  EXPECT_FALSE(transform.SizeAfter(dir_ / "missing.mp3", 0));
  // Bytes that an earlier step changed in size are not what the file's tags tell of.
  EXPECT_FALSE(transform.SizeAfter(Written("song.mp3", aac), aac.size() + 1));
}

}  // namespace
}  // namespace tunelot
