// A playlist of arbitrary bytes: its entries are read in each text format, every entry
// becomes a normal absolute path or a skipped address, and the paths saved as M3U8 read
// back to the same paths. XSPF goes through Qt's XML reader, which is not built here.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz_support.h"
#include "playlists/file_url.h"
#include "playlists/playlist_file.h"
#include "playlists/playlist_paths.h"

namespace tunelot::fuzz {
namespace {

constexpr char kFolder[] = "/stick/lists/";
constexpr char kPlaylist[] = "/stick/lists/car.m3u8";

PlaylistFormat FormatOf(std::uint8_t selector) {
  switch (selector % 3) {
    case 0:
      return PlaylistFormat::M3u;
    case 1:
      return PlaylistFormat::M3u8;
    default:
      return PlaylistFormat::Pls;
  }
}

std::vector<std::string> PathsOf(const std::vector<std::string>& entries) {
  std::vector<std::string> paths;
  for (const std::string& entry : entries) {
    Require(!entry.empty(), "an entry is never empty");
    Require(entry.find('\n') == std::string::npos, "an entry holds no line end");
    const std::optional<std::string> path = EntryPath(entry, kFolder);
    if (!path) {
      Require(HasUrlScheme(entry), "only addresses are skipped");
      continue;
    }
    Require(path->starts_with('/'), "an entry's path is absolute");
    Require(std::filesystem::path(*path).lexically_normal().string() == *path,
            "an entry's path is normal");
    if (path->find('\0') == std::string::npos) {
      Require(LocalPathOfFileUrl(FileUrlOf(*path)) == *path, "a path survives its file URL");
    }
    paths.push_back(*path);
  }
  return paths;
}

}  // namespace
}  // namespace tunelot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  if (size == 0) return 0;
  const std::string bytes(AsText(data + 1, size - 1));
  const std::vector<std::string> paths = PathsOf(TextPlaylistEntries(FormatOf(data[0]), bytes));
  const std::string saved = M3u8PlaylistText(paths, kPlaylist);
  const std::vector<std::string> reread = PathsOf(TextPlaylistEntries(PlaylistFormat::M3u8, saved));
  std::vector<std::string> nameable;
  for (const std::string& path : paths) {
    if (path.find('\0') == std::string::npos) nameable.push_back(path);
  }
  Require(reread == nameable, "a saved playlist reads back to the same paths");
  return 0;
}
