#include "songs/playing_time.h"

#include <gtest/gtest.h>

#include "songs/song_columns.h"

namespace tunelot {
namespace {

TEST(PlayingTimeText, RoundsToSecondsBelowAnHourAndToMinutesFromThere) {
  struct Case {
    std::uint64_t milliseconds;
    std::size_t unknown;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 0, ""},
      {0, 3, ""},
      {400, 0, "0 s"},
      {45'000, 0, "45 s"},
      {59'499, 0, "59 s"},
      {59'500, 0, "1 min 00 s"},
      {245'000, 0, "4 min 05 s"},
      {3'599'499, 0, "59 min 59 s"},
      {3'599'500, 0, "1 h 00 min"},
      {3'629'999, 0, "1 h 00 min"},
      {3'630'000, 0, "1 h 01 min"},
      {(3 * 3600 + 12 * 60 + 10) * 1000ull, 0, "3 h 12 min"},
      {(3 * 3600 + 12 * 60 + 10) * 1000ull, 2, "at least 3 h 12 min"},
      {400'000ull * 60 * 1000, 0, "6666 h 40 min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    EXPECT_EQ(PlayingTimeText({c.milliseconds, c.unknown}), c.text);
  }
}

TEST(TotalPlayingTime, AddsTheKnownLengthsAndCountsTheOthers) {
  SongFacts a, b, none;
  a.lengthMs = 200'000;
  b.lengthMs = 45'500;
  none.kind = AudioKind::kMp4;
  EXPECT_EQ(TotalPlayingTime({&a, &b, nullptr, &none}), (PlayingTime{245'500, 2}));
  EXPECT_EQ(TotalPlayingTime({}), (PlayingTime{0, 0}));
  PlayingTime sum{1000, 1};
  sum += PlayingTime{500, 2};
  EXPECT_EQ(sum, (PlayingTime{1500, 3}));
}

TEST(SongLengthText, ShowsMinutesAndSecondsAndHoursWhereNeeded) {
  EXPECT_EQ(SongLengthText(0), "");
  EXPECT_EQ(SongLengthText(400), "0:00");
  EXPECT_EQ(SongLengthText(245'000), "4:05");
  EXPECT_EQ(SongLengthText(599'600), "10:00");
  EXPECT_EQ(SongLengthText(3'723'000), "1:02:03");
}

TEST(ColumnTextsOf, ShowsTheFileNameWhereTheTagsHaveNoTitle) {
  SongFacts tagged;
  tagged.title = "Title";
  tagged.artist = "Artist";
  tagged.album = "Album";
  tagged.lengthMs = 245'000;
  EXPECT_EQ(ColumnTextsOf("/music/a.mp3", tagged),
            (SongColumnTexts{"Title", "Artist", "Album", "4:05"}));
  SongFacts untagged;
  untagged.lengthMs = 61'000;
  EXPECT_EQ(ColumnTextsOf("/music/02 Song.mp3", untagged),
            (SongColumnTexts{"02 Song.mp3", "", "", "1:01"}));
  SongFacts artistOnly;
  artistOnly.artist = "Artist";
  EXPECT_EQ(ColumnTextsOf("/music/b.mp3", artistOnly),
            (SongColumnTexts{"b.mp3", "Artist", "", ""}));
}

TEST(ExtinfLine, GivesTheLengthInSecondsAndArtistAndTitle) {
  SongFacts tagged;
  tagged.title = "Halo";
  tagged.artist = "Beyoncé";
  tagged.lengthMs = 261'499;
  EXPECT_EQ(ExtinfLine("/m/a.mp3", tagged), "#EXTINF:261,Beyoncé - Halo");
  SongFacts titleOnly;
  titleOnly.title = "Halo";
  titleOnly.lengthMs = 500;
  EXPECT_EQ(ExtinfLine("/m/a.mp3", titleOnly), "#EXTINF:1,Halo");
  SongFacts untagged;
  EXPECT_EQ(ExtinfLine("/m/02 Song.Mp3", untagged), "#EXTINF:-1,02 Song");
  SongFacts artistOnly;
  artistOnly.artist = "Someone";
  EXPECT_EQ(ExtinfLine("/m/track.mp3", artistOnly), "#EXTINF:-1,track");
  SongFacts broken;
  broken.title = "Two\nLines";
  broken.artist = "A\r";
  EXPECT_EQ(ExtinfLine("/m/x.mp3", broken), "#EXTINF:-1,A  - Two Lines");
}

}  // namespace
}  // namespace tunelot
