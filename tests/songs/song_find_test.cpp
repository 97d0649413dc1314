#include "songs/song_find.h"

#include <gtest/gtest.h>

namespace tunelot {
namespace {

struct Song {
  std::string path, title, artist, album;
};

const std::vector<Song> kSongs = {
    {"/music/Beyoncé/Halo.mp3", "Halo", "Beyoncé", "I Am... Sasha Fierce"},
    {"/music/misc/track01.mp3", "Große Straße", "Kraftwerk", "Autobahn"},
    {"/music/misc/track02.mp3", "Rock-n-Roll", "Led Zeppelin", "IV"},
    {"/music/misc/track03.mp3", "", "", ""},
    {std::string("/music/old/caf\xE9.mp3"), "", "", ""},  // Latin-1 file name
    {"/music/jp/歌.mp3", "ＡＢＣ Song", "Ｘ", ""},
    {"/music/misc/don't stop.mp3", "Don’t Stop", "Fleetwood Mac", "Rumours"},
};

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (const Song& s : kSongs) keys.push_back(FindKey(s.path, s.title, s.artist, s.album));
  return keys;
}

TEST(FindQuery, ShowsEntriesWithEveryWordInAnyOfTheirTexts) {
  struct Case {
    std::string typed;
    std::vector<std::size_t> shown;
  };
  const std::vector<Case> cases = {
      {"", {0, 1, 2, 3, 4, 5, 6}},
      {"   ", {0, 1, 2, 3, 4, 5, 6}},
      {"halo", {0}},
      {"beyonce", {0}},
      {"BEYONCÉ", {0}},
      {"strasse", {1}},
      {"STRASSE kraftwerk", {1}},
      {"kraftwerk halo", {}},
      {"rocknroll", {2}},
      {"rock-n-roll", {2}},
      {"dont", {6}},
      {"don't", {6}},
      {"cafe", {4}},
      {"café", {4}},
      {"abc", {5}},
      {"歌", {5}},
      {"track0", {1, 2, 3}},
      {"music misc", {1, 2, 3, 6}},
      {"mp3 mac", {6}},
      // The words stay within one text: no word spans the end of the path and the title.
      {"mp3halo", {}},
      {"-", {0, 1, 2, 3, 4, 5, 6}},
  };
  const std::vector<std::string> keys = Keys();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ShownEntries(keys, FindQuery(c.typed)), c.shown);
  }
}

TEST(FindQuery, IsEmptyOnlyWithoutWords) {
  EXPECT_TRUE(FindQuery("").Empty());
  EXPECT_TRUE(FindQuery(" \t ").Empty());
  EXPECT_FALSE(FindQuery(" a ").Empty());
}

}  // namespace
}  // namespace tunelot
