// A desktop player's playlist of a whole scan: 100,000 lines read, checked and saved.
#include "bench_data.h"
#include "bench_names.h"
#include "exchange/atomic_file.h"
#include "playlists/playlist_file.h"
#include "playlists/playlist_paths.h"
#include "registration.h"

namespace tunelot::bench {
namespace {

// The songs' lines as a player writes them beside the tree: #EXTINF before each,
// relative paths, CR LF.
std::string PlayerPlaylistText(const std::vector<std::string>& paths, const std::string& folder) {
  std::string text = "#EXTM3U\r\n";
  for (const std::string& path : paths) {
    text += "#EXTINF:215,Artist - Title\r\n";
    text += path.substr(folder.size());
    text += "\r\n";
  }
  return text;
}

}  // namespace

void RegisterPlaylistBenchmarks(const BenchData& data) {
  const std::string playlist = data.root() + "/player.m3u";
  Register(names::kPlaylistOpen, [&data, playlist](benchmark::State& state) {
    const std::string text = PlayerPlaylistText(data.sorted(), data.root() + "/");
    WriteFileAtomically(playlist, [&](ChunkedWriter& out) { out.Put(text); });
    for (auto _ : state) {
      PlaylistSongs songs;
      state.SetIterationTime(SecondsOf([&] {
        songs = ResolvePlaylistEntries(
            TextPlaylistEntries(PlaylistFormat::M3u, ReadPlaylistBytes(playlist)),
            PlaylistFolder(playlist));
      }));
      if (songs.present.size() != kTreeSongs) state.SkipWithError("the open lost songs");
    }
  });
  const std::string saved = data.root() + "/saved.m3u8";
  Register(names::kPlaylistSave, [&data, saved](benchmark::State& state) {
    for (auto _ : state) {
      state.SetIterationTime(SecondsOf([&] { WriteM3u8Playlist(data.sorted(), saved); }));
    }
  });
}

}  // namespace tunelot::bench
