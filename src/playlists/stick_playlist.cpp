#include "playlists/stick_playlist.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "exchange/atomic_file.h"
#include "exchange/io_error_text.h"
#include "platform/path_style.h"

namespace tunelot {
namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {
    if (fd_ < 0) ThrowIoError(errno);
  }
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }

  void SyncAndClose() {
    while (fsync(fd_) != 0) {
      if (errno != EINTR) ThrowIoError(errno);
    }
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) ThrowIoError(errno);
  }

 private:
  int fd_;
};

}  // namespace

std::string StickPlaylistName(const std::string& targetFolder, StickPlaylistStyle style) {
  std::string folder = targetFolder;
  while (folder.size() > 1 && folder.back() == PathSeparator()) folder.pop_back();
  std::string name = FileNamePart(folder);
  if (name.empty()) name = "Playlist";
  return name + (style == StickPlaylistStyle::M3u8 ? ".m3u8" : ".m3u");
}

std::string StickPlaylistText(const std::vector<std::string>& lines, StickPlaylistStyle style) {
  const bool car = style == StickPlaylistStyle::CarM3u;
  std::string text = car ? "" : "#EXTM3U\n";
  for (const std::string& line : lines) {
    text += line;
    text += car ? "\r\n" : "\n";
  }
  return text;
}

std::size_t NonAsciiNameCount(const std::vector<std::string>& lines) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [](const std::string& n) { return !IsAscii(n); }));
}

std::string WriteStickPlaylist(const std::string& targetFolder,
                               const std::vector<std::string>& lines, StickPlaylistStyle style) {
  std::string path = targetFolder;
  AddTrailingBackslash(path);
  path += StickPlaylistName(targetFolder, style);
  // A playlist left from an earlier copy would keep its old place before the songs.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowIoError(errno);
  FileDescriptor file(
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
  ChunkedWriter writer(file.get(), SystemWrite);
  writer.Put(StickPlaylistText(lines, style));
  writer.Flush();
  file.SyncAndClose();
  FileDescriptor folder(open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  folder.SyncAndClose();
  return path;
}

}  // namespace tunelot
