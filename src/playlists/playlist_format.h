#pragma once

#include <optional>
#include <string_view>

namespace tunelot {

enum class PlaylistFormat { M3u, M3u8, Pls, Xspf };

// The playlist format a file's extension names, letter case ignored; nothing for any
// other file, such as a list file.
std::optional<PlaylistFormat> PlaylistFormatOf(std::string_view path);

}  // namespace tunelot
