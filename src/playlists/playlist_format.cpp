#include "playlists/playlist_format.h"

#include <string>

#include "platform/ascii_case.h"
#include "platform/path_style.h"

namespace tunelot {

std::optional<PlaylistFormat> PlaylistFormatOf(std::string_view path) {
  const std::string extension = AsciiLower(ExtensionPart(path));
  if (extension == ".m3u") return PlaylistFormat::M3u;
  if (extension == ".m3u8") return PlaylistFormat::M3u8;
  if (extension == ".pls") return PlaylistFormat::Pls;
  if (extension == ".xspf") return PlaylistFormat::Xspf;
  return std::nullopt;
}

}  // namespace tunelot
