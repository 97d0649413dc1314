#include "playlists/playlist_file.h"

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
#include "playlists/playlist_text.h"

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

bool ReadsBackAsWritten(const std::string& line) {
  return line.find_first_of("\r\n\\") == std::string::npos && !line.starts_with('#') &&
         !HasUrlScheme(line) && !(line.size() >= 2 && IsAsciiLetter(line[0]) && line[1] == ':') &&
         line.find_first_not_of(" \t\f\v") != std::string::npos;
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

std::vector<std::string> TextPlaylistEntries(PlaylistFormat format, const std::string& bytes) {
  const std::string text = PlaylistTextAsUtf8(bytes, format == PlaylistFormat::M3u8);
  return format == PlaylistFormat::Pls ? PlsEntries(text) : M3uEntries(text);
}

std::string PlaylistFolder(const std::string& playlistPath) {
  return FolderPart(AbsolutePath(playlistPath));
}

std::string M3u8PlaylistText(const std::vector<std::string>& paths,
                             const std::string& playlistPath) {
  const std::string folder = PlaylistFolder(playlistPath);
  std::string text = "#EXTM3U\n";
  for (const std::string& path : paths) {
    if (path.empty() || path.find('\0') != std::string::npos) continue;
    text += PlaylistLine(path, folder);
    text += '\n';
  }
  return text;
}

void WriteM3u8Playlist(const std::vector<std::string>& paths, const std::string& playlistPath) {
  const std::string text = M3u8PlaylistText(paths, playlistPath);
  WriteFileAtomically(playlistPath, [&](ChunkedWriter& out) { out.Put(text); });
}

}  // namespace tunelot
