#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/slices.h"
#include "playlists/playlist_file.h"
#include "playlists/playlist_paths.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A stick-like tree: the playlist lies in "lists", the songs beside and above it.
class PlaylistTree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* song :
         {"lists/here.mp3", "lists/sub/deeper.mp3", "Music/x.mp3", "Music/My Song.mp3",
          "Music/caf\xC3\xA9.mp3", "Music/caf\xE9.mp3", "odd.mp3"}) {
      WriteFile(dir / song, "ID3");
    }
  }

  std::string Folder() const { return dir / "lists/"; }

  PlaylistSongs Resolve(PlaylistFormat format, const std::string& bytes) const {
    return ResolvePlaylistEntries(TextPlaylistEntries(format, bytes), Folder());
  }

  TempDir dir;
};

TEST_F(PlaylistTree, PathRulesFindEachSong) {
  struct Case {
    const char* name;
    PlaylistFormat format;
    std::string bytes;
    std::vector<std::string> present;
  };
  const std::string root = dir.path();
  const Case cases[] = {
      {"relative",
       PlaylistFormat::M3u,
       "here.mp3\nsub/deeper.mp3\n",
       {root + "/lists/here.mp3", root + "/lists/sub/deeper.mp3"}},
      {"backslashes",
       PlaylistFormat::M3u,
       "sub\\deeper.mp3\r\n..\\Music\\x.mp3\r\n",
       {root + "/lists/sub/deeper.mp3", root + "/Music/x.mp3"}},
      {"absolute", PlaylistFormat::M3u, root + "/Music/x.mp3\n", {root + "/Music/x.mp3"}},
      {"drive letter below the playlist",
       PlaylistFormat::M3u,
       "E:\\sub\\deeper.mp3\r\n",
       {root + "/lists/sub/deeper.mp3"}},
      {"drive letter from the stick's root",
       PlaylistFormat::M3u,
       "E:\\Music\\x.mp3\r\n",
       {root + "/Music/x.mp3"}},
      {"file URL with %20",
       PlaylistFormat::M3u,
       "file://" + root + "/Music/My%20Song.mp3\n",
       {root + "/Music/My Song.mp3"}},
      {"file URL with UTF-8 escapes",
       PlaylistFormat::M3u8,
       "file://" + root + "/Music/caf%C3%A9.mp3\n",
       {root + "/Music/caf\xC3\xA9.mp3"}},
      {"file URL with a Latin-1 byte",
       PlaylistFormat::M3u8,
       "file://" + root + "/Music/caf%E9.mp3\n",
       {root + "/Music/caf\xE9.mp3"}},
      {"Latin-1 m3u finds the UTF-8 name",
       PlaylistFormat::M3u,
       "../Music/caf\xE9.mp3\n",
       {root + "/Music/caf\xC3\xA9.mp3"}},
      {"m3u8 keeps a name that is not UTF-8",
       PlaylistFormat::M3u8,
       "../Music/caf\xE9.mp3\n",
       {root + "/Music/caf\xE9.mp3"}},
      {"pls",
       PlaylistFormat::Pls,
       "[playlist]\nFile2=../odd.mp3\nFile1=here.mp3\n",
       {root + "/lists/here.mp3", root + "/odd.mp3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaylistSongs songs = Resolve(c.format, c.bytes);
    EXPECT_EQ(songs.present, c.present);
    EXPECT_TRUE(songs.missing.empty());
    EXPECT_EQ(songs.skippedUrls, 0u);
  }
}

TEST_F(PlaylistTree, WebAddressesAndMissingFilesAreLeftOutAndCounted) {
  const PlaylistSongs songs =
      Resolve(PlaylistFormat::M3u,
              "#EXTM3U\nhttp://radio.example/stream\nhere.mp3\ngone.mp3\nhttps://x/y.mp3\n"
              "sub\n" +
                  dir.path() + "/Music/none.mp3\n");
  EXPECT_EQ(songs.present, std::vector<std::string>{dir / "lists/here.mp3"});
  EXPECT_EQ(songs.missing, (std::vector<std::string>{dir / "lists/gone.mp3", dir / "lists/sub",
                                                     dir / "Music/none.mp3"}));
  EXPECT_EQ(songs.skippedUrls, 2u);
}

// Long playlists are looked up in slices at once; what comes out must keep the
// playlist's order across the slices' borders, for present and missing songs alike.
TEST_F(PlaylistTree, LongPlaylistsKeepTheirOrder) {
  std::string text = "#EXTM3U\n";
  std::vector<std::string> present;
  std::vector<std::string> missing;
  std::size_t urls = 0;
  for (std::size_t i = 0; i < kSliceItems * 3 + 7; ++i) {
    if (i % 97 == 0) {
      text += "http://radio.example/" + std::to_string(i) + "\n";
      ++urls;
    } else if (i % 5 == 0) {
      text += "gone" + std::to_string(i) + ".mp3\n";
      missing.push_back(dir / ("lists/gone" + std::to_string(i) + ".mp3"));
    } else {
      const char* const songs[] = {"here.mp3", "../Music/x.mp3", "E:\\odd.mp3"};
      const char* const found[] = {"lists/here.mp3", "Music/x.mp3", "odd.mp3"};
      text += std::string(songs[i % 3]) + "\n";
      present.push_back(dir / found[i % 3]);
    }
  }
  const PlaylistSongs songs = Resolve(PlaylistFormat::M3u, text);
  EXPECT_EQ(songs.present, present);
  EXPECT_EQ(songs.missing, missing);
  EXPECT_EQ(songs.skippedUrls, urls);
}

TEST(LeftOutNotice, NamesHowManyAndTheFirstFew) {
  PlaylistSongs songs;
  EXPECT_EQ(LeftOutNotice(songs), std::nullopt);
  songs.present = {"/a.mp3"};
  EXPECT_EQ(LeftOutNotice(songs), std::nullopt);
  songs.missing = {"/1", "/2"};
  EXPECT_EQ(LeftOutNotice(songs),
            "2 file(s) of the playlist were not found and were left out:\r\n/1\r\n/2");
  songs.missing = {"/1", "/2", "/3", "/4", "/5", "/6", "/7"};
  songs.skippedUrls = 3;
  EXPECT_EQ(LeftOutNotice(songs),
            "7 file(s) of the playlist were not found and were left out:\r\n/1\r\n/2\r\n/3\r\n/4"
            "\r\n/5\r\n... and 2 more\r\n3 web address(es) of the playlist were skipped: only "
            "files can be copied.");
  songs.missing.clear();
  EXPECT_EQ(LeftOutNotice(songs),
            "3 web address(es) of the playlist were skipped: only files can be copied.");
}

}  // namespace
}  // namespace tunelot
