// An XSPF playlist of arbitrary bytes through Qt's XML stream reader: it is refused with
// a message or gives tracks, no location empty, each of whose file paths is absolute.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "playlists/file_url.h"
#include "playlists/playlist_file.h"
#include "widgets/playlist_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  std::vector<PlaylistEntry> tracks;
  try {
    tracks = XspfTracks(std::string(AsText(data, size)), "/stick/lists/");
  } catch (const PlaylistError& error) {
    Require(error.what()[0] != '\0', "a refused playlist has a message");
    return 0;
  }
  for (const PlaylistEntry& track : tracks) {
    std::vector<std::string> locations = track.alternatives;
    locations.push_back(track.text);
    for (const std::string& location : locations) {
      Require(!location.empty(), "a location is never empty");
      if (const auto path = LocalPathOfFileUrl(location)) {
        Require(path->starts_with('/'), "a location's file path is absolute");
      }
    }
  }
  return 0;
}
