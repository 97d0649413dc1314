#include "stick_order/stick_playlist_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "playlists/playlist_file.h"
#include "playlists/playlist_paths.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::TempDir;
using testing::WriteFile;

const std::vector<std::string> kNames = {"#1 Crush.mp3", "plain.mp3", "new\nline.mp3",
                                         "caf\xe9.mp3",  "Café.mp3",  "back\\slash.mp3",
                                         "a#b.mp3"};

TEST(StickPlaylistLinesTest, EveryLineReadsAsItsNameAndNamesNoLineCarriesAreLeftOut) {
  const StickPlaylistLines m3u8 = LinesForStickPlaylist(kNames, StickPlaylistStyle::M3u8);
  EXPECT_THAT(m3u8.lines, ElementsAreArray({"./#1 Crush.mp3", "plain.mp3", "caf\xe9.mp3",
                                            "Café.mp3", "a#b.mp3"}));
  EXPECT_THAT(m3u8.leftOut, ElementsAreArray({LeftOutSong{"new\nline.mp3",
                                                          "a line break would split it into "
                                                          "two lines"},
                                              LeftOutSong{"back\\slash.mp3",
                                                          "players read its backslash as a "
                                                          "folder separator"}}));
  const StickPlaylistLines car = LinesForStickPlaylist(kNames, StickPlaylistStyle::CarM3u);
  EXPECT_THAT(car.lines, ElementsAreArray({".\\#1 Crush.mp3", "plain.mp3", "Café.mp3", "a#b.mp3"}));
  ASSERT_EQ(car.leftOut.size(), 3u);
  EXPECT_EQ(car.leftOut[1], (LeftOutSong{"caf\xe9.mp3",
                                         "it is not UTF-8 text, which the car "
                                         "style writes"}));
}

// Each name follows its own "#EXTINF" line in the M3U8 style; a name left out takes its line
// with it, and the car style has names only.
TEST(StickPlaylistLinesTest, TheM3u8StyleCarriesEachSongsExtinfLine) {
  const std::vector<std::string> names = {"a.mp3", "new\nline.mp3", "b.mp3", "c.mp3"};
  const std::vector<std::string> extinf = {"#EXTINF:2,A", "#EXTINF:3,Gone", "", "#EXTINF:5,C"};
  EXPECT_THAT(LinesForStickPlaylist(names, StickPlaylistStyle::M3u8, extinf).lines,
              ElementsAreArray({"#EXTINF:2,A", "a.mp3", "b.mp3", "#EXTINF:5,C", "c.mp3"}));
  EXPECT_THAT(LinesForStickPlaylist(names, StickPlaylistStyle::CarM3u, extinf).lines,
              ElementsAreArray({"a.mp3", "b.mp3", "c.mp3"}));
}

TEST(StickPlaylistLinesTest, TheEndMessageNamesTheSongsLeftOutInOneLine) {
  EXPECT_EQ(LeftOutNote({}), std::nullopt);
  EXPECT_EQ(LeftOutNote(LinesForStickPlaylist(kNames, StickPlaylistStyle::M3u8).leftOut),
            "The playlist on the stick leaves out 2 song(s) whose names it cannot hold: "
            "\"new\u240aline.mp3\" (a line break would split it into two lines); "
            "\"back\\slash.mp3\" (players read its backslash as a folder separator).");
  EXPECT_EQ(StoppedPlaylistNote("Music.m3u", 2),
            "The playlist \"Music.m3u\" on the stick lists only the 2 file(s) copied.");
}

// The lines as the playlist on the stick holds them, read back with the program's own
// playlist reader: each carried name leads to its song, in order.
TEST(StickPlaylistLinesTest, ThePlaylistReadsBackToTheSongsItNames) {
  struct Case {
    StickPlaylistStyle style;
    const char* file;
    PlaylistFormat format;
    const char* header;
    const char* lineEnd;
  };
  const Case cases[] = {
      {StickPlaylistStyle::M3u8, "Music.m3u8", PlaylistFormat::M3u8, "#EXTM3U\n", "\n"},
      {StickPlaylistStyle::CarM3u, "Music.m3u", PlaylistFormat::M3u, "", "\r\n"},
  };
  TempDir dir;
  for (const std::string& name : kNames) WriteFile(dir / ("Music/" + name), name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const StickPlaylistLines playlist = LinesForStickPlaylist(kNames, c.style);
    std::string text = c.header;
    for (const std::string& line : playlist.lines) text += line + c.lineEnd;
    const std::string path = dir / ("Music/" + std::string(c.file));
    WriteFile(path, text);
    const PlaylistSongs songs = ResolvePlaylistEntries(
        TextPlaylistEntries(c.format, ReadPlaylistBytes(path)), PlaylistFolder(path));
    std::vector<std::string> expected;
    for (const std::string& name : kNames) {
      bool leftOut = false;
      for (const LeftOutSong& song : playlist.leftOut) leftOut |= song.name == name;
      if (!leftOut) expected.push_back(dir / ("Music/" + name));
    }
    EXPECT_THAT(songs.present, ElementsAreArray(expected));
    EXPECT_THAT(songs.missing, IsEmpty());
  }
}

}  // namespace
}  // namespace tunelot
