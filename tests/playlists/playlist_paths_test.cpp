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
          "Music/caf\xC3\xA9.mp3", "Music/caf\xE9.mp3", "odd.mp3",
          "Music/Don\xE2\x80\x99t Stop.mp3", "Music/F\xC3\xBCnf \xE2\x80\x93 \xE2\x82\xACuro.mp3",
          "Music/only\xE9.mp3"}) {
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
      {"Windows-1252 m3u from a Windows player finds the UTF-8 names",
       PlaylistFormat::M3u,
       "#EXTM3U\r\n..\\Music\\Don\x92t Stop.mp3\r\n..\\Music\\F\xFCnf \x96 \x80uro.mp3\r\n",
       {root + "/Music/Don\xE2\x80\x99t Stop.mp3",
        root + "/Music/F\xC3\xBCnf \xE2\x80\x93 \xE2\x82\xACuro.mp3"}},
      {"a line that is not UTF-8 finds a file of its own bytes",
       PlaylistFormat::M3u,
       "../Music/only\xE9.mp3\n",
       {root + "/Music/only\xE9.mp3"}},
      {"UTF-8 and Latin-1 lines in one m3u",
       PlaylistFormat::M3u,
       "../Music/caf\xC3\xA9.mp3\n../Music/caf\xE9.mp3\nhere.mp3\n",
       {root + "/Music/caf\xC3\xA9.mp3", root + "/Music/caf\xC3\xA9.mp3",
        root + "/lists/here.mp3"}},
      {"file URL with a drive letter",
       PlaylistFormat::M3u,
       "file:///C:/Music/x.mp3\r\nfile:///E:/sub/deeper.mp3\r\nfile://D:/Music/My%20Song.mp3\r\n",
       {root + "/Music/x.mp3", root + "/lists/sub/deeper.mp3", root + "/Music/My Song.mp3"}},
      {"root-relative lines of a Windows player",
       PlaylistFormat::M3u,
       "\\Music\\x.mp3\r\n\\sub\\deeper.mp3\r\n\\odd.mp3\r\n",
       {root + "/Music/x.mp3", root + "/lists/sub/deeper.mp3", root + "/odd.mp3"}},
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

TEST_F(PlaylistTree, MissingWindowsPathsAreNamedBelowThePlaylist) {
  const PlaylistSongs songs =
      Resolve(PlaylistFormat::M3u,
              "\\Music\\gone.mp3\r\nfile:///C:/Music/gone2.mp3\r\n\\\\server\\x.mp3\r\n");
  EXPECT_TRUE(songs.present.empty());
  EXPECT_EQ(songs.missing,
            (std::vector<std::string>{dir / "lists/Music/gone.mp3", dir / "lists/Music/gone2.mp3",
                                      "/server/x.mp3"}));
}

// Windows writes the drive's colon as it is; this program's writer escapes a colon in a
// POSIX name, which so stays a name.
TEST(EntryPath, OnlyAColonAsWrittenMakesADriveLetter) {
  EXPECT_EQ(EntryPath("file:///C:/Music/x.mp3", "/p/"), "/p/Music/x.mp3");
  EXPECT_EQ(EntryPath("file:/C:\\Music\\x.mp3", "/p/"), "/p/Music/x.mp3");
  EXPECT_EQ(EntryPath("file:///C%3A/Music/x.mp3", "/p/"), "/C:/Music/x.mp3");
  EXPECT_EQ(EntryPath("/C:/Music/x.mp3", "/p/"), "/C:/Music/x.mp3");
  EXPECT_EQ(EntryPath("C:", "/p/"), "/p/");
}

// An entry's spellings: the first whose file is there, else the first local one.
TEST_F(PlaylistTree, AlternativeSpellingsTakeTheFirstFileThatIsThere) {
  const std::string root = dir.path();
  const std::vector<PlaylistEntry> entries = {
      {"http://radio.example/a.mp3", {"gone.mp3", "here.mp3"}},
      {"http://radio.example/b.mp3", {"gone.mp3", "gone2.mp3"}},
      {"http://radio.example/c.mp3", {"ftp://x/y.mp3"}},
      {"here.mp3", {"../odd.mp3"}},
  };
  const PlaylistSongs songs = ResolvePlaylistEntries(entries, Folder());
  EXPECT_EQ(songs.present,
            (std::vector<std::string>{root + "/lists/here.mp3", root + "/lists/here.mp3"}));
  EXPECT_EQ(songs.missing, std::vector<std::string>{root + "/lists/gone.mp3"});
  EXPECT_EQ(songs.skippedUrls, 1u);
}

TEST(NoSongsNotice, SaysSoOnlyWhenNothingCanBeAdded) {
  PlaylistSongs songs;
  EXPECT_EQ(NoSongsNotice("/p/empty.m3u", songs), "The playlist /p/empty.m3u holds no songs.");
  songs.missing = {"/p/a.mp3"};
  songs.skippedUrls = 1;
  EXPECT_EQ(NoSongsNotice("/p/gone.m3u", songs),
            "No song of the playlist /p/gone.m3u could be added.\r\n"
            "1 file(s) of the playlist were not found and were left out:\r\n/p/a.mp3\r\n"
            "1 web address(es) of the playlist were skipped: only files can be copied.");
  songs.present = {"/p/b.mp3"};
  EXPECT_EQ(NoSongsNotice("/p/gone.m3u", songs), std::nullopt);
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
