#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playlists/file_url.h"
#include "playlists/playlist_file.h"
#include "playlists/playlist_text.h"

namespace tunelot {
namespace {

using Entries = std::vector<PlaylistEntry>;

struct TextCase {
  const char* name;
  PlaylistFormat format;
  std::string bytes;
  Entries entries;
};

TEST(TextPlaylistEntries, ReadsEachFormatAsDesktopPlayersWriteIt) {
  const TextCase cases[] = {
      {"m3u comments and blank lines",
       PlaylistFormat::M3u,
       "#EXTM3U\n#EXTINF:123,Artist - Title\na.mp3\n\n   \n#comment\nb.mp3\n",
       {{"a.mp3"}, {"b.mp3"}}},
      {"m3u CR LF", PlaylistFormat::M3u, "#EXTM3U\r\na.mp3\r\nb.mp3\r\n", {{"a.mp3"}, {"b.mp3"}}},
      {"m3u last line without end", PlaylistFormat::M3u, "a.mp3\nb.mp3", {{"a.mp3"}, {"b.mp3"}}},
      {"m3u UTF-8 stays", PlaylistFormat::M3u, "caf\xC3\xA9.mp3\n", {{"caf\xC3\xA9.mp3"}}},
      {"m3u Latin-1 line becomes UTF-8 and keeps its bytes",
       PlaylistFormat::M3u,
       "caf\xE9.mp3\n",
       {{"caf\xC3\xA9.mp3", {"caf\xE9.mp3"}}}},
      {"m3u Windows-1252 line",
       PlaylistFormat::M3u,
       "Don\x92t Stop.mp3\r\nF\xFCnf \x96 \x80uro.mp3\r\n",
       {{"Don\xE2\x80\x99t Stop.mp3", {"Don\x92t Stop.mp3"}},
        {"F\xC3\xBCnf \xE2\x80\x93 \xE2\x82\xACuro.mp3", {"F\xFCnf \x96 \x80uro.mp3"}}}},
      {"m3u byte Windows-1252 lacks makes the line Latin-1",
       PlaylistFormat::M3u,
       "\x81\x92.mp3\n",
       {{"\xC2\x81\xC2\x92.mp3", {"\x81\x92.mp3"}}}},
      {"m3u each line on its own",
       PlaylistFormat::M3u,
       "caf\xC3\xA9.mp3\ncaf\xE9.mp3\n",
       {{"caf\xC3\xA9.mp3"}, {"caf\xC3\xA9.mp3", {"caf\xE9.mp3"}}}},
      {"m3u BOM is dropped",
       PlaylistFormat::M3u,
       "\xEF\xBB\xBF#EXTM3U\ncaf\xC3\xA9.mp3\n",
       {{"caf\xC3\xA9.mp3"}}},
      {"m3u8 keeps bytes even when not UTF-8",
       PlaylistFormat::M3u8,
       "caf\xE9.mp3\n",
       {{"caf\xE9.mp3"}}},
      {"m3u keeps backslashes for the path rules",
       PlaylistFormat::M3u,
       "E:\\Music\\x.mp3\r\n",
       {{"E:\\Music\\x.mp3"}}},
      {"empty playlist", PlaylistFormat::M3u, "", {}},
      {"only a header", PlaylistFormat::M3u8, "#EXTM3U\n", {}},
      {"pls in N order",
       PlaylistFormat::Pls,
       "[playlist]\r\nFile2=b.mp3\r\nTitle2=B\r\nFile10=c.mp3\r\nFile1=a.mp3\r\n"
       "NumberOfEntries=3\r\nVersion=2\r\n",
       {{"a.mp3"}, {"b.mp3"}, {"c.mp3"}}},
      {"pls keys in any case, LF ends",
       PlaylistFormat::Pls,
       "[playlist]\nfile1=a.mp3\nFILE2=b.mp3\n",
       {{"a.mp3"}, {"b.mp3"}}},
      {"pls ignores odd keys and empty values",
       PlaylistFormat::Pls,
       "[playlist]\nFile=x.mp3\nFileX=y.mp3\nFile3=\nLength1=20\nFile1=a=b.mp3\n",
       {{"a=b.mp3"}}},
      {"pls numbers too long for 64 bits come last, in file order",
       PlaylistFormat::Pls,
       "[playlist]\nFile99999999999999999999999=z.mp3\nFile2=b.mp3\n"
       "File922337203685477580799=y.mp3\n",
       {{"b.mp3"}, {"z.mp3"}, {"y.mp3"}}},
      {"pls Latin-1",
       PlaylistFormat::Pls,
       "[playlist]\nFile1=\xE9t\xE9.mp3\n",
       {{"\xC3\xA9t\xC3\xA9.mp3", {"\xE9t\xE9.mp3"}}}},
      {"pls BOM makes it UTF-8",
       PlaylistFormat::Pls,
       "\xEF\xBB\xBF[playlist]\nFile1=\xE9.mp3\n",
       {{"\xE9.mp3"}}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextPlaylistEntries(c.format, c.bytes), c.entries);
  }
}

TEST(IsValidUtf8, RefusesWhatIsNotUtf8) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xE2\x82\xAC \xF0\x9F\x8E\xB5"));
  EXPECT_FALSE(IsValidUtf8("\xE9"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong "/"
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
}

TEST(FileUrl, DecodesLocalUrlsToTheFileSystemsBytes) {
  struct Case {
    std::string url;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///home/u/My%20Song.mp3", "/home/u/My Song.mp3"},
      {"file://localhost/a.mp3", "/a.mp3"},
      {"FILE:/a.mp3", "/a.mp3"},
      {"file:///caf%C3%A9.mp3", "/caf\xC3\xA9.mp3"},
      {"file:///caf%e9.mp3", "/caf\xE9.mp3"},
      {"file:///100%.mp3", "/100%.mp3"},
      {"file:///a.mp3?x=1#frag", "/a.mp3"},
      {"file://server/share/a.mp3", std::nullopt},
      {"file:a.mp3", std::nullopt},
      {"file:///a%00b.mp3", std::nullopt},
      {"http://example.com/a.mp3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(LocalPathOfFileUrl(c.url), c.path);
  }
}

TEST(FileUrl, SchemesNeedTwoCharacters) {
  EXPECT_TRUE(HasUrlScheme("http://x"));
  EXPECT_TRUE(HasUrlScheme("svn+ssh://x"));
  EXPECT_FALSE(HasUrlScheme("E:\\Music\\x.mp3"));
  EXPECT_FALSE(HasUrlScheme("/a:b"));
  EXPECT_FALSE(HasUrlScheme("no colon"));
}

TEST(FileUrl, AnyPathSurvivesTheRoundTrip) {
  const std::string path = std::string("/a b/\r\n#%\xE9\xC3\xA9?.mp3");
  const std::string url = FileUrlOf(path);
  EXPECT_EQ(url.find_first_of("\r\n #?"), std::string::npos) << url;
  EXPECT_EQ(LocalPathOfFileUrl(url), path);
}

}  // namespace
}  // namespace tunelot
