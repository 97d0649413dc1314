#include "car_check/car_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "songs/taglib_song_reader.h"
#include "support/fake_song_reader.h"
#include "support/id3_tags.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::SongRecipe;
using Enc = testing::TextEncoding;

constexpr std::size_t kCoverBytes = 2'202'009;  // 2.1 MB

// The songs of the table, made once: real MP3s from sox and lame, tags built in code, and
// files that only look like MP3s.
class CarCheckTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shelf_ = new testing::TempDir;
    const Bytes audio44 = Made("44k.mp3", Recipe(44100));
    const Bytes audio48 = Made("48k.mp3", Recipe(48000));
    Made("32k.mp3", Recipe(32000));
    Made("22k.mp3", Recipe(22050, SongRecipe::Mode::kMono, 48));
    Made("11k.mp3", Recipe(11025, SongRecipe::Mode::kMono, 32));
    SongRecipe vbr = Recipe(44100);
    vbr.vbrQuality = 4;
    Made("vbr.mp3", vbr);
    const auto texts = [](Enc encoding) {
      return std::vector<testing::Id3Frame>{testing::TextFrame("TIT2", {"Title"}, encoding),
                                            testing::TextFrame("TPE1", {"Artist"}, encoding)};
    };
    Put("v23.mp3", Concat({testing::Id3v2TagOf(texts(Enc::kUtf16)), audio44}));
    Put("v24.mp3", Concat({testing::Id3v2TagOf(texts(Enc::kUtf8), {.major = 4}), audio44}));
    Put("v1.mp3", Concat({audio44, testing::Id3v1TagOf("Title", "Artist", "Album")}));
    std::vector<testing::Id3Frame> covered = texts(Enc::kLatin1);
    covered.push_back(testing::PictureFrame(kCoverBytes, 3));
    Put("cover.mp3", Concat({testing::Id3v2TagOf(covered), audio44}));
    std::vector<testing::Id3Frame> big = texts(Enc::kLatin1);
    big.push_back({"PRIV", Bytes(300 * 1024, 'p')});
    Put("big-tag.mp3", Concat({testing::Id3v2TagOf(big), audio44}));
    Put("cover-48k.mp3", Concat({testing::Id3v2TagOf(covered), audio48}));
    Put("aac.mp3", Concat({{0,   0,   0, 0x14, 'f', 't', 'y', 'p', 'M', '4',
                            'A', ' ', 0, 0,    0,   0,   'i', 's', 'o', 'm'},
                           Bytes(4000, 0)}));
    Put("adts.mp3", testing::AdtsFrames(10));
    Put("layer2.mp3", testing::Frames({.layerBits = 2}, 40));
    Put("cut.mp3", Concat({testing::Id3v2TagOf(texts(Enc::kLatin1)),
                           Bytes(audio44.begin(), audio44.begin() + 200)}));
    Put("empty.mp3", {});
    ASSERT_TRUE(testing::CommandOutput("sox -n -r 44100 -c 2 -b 16 -t wav " +
                                       testing::ShellQuoted(*shelf_ / "wav.mp3") +
                                       " synth 1 sine 440"));
  }
  static void TearDownTestSuite() {
    delete shelf_;
    shelf_ = nullptr;
  }

  static SongRecipe Recipe(int rate, SongRecipe::Mode mode = SongRecipe::Mode::kJointStereo,
                           int kbps = 128) {
    SongRecipe recipe;
    recipe.sampleRate = rate;
    recipe.mode = mode;
    recipe.bitRateKbps = kbps;
    return recipe;
  }
  static Bytes Made(const std::string& name, const SongRecipe& recipe) {
    EXPECT_TRUE(testing::MakeSong(*shelf_ / name, recipe));
    return testing::AudioOf(*shelf_ / name);
  }
  static void Put(const std::string& name, const Bytes& bytes) {
    testing::WriteBytes(*shelf_ / name, bytes);
  }

  // The reason for each file that the check names, under `profile`.
  std::map<std::string, std::string> Reasons(const std::vector<std::string>& names,
                                             const CarProfile& profile, bool carSafe) {
    CarCheckRequest request;
    request.profile = profile;
    request.carSafeCopies = carSafe;
    for (const std::string& name : names) request.songs.push_back({*shelf_ / name, name});
    const CarCheckResult result = CheckSongsForCar(request, reader_, nullptr, 2);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.checked, names.size());
    std::map<std::string, std::string> reasons;
    for (const SkippedSong& song : result.skipped) reasons[song.name] = song.reason;
    return reasons;
  }

  static testing::TempDir* shelf_;
  TagLibSongReader reader_;
};

testing::TempDir* CarCheckTable::shelf_ = nullptr;

const CarProfile& Profile(std::string_view key) {
  static const std::map<std::string_view, CarProfile> profiles = {
      {"any", *CarProfileOf("any")},
      {"typical", *CarProfileOf("typical")},
      {"strict", *CarProfileOf("strict")}};
  return profiles.at(key);
}

TEST_F(CarCheckTable, SaysWhichSongsEachPlayerSkipsAndWhy) {
  struct Case {
    std::string file;
    std::string profile;
    bool carSafe;
    std::string reason;  // empty: the car plays it
  };
  const std::vector<Case> cases = {
      {"44k.mp3", "any", false, ""},
      {"44k.mp3", "typical", false, ""},
      {"44k.mp3", "strict", false, ""},
      {"vbr.mp3", "strict", false, ""},
      {"v1.mp3", "strict", false, ""},
      {"48k.mp3", "any", false, ""},
      {"48k.mp3", "typical", false, ""},
      {"48k.mp3", "strict", false, "48 kHz: this player plays only 44.1 kHz"},
      {"32k.mp3", "typical", false, ""},
      {"32k.mp3", "strict", false, "32 kHz: this player plays only 44.1 kHz"},
      {"22k.mp3", "any", false, ""},
      {"22k.mp3", "typical", false, "22.05 kHz: this player plays only 32 to 48 kHz"},
      {"22k.mp3", "strict", false, "MPEG-2 audio: this player plays only MPEG-1"},
      {"11k.mp3", "any", false, ""},
      {"11k.mp3", "typical", false, "MPEG-2.5 audio: this player plays only MPEG-1 and MPEG-2"},
      {"v23.mp3", "typical", false, ""},
      {"v23.mp3", "strict", false, "ID3v2.3 tag: this player plays only songs without one"},
      {"v23.mp3", "strict", true, ""},
      {"v24.mp3", "any", false, ""},
      {"v24.mp3", "typical", false, "ID3v2.4 tag: this player reads ID3v2 tags up to version 2.3"},
      {"v24.mp3", "typical", true, ""},
      {"cover.mp3", "any", false, ""},
      {"cover.mp3", "typical", false, "cover picture of 2.1 MB in the tag"},
      {"cover.mp3", "typical", true, ""},
      {"big-tag.mp3", "typical", false, "ID3v2 tag of 300 KB: this player reads tags up to 256 KB"},
      // Car-safe copies change the tag, not the audio.
      {"cover-48k.mp3", "strict", true, "48 kHz: this player plays only 44.1 kHz"},
      {"aac.mp3", "any", false, "not MP3 audio: AAC in an MP4 file"},
      {"aac.mp3", "typical", true, "not MP3 audio: AAC in an MP4 file"},
      {"adts.mp3", "any", false, "not MP3 audio: AAC in ADTS frames"},
      {"wav.mp3", "any", false, "not MP3 audio: a WAV file"},
      {"layer2.mp3", "any", false, ""},
      {"layer2.mp3", "typical", false, "not MP3 audio: MPEG-1 Layer II"},
      {"cut.mp3", "any", false, "the file is cut short"},
      {"empty.mp3", "any", false, "the file is empty"},
      {"missing.mp3", "any", false, "the file cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " / " + c.profile + (c.carSafe ? " / car-safe" : ""));
    const auto reasons = Reasons({c.file}, Profile(c.profile), c.carSafe);
    if (c.reason.empty()) {
      EXPECT_TRUE(reasons.empty()) << reasons.begin()->second;
    } else {
      ASSERT_EQ(reasons.size(), 1u);
      EXPECT_EQ(reasons.begin()->second, c.reason);
    }
  }
}

TEST_F(CarCheckTable, ChecksAWholeListInOrder) {
  const std::vector<std::string> names = {"44k.mp3", "aac.mp3", "v24.mp3", "48k.mp3", "cover.mp3"};
  CarCheckRequest request;
  request.profile = Profile("typical");
  for (const std::string& name : names) request.songs.push_back({*shelf_ / name, name});
  const CarCheckResult result = CheckSongsForCar(request, reader_, nullptr, 2);
  ASSERT_EQ(result.skipped.size(), 3u);
  EXPECT_EQ(result.skipped[0], (SkippedSong{1, "aac.mp3", "not MP3 audio: AAC in an MP4 file"}));
  EXPECT_EQ(result.skipped[1].index, 2u);
  EXPECT_EQ(result.skipped[2].index, 4u);
}

// Files that a fake reader says are fine, for the rules of the folder.
struct FineSongs {
  explicit FineSongs(std::size_t count) {
    SongFacts facts;
    facts.kind = AudioKind::kMpegLayer3;
    facts.sampleRate = 44100;
    facts.layer = 3;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string path = dir / ("song" + std::to_string(i) + ".mp3");
      testing::WriteFile(path, "x");
      reader.facts[path] = facts;
      request.songs.push_back({path, std::to_string(i + 1) + ".mp3"});
    }
  }
  testing::TempDir dir;
  testing::FakeSongReader reader;
  CarCheckRequest request;
};

TEST(CarCheck, KeepsToTheFolderLimitsOfTheStrictPlayer) {
  FineSongs songs(300);
  songs.request.profile = Profile("strict");
  songs.request.filesAlreadyInFolder = 5;
  songs.request.songs[3].targetName = std::string(65, 'n') + ".mp3";
  songs.request.songs[4].targetName =
      "Ünïcödé name of sixty-four characters or fewer, as counted.mp3";
  const CarCheckResult result = CheckSongsForCar(songs.request, songs.reader, nullptr, 2);
  ASSERT_EQ(result.skipped.size(), 1u + 50u);
  EXPECT_EQ(result.skipped[0].index, 3u);
  EXPECT_EQ(result.skipped[0].reason,
            "a name of 69 characters: this player reads names of at most 64");
  EXPECT_EQ(result.skipped[1].index, 250u);
  EXPECT_EQ(result.skipped[1].name, "song250.mp3");
  EXPECT_EQ(result.skipped[1].reason,
            "file 256 of its folder: this player reads at most 255 files in a folder");
  EXPECT_EQ(result.skipped.back().index, 299u);

  songs.request.profile = Profile("typical");
  EXPECT_TRUE(CheckSongsForCar(songs.request, songs.reader, nullptr, 1).skipped.empty());
}

TEST(CarCheck, StopsWhenAsked) {
  FineSongs songs(10);
  songs.request.profile = Profile("any");
  std::stop_source stop;
  stop.request_stop();
  const CarCheckResult result =
      CheckSongsForCar(songs.request, songs.reader, nullptr, 1, stop.get_token());
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.checked, 0u);
}

TEST(CarCheck, RunsOffTheCallersThread) {
  FineSongs songs(3);
  songs.request.profile = Profile("any");
  songs.reader.facts[songs.request.songs[1].source].kind = AudioKind::kMp4;
  std::optional<CarCheckResult> done;
  std::thread::id doneOn;
  CarCheckRun run(songs.request, songs.reader, nullptr, [&](CarCheckResult result) {
    doneOn = std::this_thread::get_id();
    done = std::move(result);
  });
  run.Wait();
  ASSERT_TRUE(done);
  EXPECT_NE(doneOn, std::this_thread::get_id());
  EXPECT_TRUE(done->complete);
  ASSERT_EQ(done->skipped.size(), 1u);
  EXPECT_EQ(done->skipped[0].index, 1u);
}

CarCheckResult Skipping(std::size_t checked, std::size_t skipped) {
  CarCheckResult result;
  result.checked = checked;
  result.complete = true;
  for (std::size_t i = 0; i < skipped; ++i) {
    result.skipped.push_back(
        {i, "Song " + std::to_string(i + 1) + ".mp3", "48 kHz: this player plays only 44.1 kHz"});
  }
  return result;
}

TEST(CarCheckText, NamesTheFirstTenAndCountsTheRest) {
  const CarProfile& strict = Profile("strict");
  std::string expected = "The car will skip 17 of the 23 songs (Strict car player):";
  for (int i = 1; i <= 10; ++i) {
    expected += "\nSong " + std::to_string(i) + ".mp3: 48 kHz: this player plays only 44.1 kHz";
  }
  expected += "\nand 7 more.";
  EXPECT_EQ(CarCheckText(Skipping(23, 17), strict, std::nullopt), expected);

  EXPECT_EQ(CarCheckText(Skipping(2, 2), strict, std::nullopt),
            "The car will skip all 2 songs (Strict car player):\n"
            "Song 1.mp3: 48 kHz: this player plays only 44.1 kHz\n"
            "Song 2.mp3: 48 kHz: this player plays only 44.1 kHz");
  EXPECT_EQ(CarCheckText(Skipping(1, 1), strict, std::nullopt),
            "The car will skip the song (Strict car player):\n"
            "Song 1.mp3: 48 kHz: this player plays only 44.1 kHz");
  EXPECT_EQ(CarCheckText(Skipping(10, 10), strict, std::nullopt).find("more"), std::string::npos);
  EXPECT_EQ(CarCheckText(Skipping(23, 0), strict, std::nullopt),
            "None of the 23 songs will be skipped (Strict car player).");
  EXPECT_EQ(CarCheckText(Skipping(23, 0), strict,
                         "The stick is formatted exFAT: many car players read only FAT32."),
            "The stick is formatted exFAT: many car players read only FAT32.\n\n"
            "None of the 23 songs will be skipped (Strict car player).");
  EXPECT_EQ(CarCheckText(Skipping(3, 1), strict,
                         "The stick is formatted NTFS: many car players read only FAT32."),
            "The stick is formatted NTFS: many car players read only FAT32.\n\n"
            "The car will skip 1 of the 3 songs (Strict car player):\n"
            "Song 1.mp3: 48 kHz: this player plays only 44.1 kHz");
}

}  // namespace
}  // namespace tunelot
