// Saved playlists read back to the very same files: in this program, and in another
// reader that knows nothing of it (a small Python resolver, as players resolve lines).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playlists/playlist_file.h"
#include "playlists/playlist_paths.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct Name {
  const char* what;
  std::string name;
};

const Name kNames[] = {
    {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xE6\x9D\xB1.mp3"},
    {"Latin-1 bytes", "caf\xE9.mp3"},
    {"Windows-1252 bytes", "Don\x92t \x80uro.mp3"},
    {"space at the start", " lead space.mp3"},
    {"space at the end", "trail space.mp3 "},
    {"a line feed", "new\nline.mp3"},
    {"a carriage return", "old\rmac.mp3"},
    {"a comma", "Two, Three.mp3"},
    {"# at the start", "#1 Crush.mp3"},
    {"a backslash", "AC\\DC.mp3"},
};

// Where the songs lie around the playlist: beside it, below it, and elsewhere.
std::vector<std::string> SongPaths(const TempDir& dir) {
  std::vector<std::string> paths;
  for (const Name& name : kNames) {
    paths.push_back(dir / ("lists/" + name.name));
    paths.push_back(dir / ("lists/sub/" + name.name));
    paths.push_back(dir / ("Music/" + name.name + "/" + name.name));
  }
  return paths;
}

std::vector<std::string> ReadBack(const std::string& playlist) {
  const PlaylistSongs songs = ResolvePlaylistEntries(
      TextPlaylistEntries(*PlaylistFormatOf(playlist), ReadPlaylistBytes(playlist)),
      PlaylistFolder(playlist));
  EXPECT_TRUE(songs.missing.empty());
  EXPECT_EQ(songs.skippedUrls, 0u);
  return songs.present;
}

// Reads the playlist strictly as UTF-8, as players read M3U8, and resolves each line as
// they do: file URLs decoded to bytes, other lines taken from the playlist's folder.
// Prints each file found as hex, or "missing" and the hex.
constexpr char kPythonResolver[] = R"(
import os, sys, urllib.parse
playlist = sys.argv[1]
text = open(playlist, 'rb').read().decode('utf-8', 'strict')
folder = os.path.dirname(os.fsencode(playlist))
for line in text.split('\n'):
    if not line.strip() or line.startswith('#'):
        continue
    if line.startswith('file://'):
        path = urllib.parse.unquote_to_bytes(urllib.parse.urlsplit(line).path)
    else:
        path = os.path.join(folder, os.fsencode(line))
    print(('' if os.path.isfile(path) else 'missing ') + os.path.normpath(path).hex())
)";

bool HasPython() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
  }
  return hex;
}

std::vector<std::string> PythonReading(const TempDir& dir, const std::string& playlist) {
  const std::string script = dir / "resolve.py";
  WriteFile(script, kPythonResolver);
  FILE* pipe = popen(("python3 '" + script + "' '" + playlist + "'").c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe == nullptr) return {};
  std::vector<std::string> lines;
  std::string line;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  EXPECT_EQ(pclose(pipe), 0) << "the Python reader failed on " << playlist;
  return lines;
}

TEST(PlaylistRoundTrip, EveryNameReadsBackToTheSameBytesInBothExtensions) {
  TempDir dir;
  const std::vector<std::string> paths = SongPaths(dir);
  for (const std::string& path : paths) WriteFile(path, "ID3");
  for (const char* playlistName : {"car.m3u8", "car.m3u"}) {
    SCOPED_TRACE(playlistName);
    const std::string playlist = dir / (std::string("lists/") + playlistName);
    WriteM3u8Playlist(paths, playlist);
    const std::string bytes = ReadFile(playlist);
    EXPECT_TRUE(IsValidUtf8(bytes));
    EXPECT_TRUE(bytes.starts_with("#EXTM3U\n"));
    const std::vector<std::string> read = ReadBack(playlist);
    ASSERT_EQ(read.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(kNames[i / 3].what);
      EXPECT_EQ(Hex(read[i]), Hex(paths[i]));
    }
  }
}

TEST(PlaylistRoundTrip, AnotherReaderResolvesEveryFile) {
  if (!HasPython()) GTEST_SKIP() << "python3 is not installed: no outside reader to check with";
  TempDir dir;
  const std::vector<std::string> paths = SongPaths(dir);
  for (const std::string& path : paths) WriteFile(path, "ID3");
  for (const char* playlistName : {"car.m3u8", "car.m3u"}) {
    SCOPED_TRACE(playlistName);
    const std::string playlist = dir / (std::string("lists/") + playlistName);
    WriteM3u8Playlist(paths, playlist);
    const std::vector<std::string> read = PythonReading(dir, playlist);
    ASSERT_EQ(read.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(kNames[i / 3].what);
      EXPECT_EQ(read[i], Hex(paths[i]));
    }
  }
}

}  // namespace
}  // namespace tunelot
