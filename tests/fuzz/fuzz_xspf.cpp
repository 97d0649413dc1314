// An XSPF playlist of arbitrary bytes through Qt's XML stream reader: it is refused with
// a message or gives locations, none empty, each of whose file paths is absolute.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "playlists/file_url.h"
#include "playlists/playlist_file.h"
#include "widgets/playlist_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  std::vector<std::string> locations;
  try {
    locations = XspfLocations(std::string(AsText(data, size)), "/stick/lists/");
  } catch (const PlaylistError& error) {
    Require(error.what()[0] != '\0', "a refused playlist has a message");
    return 0;
  }
  for (const std::string& location : locations) {
    Require(!location.empty(), "a location is never empty");
    if (const auto path = LocalPathOfFileUrl(location)) {
      Require(path->starts_with('/'), "a location's file path is absolute");
    }
  }
  return 0;
}
