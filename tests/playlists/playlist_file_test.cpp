#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "exchange/list_file.h"
#include "platform/errors.h"
#include "playlists/playlist_file.h"
#include "playlists/playlist_paths.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> ReadBack(const std::string& playlist) {
  const std::string bytes = ReadPlaylistBytes(playlist);
  const PlaylistSongs songs = ResolvePlaylistEntries(
      TextPlaylistEntries(*PlaylistFormatOf(playlist), bytes), PlaylistFolder(playlist));
  EXPECT_TRUE(songs.missing.empty());
  return songs.present;
}

TEST(PlaylistFormatOf, TakesTheExtensionInAnyCase) {
  EXPECT_EQ(PlaylistFormatOf("/a/b.m3u"), PlaylistFormat::M3u);
  EXPECT_EQ(PlaylistFormatOf("/a/b.M3U8"), PlaylistFormat::M3u8);
  EXPECT_EQ(PlaylistFormatOf("b.Pls"), PlaylistFormat::Pls);
  EXPECT_EQ(PlaylistFormatOf("b.xspf"), PlaylistFormat::Xspf);
  EXPECT_EQ(PlaylistFormatOf("b.txt"), std::nullopt);
  EXPECT_EQ(PlaylistFormatOf("/a.m3u/list"), std::nullopt);
}

TEST(M3u8PlaylistText, RelativeBelowThePlaylistAbsoluteElsewhereUrlsWhereNeeded) {
  struct Case {
    std::string path;
    std::string line;
  };
  const Case cases[] = {
      {"/stick/lists/a.mp3", "a.mp3"},
      {"/stick/lists/sub/b.mp3", "sub/b.mp3"},
      {"/stick/c.mp3", "/stick/c.mp3"},
      {"/stick/lists/caf\xC3\xA9, 100% #1.mp3", "caf\xC3\xA9, 100% #1.mp3"},
      {"/stick/lists/#1.mp3", "file:///stick/lists/%231.mp3"},
      {"/stick/lists/x\ny.mp3", "file:///stick/lists/x%0Ay.mp3"},
      {"/stick/lists/tab\t.mp3", "file:///stick/lists/tab%09.mp3"},
      {"/stick/lists/c:d.mp3", "file:///stick/lists/c%3Ad.mp3"},
      {"/stick/lists/back\\slash.mp3", "file:///stick/lists/back%5Cslash.mp3"},
      {"/stick/lists/ab:c.mp3", "file:///stick/lists/ab%3Ac.mp3"},
      {"/stick/lists/caf\xE9.mp3", "file:///stick/lists/caf%E9.mp3"},
      {"/stick/other/caf\xE9/a.mp3", "file:///stick/other/caf%E9/a.mp3"},
      {"/stick/lists/ lead.mp3", "file:///stick/lists/%20lead.mp3"},
      {"/stick/lists/trail.mp3 ", "file:///stick/lists/trail.mp3%20"},
      {"/stick/lists/\xC2\xA0nbsp.mp3", "file:///stick/lists/%C2%A0nbsp.mp3"},
      {"/stick/lists/a\xE2\x80\xA8"
       "b.mp3",
       "file:///stick/lists/a%E2%80%A8b.mp3"},
      {"/stick/lists/mid space.mp3", "mid space.mp3"},
  };
  std::vector<std::string> paths = {"", std::string("/nul\0.mp3", 9)};
  std::string expected = "#EXTM3U\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(M3u8PlaylistText({c.path}, "/stick/lists/car.m3u8"), "#EXTM3U\n" + c.line + "\n");
    paths.push_back(c.path);
    expected += c.line + "\n";
  }
  EXPECT_EQ(M3u8PlaylistText(paths, "/stick/lists/car.m3u"), expected);
}

TEST(M3u8Playlist, SavedListOpensToTheSameList) {
  TempDir dir;
  const std::vector<std::string> paths = {dir / "Music/b.mp3",       dir / "Music/a b.mp3",
                                          dir / "other/caf\xE9.mp3", dir / "other/caf\xC3\xA9.mp3",
                                          dir / "lists/#x.mp3",      dir / "lists/line\r\nend.mp3",
                                          dir / "Music/b.mp3"};
  for (const std::string& path : paths) WriteFile(path, "ID3");
  const std::string playlist = dir / "lists/car.m3u8";
  WriteM3u8Playlist(paths, playlist);
  EXPECT_EQ(ReadBack(playlist), paths);
}

// "#EXTINF" lines go before the songs they tell of, and the playlist still opens to them.
TEST(M3u8Playlist, ExtinfLinesStandBeforeTheirSongs) {
  TempDir dir;
  const std::vector<std::string> paths = {dir / "a.mp3", dir / "b.mp3"};
  for (const std::string& path : paths) WriteFile(path, "ID3");
  const std::string playlist = dir / "car.m3u8";
  WriteM3u8Playlist(paths, playlist, [&](const std::string& path) -> std::optional<std::string> {
    if (path != paths[1]) return std::nullopt;
    return "#EXTINF:245,Artist - Title";
  });
  EXPECT_EQ(ReadFile(playlist), "#EXTM3U\na.mp3\n#EXTINF:245,Artist - Title\nb.mp3\n");
  EXPECT_EQ(ReadBack(playlist), paths);
}

TEST(M3u8Playlist, SaveReplacesAtomicallyAndKeepsTheMode) {
  TempDir dir;
  const std::string playlist = dir / "car.m3u8";
  WriteFile(playlist, "old");
  chmod(playlist.c_str(), 0640);
  WriteM3u8Playlist({dir / "a.mp3"}, playlist);
  EXPECT_EQ(ReadFile(playlist), "#EXTM3U\na.mp3\n");
  struct stat info {};
  ASSERT_EQ(stat(playlist.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_THROW(WriteM3u8Playlist({dir / "a.mp3"}, dir / "none/car.m3u8"), IoError);
}

TEST(ReadPlaylistBytes, RefusesWhatIsNotAReadableFile) {
  TempDir dir;
  EXPECT_THROW(ReadPlaylistBytes(dir / "gone.m3u"), PlaylistError);
  ASSERT_EQ(mkfifo((dir / "fifo.m3u").c_str(), 0600), 0);
  EXPECT_THROW(ReadPlaylistBytes(dir / "fifo.m3u"), PlaylistError);
  EXPECT_THROW(ReadPlaylistBytes(dir.path()), PlaylistError);
  try {
    ReadPlaylistBytes(dir / "gone.m3u");
  } catch (const PlaylistError& error) {
    EXPECT_EQ(std::string(error.what()), "File " + dir / "gone.m3u" + " not found");
  }
}

TEST(ReadPlaylistBytes, PathWithANulShowsItInsteadOfOpeningTheShorterName) {
  TempDir dir;
  WriteFile(dir / "a", "a.mp3\n");
  const std::string path = dir / "a" + std::string(1, '\0') + "b.m3u";
  try {
    ReadPlaylistBytes(path);
    FAIL() << "a path with a NUL was read";
  } catch (const PlaylistError& error) {
    EXPECT_EQ(std::string(error.what()), "File " + dir / "a" + kNulSymbol + "b.m3u not found");
  }
}

}  // namespace
}  // namespace tunelot
