#include "playlists/list_or_playlist.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/ascii_case.h"
#include "platform/path_style.h"

namespace tunelot {
namespace {

constexpr std::size_t kHeadSize = 4096;

std::string_view FirstLine(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::string_view AfterFirstLine(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "C,R" and then "cw ...", as the list file writer starts every file.
bool StartsLikeAListFile(std::string_view head) {
  const std::string_view sizeLine = FirstLine(head);
  const std::size_t comma = sizeLine.find(',');
  return comma != std::string_view::npos && IsNumber(sizeLine.substr(0, comma)) &&
         IsNumber(sizeLine.substr(comma + 1)) && AfterFirstLine(head).starts_with("cw ");
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && AsciiLower(text.substr(0, start.size())) == start;
}

std::optional<PlaylistFormat> FormatByContent(std::string_view path, std::string_view head) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (head.starts_with(kByteOrderMark)) head.remove_prefix(kByteOrderMark.size());
  head.remove_prefix(std::min(head.find_first_not_of(" \t\r\n"), head.size()));
  if (head.starts_with("#EXTM3U")) {
    return PlaylistFormatOf(path) == PlaylistFormat::M3u8 ? PlaylistFormat::M3u8
                                                          : PlaylistFormat::M3u;
  }
  if (StartsWithIgnoringCase(head, "[playlist]")) return PlaylistFormat::Pls;
  if (head.starts_with("<?xml") || head.starts_with("<playlist")) return PlaylistFormat::Xspf;
  return std::nullopt;
}

bool IsPlaylistExtension(const std::string& path) {
  const std::string extension = AsciiLower(ExtensionPart(path));
  return extension == ".m3u8" || extension == ".m3u";
}

}  // namespace

std::optional<PlaylistFormat> OpenedPlaylistFormat(std::string_view path, std::string_view head) {
  if (const std::optional<PlaylistFormat> format = FormatByContent(path, head)) return format;
  if (StartsLikeAListFile(head)) return std::nullopt;
  return PlaylistFormatOf(path);
}

std::optional<PlaylistFormat> OpenedPlaylistFormatOfFile(const std::string& path) {
  std::string head(kHeadSize, '\0');
  std::size_t size = 0;
  // O_NONBLOCK: a FIFO named like a list must not wait for a writer.
  const int fd = path.find('\0') == std::string::npos
                     ? open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                     : -1;
  if (fd >= 0) {
    while (size < head.size()) {
      const ssize_t count = read(fd, head.data() + size, head.size() - size);
      if (count <= 0) break;
      size += static_cast<std::size_t>(count);
    }
    close(fd);
  }
  head.resize(size);
  return OpenedPlaylistFormat(path, head);
}

SaveTarget ChooseSaveTarget(const std::string& typed, bool playlistFilter) {
  if (IsPlaylistExtension(typed)) return {typed, SavedKind::Playlist, false};
  if (playlistFilter) return {typed + ".m3u8", SavedKind::Playlist, true};
  return {typed, SavedKind::ListFile, false};
}

}  // namespace tunelot
