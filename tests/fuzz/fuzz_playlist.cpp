// A playlist of arbitrary bytes: its entries are read in each text format, every entry
// becomes a normal absolute path or a skipped address, and the paths saved (the one text
// written for ".m3u8" and ".m3u") are valid UTF-8 and read back to the same paths in both
// formats. XSPF goes through Qt's XML reader, which is not built here.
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

std::optional<std::string> CheckedPath(const std::string& spelling) {
  Require(!spelling.empty(), "a spelling is never empty");
  Require(spelling.find('\n') == std::string::npos, "a spelling holds no line end");
  const std::optional<std::string> path = EntryPath(spelling, kFolder);
  if (!path) {
    Require(HasUrlScheme(spelling), "only addresses are skipped");
    return std::nullopt;
  }
  Require(path->starts_with('/'), "an entry's path is absolute");
  Require(std::filesystem::path(*path).lexically_normal().string() == *path,
          "an entry's path is normal");
  if (path->find('\0') == std::string::npos) {
    Require(LocalPathOfFileUrl(FileUrlOf(*path)) == *path, "a path survives its file URL");
  }
  return path;
}

// `declaredUtf8`: an M3U8 playlist, or one that starts with a byte-order mark, keeps its
// lines' bytes.
std::vector<std::string> PathsOf(const std::vector<PlaylistEntry>& entries, bool declaredUtf8) {
  std::vector<std::string> paths;
  for (const PlaylistEntry& entry : entries) {
    Require(declaredUtf8 || IsValidUtf8(entry.text), "a line of a guessed encoding becomes UTF-8");
    Require(entry.alternatives.size() <= 1, "a line has at most its own bytes besides");
    for (const std::string& alternative : entry.alternatives) {
      Require(!IsValidUtf8(alternative), "only a line that is not UTF-8 keeps its bytes");
      CheckedPath(alternative);
    }
    if (std::optional<std::string> path = CheckedPath(entry.text)) paths.push_back(*path);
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
  const PlaylistFormat format = FormatOf(data[0]);
  const bool declaredUtf8 = format == PlaylistFormat::M3u8 || bytes.starts_with("\xEF\xBB\xBF");
  const std::vector<std::string> paths = PathsOf(TextPlaylistEntries(format, bytes), declaredUtf8);
  const std::string saved = M3u8PlaylistText(paths, kPlaylist);
  Require(IsValidUtf8(saved), "a saved playlist is UTF-8");
  std::vector<std::string> nameable;
  for (const std::string& path : paths) {
    if (path.find('\0') == std::string::npos) nameable.push_back(path);
  }
  for (const PlaylistFormat reread : {PlaylistFormat::M3u8, PlaylistFormat::M3u}) {
    Require(PathsOf(TextPlaylistEntries(reread, saved), reread == PlaylistFormat::M3u8) == nameable,
            "a saved playlist reads back to the same paths");
  }
  return 0;
}
