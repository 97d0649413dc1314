#include "songs/song_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

SongFacts TaggedFacts(const std::string& title) {
  SongFacts facts;
  facts.title = title;
  facts.artist = "Ärtist";
  facts.album = "";
  facts.lengthMs = 245'000;
  facts.sampleRate = 48000;
  facts.firstFrameOffset = 4106;
  facts.id3v2Bytes = 4106;
  facts.largestPictureBytes = 2'100'000;
  facts.bitRateKbps = 192;
  facts.pictureCount = 2;
  facts.kind = AudioKind::kMpegLayer3;
  facts.mpegVersion = MpegVersion::kMpeg2;
  facts.layer = 3;
  facts.channelMode = ChannelMode::kDualChannel;
  facts.bitRateMode = BitRateMode::kVariable;
  facts.id3v2Version = 4;
  facts.hasId3v1 = true;
  return facts;
}

constexpr FileStamp kStamp{5'000'000, 1'700'000'000'123'456'789};
constexpr FileStamp kChanged{5'000'000, 1'700'000'001'000'000'000};

TEST(SongCache, KeepsFactsAndLoudnessAcrossASave) {
  testing::TempDir dir;
  const std::string file = dir / "cache/songs.cache";
  SongCache cache;
  cache.Put("/music/a.mp3", kStamp, TaggedFacts("A"));
  cache.Put("/music/b.mp3", kStamp, TaggedFacts("Bé"));
  SongFacts unknown;
  unknown.kind = AudioKind::kMp4;
  cache.Put(std::string("/music/\xE9t\xE9.mp3"), kStamp, unknown);
  EXPECT_TRUE(cache.PutLoudness("/music/a.mp3", kStamp, {-9.5, 0.98}));
  const double silence = -std::numeric_limits<double>::infinity();
  EXPECT_TRUE(cache.PutLoudness("/music/b.mp3", kStamp, {silence, 0}));
  EXPECT_TRUE(cache.HasChanges());
  cache.Save(file);
  EXPECT_FALSE(cache.HasChanges());

  SongCache loaded;
  ASSERT_EQ(loaded.Load(file), SongCache::LoadOutcome::kLoaded);
  EXPECT_EQ(loaded.Count(), 3u);
  const auto a = loaded.Find("/music/a.mp3", kStamp);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->facts, TaggedFacts("A"));
  EXPECT_EQ(a->loudness, (Loudness{-9.5, 0.98}));
  const auto b = loaded.Find("/music/b.mp3", kStamp);
  ASSERT_TRUE(b && b->loudness);
  EXPECT_EQ(b->facts.title, "Bé");
  EXPECT_EQ(b->loudness->integratedLufs, silence);
  const auto latin1 = loaded.Find(std::string("/music/\xE9t\xE9.mp3"), kStamp);
  ASSERT_TRUE(latin1);
  EXPECT_EQ(latin1->facts, unknown);
  EXPECT_FALSE(latin1->loudness);
}

// A batch finds each song as Find would, and puts its new songs as Put would, a changed
// file's old loudness going with its old facts.
TEST(SongCache, BatchesFindAndPutAsOneSongAtATime) {
  SongCache cache;
  cache.Put("/a.mp3", kStamp, TaggedFacts("A"));
  ASSERT_TRUE(cache.PutLoudness("/a.mp3", kStamp, {-14, 0.5}));
  cache.Put("/b.mp3", kStamp, TaggedFacts("B"));
  const std::vector<std::string> paths = {"/a.mp3", "/b.mp3", "/c.mp3", "/a.mp3"};
  const std::vector<std::optional<FileStamp>> stamps = {kStamp, kChanged, kStamp, std::nullopt};
  const auto found = cache.FindEach(paths, stamps);
  ASSERT_EQ(found.size(), 4u);
  ASSERT_TRUE(found[0]);
  EXPECT_EQ(found[0]->facts.title, "A");
  EXPECT_EQ(found[0]->loudness, (Loudness{-14, 0.5}));
  EXPECT_FALSE(found[1]);
  EXPECT_FALSE(found[2]);
  EXPECT_FALSE(found[3]);

  const SongFacts changedB = TaggedFacts("B changed");
  const SongFacts newC = TaggedFacts("C");
  const SongFacts againA = TaggedFacts("A again");
  const std::vector<SongCache::NewSong> read = {
      {&paths[1], kChanged, &changedB}, {&paths[2], kStamp, &newC}, {&paths[0], kStamp, &againA}};
  cache.PutEach(read);
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_FALSE(cache.Find("/b.mp3", kStamp));
  EXPECT_EQ(cache.Find("/b.mp3", kChanged)->facts.title, "B changed");
  EXPECT_EQ(cache.Find("/c.mp3", kStamp)->facts.title, "C");
  EXPECT_EQ(cache.Find("/a.mp3", kStamp)->loudness, (Loudness{-14, 0.5}));
  EXPECT_EQ(cache.Find("/a.mp3", kStamp)->facts.title, "A again");
}

// What another window saved since is kept: its songs, and its loudness of a file this
// cache holds as it was; this cache's own facts win, and so does a file's newer stamp.
TEST(SongCache, MergesWhatAnotherWindowSavedSince) {
  testing::TempDir dir;
  const std::string file = dir / "songs.cache";
  SongCache other;
  other.Put("/a.mp3", kStamp, TaggedFacts("A there"));
  ASSERT_TRUE(other.PutLoudness("/a.mp3", kStamp, {-9, 0.5}));
  other.Put("/b.mp3", kStamp, TaggedFacts("B there"));
  ASSERT_TRUE(other.PutLoudness("/b.mp3", kStamp, {-11, 0.7}));
  other.Put("/only there.mp3", kStamp, TaggedFacts("Only there"));
  ASSERT_TRUE(other.PutLoudness("/only there.mp3", kStamp, {-12, 0.25}));
  other.Save(file);

  SongCache own;
  own.Put("/a.mp3", kStamp, TaggedFacts("A here"));
  own.Put("/b.mp3", kChanged, TaggedFacts("B changed here"));
  own.MergeFrom(file);
  EXPECT_EQ(own.Count(), 3u);
  const auto a = own.Find("/a.mp3", kStamp);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->facts.title, "A here");
  EXPECT_EQ(a->loudness, (Loudness{-9, 0.5}));
  EXPECT_FALSE(own.Find("/b.mp3", kStamp));
  EXPECT_EQ(own.Find("/b.mp3", kChanged)->loudness, std::nullopt);
  const auto only = own.Find("/only there.mp3", kStamp);
  ASSERT_TRUE(only);
  EXPECT_EQ(only->facts, TaggedFacts("Only there"));
  EXPECT_EQ(only->loudness, (Loudness{-12, 0.25}));

  // Saved and loaded again, the merged records hold.
  own.Save(file);
  SongCache loaded;
  ASSERT_EQ(loaded.Load(file), SongCache::LoadOutcome::kLoaded);
  EXPECT_EQ(loaded.Find("/only there.mp3", kStamp)->facts.title, "Only there");

  // A damaged or missing file adds nothing.
  testing::WriteFile(file, "TLSONGS damaged");
  SongCache fresh;
  fresh.MergeFrom(file);
  fresh.MergeFrom(dir / "missing.cache");
  EXPECT_EQ(fresh.Count(), 0u);
}

TEST(SongCache, HoldsARecordOnlyForTheFileAsItWas) {
  SongCache cache;
  cache.Put("/a.mp3", kStamp, TaggedFacts("A"));
  ASSERT_TRUE(cache.PutLoudness("/a.mp3", kStamp, {-14, 0.5}));
  EXPECT_FALSE(cache.Find("/a.mp3", kChanged));
  EXPECT_FALSE(cache.Find("/a.mp3", FileStamp{kStamp.size + 1, kStamp.modifiedNs}));
  EXPECT_FALSE(cache.Find("/b.mp3", kStamp));
  EXPECT_FALSE(cache.PutLoudness("/a.mp3", kChanged, {-14, 0.5}));
  EXPECT_FALSE(cache.PutLoudness("/b.mp3", kStamp, {-14, 0.5}));

  // Read again for the same file: the loudness stays.
  cache.Put("/a.mp3", kStamp, TaggedFacts("A again"));
  auto found = cache.Find("/a.mp3", kStamp);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->facts.title, "A again");
  EXPECT_EQ(found->loudness, (Loudness{-14, 0.5}));

  // The file changed: its old loudness goes with its old facts.
  cache.Put("/a.mp3", kChanged, TaggedFacts("A changed"));
  EXPECT_FALSE(cache.Find("/a.mp3", kStamp));
  found = cache.Find("/a.mp3", kChanged);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->facts.title, "A changed");
  EXPECT_FALSE(found->loudness);
  EXPECT_EQ(cache.Count(), 1u);
}

TEST(SongCache, HoldsManyRecords) {
  SongCache cache;
  for (int i = 0; i < 20'000; ++i) {
    cache.Put("/music/" + std::to_string(i) + ".mp3", kStamp, TaggedFacts(std::to_string(i)));
  }
  EXPECT_EQ(cache.Count(), 20'000u);
  for (int i = 0; i < 20'000; i += 997) {
    const auto found = cache.Find("/music/" + std::to_string(i) + ".mp3", kStamp);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->facts.title, std::to_string(i));
  }
}

std::string Bytes(const std::string& path) { return testing::ReadFile(path); }

// Whatever is wrong with the file, nothing of it is taken: the cache starts empty and the
// next save writes a good one.
TEST(SongCache, RebuildsAFileItCannotTrust) {
  testing::TempDir dir;
  const std::string good = dir / "good.cache";
  {
    SongCache cache;
    cache.Put("/a.mp3", kStamp, TaggedFacts("A"));
    cache.Put("/b.mp3", kStamp, TaggedFacts("B"));
    cache.Save(good);
  }
  const std::string bytes = Bytes(good);
  auto flipped = [&](std::size_t at) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    return damaged;
  };
  struct Case {
    std::string name;
    std::string content;
  };
  std::string otherVersion = bytes;
  otherVersion[8] = 2;
  const std::vector<Case> cases = {
      {"empty", ""},
      {"foreign", "#EXTM3U\n/music/a.mp3\n"},
      {"cut short in the header", bytes.substr(0, 20)},
      {"cut short in a record", bytes.substr(0, bytes.size() - 5)},
      {"a byte more", bytes + "x"},
      {"a text damaged", flipped(bytes.size() - 2)},
      {"a number damaged", flipped(48 + 20)},
      {"the count damaged", flipped(16)},
      {"another version", otherVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir / "damaged.cache";
    testing::WriteFile(file, c.content);
    SongCache cache;
    EXPECT_EQ(cache.Load(file), SongCache::LoadOutcome::kRebuilt);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(cache.Find("/a.mp3", kStamp));
    cache.Put("/c.mp3", kStamp, TaggedFacts("C"));
    cache.Save(file);
    SongCache again;
    EXPECT_EQ(again.Load(file), SongCache::LoadOutcome::kLoaded);
    EXPECT_EQ(again.Count(), 1u);
  }
  SongCache missing;
  EXPECT_EQ(missing.Load(dir / "none.cache"), SongCache::LoadOutcome::kMissing);
}

TEST(SongCache, ALoadReplacesWhatWasHeld) {
  testing::TempDir dir;
  SongCache saved;
  saved.Put("/a.mp3", kStamp, TaggedFacts("A"));
  saved.Save(dir / "songs.cache");
  SongCache cache;
  cache.Put("/b.mp3", kStamp, TaggedFacts("B"));
  ASSERT_EQ(cache.Load(dir / "songs.cache"), SongCache::LoadOutcome::kLoaded);
  EXPECT_TRUE(cache.Find("/a.mp3", kStamp));
  EXPECT_FALSE(cache.Find("/b.mp3", kStamp));
  EXPECT_FALSE(cache.HasChanges());
}

TEST(SongCache, ASaveThatCannotWriteThrowsAndKeepsTheChanges) {
  testing::TempDir dir;
  const std::string blocked = dir / "file/songs.cache";
  testing::WriteFile(dir / "file", "a file where the cache folder should be");
  SongCache cache;
  cache.Put("/a.mp3", kStamp, TaggedFacts("A"));
  EXPECT_THROW(cache.Save(blocked), IoError);
  EXPECT_TRUE(cache.HasChanges());
  EXPECT_EQ(testing::ReadFile(dir / "file"), "a file where the cache folder should be");
}

// Beyond its size the file keeps the songs of the last sessions, not those of a library
// that has not been opened for long.
TEST(SongCache, KeepsTheRecordsUsedMostRecently) {
  testing::TempDir dir;
  const std::string file = dir / "songs.cache";
  {
    SongCache first(3);
    for (const char* path : {"/a.mp3", "/b.mp3", "/c.mp3"})
      first.Put(path, kStamp, TaggedFacts(path));
    first.Save(file);
  }
  SongCache second(3);
  ASSERT_EQ(second.Load(file), SongCache::LoadOutcome::kLoaded);
  EXPECT_TRUE(second.Find("/b.mp3", kStamp));
  EXPECT_TRUE(second.Find("/c.mp3", kStamp));
  second.Put("/d.mp3", kStamp, TaggedFacts("/d.mp3"));
  second.Save(file);
  SongCache third(3);
  ASSERT_EQ(third.Load(file), SongCache::LoadOutcome::kLoaded);
  EXPECT_EQ(third.Count(), 3u);
  EXPECT_FALSE(third.Find("/a.mp3", kStamp));
  for (const char* path : {"/b.mp3", "/c.mp3", "/d.mp3"})
    EXPECT_TRUE(third.Find(path, kStamp)) << path;
}

}  // namespace
}  // namespace tunelot
