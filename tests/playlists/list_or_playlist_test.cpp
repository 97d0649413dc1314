#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "exchange/list_file.h"
#include "playlists/list_or_playlist.h"
#include "playlists/playlist_file.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(OpenedPlaylistFormat, ContentFirstThenTheExtension) {
  struct Case {
    const char* name;
    std::string path;
    std::string head;
    std::optional<PlaylistFormat> format;
  };
  const Case cases[] = {
      {"M3U8 under .txt", "/a/car.txt", "#EXTM3U\na.mp3\n", PlaylistFormat::M3u},
      {"M3U8 by its extension", "/a/car.m3u8", "#EXTM3U\na.mp3\n", PlaylistFormat::M3u8},
      {"header after a BOM and blank lines", "/a/car", "\xEF\xBB\xBF\r\n#EXTM3U\r\n",
       PlaylistFormat::M3u},
      {"PLS in any case", "/a/car.txt", "[Playlist]\nFile1=a.mp3\n", PlaylistFormat::Pls},
      {"XSPF", "/a/car.txt", "<?xml version=\"1.0\"?><playlist/>", PlaylistFormat::Xspf},
      {"XSPF without declaration", "/a/car.m3u", "<playlist version=\"1\">", PlaylistFormat::Xspf},
      {"list file under .m3u8", "/a/car.m3u8", "1,2\r\ncw 0,380\r\n0,0,0,a.mp3\r\n", std::nullopt},
      {"list file under .pls", "/a/car.pls", "1,1\ncw 0,100\n", std::nullopt},
      {"list file", "/a/car.txt", "1,2\r\ncw 0,380\r\n", std::nullopt},
      {"header-less M3U by its extension", "/a/car.m3u", "a.mp3\r\nb.mp3\r\n", PlaylistFormat::M3u},
      {"an M3U song named like a size line", "/a/car.m3u", "1,2\r\nb.mp3\r\n", PlaylistFormat::M3u},
      {"empty playlist by its extension", "/a/car.xspf", "", PlaylistFormat::Xspf},
      {"anything else is a list file", "/a/car.txt", "hello\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenedPlaylistFormat(c.path, c.head), c.format);
  }
}

TEST(OpenedPlaylistFormat, ReadsTheStartOfTheFile) {
  TempDir dir;
  WriteFile(dir / "saved.txt", "#EXTM3U\n" + std::string(10000, 'a') + ".mp3\n");
  EXPECT_EQ(OpenedPlaylistFormatOfFile(dir / "saved.txt"), PlaylistFormat::M3u);
  FileList list;
  list.Append(Entry(dir / "a.mp3"));
  WriteListFile(list, dir / "list.m3u8");
  EXPECT_EQ(OpenedPlaylistFormatOfFile(dir / "list.m3u8"), std::nullopt);
  EXPECT_EQ(OpenedPlaylistFormatOfFile(dir / "gone.pls"), PlaylistFormat::Pls);
  EXPECT_EQ(OpenedPlaylistFormatOfFile(dir.path()), std::nullopt);
}

TEST(ChooseSaveTarget, TheNameAndTheContentAgree) {
  struct Case {
    std::string typed;
    bool playlistFilter;
    SaveTarget target;
  };
  const Case cases[] = {
      {"/a/mix.m3u8", true, {"/a/mix.m3u8", SavedKind::Playlist, false}},
      {"/a/mix.M3U", true, {"/a/mix.M3U", SavedKind::Playlist, false}},
      {"/a/mix.txt", true, {"/a/mix.txt.m3u8", SavedKind::Playlist, true}},
      {"/a/mix", true, {"/a/mix.m3u8", SavedKind::Playlist, true}},
      {"/a/mix.pls", true, {"/a/mix.pls.m3u8", SavedKind::Playlist, true}},
      {"/a/mix.txt", false, {"/a/mix.txt", SavedKind::ListFile, false}},
      {"/a/mix", false, {"/a/mix", SavedKind::ListFile, false}},
      {"/a/mix.m3u8", false, {"/a/mix.m3u8", SavedKind::Playlist, false}},
      {"/a/mix.m3u", false, {"/a/mix.m3u", SavedKind::Playlist, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + (c.playlistFilter ? " under the playlist filter" : ""));
    EXPECT_EQ(ChooseSaveTarget(c.typed, c.playlistFilter), c.target);
  }
}

// What Save writes, Open reads as the same kind, whatever the name.
TEST(ChooseSaveTarget, OpenReadsBackWhatSaveWrote) {
  TempDir dir;
  FileList list;
  list.Append(Entry(dir / "a.mp3"));
  for (const bool playlistFilter : {false, true}) {
    for (const char* typed : {"mix.txt", "mix", "mix.m3u", "mix.pls"}) {
      SCOPED_TRACE(std::string(typed) + (playlistFilter ? " under the playlist filter" : ""));
      const SaveTarget target = ChooseSaveTarget(dir / typed, playlistFilter);
      if (target.kind == SavedKind::Playlist) {
        WriteM3u8Playlist(PathsOf(list), target.path);
        EXPECT_TRUE(OpenedPlaylistFormatOfFile(target.path).has_value());
      } else {
        WriteListFile(list, target.path);
        EXPECT_EQ(OpenedPlaylistFormatOfFile(target.path), std::nullopt);
      }
    }
  }
}

}  // namespace
}  // namespace tunelot
