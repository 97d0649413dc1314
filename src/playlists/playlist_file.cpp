#include "playlists/playlist_file.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exchange/atomic_file.h"
#include "exchange/io_error_text.h"
#include "exchange/list_file.h"
#include "platform/errors.h"
#include "platform/path_style.h"
#include "playlists/file_url.h"

namespace tunelot {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

class OpenPlaylist {
 public:
  explicit OpenPlaylist(const std::string& path) {
    // O_NONBLOCK: a FIFO named like a playlist must not wait for a writer.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      if (fd_ >= 0) close(fd_);
      throw PlaylistError("File " + AbsolutePath(path) + " not found");
    }
  }
  ~OpenPlaylist() {
    if (fd_ >= 0) close(fd_);
  }
  OpenPlaylist(const OpenPlaylist&) = delete;
  OpenPlaylist& operator=(const OpenPlaylist&) = delete;

  std::string ReadAll() const {
    std::string bytes;
    std::string chunk(kChunkSize, '\0');
    while (true) {
      const ssize_t count = read(fd_, chunk.data(), chunk.size());
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) throw PlaylistError(IoErrorText(errno));
      if (count == 0) return bytes;
      bytes.append(chunk, 0, static_cast<std::size_t>(count));
    }
  }

 private:
  int fd_ = -1;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Characters that readers which split lines the Unicode way (U+0085, U+2028, U+2029) take
// as line ends.
constexpr std::string_view kUnicodeLineEnds[] = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};

// Spaces that readers which trim Unicode white space cut from either end of a line.
constexpr std::string_view kUnicodeSpaces[] = {
    "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF"};

bool HasSpaceAtAnEnd(std::string_view line) {
  if (line.front() == ' ' || line.back() == ' ') return true;
  return std::any_of(
      std::begin(kUnicodeSpaces), std::end(kUnicodeSpaces),
      [&](std::string_view space) { return line.starts_with(space) || line.ends_with(space); });
}

bool HasControlOrLineEnd(std::string_view line) {
  return std::any_of(line.begin(), line.end(), IsControl) ||
         std::any_of(std::begin(kUnicodeLineEnds), std::end(kUnicodeLineEnds),
                     [&](std::string_view end) { return line.find(end) != line.npos; });
}

bool ReadsBackAsWritten(const std::string& line) {
  return !line.empty() && IsValidUtf8(line) && !HasSpaceAtAnEnd(line) &&
         !HasControlOrLineEnd(line) && !line.starts_with('#') &&
         line.find('\\') == std::string::npos && !HasUrlScheme(line) &&
         !(line.size() >= 2 && IsAsciiLetter(line[0]) && line[1] == ':');
}

std::string PlaylistLine(const std::string& path, const std::string& folder) {
  const std::string absolute = path.starts_with('/') ? path : AbsolutePath(path);
  const std::string line = absolute.starts_with(folder) && absolute.size() > folder.size()
                               ? absolute.substr(folder.size())
                               : absolute;
  return ReadsBackAsWritten(line) ? line : FileUrlOf(absolute);
}

}  // namespace

std::string ReadPlaylistBytes(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    throw PlaylistError("File " + VisibleNul(AbsolutePath(path)) + " not found");
  }
  return OpenPlaylist(path).ReadAll();
}

std::vector<PlaylistEntry> TextPlaylistEntries(PlaylistFormat format, const std::string& bytes) {
  const LineEncoding encoding =
      format == PlaylistFormat::M3u8 ? LineEncoding::Utf8 : LineEncoding::PerLine;
  return format == PlaylistFormat::Pls ? PlsEntries(bytes, encoding) : M3uEntries(bytes, encoding);
}

std::string PlaylistFolder(const std::string& playlistPath) {
  return FolderPart(AbsolutePath(playlistPath));
}

std::string M3u8PlaylistText(const std::vector<std::string>& paths, const std::string& playlistPath,
                             const ExtinfOf& extinf) {
  const std::string folder = PlaylistFolder(playlistPath);
  std::string text = "#EXTM3U\n";
  for (const std::string& path : paths) {
    if (path.empty() || path.find('\0') != std::string::npos) continue;
    if (extinf) {
      if (const auto line = extinf(path)) text += *line + '\n';
    }
    text += PlaylistLine(path, folder);
    text += '\n';
  }
  return text;
}

void WriteM3u8Playlist(const std::vector<std::string>& paths, const std::string& playlistPath,
                       const ExtinfOf& extinf) {
  const std::string text = M3u8PlaylistText(paths, playlistPath, extinf);
  WriteFileAtomically(playlistPath, [&](ChunkedWriter& out) { out.Put(text); });
}

}  // namespace tunelot
