#include "stick_order/stick_playlist_lines.h"

#include "actions/shown_name.h"
#include "playlists/playlist_text.h"

namespace tunelot {
namespace {

std::optional<std::string> WhyNoLineCarries(const std::string& name, StickPlaylistStyle style) {
  if (name.find_first_of("\r\n") != std::string::npos) {
    return "a line break would split it into two lines";
  }
  if (name.find('\\') != std::string::npos) {
    return "players read its backslash as a folder separator";
  }
  if (style == StickPlaylistStyle::CarM3u && !IsValidUtf8(name)) {
    return "it is not UTF-8 text, which the car style writes";
  }
  return std::nullopt;
}

}  // namespace

StickPlaylistLines LinesForStickPlaylist(const std::vector<std::string>& names,
                                         StickPlaylistStyle style,
                                         const std::vector<std::string>& extinf) {
  StickPlaylistLines playlist;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (auto reason = WhyNoLineCarries(name, style)) {
      playlist.leftOut.push_back({name, std::move(*reason)});
      continue;
    }
    if (style == StickPlaylistStyle::M3u8 && i < extinf.size() && !extinf[i].empty()) {
      playlist.lines.push_back(extinf[i]);
    }
    if (name.starts_with('#')) {
      playlist.lines.push_back((style == StickPlaylistStyle::CarM3u ? ".\\" : "./") + name);
    } else {
      playlist.lines.push_back(name);
    }
  }
  return playlist;
}

std::optional<std::string> LeftOutNote(const std::vector<LeftOutSong>& leftOut) {
  if (leftOut.empty()) return std::nullopt;
  std::string note = "The playlist on the stick leaves out " + std::to_string(leftOut.size()) +
                     " song(s) whose names it cannot hold:";
  for (std::size_t i = 0; i < leftOut.size(); ++i) {
    note +=
        (i == 0 ? " \"" : "; \"") + ShownName(leftOut[i].name) + "\" (" + leftOut[i].reason + ")";
  }
  return note + ".";
}

std::string StoppedPlaylistNote(const std::string& playlistName, std::size_t listed) {
  return "The playlist \"" + ShownName(playlistName) + "\" on the stick lists only the " +
         std::to_string(listed) + " file(s) copied.";
}

}  // namespace tunelot
